// The Gallery destination: a row of chips for its views, the square thumbnails of
// the shown view, the Trash header, the empty states and the selection bar of
// multi-select. Everything it shows and does comes from the Gallery view model.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

Item {
    id: page

    property real topInset: 0
    property real bottomInset: 0
    readonly property bool wide: !HomeShellModel.narrow
    readonly property real sideInset: 10

    // The chip of the view shown, the Trash's included.
    function selectedChip() {
        const chips = Array.from(chipItems.children).concat(Array.from(chipTail.children));
        const chip = chips.find(item => item.selected === true && item.control);
        return chip ? chip.control : null;
    }

    // When Select, the selection bar, Empty Now or a tile the viewer showed goes away
    // with the focus on it: the tiles if any are shown, else the chip of the view.
    FocusFallback {
        scope: page
        candidates: () => [grid, page.selectedChip()]
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: page.topInset
        anchors.bottomMargin: page.bottomInset
        spacing: 0

        // One row of items in the order they are seen, so that Tab follows it (a list's
        // footer would come before its rows).
        Flickable {
            id: chipRow
            objectName: "galleryChips"
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.preferredHeight: 48
            flickableDirection: Flickable.HorizontalFlick
            leftMargin: page.wide ? 16 : 6
            rightMargin: 10
            contentWidth: chipItems.width
            contentHeight: height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Row {
                id: chipItems
                height: chipRow.height
                Repeater {
                    model: GalleryPageModel.chips
                    // A chip keeps its delegate, and so the focus, while other chips come and go.
                    delegate: GalleryGroupChip {
                        id: groupChip
                        required label
                        required iconSource
                        required selected
                        required property int view
                        objectName: "galleryChip" + view
                        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                        onTapped: GalleryPageModel.selectGroup(groupChip.view)
                    }
                }
                Row {
                    id: chipTail
                    height: chipRow.height
                    spacing: 6
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 1
                        height: 32
                        color: Theme.colors.outlineVariant
                    }
                    Item {
                        width: 0
                        height: 1
                    }
                    GalleryGroupChip {
                        objectName: "galleryTrashChip"
                        anchors.verticalCenter: parent.verticalCenter
                        label: Texts.gallery.trash
                        iconSource: "icons/trash.svg"
                        selected: GalleryPageModel.inTrash
                        onTapped: GalleryPageModel.openTrash()
                    }
                    TextButton {
                        objectName: "gallerySelect"
                        anchors.verticalCenter: parent.verticalCenter
                        text: Texts.gallery.select
                        enabled: !GalleryPageModel.selecting && GalleryPageModel.shownCount > 0
                        opacity: enabled ? 1 : 0
                        Behavior on opacity {
                            NumberAnimation {
                                duration: 350
                            }
                        }
                        onClicked: GalleryPageModel.enterSelection("")
                    }
                }
            }
            // The wheel scrolls the row sideways, not the page.
            WheelHandler {
                acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
                onWheel: event => {
                    const delta = event.angleDelta.y !== 0 ? event.angleDelta.y : event.angleDelta.x;
                    const most = Math.max(0, chipRow.contentWidth - chipRow.width + chipRow.leftMargin + chipRow.rightMargin);
                    chipRow.contentX = Math.max(-chipRow.leftMargin, Math.min(most - chipRow.leftMargin, chipRow.contentX - delta));
                }
            }
        }

        // The Trash header.
        ColumnLayout {
            visible: GalleryPageModel.inTrash
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.maximumWidth: 540
            Layout.alignment: Qt.AlignHCenter
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 12
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: Texts.gallery.trashHint
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: Theme.colors.onSurfaceVariant
                }
                FilledButton {
                    objectName: "galleryEmptyNow"
                    visible: GalleryPageModel.shownCount > 0
                    text: Texts.gallery.emptyNow
                    onClicked: GalleryPageModel.emptyTrash()
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 16
                Layout.bottomMargin: 8
                height: 1
                color: Theme.colors.outlineVariant
            }
        }

        // The empty states.
        Item {
            visible: GalleryPageModel.shownCount === 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            Column {
                anchors.centerIn: parent
                spacing: 16
                TintedIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: !GalleryPageModel.inTrash
                    size: 128
                    source: "icons/photo_library.svg"
                    tint: Theme.colors.onSurfaceVariant
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "galleryEmptyText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: GalleryPageModel.inTrash ? Texts.gallery.empty : Texts.gallery.galleryEmptyTitle
                    color: Theme.colors.onSurfaceVariant
                    font.pixelSize: Theme.type.emptyTitle
                }
            }
        }

        GridView {
            id: grid
            objectName: "galleryGrid"
            visible: GalleryPageModel.shownCount > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            readonly property real inset: page.wide ? page.sideInset : 0
            readonly property int columns: GalleryPageModel.columnCount(width - 2 * inset, GalleryPageModel.zoom)
            leftMargin: inset
            rightMargin: inset
            topMargin: 8
            bottomMargin: Math.max(GalleryPageModel.selecting ? 88 : 0, page.wide ? 16 : 4)
            cellWidth: Math.floor((width - 2 * inset) / columns)
            cellHeight: cellWidth
            clip: true
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            cacheBuffer: cellHeight * 2
            keyNavigationEnabled: true
            activeFocusOnTab: true
            model: GalleryPageModel.tiles
            ScrollBar.vertical: ScrollBar {}
            delegate: GalleryTile {
                width: grid.cellWidth
                height: grid.cellHeight
                selecting: GalleryPageModel.selecting
                current: grid.activeFocus && GridView.isCurrentItem
            }
            Keys.onReturnPressed: GalleryPageModel.tapTile(currentIndex)
            Keys.onSpacePressed: GalleryPageModel.tapTile(currentIndex)
        }
    }

    GallerySelectionBar {
        objectName: "gallerySelectionBar"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: page.bottomInset + 16
        width: Math.min(500, parent.width - 32)
    }
}
