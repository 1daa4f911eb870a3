// One view in the Gallery's row of chips: an optional device icon and the label; the
// state shows in its colours alone. A gap of 6 follows it on its end side.
import QtQuick
import QtQuick.Controls.Material
import Glintpane.Ui

Item {
    id: chip

    property string label
    property string iconSource
    property bool selected: false
    // What takes the keyboard focus.
    readonly property Item control: button
    signal tapped

    implicitWidth: button.implicitWidth + 6
    implicitHeight: 36
    width: Math.min(implicitWidth, 320)
    height: implicitHeight

    AbstractButton {
        id: button
        objectName: chip.objectName + "Button"
        width: chip.width - 6
        height: chip.height
        hoverEnabled: true
        leftPadding: 12
        rightPadding: 12
        text: chip.label
        Accessible.name: chip.label
        Accessible.checkable: true
        Accessible.checked: chip.selected
        background: Rectangle {
            radius: 8
            color: chip.selected ? Theme.colors.inversePrimary : Theme.colors.surfaceContainerLow
            border.width: chip.selected ? 0 : 1
            border.color: Theme.colors.outlineVariant
            StateLayer {
                control: button
                color: Theme.colors.onSurface
            }
        }
        contentItem: Row {
            spacing: 4
            TintedIcon {
                id: icon
                anchors.verticalCenter: parent.verticalCenter
                visible: chip.iconSource !== ""
                width: visible ? 20 : 0
                size: 20
                source: chip.iconSource
                tint: Theme.colors.onSurface
            }
            Label {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 320 - 6 - 24 - icon.width - 4)
                text: chip.label
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.colors.onSurface
            }
        }
        onClicked: chip.tapped()
    }
}
