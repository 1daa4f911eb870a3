// Shows the navigator's routes over the root page in the order they were opened:
// pages fill the window, dialogs sit in the middle, sheets at the bottom edge.
import QtQuick
import QtQuick.Controls
import Glintpane.Ui

Repeater {
    id: host

    property bool mirrored: false

    model: Navigator
    delegate: Loader {
        id: routeLoader
        required property NavigatorRoute route
        sourceComponent: route.kind === NavigatorRoute.Page ? pageRoute
                       : route.kind === NavigatorRoute.Dialog ? dialogRoute : sheetRoute

        Component {
            id: pageRoute
            Popup {
                parent: Overlay.overlay
                width: parent ? parent.width : 0
                height: parent ? parent.height : 0
                modal: true
                Overlay.modal: Scrim {}
                dim: false
                padding: 0
                closePolicy: Popup.NoAutoClose
                visible: true
                background: Rectangle { color: Theme.colors.surface }
                enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 300 } }
                contentItem: RouteContent {
                    route: routeLoader.route
                    LayoutMirroring.enabled: host.mirrored
                    LayoutMirroring.childrenInherit: true
                }
            }
        }
        Component {
            id: dialogRoute
            Popup {
                id: dialog
                parent: Overlay.overlay
                anchors.centerIn: parent
                modal: true
                Overlay.modal: Scrim {}
                padding: 24
                closePolicy: Popup.CloseOnPressOutside
                visible: true
                onClosed: Navigator.dismiss(routeLoader.route)
                background: Rectangle {
                    radius: 28
                    color: Theme.colors.surfaceContainerHigh
                }
                contentItem: RouteContent {
                    route: routeLoader.route
                    availableWidth: dialog.parent ? dialog.parent.width : 0
                    availableHeight: dialog.parent ? dialog.parent.height : 0
                    LayoutMirroring.enabled: host.mirrored
                    LayoutMirroring.childrenInherit: true
                }
            }
        }
        Component {
            id: sheetRoute
            Popup {
                id: sheet
                parent: Overlay.overlay
                width: parent ? parent.width : 0
                height: parent ? Math.min(parent.height, implicitHeight) : 0
                y: parent ? parent.height - height : 0
                modal: true
                Overlay.modal: Scrim {}
                padding: 0
                closePolicy: Popup.CloseOnPressOutside
                visible: true
                onClosed: Navigator.dismiss(routeLoader.route)
                background: Item {}
                enter: Transition { NumberAnimation { property: "y"; from: sheet.parent ? sheet.parent.height : 0; duration: 250; easing.type: Easing.OutCubic } }
                contentItem: Flickable {
                    implicitHeight: content.implicitHeight
                    contentHeight: content.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    RouteContent {
                        id: content
                        width: parent.width
                        route: routeLoader.route
                        LayoutMirroring.enabled: host.mirrored
                        LayoutMirroring.childrenInherit: true
                    }
                }
            }
        }
    }
}
