// The devices destination: the name under which the others see this computer, and the
// saved devices in the user's order. A tile opens the edit dialog, its bin asks before
// deleting, its handle drags it to another place.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

Item {
    id: page

    property real topInset: 0
    property real bottomInset: 0

    readonly property bool wide: !HomeShellModel.narrow
    readonly property var layout: ScreenLayout.centered(width)
    readonly property bool roomy: wide || layout.contentWidth >= 500
    readonly property real sidePadding: roomy ? Math.max(16, layout.leftMargin) : 0
    readonly property real verticalPadding: roomy ? (wide ? 16 : 8) : 0
    readonly property real tileRadius: roomy ? 16 : 0
    readonly property real rowHeight: 56

    // A deleted device's row takes the keyboard focus with it, and the list would hand
    // it to its first row: the row now in its place (the one above when it was the
    // last) takes it, or with no device left the rename button.
    property int refocusRow: -1
    function refocus() {
        const index = refocusRow;
        refocusRow = -1;
        if (SavedDevicesModel.count > 0) {
            // The rows below have moved up once laid out.
            list.forceLayout();
            const row = list.itemAtIndex(Math.min(index, SavedDevicesModel.count - 1));
            if (row)
                row.focusTile();
        } else if (emptyHeader.item) {
            emptyHeader.item.focusRename();
        }
    }
    Connections {
        target: SavedDevicesModel
        function onRowsAboutToBeRemoved(parent, first, last) {
            const row = list.itemAtIndex(first);
            page.refocusRow = row && row.activeFocus ? first : -1;
        }
        function onRowsRemoved() {
            if (page.refocusRow >= 0)
                Qt.callLater(page.refocus);
        }
    }

    Component {
        id: headerCard
        Item {
            width: ListView.view ? ListView.view.width : page.width
            implicitHeight: card.implicitHeight + (page.roomy ? 8 : 16)
            function focusRename() {
                rename.forceActiveFocus(Qt.TabFocusReason);
            }
            // An elevated card: it stands at elevation 1, its shade kept light.
            ElevationShadow {
                x: card.x
                y: card.y
                width: card.width
                height: card.height
                radius: card.radius
                elevation: 1
                color: Qt.rgba(Theme.colors.shadow.r, Theme.colors.shadow.g, Theme.colors.shadow.b, 0.3)
            }
            Rectangle {
                id: card
                objectName: "ownDeviceCard"
                x: page.roomy ? page.sidePadding : 16
                y: page.roomy ? 0 : 8
                width: parent.width - 2 * x
                implicitHeight: cardColumn.implicitHeight + 20
                radius: 16
                color: Theme.colors.surfaceContainerLow
                border.width: 2
                border.color: Qt.rgba(Theme.colors.outlineVariant.r, Theme.colors.outlineVariant.g,
                                      Theme.colors.outlineVariant.b, Theme.dark ? 0.45 : 0.55)
                ColumnLayout {
                    id: cardColumn
                    x: 12
                    y: 16
                    width: parent.width - 24
                    spacing: 0
                    Label {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: Texts.devicesPage.otherDevicesSeeThisDeviceAs
                        color: Theme.colors.onSurfaceVariant
                        font.pixelSize: Theme.type.bodyMedium
                        wrapMode: Text.Wrap
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Item { Layout.preferredWidth: 12 }
                        Label {
                            textFormat: Text.PlainText
                            objectName: "ownDeviceName"
                            Layout.fillWidth: true
                            text: SavedDevicesModel.ownAlias
                            color: Theme.colors.onSurface
                            font.pixelSize: Theme.type.bodyLarge
                            maximumLineCount: 2
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                        }
                        IconButton {
                            id: rename
                            objectName: "renameThisDevice"
                            icon.source: "icons/edit.svg"
                            iconSize: 18
                            tip: Texts.deviceDetails.editName
                            onClicked: SavedDevicesModel.editThisDeviceName()
                        }
                    }
                }
            }
        }
    }

    ListView {
        readonly property FocusInView focusInView: FocusInView { flickable: list }
        id: list
        objectName: "savedDevicesList"
        visible: SavedDevicesModel.count > 0
        anchors.fill: parent
        topMargin: page.topInset + page.verticalPadding
        bottomMargin: page.bottomInset + page.verticalPadding
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: SavedDevicesModel
        header: headerCard
        interactive: !dragArea.dragging
        // While a tile is dragged every row is kept, the dragged one above all: its
        // handle holds the pointer, also when the list scrolls it out of sight.
        cacheBuffer: dragArea.dragging ? Math.max(320, contentHeight) : 320

        // A focus scope: when the list hands the focus to a row (its current one after a
        // move), the row's tile takes it.
        delegate: FocusScope {
            id: row
            required property int index
            required property string deviceId

            function focusTile() {
                tile.forceActiveFocus(Qt.TabFocusReason);
            }
            required property string name
            required property string deviceTypeIcon

            width: list.width
            height: page.rowHeight
            // While a tile is dragged the others make room where it would land.
            transform: Translate {
                y: !dragArea.dragging ? 0
                   : row.index > dragArea.fromIndex && row.index < dragArea.gap ? -page.rowHeight
                   : row.index < dragArea.fromIndex && row.index >= dragArea.gap ? page.rowHeight : 0
                Behavior on y { enabled: dragArea.dragging; NumberAnimation { duration: 150 } }
            }

            ItemDelegate {
                // Rows are reached by Tab like any other control.
                focusPolicy: Qt.StrongFocus
                focus: true
                id: tile
                objectName: "savedDevice_" + row.index
                x: page.sidePadding
                width: row.width - 2 * page.sidePadding
                height: row.height
                leftPadding: 16
                rightPadding: 0
                // The dragged tile is drawn lifted, following the pointer.
                opacity: dragArea.dragging && dragArea.fromIndex === row.index ? 0 : 1
                text: row.name
                Accessible.name: row.name
                Accessible.onPressAction: if (enabled) clicked()
                onClicked: SavedDevicesModel.editSavedDevice(row.index)
                // Ctrl+Up and Ctrl+Down move the tile by one place and keep it focused.
                Keys.onPressed: event => {
                    if (event.modifiers !== Qt.ControlModifier)
                        return;
                    const to = event.key === Qt.Key_Up ? row.index - 1 : event.key === Qt.Key_Down ? row.index + 1 : -1;
                    if (to < 0 || to >= SavedDevicesModel.count)
                        return;
                    event.accepted = true;
                    // Drop places count the tile still in the list: a move down lands
                    // below the next tile.
                    SavedDevicesModel.reorder(row.index, to > row.index ? to + 1 : to);
                    Qt.callLater(() => {
                        const moved = list.itemAtIndex(to);
                        if (moved)
                            moved.focusTile();
                    });
                }
                background: Rectangle {
                    radius: page.tileRadius
                    color: tile.down ? Theme.colors.surfaceContainerHighest
                         : tile.hovered || tile.visualFocus ? Theme.colors.surfaceContainerHigh : "transparent"
                    FocusRing {
                        control: tile
                    }
                }
                contentItem: RowLayout {
                    spacing: 16
                    TintedIcon {
                        size: 40
                        source: row.deviceTypeIcon
                        tint: Theme.colors.onSurfaceVariant
                    }
                    Label {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        // At the layout's start whatever the script (mirrored right to left).
                        horizontalAlignment: Text.AlignLeft
                        text: row.name
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.colors.onSurface
                        font.pixelSize: Theme.type.bodyLarge
                    }
                    IconButton {
                        objectName: "deleteSavedDevice_" + row.index
                        icon.source: "icons/delete_outline.svg"
                        tint: Theme.colors.error
                        tip: Texts.devicesPage.deviceDelete
                        onClicked: SavedDevicesModel.deleteSavedDevice(row.index)
                    }
                    Item {
                        objectName: "dragHandle_" + row.index
                        Layout.preferredWidth: 48
                        Layout.preferredHeight: 48
                        Layout.rightMargin: 8
                        TintedIcon {
                            anchors.centerIn: parent
                            size: 28
                            source: "icons/drag_handle.svg"
                            tint: Theme.colors.onSurfaceVariant
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.OpenHandCursor
                            preventStealing: true
                            onPressed: mouse => dragArea.begin(row, mapToItem(list, mouse.x, mouse.y).y)
                            onPositionChanged: mouse => dragArea.follow(mapToItem(list, mouse.x, mouse.y).y)
                            onReleased: dragArea.end()
                            onCanceled: dragArea.cancel()
                        }
                    }
                }
            }
        }

        // The lifted tile and the drop position while a handle is dragged.
        QtObject {
            id: dragArea
            property bool dragging: false
            property int fromIndex: -1
            property string name
            property string icon
            property real grabOffset: 0
            // The pointer in the list's viewport; the tile follows it and the scrolling.
            property real pointerY: 0
            readonly property real tileY: pointerY + list.contentY - grabOffset
            property real firstRowY: 0
            readonly property int gap: dragging ? gapAt() : -1
            // The tile rises from elevation 0 to 6 as it is lifted.
            property real lift: 0

            function begin(tile, y) {
                fromIndex = tile.index;
                name = tile.name;
                icon = tile.deviceTypeIcon;
                firstRowY = tile.y - tile.index * page.rowHeight;
                grabOffset = y - (tile.y - list.contentY);
                pointerY = y;
                dragging = true;
                lift = 0;
                rise.restart();
            }
            function follow(y) {
                if (dragging)
                    pointerY = y;
            }
            // The gap under the tile's middle, counted in the list with the tile still
            // in it: gap n lies above row n.
            function gapAt() {
                const middle = tileY + page.rowHeight / 2 - firstRowY;
                const over = Math.floor(middle / page.rowHeight);
                const gap = middle - over * page.rowHeight < page.rowHeight / 2 ? over : over + 1;
                return Math.max(0, Math.min(SavedDevicesModel.count, gap));
            }
            function end() {
                if (!dragging)
                    return;
                const from = fromIndex;
                const to = gapAt();
                cancel();
                SavedDevicesModel.reorder(from, to);
            }
            function cancel() {
                dragging = false;
                fromIndex = -1;
                rise.stop();
                lift = 0;
            }
            // How far the tile reaches over the list's top or bottom edge (8 inside it
            // counts): from -1 (far over the top) to 1 (far over the bottom); 0 inside.
            function edgeReach() {
                const top = tileY - list.contentY - page.topInset;
                const bottom = list.height - page.bottomInset - (tileY - list.contentY + page.rowHeight);
                if (top < 8)
                    return -Math.min(1, (8 - top) / 32);
                if (bottom < 8)
                    return Math.min(1, (8 - bottom) / 32);
                return 0;
            }
        }
        NumberAnimation {
            id: rise
            target: dragArea
            property: "lift"
            to: 1
            duration: 250
            easing.type: Easing.Bezier
            easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
        }
        // A tile held near the top or bottom edge scrolls the list, faster the nearer.
        Timer {
            interval: 16
            repeat: true
            running: dragArea.dragging
            onTriggered: {
                const reach = dragArea.edgeReach();
                if (reach === 0)
                    return;
                const least = list.originY - list.topMargin;
                const most = Math.max(least, list.originY + list.contentHeight + list.bottomMargin - list.height);
                list.contentY = Math.max(least, Math.min(most, list.contentY + reach * 12));
            }
        }

        ElevationShadow {
            parent: list.contentItem
            visible: dragArea.dragging && elevation > 0
            x: lifted.x
            y: lifted.y
            z: 9
            width: lifted.width
            height: lifted.height
            radius: lifted.radius
            elevation: lifted.elevation
            // A shadow of the tile's own colour.
            color: lifted.color
        }
        Rectangle {
            id: lifted
            objectName: "liftedTile"
            readonly property real elevation: 6 * dragArea.lift
            visible: dragArea.dragging
            parent: list.contentItem
            x: page.sidePadding
            y: dragArea.tileY
            z: 10
            width: list.width - 2 * page.sidePadding
            height: page.rowHeight
            radius: page.tileRadius
            color: Theme.colors.secondaryContainer
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 8
                spacing: 16
                TintedIcon {
                    size: 40
                    source: dragArea.icon
                    tint: Theme.colors.onSecondaryContainer
                }
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: dragArea.name
                    // At the layout's start whatever the script (mirrored right to left).
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    color: Theme.colors.onSecondaryContainer
                    font.pixelSize: Theme.type.bodyLarge
                }
                Item {
                    Layout.preferredWidth: 48
                    Layout.preferredHeight: 48
                    TintedIcon {
                        anchors.centerIn: parent
                        size: 28
                        source: "icons/drag_handle.svg"
                        tint: Theme.colors.onSecondaryContainer
                    }
                }
            }
        }
    }

    // No saved device: the header, and the message in the rest of the height.
    Flickable {
        objectName: "noSavedDevices"
        visible: SavedDevicesModel.count === 0
        anchors.fill: parent
        anchors.topMargin: page.topInset + page.verticalPadding
        anchors.bottomMargin: page.bottomInset
        contentHeight: Math.max(height, emptyColumn.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ColumnLayout {
            id: emptyColumn
            width: parent.width
            height: Math.max(implicitHeight, parent.height)
            spacing: 0
            Loader {
                id: emptyHeader
                Layout.fillWidth: true
                sourceComponent: headerCard
            }
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                Layout.fillHeight: true
                topPadding: 8
                text: Texts.devicesPage.noPairedDevices
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.5)
                font.pixelSize: Theme.type.bodyLarge
            }
        }
    }
}
