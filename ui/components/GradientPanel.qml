// A panel over scrolling content painted with the window's backdrop gradient, so
// the gradient continues across it while it hides what scrolls beneath.
import QtQuick
import Glintpane.Ui

Item {
    id: panel

    property real windowWidth: width
    property real windowHeight: height
    property real offsetX: 0
    property real offsetY: 0
    property color baseColor: Theme.colors.surface

    opacity: Theme.dark ? 0.93 : 0.95

    Rectangle {
        anchors.fill: parent
        color: panel.baseColor
    }
    GradientBackdrop {
        anchors.fill: parent
        areaWidth: panel.windowWidth
        areaHeight: panel.windowHeight
        offsetX: panel.offsetX
        offsetY: panel.offsetY
    }
}
