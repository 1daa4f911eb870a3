// One destination in the drawer or the side navigation: icon and label on a pill
// that is filled while the destination is selected.
import QtQuick
import QtQuick.Controls.Material
import Glintpane.Ui

AbstractButton {
    id: entry

    property string iconName
    property string selectedIconName: iconName
    property bool selected: false
    property color contentColor: selected ? Theme.colors.onSecondaryContainer : Theme.colors.onSurfaceVariant

    implicitHeight: 56
    leftPadding: 16
    rightPadding: 24
    hoverEnabled: true
    Accessible.name: text
    Accessible.role: Accessible.PageTab
    Accessible.selectable: true
    Accessible.selected: selected

    background: Rectangle {
        radius: height / 2
        color: entry.selected ? Theme.colors.secondaryContainer : "transparent"
        StateLayer {
            control: entry
            color: entry.contentColor
        }
    }
    contentItem: Row {
        spacing: 12
        TintedIcon {
            anchors.verticalCenter: parent.verticalCenter
            source: "icons/" + (entry.selected ? entry.selectedIconName : entry.iconName) + ".svg"
            tint: entry.contentColor
        }
        Label {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            width: entry.availableWidth - 36
            text: entry.text
            color: entry.contentColor
            font.pixelSize: Theme.type.labelLarge
            font.weight: Font.Medium
            elide: Text.ElideRight
        }
    }
}
