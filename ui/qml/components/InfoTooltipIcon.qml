// A small info icon whose tooltip holds a longer explanation; it shows on hover, on
// a press and while the icon has the keyboard focus.
import QtQuick
import QtQuick.Controls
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
    ToolTip.text: tooltip
    ToolTip.visible: hovered || pressed || visualFocus
    ToolTip.delay: 0
}
