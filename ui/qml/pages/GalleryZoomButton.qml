// The extended floating button of the Gallery: Zoom In at zoom level 0, Zoom Out at 1.
import QtQuick
import QtQuick.Controls
import Glintpane.Ui

FilledButton {
    readonly property bool zoomedIn: Gallery.zoom > 0
    backgroundColor: Theme.colors.primaryContainer
    foregroundColor: Theme.colors.onPrimaryContainer
    iconSource: zoomedIn ? "icons/zoom_out.svg" : "icons/zoom_in.svg"
    iconSize: 24
    text: zoomedIn ? Texts.gallery.viewer.zoomOut : Texts.gallery.viewer.zoomIn
    topPadding: 16
    bottomPadding: 16
    onClicked: Gallery.toggleZoom()
}
