// The faint turned gradient of the theme's colours behind the main pages: a plain
// rectangle's gradient, turned and cut to the item, so no path is drawn.
import QtQuick
import Glintpane.Ui

Item {
    id: backdrop

    // The gradient is laid over an area of this size with its top left corner at
    // (-offsetX, -offsetY); panels pass the window and their own position so the
    // gradient runs on across their edges.
    property real areaWidth: width
    property real areaHeight: height
    property real offsetX: 0
    property real offsetY: 0
    readonly property var band: Theme.backdropBand(Theme.backdropStops, areaWidth, areaHeight,
                                                   LayoutMirroring.enabled, offsetX, offsetY, width, height)

    clip: true

    Rectangle {
        x: backdrop.band.x
        y: backdrop.band.y
        width: backdrop.band.width
        height: backdrop.band.height
        transformOrigin: Item.TopLeft
        rotation: backdrop.band.rotation
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: backdrop.band.stops[0].position; color: backdrop.band.stops[0].color }
            GradientStop { position: backdrop.band.stops[1].position; color: backdrop.band.stops[1].color }
            GradientStop { position: backdrop.band.stops[2].position; color: backdrop.band.stops[2].color }
            GradientStop { position: backdrop.band.stops[3].position; color: backdrop.band.stops[3].color }
            GradientStop { position: backdrop.band.stops[4].position; color: backdrop.band.stops[4].color }
        }
    }
}
