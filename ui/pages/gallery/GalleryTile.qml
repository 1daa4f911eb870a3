// One cell of the Gallery grid: the thumbnail, decoded at tile size off the event
// loop, with its shadow; the selection tint and the selection badge of multi-select.
// The thumbnail is the image viewer's hero under the item's id, and a drag carries
// the tile's file (in multi-select the selected files too) out of the window.
import QtQuick
import QtQuick.Controls.Material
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
    // Hidden while the image viewer's flight stands in for it.
    property bool heroHidden: false

    // Half seen while its files are dragged out.
    opacity: Drag.active ? 0.5 : 1
    Behavior on opacity {
        NumberAnimation {
            duration: 250
        }
    }
    Drag.dragType: Drag.Automatic
    Drag.supportedActions: Qt.CopyAction
    Drag.proposedAction: Qt.CopyAction
    Drag.imageSource: thumbnail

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
    // The keyboard's place in the grid.
    FocusRing {
        anchors.margins: 2
        radius: 16
        visible: tile.current
    }

    ElevationShadow {
        anchors.fill: image
        blur: 12
        offsetY: 4
        visible: image.status === Image.Ready
        opacity: image.opacity * (Theme.dark ? 0.867 : 0.259) * (tile.heroHidden ? 0 : 1)
    }
    Image {
        id: image
        objectName: "galleryThumbnail"
        // The tile this thumbnail belongs to, for the viewer's flight.
        readonly property Item tile: tile
        anchors.fill: parent
        anchors.margins: 12
        source: tile.thumbnail
        sourceSize.width: 500 * Screen.devicePixelRatio
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        smooth: true
        clip: true
        opacity: status === Image.Ready && !tile.heroHidden ? 1 : 0
        Behavior on opacity {
            enabled: !tile.heroHidden
            NumberAnimation {
                duration: 350
            }
        }
        Component.onCompleted: {
            tile.placedTag = tile.itemId;
            HeroTags.place(tile.itemId, image);
        }
        Component.onDestruction: HeroTags.leave(tile.placedTag, image)
    }
    // A reused delegate changes hands.
    property string placedTag
    onItemIdChanged: {
        HeroTags.leave(placedTag, image);
        placedTag = itemId;
        HeroTags.place(itemId, image);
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

    // A mouse press on a tile is the tile's: a tap, a long press, or past the drag
    // distance a drag of its files out of the window; the grid does not take it over
    // for scrolling, which the wheel and touch do.
    MouseArea {
        id: press
        objectName: "galleryTilePress"
        property point pressedAt
        property bool byMouse: false
        // This press became a drag: neither a tap nor a long press any more.
        property bool dragged: false
        anchors.fill: parent
        preventStealing: byMouse
        onPressed: mouse => {
            pressedAt = Qt.point(mouse.x, mouse.y);
            byMouse = mouse.source === Qt.MouseEventNotSynthesized;
            dragged = false;
        }
        onPositionChanged: mouse => {
            if (!byMouse || dragged || tile.thumbnail.toString() === ""
                    || Math.hypot(mouse.x - pressedAt.x, mouse.y - pressedAt.y) < Qt.styleHints.startDragDistance)
                return;
            dragged = true;
            tile.Drag.mimeData = {
                "text/uri-list": GalleryPageModel.startDrag(tile.index)
            };
            tile.Drag.active = true;
        }
        onClicked: if (!dragged) GalleryPageModel.tapTile(tile.index)
        onPressAndHold: if (!dragged) GalleryPageModel.longPressTile(tile.index)
    }
}
