// The home shell: a side navigation beside the pages when the window is wide; an
// app bar, a drawer and a bottom bar over the first three destinations when it is
// narrow. The destination comes from the HomeShellModel view model.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtQuick.Layouts
import Glintpane.Ui

Item {
    id: shell

    readonly property bool narrow: HomeShellModel.narrow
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
        currentIndex: HomeShellModel.currentTab
        showServerError: HomeShellModel.serverErrorShown
        onSelected: index => HomeShellModel.onNavigationSelected(index, false)
    }

    StackLayout {
        id: pages
        anchors.left: side.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        currentIndex: HomeShellModel.currentTab
        Repeater {
            model: HomeShellModel.destinations.length
            // A destination is built when it is first shown: the first frame waits only
            // for the page it shows.
            delegate: LazyLoader {
                id: pageLoader
                required property int index
                when: index === HomeShellModel.currentTab
                // Narrow: the pages scroll behind the app bar and the bottom bar.
                readonly property real topInset: shell.narrow ? shell.appBarHeight : 0
                readonly property real bottomInset: shell.narrow ? shell.bottomBarHeight : 0
                // The other destinations load by address, so the first frame does not
                // wait for even their types to be compiled.
                readonly property string pageFile: ["", "GalleryPage.qml", "DevicesPage.qml", "SettingsPage.qml", "AboutPage.qml"][index] ?? ""
                source: pageFile
                sourceComponent: pageFile !== "" ? undefined : index === 0 ? capturePage : placeholderPage
                onLoaded: {
                    if (pageFile === "")
                        return
                    item.topInset = Qt.binding(() => pageLoader.topInset)
                    item.bottomInset = Qt.binding(() => pageLoader.bottomInset)
                }
                Component {
                    id: capturePage
                    CapturePage {
                        objectName: "capturePage"
                        topInset: pageLoader.topInset
                        bottomInset: pageLoader.bottomInset
                        wide: !shell.narrow
                    }
                }
                Component {
                    id: placeholderPage
                    PlaceholderPage {
                        tab: pageLoader.index
                        topInset: pageLoader.topInset
                        bottomInset: pageLoader.bottomInset
                    }
                }
            }
        }
    }

    // The destination's own action: the capture page's quick options.
    ExtendedFloatingButton {
        objectName: "quickOptionsButton"
        visible: HomeShellModel.currentTab === 0
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 16
        anchors.bottomMargin: 16 + (shell.narrow ? shell.bottomBarHeight : 0) + SnackBars.coveredHeight
        iconSource: "icons/tune.svg"
        text: Texts.capture.quickOptions
        onClicked: Navigator.show(NavigatorRoute.Sheet, Qt.resolvedUrl("CaptureOptionsSheet.qml"))
    }

    // The floating button of the devices destination.
    LazyLoader {
        when: HomeShellModel.currentTab === 2
        visible: HomeShellModel.currentTab === 2
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 16
        anchors.bottomMargin: 16 + (shell.narrow ? shell.bottomBarHeight : 0) + SnackBars.coveredHeight
        sourceComponent: ExtendedFloatingButton {
            objectName: "addDeviceButton"
            iconSource: "icons/add.svg"
            text: Texts.devicesPage.add
            onClicked: SavedDevicesModel.openAddDevicePanel()
        }
    }

    // The Gallery's zoom button, hidden while the Gallery selects.
    LazyLoader {
        when: HomeShellModel.currentTab === 1
        visible: HomeShellModel.currentTab === 1 && !GalleryPageModel.selecting
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        anchors.bottomMargin: 16 + (shell.narrow ? shell.bottomBarHeight : 0) + SnackBars.coveredHeight
        source: "GalleryZoomButton.qml"
        onLoaded: item.objectName = "galleryZoomButton"
    }

    // Files and folders dragged onto the window go into the Gallery; drags that began
    // in this application are refused.
    DropArea {
        id: dropRegion
        objectName: "dropRegion"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: drag => {
            if (drag.source) {
                drag.accepted = false;
                return;
            }
            drag.accepted = drag.hasUrls;
        }
        onDropped: drop => {
            if (drop.source || !drop.hasUrls)
                return;
            drop.acceptProposedAction();
            GalleryPageModel.addDroppedUrls(drop.urls);
        }
    }
    LazyLoader {
        when: dropRegion.containsDrag
        visible: dropRegion.containsDrag
        anchors.fill: pages
        source: "DropOverlay.qml"
        onLoaded: item.objectName = "dropOverlay"
    }

    // The narrow form's bars and drawer are built when the window first turns narrow
    // and kept from then on: a wide window never pays for them.
    LazyLoader {
        when: shell.narrow
        visible: shell.narrow
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: shell.appBarHeight
        sourceComponent: ToolBar {
            objectName: "appBar"
            background: Item {}
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 4
                anchors.rightMargin: 4
                spacing: 4
                IconButton {
                    objectName: "appBarMenu"
                    icon.source: "icons/menu.svg"
                    tint: Theme.colors.onSurface
                    tip: Texts.common.navigationBar
                    onClicked: drawerLoader.item.drawer.open()
                }
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: Texts[HomeShellModel.destinations[HomeShellModel.currentTab].section][HomeShellModel.destinations[HomeShellModel.currentTab].key]
                    color: Theme.colors.onSurface
                    font.pixelSize: Theme.type.titleLarge
                    elide: Text.ElideRight
                }
                IconButton {
                    objectName: "appBarError"
                    visible: HomeShellModel.serverErrorShown
                    icon.source: "icons/error.svg"
                    tint: Theme.colors.error
                    tip: Texts.common.error
                    onClicked: HomeShellModel.restartServerWithConfirm()
                }
                IconButton {
                    objectName: "appBarSettings"
                    visible: !HomeShellModel.serverErrorShown
                    icon.source: "icons/settings_outline.svg"
                    tint: Theme.colors.onSurface
                    tip: Texts.settings.settingsTab
                    onClicked: HomeShellModel.pushStandalonePage(3)
                }
            }
        }
    }

    LazyLoader {
        when: shell.narrow
        visible: shell.narrow
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: shell.bottomBarHeight
        source: "BottomNavigation.qml"
        onLoaded: {
            item.objectName = "bottomNavigation"
            item.currentIndex = Qt.binding(() => HomeShellModel.bottomBarIndex)
            item.selected.connect(index => HomeShellModel.selectHomeTab(index))
        }
    }

    // The drawer belongs to the narrow form: widening the window closes it.
    onNarrowChanged: if (!narrow && drawerLoader.item) drawerLoader.item.drawer.close()
    LazyLoader {
        id: drawerLoader
        when: shell.narrow
        anchors.fill: parent
        // The drawer is a popup: it needs an item in the window to stand on.
        sourceComponent: Item {
            property alias drawer: drawer
            Drawer {
                id: drawer
                objectName: "drawer"
                edge: shell.mirrored ? Qt.RightEdge : Qt.LeftEdge
                width: Math.min(304, shell.width - 56)
                height: shell.height
                interactive: shell.narrow
                // With the focus it closes by Escape; the entries are reached by Tab.
                focus: true
                closePolicy: Popup.CloseOnEscape | Popup.CloseOnReleaseOutside
                T.Overlay.modal: Scrim {}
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
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            Layout.margins: 28
                            text: Texts.appName
                            color: Theme.colors.onSurface
                            font.pixelSize: Theme.type.headlineSmall
                        }
                        // The narrow drawer leaves the server error to the app-bar button.
                        NavigationEntries {
                            Layout.fillWidth: true
                            currentIndex: HomeShellModel.currentTab
                            showServerError: false
                            onSelected: index => {
                                drawer.close();
                                HomeShellModel.onNavigationSelected(index, true);
                            }
                        }
                    }
                }
            }
        }
    }
}
