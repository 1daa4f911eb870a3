// The touch feedback over a control's background: its content colour at 10 %
// pressed, 8 % hovered and 10 % focused.
import QtQuick
import QtQuick.Templates as T

Rectangle {
    property T.AbstractButton control

    anchors.fill: parent
    radius: parent.radius
    opacity: !control ? 0 : control.pressed ? 0.10 : control.hovered ? 0.08 : control.visualFocus ? 0.10 : 0
}
