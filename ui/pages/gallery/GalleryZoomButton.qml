// The extended floating button of the Gallery: Zoom In at zoom level 0, Zoom Out at 1.
import QtQuick
import Glintpane.Ui

ExtendedFloatingButton {
    readonly property bool zoomedIn: GalleryPageModel.zoom > 0
    iconSource: zoomedIn ? "icons/zoom_out.svg" : "icons/zoom_in.svg"
    text: zoomedIn ? Texts.gallery.viewer.zoomOut : Texts.gallery.viewer.zoomIn
    onClicked: GalleryPageModel.toggleZoom()
}
