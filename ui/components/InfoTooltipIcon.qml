// An outlined info icon whose tooltip holds a longer explanation, wrapped at 300; it
// shows on hover, on a long press and while the icon has the keyboard focus.
import QtQuick
import QtQuick.Controls.Material
import Glintpane.Ui

ToolButton {
    id: info

    property string tooltip

    implicitWidth: 32
    implicitHeight: 32
    padding: 4
    focusPolicy: Qt.StrongFocus
    icon.source: "icons/info_outline.svg"
    icon.width: 20
    icon.height: 20
    icon.color: Theme.colors.onSurfaceVariant
    Accessible.name: tooltip
    onPressAndHold: tip.open()

    ToolTip {
        id: tip
        visible: info.hovered || info.visualFocus
        delay: 0
        width: Math.min(implicitWidth, 300 + leftPadding + rightPadding)
        contentItem: Label {
            textFormat: Text.PlainText
            text: info.tooltip
            wrapMode: Text.Wrap
            color: Theme.colors.surface
        }
        background: Rectangle {
            radius: 4
            color: Theme.colors.inverseSurface
        }
    }
}
