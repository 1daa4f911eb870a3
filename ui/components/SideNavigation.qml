// The wide layout's permanent navigation panel on the leading side.
import QtQuick
import Glintpane.Ui

Item {
    id: side

    property int currentIndex: 0
    property bool showServerError: false
    property real windowWidth: width
    property real windowHeight: height

    signal selected(int index)

    implicitWidth: 220

    GradientPanel {
        anchors.fill: parent
        windowWidth: side.windowWidth
        windowHeight: side.windowHeight
        // In right-to-left text the panel stands at the window's right edge.
        offsetX: side.LayoutMirroring.enabled ? Math.max(0, side.windowWidth - side.width) : 0
    }
    Rectangle {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        width: 1
        color: Theme.colors.outlineVariant
        opacity: 0.5
    }
    Flickable {
        id: focusScroller
        readonly property FocusInView focusInView: FocusInView { flickable: focusScroller }
        anchors.fill: parent
        anchors.topMargin: 12
        contentHeight: list.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        NavigationEntries {
            id: list
            width: parent.width
            currentIndex: side.currentIndex
            showServerError: side.showServerError
            onSelected: index => side.selected(index)
        }
    }
}
