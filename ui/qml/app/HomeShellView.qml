// The home shell: a side navigation beside the pages when the window is wide; an
// app bar, a drawer and a bottom bar over the first three destinations when it is
// narrow. The destination comes from the HomeShell view model.
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import QtQuick.Layouts
import Glintpane.Ui

Item {
    id: shell

    readonly property bool narrow: HomeShell.narrow
    readonly property bool mirrored: LayoutMirroring.enabled
    readonly property real appBarHeight: 56
    readonly property real bottomBarHeight: 80

    GradientBackdrop {
        anchors.fill: parent
    }

    SideNavigation {
        id: side
        objectName: "sideNavigation"
        visible: !shell.narrow
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: visible ? implicitWidth : 0
        windowWidth: shell.width
        windowHeight: shell.height
        currentIndex: HomeShell.currentTab
        showServerError: HomeShell.serverErrorShown
        onSelected: index => HomeShell.onNavigationSelected(index, false)
    }

    StackLayout {
        id: pages
        anchors.left: side.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        currentIndex: HomeShell.currentTab
        Repeater {
            model: HomeShell.destinations.length
            delegate: Loader {
                id: destination
                required property int index
                // Narrow: the pages scroll behind the app bar and the bottom bar.
                readonly property real topInset: shell.narrow ? shell.appBarHeight : 0
                readonly property real bottomInset: shell.narrow ? shell.bottomBarHeight : 0
                source: HomeShell.tabPageUrl(index)
                onLoaded: {
                    item.tab = index;
                    item.topInset = Qt.binding(() => destination.topInset);
                    item.bottomInset = Qt.binding(() => destination.bottomInset);
                }
            }
        }
    }

    ToolBar {
        id: appBar
        objectName: "appBar"
        visible: shell.narrow
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: shell.appBarHeight
        background: Item {}
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            spacing: 4
            ToolButton {
                icon.source: "icons/menu.svg"
                icon.color: Theme.colors.onSurface
                ToolTip.visible: hovered
                ToolTip.text: Texts.common.navigationBar
                onClicked: drawer.open()
            }
            Label {
                Layout.fillWidth: true
                text: Texts[HomeShell.destinations[HomeShell.currentTab].section][HomeShell.destinations[HomeShell.currentTab].key]
                color: Theme.colors.onSurface
                font.pixelSize: 22
                elide: Text.ElideRight
            }
            ToolButton {
                objectName: "appBarError"
                visible: HomeShell.serverErrorShown
                icon.source: "icons/error.svg"
                icon.color: Theme.colors.error
                ToolTip.visible: hovered
                ToolTip.text: Texts.common.error
                onClicked: HomeShell.restartServerWithConfirm()
            }
            ToolButton {
                visible: !HomeShell.serverErrorShown
                icon.source: "icons/settings_outline.svg"
                icon.color: Theme.colors.onSurface
                ToolTip.visible: hovered
                ToolTip.text: Texts.settings.settingsTab
                onClicked: HomeShell.pushStandalonePage(3)
            }
        }
    }

    BottomNavigation {
        objectName: "bottomNavigation"
        visible: shell.narrow
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: shell.bottomBarHeight
        currentIndex: HomeShell.bottomBarIndex
        onSelected: index => HomeShell.selectHomeTab(index)
    }

    Drawer {
        id: drawer
        objectName: "drawer"
        edge: shell.mirrored ? Qt.RightEdge : Qt.LeftEdge
        width: Math.min(304, shell.width - 56)
        height: shell.height
        interactive: shell.narrow
        background: Rectangle {
            color: Theme.colors.surfaceContainerLow
        }
        contentItem: Flickable {
            contentHeight: drawerColumn.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            LayoutMirroring.enabled: shell.mirrored
            LayoutMirroring.childrenInherit: true
            ColumnLayout {
                id: drawerColumn
                width: parent.width
                spacing: 0
                Label {
                    Layout.fillWidth: true
                    Layout.margins: 28
                    text: Texts.appName
                    color: Theme.colors.onSurface
                    font.pixelSize: 24
                }
                // The narrow drawer leaves the server error to the app-bar button.
                NavigationEntries {
                    Layout.fillWidth: true
                    currentIndex: HomeShell.currentTab
                    showServerError: false
                    onSelected: index => {
                        drawer.close();
                        HomeShell.onNavigationSelected(index, true);
                    }
                }
            }
        }
    }
}
