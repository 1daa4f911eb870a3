// One page of the image viewer: the image fitted inside the margins, decoded at the
// size it is shown; pinch, Ctrl+wheel or wheel zoom it between 0.2 and 10, a double
// tap zooms in about the tapped point and back out, and a zoomed image pans.
import QtQuick
import QtQuick.Controls.Material
import Glintpane.Ui

Item {
    id: root

    property url source
    property real sideMargin: 48
    property real zoom: 1
    readonly property bool zoomed: zoom > 1.001
    readonly property real minZoom: 0.2
    readonly property real maxZoom: 10
    // The viewer's flight stands in for the image: its place stays empty.
    property bool heroHidden: false
    readonly property bool ready: image.status === Image.Ready
    readonly property bool loading: image.status === Image.Loading
    // What the flight back shows: the very picture of this page.
    readonly property Item picture: image
    readonly property url shownSource: image.source
    readonly property size shownSourceSize: image.sourceSize

    // Where the picture is drawn within its item (fitted, centred).
    function paintedRect() {
        return Qt.rect((image.width - image.paintedWidth) / 2, (image.height - image.paintedHeight) / 2,
                       image.paintedWidth, image.paintedHeight);
    }

    clip: true

    function zoomAbout(factor, x, y) {
        const next = Math.max(minZoom, Math.min(maxZoom, zoom * factor));
        const ratio = next / zoom;
        const cx = flick.contentX + x;
        const cy = flick.contentY + y;
        zoom = next;
        flick.returnToBounds();
        flick.contentX = Math.max(0, cx * ratio - x);
        flick.contentY = Math.max(0, cy * ratio - y);
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: Math.max(width, width * root.zoom)
        contentHeight: Math.max(height, height * root.zoom)
        interactive: root.zoomed
        boundsBehavior: Flickable.StopAtBounds

        Item {
            id: content
            width: flick.width * root.zoom
            height: flick.height * root.zoom
            x: Math.max(0, (flick.contentWidth - width) / 2)
            y: Math.max(0, (flick.contentHeight - height) / 2)

            Image {
                id: image
                objectName: "viewerImage"
                anchors.fill: parent
                anchors.leftMargin: root.sideMargin * root.zoom
                anchors.rightMargin: root.sideMargin * root.zoom
                anchors.topMargin: 72 * root.zoom
                anchors.bottomMargin: 72 * root.zoom
                // Loaded once it has a size, so that it is decoded at the size shown;
                // sharper steps only when zoomed in.
                source: width > 0 && height > 0 ? root.source : ""
                sourceSize.width: Math.ceil(flick.width * Math.min(Math.max(1, Math.ceil(root.zoom)), 4))
                sourceSize.height: Math.ceil(flick.height * Math.min(Math.max(1, Math.ceil(root.zoom)), 4))
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                smooth: true
                cache: true
                opacity: root.heroHidden ? 0 : 1
            }
            ElevationShadow {
                anchors.centerIn: image
                width: image.paintedWidth
                height: image.paintedHeight
                z: -1
                blur: root.sideMargin
                visible: image.status === Image.Ready && !root.heroHidden
                opacity: 0.541
            }
            // Inside the zoomed content, where a zoomed image's pan does not take the taps.
            TapHandler {
                onDoubleTapped: (eventPoint, button) => {
                    // Twice the fitted size, more for a tall view; at that size or more, back
                    // to the fitted size.
                    const target = Math.max(2, 2 * (root.height - 144) / Math.max(1, root.width));
                    if (root.zoom >= target - 0.001) {
                        root.zoom = 1;
                        flick.contentX = 0;
                        flick.contentY = 0;
                    } else {
                        const at = content.mapToItem(root, eventPoint.position.x, eventPoint.position.y);
                        root.zoomAbout(target / root.zoom, at.x, at.y);
                    }
                }
            }
        }
    }
    Column {
        objectName: "viewerImageFailed"
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * root.sideMargin, 480)
        spacing: 16
        visible: image.status === Image.Error || root.source.toString() === ""
        TintedIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 256
            source: "icons/broken_image.svg"
            tint: Theme.colors.error
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: Texts.errors.imageNotShown
            color: Theme.colors.onOverlay
        }
    }
    BusyIndicator {
        objectName: "viewerImageLoading"
        anchors.centerIn: parent
        running: image.status === Image.Loading
        visible: running
    }

    PinchHandler {
        target: null
        property real startZoom: 1
        onActiveChanged: if (active) startZoom = root.zoom
        onActiveScaleChanged: root.zoomAbout(startZoom * activeScale / root.zoom, centroid.position.x, centroid.position.y)
    }
    WheelHandler {
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onWheel: event => root.zoomAbout(Math.pow(1.0015, event.angleDelta.y), point.position.x, point.position.y)
    }
}
