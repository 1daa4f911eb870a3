// An icon-only button: its tooltip text is what it is called by assistive technology.
import QtQuick
import QtQuick.Controls.Material
import Glintpane.Ui

ToolButton {
    id: button

    property string tip
    property color tint: Theme.colors.onSurfaceVariant
    property real iconSize: 24

    display: AbstractButton.IconOnly
    icon.color: tint
    icon.width: iconSize
    icon.height: iconSize
    hoverEnabled: true
    // The tooltip goes with a press (a menu or a sheet opening under it) and comes back
    // only after the pointer has left; it never stays longer than a few seconds.
    property bool tipDismissed: false
    onPressed: tipDismissed = true
    onHoveredChanged: if (!hovered) tipDismissed = false
    ToolTip.visible: hovered && !tipDismissed && tip !== ""
    ToolTip.text: tip
    ToolTip.delay: 500
    ToolTip.timeout: 5000
    Accessible.name: tip
    // A press from assistive technology clicks, as the pointer does.
    Accessible.onPressAction: if (enabled) clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    FocusRing {
        control: button
        radius: Math.min(width, height) / 2
    }
}
