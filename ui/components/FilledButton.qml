// A filled button in given colours (primary by default) whose overlay is the
// foreground colour at 10 % pressed, 8 % hovered and 10 % focused; with an icon
// source the icon stands before the label.
import QtQuick
import QtQuick.Controls.Material
import Glintpane.Ui

Button {
    id: button

    property color backgroundColor: Theme.colors.primary
    property color foregroundColor: Theme.colors.onPrimary
    property url iconSource: ""
    property real iconSize: 18

    leftPadding: 24
    rightPadding: 24
    topPadding: 10
    bottomPadding: 10
    hoverEnabled: true
    // The label is drawn by the content item, so the name is given here; assistive
    // technology presses like a click.
    Accessible.name: text
    Accessible.onPressAction: if (enabled) clicked()
    font.capitalization: Font.MixedCase

    background: Rectangle {
        implicitHeight: 40
        radius: height / 2
        color: button.enabled ? button.backgroundColor : Qt.rgba(button.foregroundColor.r, button.foregroundColor.g,
                                                                 button.foregroundColor.b, 0.12)
        StateLayer {
            control: button
            color: button.foregroundColor
        }
    }
    contentItem: Item {
        implicitWidth: icon.width + content.spacing + label.implicitWidth
        implicitHeight: Math.max(label.implicitHeight, icon.visible ? icon.height : 0)
        Row {
            id: content
            anchors.centerIn: parent
            spacing: icon.visible ? 8 : 0
            TintedIcon {
                id: icon
                anchors.verticalCenter: parent.verticalCenter
                visible: button.iconSource.toString() !== ""
                width: visible ? button.iconSize : 0
                size: button.iconSize
                source: button.iconSource
                tint: button.foregroundColor
            }
            Label {
                textFormat: Text.PlainText
                id: label
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, content.parent.width - icon.width - content.spacing)
                text: button.text
                font: button.font
                color: button.foregroundColor
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
        }
    }
}
