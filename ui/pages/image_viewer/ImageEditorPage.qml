// The image editor: crop (free, square or the image's own ratio), rotate by quarter
// turns and flip; Done writes the result back over the file through the viewer.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

Rectangle {
    id: editor

    property ImageViewerModel viewer
    property url source
    // The file's own size: the crop is worked out in its pixels, not in those of the
    // smaller picture shown.
    property size imageSize

    property int turns: 0
    property bool flipH: false
    property bool flipV: false
    // 0 free, 1 square, 2 the image's own ratio
    property int aspect: 0
    // The crop in fractions of the turned and flipped image.
    property real cx: 0
    property real cy: 0
    property real cw: 1
    property real ch: 1

    readonly property real imageW: imageSize.width > 0 ? imageSize.width : Math.max(1, picture.implicitWidth)
    readonly property real imageH: imageSize.height > 0 ? imageSize.height : Math.max(1, picture.implicitHeight)
    readonly property bool sideways: turns % 2 === 1
    readonly property real turnedW: sideways ? imageH : imageW
    readonly property real turnedH: sideways ? imageW : imageH
    readonly property real fit: Math.min(area.width / turnedW, area.height / turnedH)
    readonly property real boxW: turnedW * fit
    readonly property real boxH: turnedH * fit

    color: Theme.colors.imageGround
    focus: true
    Component.onCompleted: forceActiveFocus()
    Keys.onEscapePressed: Navigator.pop()

    // The ratio width / height of the crop in image pixels for the chosen aspect.
    function aspectRatio() {
        if (aspect === 1)
            return 1;
        if (aspect === 2)
            return turnedW / turnedH;
        return 0;
    }

    // The largest centred crop of the chosen ratio.
    function fitAspect() {
        const ratio = aspectRatio();
        if (ratio <= 0)
            return;
        let w = turnedW, h = turnedW / ratio;
        if (h > turnedH) {
            h = turnedH;
            w = turnedH * ratio;
        }
        cw = w / turnedW;
        ch = h / turnedH;
        cx = (1 - cw) / 2;
        cy = (1 - ch) / 2;
    }

    function reset() {
        turns = 0;
        flipH = false;
        flipV = false;
        aspect = 0;
        cx = 0;
        cy = 0;
        cw = 1;
        ch = 1;
    }

    component EditorButton: IconButton {
        tint: Theme.colors.onOverlay
    }

    component EditorTextButton: TextButton {
        foregroundColor: Theme.colors.onOverlay
    }

    RowLayout {
        id: topBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        EditorTextButton {
            objectName: "editorCancel"
            text: Texts.imageEditor.cancel
            onClicked: Navigator.pop()
        }
        Item {
            Layout.fillWidth: true
        }
        EditorTextButton {
            objectName: "editorReset"
            text: Texts.imageEditor.editorReset
            onClicked: editor.reset()
        }
        FilledButton {
            objectName: "editorDone"
            text: Texts.imageEditor.editorDone
            onClicked: {
                editor.viewer.applyEdit(editor.turns, editor.flipH, editor.flipV,
                                        Qt.rect(editor.cx, editor.cy, editor.cw, editor.ch), editor.aspect === 1);
                Navigator.pop();
            }
        }
    }

    Item {
        id: area
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: topBar.bottom
        anchors.bottom: tools.top
        anchors.margins: 24

        Item {
            id: box
            anchors.centerIn: parent
            width: editor.boxW
            height: editor.boxH

            Image {
                id: picture
                anchors.centerIn: parent
                width: editor.sideways ? parent.height : parent.width
                height: editor.sideways ? parent.width : parent.height
                source: editor.source
                sourceSize.width: Math.max(area.width, area.height)
                sourceSize.height: Math.max(area.width, area.height)
                fillMode: Image.Stretch
                asynchronous: true
                transform: [
                    Rotation {
                        origin.x: picture.width / 2
                        origin.y: picture.height / 2
                        angle: -90 * editor.turns
                    },
                    Scale {
                        origin.x: picture.width / 2
                        origin.y: picture.height / 2
                        xScale: editor.flipH ? -1 : 1
                        yScale: editor.flipV ? -1 : 1
                    }
                ]
            }

            // Darkened outside the crop.
            Rectangle {
                x: 0
                y: 0
                width: parent.width
                height: crop.y
                color: Theme.colors.overlay
            }
            Rectangle {
                x: 0
                y: crop.y + crop.height
                width: parent.width
                height: parent.height - y
                color: Theme.colors.overlay
            }
            Rectangle {
                x: 0
                y: crop.y
                width: crop.x
                height: crop.height
                color: Theme.colors.overlay
            }
            Rectangle {
                x: crop.x + crop.width
                y: crop.y
                width: parent.width - x
                height: crop.height
                color: Theme.colors.overlay
            }

            Rectangle {
                id: crop
                objectName: "editorCrop"
                x: editor.cx * box.width
                y: editor.cy * box.height
                width: editor.cw * box.width
                height: editor.ch * box.height
                color: "transparent"
                border.color: Theme.colors.onOverlay
                border.width: 2

                DragHandler {
                    target: null
                    property real startX
                    property real startY
                    // A drag that starts on a corner's handle is that handle's alone.
                    property bool onCorner: false
                    onActiveChanged: if (active) {
                        startX = editor.cx;
                        startY = editor.cy;
                        const at = centroid.pressPosition;
                        onCorner = (at.x < 12 || at.x > crop.width - 12) && (at.y < 12 || at.y > crop.height - 12);
                    }
                    onTranslationChanged: if (active && !onCorner) {
                        editor.cx = Math.max(0, Math.min(1 - editor.cw, startX + translation.x / box.width));
                        editor.cy = Math.max(0, Math.min(1 - editor.ch, startY + translation.y / box.height));
                    }
                }

                Repeater {
                    model: 4
                    delegate: Rectangle {
                        id: handle
                        required property int index
                        objectName: "editorCorner" + index
                        readonly property bool atRight: index % 2 === 1
                        readonly property bool atBottom: index >= 2
                        width: 20
                        height: 20
                        radius: 10
                        color: Theme.colors.onOverlay
                        x: (atRight ? crop.width : 0) - 10
                        y: (atBottom ? crop.height : 0) - 10
                        DragHandler {
                            target: null
                            grabPermissions: PointerHandler.CanTakeOverFromAnything
                            property rect start
                            onActiveChanged: if (active) start = Qt.rect(editor.cx, editor.cy, editor.cw, editor.ch)
                            onTranslationChanged: editor.dragCorner(handle.atRight, handle.atBottom, start,
                                                                    translation.x / box.width,
                                                                    translation.y / box.height)
                        }
                    }
                }
            }
        }
    }

    // Moves one corner of the crop, the opposite corner staying; at least a twentieth
    // of each side; with a fixed ratio the height follows the width.
    function dragCorner(right, bottom, start, dx, dy) {
        const least = 0.05;
        let left = start.x, top = start.y, rightEdge = start.x + start.width, bottomEdge = start.y + start.height;
        if (right)
            rightEdge = Math.max(left + least, Math.min(1, rightEdge + dx));
        else
            left = Math.min(rightEdge - least, Math.max(0, left + dx));
        if (bottom)
            bottomEdge = Math.max(top + least, Math.min(1, bottomEdge + dy));
        else
            top = Math.min(bottomEdge - least, Math.max(0, top + dy));
        const ratio = aspectRatio();
        if (ratio > 0) {
            // Height in fractions for the width in fractions at the ratio.
            let w = rightEdge - left;
            let h = w * turnedW / ratio / turnedH;
            const room = bottom ? 1 - top : bottomEdge;
            if (h > room) {
                h = room;
                w = h * turnedH * ratio / turnedW;
                if (right)
                    rightEdge = left + w;
                else
                    left = rightEdge - w;
            }
            if (bottom)
                bottomEdge = top + h;
            else
                top = bottomEdge - h;
        }
        cx = left;
        cy = top;
        cw = rightEdge - left;
        ch = bottomEdge - top;
    }

    RowLayout {
        id: tools
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        spacing: 8
        Repeater {
            model: [Texts.imageEditor.free, Texts.imageEditor.square, Texts.imageEditor.original]
            delegate: GalleryGroupChip {
                required property string modelData
                required property int index
                objectName: "editorAspect" + index
                label: modelData
                selected: editor.aspect === index
                onTapped: {
                    editor.aspect = index;
                    editor.fitAspect();
                }
            }
        }
        EditorButton {
            objectName: "editorRotate"
            tip: Texts.imageEditor.rotate
            icon.source: "icons/rotate_left.svg"
            onClicked: {
                editor.turns = (editor.turns + 1) % 4;
                editor.cx = 0;
                editor.cy = 0;
                editor.cw = 1;
                editor.ch = 1;
                editor.fitAspect();
            }
        }
        EditorButton {
            objectName: "editorFlipHorizontally"
            tip: Texts.imageEditor.flipHorizontally
            icon.source: "icons/flip.svg"
            onClicked: {
                editor.flipH = !editor.flipH;
                editor.cx = 1 - editor.cx - editor.cw;
            }
        }
        EditorButton {
            objectName: "editorFlipVertically"
            tip: Texts.imageEditor.flipVertically
            icon.source: "icons/flip.svg"
            // Only the icon turns: the button stays where it is drawn, for the pointer
            // and for assistive technology alike.
            Component.onCompleted: contentItem.rotation = 90
            onClicked: {
                editor.flipV = !editor.flipV;
                editor.cy = 1 - editor.cy - editor.ch;
            }
        }
    }
}
