// The bar of multi-select: close, the selected count, the actions of the view and a
// menu with Select all and Invert selection. It slides up and fades in while the
// Gallery selects, and keeps its numbers while it hides.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

Rectangle {
    id: bar

    readonly property color foreground: Theme.dark ? Theme.colors.onPrimaryContainer : Theme.colors.onPrimary
    readonly property bool any: GalleryPageModel.selectedCount > 0

    height: 56
    radius: 16
    color: Theme.dark ? Theme.colors.primaryContainer : Theme.colors.primary
    opacity: GalleryPageModel.selecting ? 1 : 0
    enabled: GalleryPageModel.selecting
    visible: opacity > 0
    transform: Translate {
        y: GalleryPageModel.selecting ? 0 : bar.height * 2 / 7
        Behavior on y {
            NumberAnimation {
                duration: 350
                easing.type: Easing.OutCubic
            }
        }
    }
    Behavior on opacity {
        NumberAnimation {
            duration: 350
            easing.type: Easing.OutCubic
        }
    }

    component BarButton: IconButton {
        tint: Qt.rgba(bar.foreground.r, bar.foreground.g, bar.foreground.b, enabled ? 205 / 255 : 80 / 255)
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        spacing: 0
        BarButton {
            objectName: "selectionClose"
            tip: Texts.common.cancel
            icon.source: "icons/close.svg"
            onClicked: GalleryPageModel.exitSelection()
        }
        Label {
            textFormat: Text.PlainText
            objectName: "selectionCount"
            Layout.fillWidth: true
            Layout.leftMargin: 8
            text: GalleryPageModel.selectedCount
            color: bar.foreground
            font.pixelSize: Theme.type.selectionCount
            maximumLineCount: 2
        }
        BarButton {
            objectName: "selectionRestore"
            visible: GalleryPageModel.inTrash
            enabled: bar.any
            tip: Texts.gallery.restore
            icon.source: "icons/restore.svg"
            onClicked: GalleryPageModel.restoreSelection()
        }
        BarButton {
            objectName: "selectionDelete"
            visible: GalleryPageModel.inTrash
            enabled: bar.any
            tip: Texts.gallery.delete
            icon.source: "icons/delete_forever.svg"
            onClicked: GalleryPageModel.deleteSelection()
        }
        BarButton {
            objectName: "selectionTrash"
            visible: !GalleryPageModel.inTrash
            enabled: bar.any
            tip: Texts.gallery.moveToTrash
            icon.source: "icons/trash.svg"
            onClicked: GalleryPageModel.moveSelectedToTrash()
        }
        BarButton {
            id: menuButton
            objectName: "selectionMenu"
            tip: Texts.common.menu
            icon.source: "icons/more_vert.svg"
            onClicked: menu.open()
            Menu {
                id: menu
                y: -108
                enter: null
                exit: null
                MenuItem {
                    objectName: "selectionSelectAll"
                    height: 48
                    text: Texts.selection.selectAll
                    enabled: GalleryPageModel.selectedCount < GalleryPageModel.barShownCount
                    onTriggered: GalleryPageModel.selectAllShown()
                }
                MenuItem {
                    objectName: "selectionInvert"
                    height: 48
                    text: Texts.selection.invertSelection
                    onTriggered: GalleryPageModel.invertShownSelection()
                }
            }
        }
    }
}
