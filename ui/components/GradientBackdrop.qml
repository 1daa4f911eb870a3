// The faint turned gradient of the theme's colours behind the main pages.
import QtQuick
import QtQuick.Shapes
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
    readonly property var line: Theme.backdropLine(areaWidth, areaHeight, LayoutMirroring.enabled)
    readonly property var stops: Theme.backdropStops

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            startX: 0
            startY: 0
            fillGradient: LinearGradient {
                x1: backdrop.line.x1 - backdrop.offsetX
                y1: backdrop.line.y1 - backdrop.offsetY
                x2: backdrop.line.x2 - backdrop.offsetX
                y2: backdrop.line.y2 - backdrop.offsetY
                spread: ShapeGradient.PadSpread
                GradientStop { position: backdrop.stops[0].position; color: backdrop.stops[0].color }
                GradientStop { position: backdrop.stops[1].position; color: backdrop.stops[1].color }
                GradientStop { position: backdrop.stops[2].position; color: backdrop.stops[2].color }
            }
            PathLine { x: backdrop.width; y: 0 }
            PathLine { x: backdrop.width; y: backdrop.height }
            PathLine { x: 0; y: backdrop.height }
            PathLine { x: 0; y: 0 }
        }
    }
}
