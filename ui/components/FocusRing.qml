// The keyboard's place on a control: a 3-pixel ring in the secondary colour, drawn
// only while the control has the focus from the keyboard, so that it never looks
// like the pointer's hover or a press.
import QtQuick
import Glintpane.Ui

Rectangle {
    // The control whose focus it shows.
    property Item control
    // Controls tell a focus from the keyboard from a click's; a plain item has it from
    // the keyboard alone.
    readonly property bool shown: !!control && control.activeFocus
                                  && (control.visualFocus === undefined || control.visualFocus)

    objectName: "focusRing"
    anchors.fill: parent
    radius: parent && parent.radius !== undefined ? parent.radius : 0
    color: "transparent"
    border.width: 3
    border.color: Theme.colors.secondary
    visible: shown
}
