// The capture page: the mode tabs, the found computers and this one as cards, the
// hidden section with its hint, the type filter and the scans. Everything it shows
// and does goes through the CapturePageModel view model.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

Item {
    id: page

    property real topInset: 0
    property real bottomInset: 0
    property bool wide: true
    readonly property real sideInset: Math.max(0, (width - 500) / 2 - 16)

    Component.onCompleted: Qt.callLater(CapturePageModel.firstFrame)

    // Moving through the cards by Tab keeps the one with the focus in sight.
    Connections {
        target: page.Window.window
        function onActiveFocusItemChanged() {
            const item = page.Window.activeFocusItem;
            if (!item || !list.contentItem || !page.visible)
                return;
            let parent = item.parent;
            while (parent && parent !== list.contentItem)
                parent = parent.parent;
            if (!parent)
                return;
            const top = item.mapToItem(list.contentItem, 0, 0).y;
            if (top < list.contentY)
                list.contentY = Math.max(0, top - 8);
            else if (top + item.height > list.contentY + list.height)
                list.contentY = Math.min(list.contentHeight - list.height, top + item.height - list.height + 8);
        }
    }

    Component {
        id: thisDeviceCard
        CaptureDeviceCard {
            card: CapturePageModel.thisDeviceCard
            onTapped: CapturePageModel.tapCard(card.target)
            onMonitorTapped: CapturePageModel.tapMonitor(card.target)
        }
    }

    Flickable {
        readonly property FocusInView focusInView: FocusInView { flickable: list }
        id: list
        objectName: "captureList"
        anchors.fill: parent
        anchors.topMargin: page.topInset
        anchors.leftMargin: page.sideInset
        anchors.rightMargin: page.sideInset
        contentWidth: width
        // Room below the last card for the floating button.
        contentHeight: column.implicitHeight + (page.wide ? 16 : 0) + page.bottomInset + 88
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: ScrollBar {}

        // Pulled down far enough: a smart scan.
        onDragEnded: if (contentY < -60) CapturePageModel.refresh()

        NumberAnimation {
            id: scrollToEnd
            target: list
            property: "contentY"
            to: Math.max(0, list.contentHeight - list.height)
            duration: 1000
            easing.type: Easing.Bezier
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
        Timer {
            id: scrollLater
            interval: 200
            onTriggered: scrollToEnd.start()
        }

        ColumnLayout {
            id: column
            y: page.wide ? 8 : 0
            width: list.width
            spacing: 0

            // The mode tabs: Screen and Window.
            Row {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 16
                Layout.bottomMargin: 16
                Repeater {
                    model: [{ icon: "icons/screen.svg", tip: Texts.capture.screen, mode: CaptureModes.CaptureMode.screen },
                            { icon: "icons/window.svg", tip: Texts.capture.window, mode: CaptureModes.CaptureMode.window }]
                    delegate: AbstractButton {
                        id: tab
                        required property var modelData
                        required property int index
                        readonly property bool selected: CapturePageModel.mode === modelData.mode
                        objectName: "modeTab" + index
                        width: 100
                        height: 100
                        hoverEnabled: true
                        checkable: false
                        Accessible.role: Accessible.PageTab
                        Accessible.name: modelData.tip
                        Accessible.selected: selected
                        ToolTip.visible: hovered
                        ToolTip.text: modelData.tip
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        background: Rectangle {
                            radius: 16
                            color: tab.selected ? Theme.colors.primary : "transparent"
                            border.width: tab.visualFocus ? 2 : 0
                            border.color: Theme.colors.secondary
                            StateLayer {
                                control: tab
                                color: tab.selected ? Theme.colors.onPrimary : Theme.colors.onSurface
                            }
                        }
                        contentItem: Item {
                            TintedIcon {
                                anchors.centerIn: parent
                                source: tab.modelData.icon
                                size: 40
                                tint: tab.selected ? Theme.colors.onPrimary : Theme.colors.onSurfaceVariant
                            }
                        }
                        onClicked: CapturePageModel.selectMode(modelData.mode)
                    }
                }
            }

            // "Nearby devices", the scan button and the type filter.
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 4
                spacing: 0
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: Texts.capture.nearbyDevices
                    color: Theme.colors.onSurface
                    font.pixelSize: Theme.type.titleMedium
                    font.weight: Font.Medium
                    elide: Text.ElideRight
                }
                ScanButton {
                    objectName: "scanButton"
                    scanning: CapturePageModel.scanning
                    onClicked: CapturePageModel.refresh()
                }
                IconButton {
                    id: filterButton
                    objectName: "filterButton"
                    icon.source: "icons/filter.svg"
                    tip: Texts.capture.filterDevices
                    onClicked: {
                        filterMenuLoader.when = true;
                        filterMenuLoader.item.open();
                    }
                    // Built when first opened: the first frame does not wait for its rows.
                    LazyLoader {
                        id: filterMenuLoader
                        sourceComponent: filterMenuComponent
                    }
                    Component {
                        id: filterMenuComponent
                        Menu {
                            id: filterMenu
                            objectName: "filterMenu"
                            y: filterButton.height
                            onOpened: {
                                const first = contentItem.nextItemInFocusChain(true);
                                if (first)
                                    first.forceActiveFocus(Qt.TabFocusReason);
                            }
                            // A switched type changes its own row only: the row keeps the focus.
                            Repeater {
                                model: CapturePageModel.filterItems
                                delegate: ColumnLayout {
                                    id: filterRow
                                    required property var type
                                    required property string label
                                    required property bool shown
                                    required property bool divided
                                    width: filterMenu.availableWidth
                                    spacing: 0
                                    MenuSeparator {
                                        visible: filterRow.divided
                                        Layout.fillWidth: true
                                        implicitHeight: 16
                                    }
                                    // Not a menu item: a tap keeps the menu open.
                                    ItemDelegate {
                                        // Rows are reached by Tab like any other control.
                                        focusPolicy: Qt.StrongFocus
                                        objectName: "filterItem" + filterRow.type
                                        Layout.fillWidth: true
                                        text: filterRow.label
                                        icon.source: filterRow.shown ? "icons/checkbox_checked.svg" : "icons/checkbox_blank.svg"
                                        icon.color: Theme.colors.onSurfaceVariant
                                        Accessible.role: Accessible.CheckBox
                                        Accessible.name: text
                                        Accessible.checkable: true
                                        Accessible.checked: filterRow.shown
                                        Accessible.onPressAction: clicked()
                                        Accessible.onToggleAction: clicked()
                                        onClicked: CapturePageModel.toggleType(filterRow.type)
                                        // Up and Down move between the rows, as in a menu.
                                        Keys.onDownPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                                        Keys.onUpPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.TabFocusReason)
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // Built with the first refresh.
            LazyLoader {
                Layout.alignment: Qt.AlignHCenter
                when: CapturePageModel.refreshing
                visible: CapturePageModel.refreshing && list.contentY <= 0
                sourceComponent: BusyIndicator {
                    running: parent && parent.visible
                }
            }

            // Stands for devices still to come.
            Item {
                id: placeholderSlot
                // The layout keeps the last height of an item that has none: say it.
                property real shownHeight: CapturePageModel.placeholderShown ? placeholder.implicitHeight : 0
                Layout.fillWidth: true
                Layout.preferredHeight: shownHeight
                clip: true
                opacity: CapturePageModel.placeholderShown ? 1 : 0
                Behavior on shownHeight {
                    enabled: CapturePageModel.placeholderAnimated
                    NumberAnimation { duration: 500; easing.type: Easing.InOutQuad }
                }
                Behavior on opacity {
                    enabled: CapturePageModel.placeholderAnimated
                    NumberAnimation { duration: 500 }
                }
                DevicePlaceholderCard {
                    id: placeholder
                    objectName: "devicePlaceholder"
                    width: parent.width
                    visible: placeholderSlot.shownHeight > 0
                    shimmering: CapturePageModel.scanning
                }
            }

            Repeater {
                model: CapturePageModel.shownCards
                delegate: CaptureDeviceCard {
                    required property var model
                    Layout.fillWidth: true
                    card: model
                    onTapped: CapturePageModel.tapCard(card.target)
                    onMonitorTapped: CapturePageModel.tapMonitor(card.target)
                }
            }
            Loader {
                Layout.fillWidth: true
                active: CapturePageModel.desktop && !CapturePageModel.thisDeviceHidden
                visible: active
                sourceComponent: thisDeviceCard
            }

            IconButton {
                objectName: "hiddenToggle"
                Layout.alignment: Qt.AlignHCenter
                padding: 8
                icon.source: CapturePageModel.hiddenExpanded ? "icons/expand_less.svg" : "icons/expand_more.svg"
                tip: CapturePageModel.hiddenExpanded ? Texts.capture.showLess : Texts.capture.showMore
                onClicked: {
                    CapturePageModel.toggleHidden();
                    if (CapturePageModel.hiddenExpanded)
                        scrollLater.restart();
                }
            }
            Item {
                implicitHeight: 10
            }

            ColumnLayout {
                objectName: "hiddenSection"
                Layout.fillWidth: true
                spacing: 0
                visible: CapturePageModel.hiddenExpanded
                onVisibleChanged: if (visible) fadeIn.restart()
                NumberAnimation on opacity {
                    id: fadeIn
                    from: 0
                    to: 1
                    duration: 500
                }

                Repeater {
                    model: CapturePageModel.hiddenExpanded ? CapturePageModel.hiddenCards : []
                    delegate: CaptureDeviceCard {
                        required property var model
                        Layout.fillWidth: true
                        card: model
                        onTapped: CapturePageModel.tapCard(card.target)
                        onMonitorTapped: CapturePageModel.tapMonitor(card.target)
                    }
                }
                Loader {
                    Layout.fillWidth: true
                    active: CapturePageModel.desktop && CapturePageModel.thisDeviceHidden
                    visible: active
                    sourceComponent: thisDeviceCard
                }
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    Layout.topMargin: 5
                    Layout.bottomMargin: 5
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    lineHeight: 1.6
                    text: Texts.capture.deviceListHint
                    color: Theme.colors.onSurfaceVariant
                    font.pixelSize: Theme.type.bodySmall
                }
                Item {
                    implicitHeight: 10
                }
                TextButton {
                    objectName: "needHelp"
                    Layout.alignment: Qt.AlignHCenter
                    text: Texts.capture.needHelp
                    onClicked: CapturePageModel.openHelp()
                }
            }
        }
    }
}
