// The touch feedback over a control's background: its content colour at 10 %
// pressed, 8 % hovered and 10 % focused, and the focus ring while the keyboard is on it.
import QtQuick
import QtQuick.Templates as T
import Glintpane.Ui

Item {
    property T.AbstractButton control
    property color color
    property real radius: parent.radius

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: parent.color
        opacity: !control ? 0 : control.pressed ? 0.10 : control.hovered ? 0.08 : control.visualFocus ? 0.10 : 0
    }
    FocusRing {
        control: parent.control
    }
}
