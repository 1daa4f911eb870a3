// The image viewer over the whole window: one page per image, paged by swiping, the
// arrows or the arrow keys; each image zooms and pans (buttons, wheel, pinch, double
// tap); a vertical swipe, the close button, Escape or Backspace closes it. The bars
// act on the current image: move to the Trash, edit, restore or delete it; the menu
// copies it, saves a copy elsewhere or shows its file information.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Glintpane.Ui

Rectangle {
    id: page

    property ImageViewerModel model
    property bool zoomed: false
    readonly property real sideMargin: Math.min(width, height) < 400 ? 16 : Math.min(width, height) < 700 ? 32 : 48

    color: Theme.colors.overlayBackdrop
    focus: true
    Component.onCompleted: forceActiveFocus()

    function close() {
        Navigator.pop();
    }

    Keys.onPressed: event => {
        const ctrl = (event.modifiers & Qt.ControlModifier) !== 0;
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Backspace || event.key === Qt.Key_Back) {
            page.close();
        } else if (event.key === Qt.Key_Right) {
            pager.incrementCurrentIndex();
        } else if (event.key === Qt.Key_Left) {
            pager.decrementCurrentIndex();
        } else if (event.key === Qt.Key_Delete) {
            page.model.deleteKey();
        } else if (ctrl && event.key === Qt.Key_C) {
            page.model.copy();
        } else if (ctrl && event.key === Qt.Key_S) {
            saveDialog.ask();
        } else if (ctrl && event.key === Qt.Key_I) {
            page.model.showFileInfo();
        } else {
            return;
        }
        event.accepted = true;
    }

    HoverHandler {
        id: hover
    }

    ListView {
        id: pager
        objectName: "viewerPager"
        anchors.fill: parent
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        highlightMoveDuration: 500
        boundsBehavior: Flickable.StopAtBounds
        interactive: !page.zoomed
        // The neighbours of the shown image are decoded ahead, ready when paged to.
        cacheBuffer: width
        clip: true
        model: page.model
        // The list and the model each keep the index and follow the other; no binding
        // between them, which a right-to-left layout would turn into a loop.
        property bool placed: false
        function place() {
            if (!page.model || width <= 0)
                return;
            const index = page.model.currentIndex;
            placed = false;
            const duration = highlightMoveDuration;
            highlightMoveDuration = 0;
            currentIndex = index;
            positionViewAtIndex(index, ListView.Beginning);
            highlightMoveDuration = duration;
            placed = true;
        }
        // Once the pages have taken the new width.
        Component.onCompleted: Qt.callLater(place)
        onWidthChanged: Qt.callLater(place)
        onCountChanged: if (!placed) Qt.callLater(place)
        onCurrentIndexChanged: if (placed && page.model) page.model.currentIndex = currentIndex
        Connections {
            target: page.model
            function onCurrentIndexChanged() {
                if (pager.currentIndex !== page.model.currentIndex)
                    pager.currentIndex = page.model.currentIndex;
            }
        }
        // Right to left the list keeps its left-to-right layout and is drawn mirrored,
        // each page mirrored back: the first image on the right, swiped from the left,
        // where a mirrored list itself would scroll to another page than its current one.
        readonly property bool mirrored: page.LayoutMirroring.enabled
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        transform: [
            Scale {
                origin.x: pager.width / 2
                xScale: pager.mirrored ? -1 : 1
            },
            Translate {
                id: swipe
                y: 0
            }
        ]
        delegate: ZoomableImage {
            required property url imageSource
            required property int index
            transform: Scale {
                origin.x: width / 2
                xScale: pager.mirrored ? -1 : 1
            }
            // Never 0 wide, not even before the page is laid out: the list would take
            // every item as in view and make them all at once.
            width: Math.max(1, pager.width)
            height: pager.height
            source: imageSource
            sideMargin: page.sideMargin
            onZoomedChanged: if (ListView.isCurrentItem) page.zoomed = zoomed
        }
    }

    // A vertical swipe beyond a tenth of the height closes the viewer.
    DragHandler {
        id: closeSwipe
        target: null
        enabled: !page.zoomed
        xAxis.enabled: false
        onTranslationChanged: swipe.y = active ? translation.y : 0
        onActiveChanged: {
            if (!active) {
                if (Math.abs(swipe.y) > page.height * 0.1)
                    page.close();
                swipe.y = 0;
            }
        }
    }

    // Top bar: close, title and time, menu.
    RowLayout {
        id: topBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 56
        spacing: 4
        OverlayIconButton {
            objectName: "viewerClose"
            Layout.leftMargin: 8
            tip: Texts.common.close
            icon.source: "icons/close.svg"
            onClicked: page.close()
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                textFormat: Text.PlainText
                objectName: "viewerTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: page.model ? page.model.title : ""
                color: Theme.colors.onOverlay
                font.pixelSize: Theme.type.imageTitle
                elide: Text.ElideRight
                style: Text.Outline
                styleColor: Qt.rgba(Theme.colors.shadow.r, Theme.colors.shadow.g, Theme.colors.shadow.b, 0.4)
            }
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: page.model ? page.model.timeText : ""
                color: Theme.colors.onOverlayVariant
                font.pixelSize: Theme.type.bodySmall
            }
        }
        OverlayIconButton {
            objectName: "viewerMenu"
            Layout.rightMargin: 8
            tip: Texts.common.menu
            icon.source: "icons/more_vert.svg"
            onClicked: viewerMenu.open()
            Menu {
                id: viewerMenu
                y: parent.height + 4
                MenuItem {
                    objectName: "viewerCopy"
                    visible: page.model && !page.model.currentTrashed
                    height: visible ? 48 : 0
                    text: Texts.gallery.galleryCopy
                    icon.source: "icons/copy.svg"
                    onTriggered: page.model.copy()
                }
                MenuItem {
                    objectName: "viewerSaveAs"
                    visible: page.model && !page.model.currentTrashed
                    height: visible ? 48 : 0
                    text: Texts.gallery.saveAs
                    icon.source: "icons/save.svg"
                    onTriggered: saveDialog.ask()
                }
                MenuItem {
                    objectName: "viewerFileInfo"
                    height: 48
                    text: Texts.gallery.galleryFileInfo
                    icon.source: "icons/info_outline.svg"
                    onTriggered: page.model.showFileInfo()
                }
            }
        }
    }

    // Paging arrows while the pointer is over the viewer.
    OverlayIconButton {
        objectName: "viewerPrevious"
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        tip: Texts.gallery.viewer.previous
        // Pointing outwards on either side.
        icon.source: page.LayoutMirroring.enabled ? "icons/chevron_right.svg" : "icons/chevron_left.svg"
        enabled: pager.currentIndex > 0
        opacity: hover.hovered && enabled ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation {
                duration: 500
            }
        }
        onClicked: pager.decrementCurrentIndex()
    }
    OverlayIconButton {
        objectName: "viewerNext"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        tip: Texts.gallery.viewer.next
        icon.source: page.LayoutMirroring.enabled ? "icons/chevron_left.svg" : "icons/chevron_right.svg"
        enabled: page.model && pager.currentIndex < page.model.count - 1
        opacity: hover.hovered && enabled ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation {
                duration: 500
            }
        }
        onClicked: pager.incrementCurrentIndex()
    }
    BusyIndicator {
        anchors.centerIn: parent
        running: page.model && page.model.busy
        visible: running
    }

    // Bottom: the actions of an image in the Gallery, or of one in the Trash.
    Row {
        objectName: "viewerZoom"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        spacing: 8
        OverlayIconButton {
            objectName: "viewerZoomOut"
            tip: Texts.gallery.viewer.zoomOut
            icon.source: "icons/zoom_out.svg"
            enabled: pager.currentItem && pager.currentItem.zoom > pager.currentItem.minZoom
            onClicked: pager.currentItem.zoomAbout(1 / 1.5, pager.width / 2, pager.height / 2)
        }
        OverlayIconButton {
            objectName: "viewerZoomIn"
            tip: Texts.gallery.viewer.zoomIn
            icon.source: "icons/zoom_in.svg"
            enabled: pager.currentItem && pager.currentItem.zoom < pager.currentItem.maxZoom
            onClicked: pager.currentItem.zoomAbout(1.5, pager.width / 2, pager.height / 2)
        }
    }
    Row {
        objectName: "viewerActions"
        visible: page.model && !page.model.currentTrashed
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        spacing: 16
        OverlayIconButton {
            objectName: "viewerEdit"
            tip: Texts.gallery.edit
            icon.source: "icons/edit.svg"
            onClicked: page.model.edit()
        }
        OverlayIconButton {
            objectName: "viewerTrash"
            tip: Texts.gallery.moveToTrash
            icon.source: "icons/trash.svg"
            onClicked: page.model.trashCurrent()
        }
    }
    Column {
        visible: page.model && page.model.currentTrashed
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        spacing: 16
        Label {
            textFormat: Text.PlainText
            objectName: "viewerDaysLeft"
            anchors.horizontalCenter: parent.horizontalCenter
            text: page.model ? page.model.daysLeftText : ""
            color: Theme.colors.onOverlayVariant
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            FilledButton {
                objectName: "viewerDelete"
                width: Math.max(150, implicitWidth)
                height: 50
                backgroundColor: Theme.colors.overlay
                foregroundColor: Theme.colors.onOverlay
                iconSource: "icons/delete_forever.svg"
                text: Texts.gallery.delete
                onClicked: page.model.deleteCurrent()
            }
            FilledButton {
                objectName: "viewerRestore"
                width: Math.max(150, implicitWidth)
                height: 50
                backgroundColor: Theme.colors.overlay
                foregroundColor: Theme.colors.onOverlay
                iconSource: "icons/restore.svg"
                text: Texts.gallery.restore
                onClicked: page.model.restore()
            }
        }
    }

    SaveFileDialog {
        id: saveDialog
        objectName: "viewerSaveDialog"
        folder: page.model ? page.model.saveFolder : ""
        suggestedFile: page.model ? page.model.suggestedSaveFile : ""
        onAccepted: page.model.saveAs(selectedFile)
    }
}
