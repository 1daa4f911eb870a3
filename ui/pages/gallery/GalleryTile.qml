// One cell of the Gallery grid: the thumbnail, decoded at tile size off the event
// loop, the selection tint and the selection badge of multi-select.
import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Glintpane.Ui

Item {
    id: tile

    required property int index
    required property string itemId
    required property url thumbnail
    required property bool selected
    required property string fileName
    property bool selecting: false
    property bool current: false

    Accessible.role: Accessible.Button
    Accessible.name: fileName
    Accessible.checkable: selecting
    Accessible.checked: selected
    Accessible.onPressAction: GalleryPageModel.tapTile(index)

    Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        radius: 16
        color: Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g, Theme.colors.primary.b, Theme.dark ? 0.24 : 0.16)
        border.width: 1
        border.color: Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g, Theme.colors.primary.b, Theme.dark ? 0.3 : 0.4)
        opacity: tile.selecting && tile.selected ? 1 : 0
        Behavior on opacity {
            NumberAnimation {
                duration: 250
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        radius: 16
        visible: tile.current
        color: "transparent"
        border.width: 2
        border.color: Theme.colors.primary
    }

    Image {
        id: image
        objectName: "galleryThumbnail"
        anchors.fill: parent
        anchors.margins: 12
        source: tile.thumbnail
        sourceSize.width: 500 * Screen.devicePixelRatio
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        smooth: true
        clip: true
        opacity: status === Image.Ready ? 1 : 0
        Behavior on opacity {
            NumberAnimation {
                duration: 350
            }
        }
    }
    TintedIcon {
        anchors.centerIn: parent
        visible: image.status === Image.Error || tile.thumbnail.toString() === ""
        size: Math.min(80, tile.width - 24)
        source: "icons/broken_image.svg"
        tint: Theme.colors.error
    }

    TintedIcon {
        objectName: "gallerySelectionBadge"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        source: tile.selected ? "icons/check_circle.svg" : "icons/circle.svg"
        tint: Theme.colors.secondary
        opacity: tile.selecting ? 1 : 0
        Behavior on opacity {
            NumberAnimation {
                duration: 350
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: GalleryPageModel.tapTile(tile.index)
        onPressAndHold: GalleryPageModel.longPressTile(tile.index)
    }
}
