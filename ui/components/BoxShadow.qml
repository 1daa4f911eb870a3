// The soft shadow of a rectangle, drawn under it from a blurred nine-patch: fill an
// item's rectangle with it (anchors.fill) and shift it with verticalOffset.
import QtQuick
import Glintpane.Ui

BorderImage {
    id: shadow

    property real blur: 12
    property real verticalOffset: 0
    // How far the blur reaches past the rectangle: the image is 4 reaches and a pixel
    // a side, its corners two reaches.
    readonly property real reach: sourceSize.width > 0 ? (sourceSize.width - 1) / 4 : 0

    source: "image://shadow/" + blur
    border.left: 2 * reach
    border.right: 2 * reach
    border.top: 2 * reach
    border.bottom: 2 * reach
    anchors.margins: -reach
    anchors.topMargin: verticalOffset - reach
    anchors.bottomMargin: -verticalOffset - reach
    smooth: true
}
