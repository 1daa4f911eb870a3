// A filled button in given colours (primary by default) whose overlay is the
// foreground colour at 10 % pressed, 8 % hovered and 10 % focused.
import QtQuick
import QtQuick.Controls
import Glintpane.Ui

Button {
    id: button

    property color backgroundColor: Theme.colors.primary
    property color foregroundColor: Theme.colors.onPrimary

    leftPadding: 24
    rightPadding: 24
    topPadding: 10
    bottomPadding: 10
    hoverEnabled: true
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
    contentItem: Label {
        text: button.text
        font: button.font
        color: button.foregroundColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
