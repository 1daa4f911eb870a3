// A settings row with a switch at its end: an optional leading icon, the label over an
// optional subtitle. The switch shows the stored value; a tap anywhere on the row, a
// press of its switch or a screen reader's toggle asks for the other value
// (`toggled`). To a screen reader the row is the switch: a check box with its state
// and its toggle (a delegate would be a list item whatever role it declares).
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

Switch {
    // Rows are reached by Tab like any other control.
    focusPolicy: Qt.StrongFocus
    id: row

    property string label
    property string subtitle
    property url iconSource: ""
    property bool value: false

    signal toggled(bool value)

    Layout.fillWidth: true
    leftPadding: 16
    rightPadding: 16
    topPadding: 8
    bottomPadding: 8
    hoverEnabled: true
    implicitHeight: Math.max(56, implicitContentHeight + topPadding + bottomPadding)
    text: label
    Accessible.name: label
    Accessible.description: subtitle
    Accessible.onToggleAction: row.toggled(!row.value)
    Accessible.onPressAction: row.toggled(!row.value)
    checked: value
    // The switch is drawn in the content, beside the texts; the row's face shows its
    // touch feedback and its focus.
    indicator: null
    background: Rectangle {
        color: "transparent"
        StateLayer {
            control: row
            color: Theme.colors.onSurface
        }
    }

    // The row shows the stored value; a press asks for the other one.
    onClicked: {
        const wanted = checked;
        checked = Qt.binding(() => row.value);
        row.toggled(wanted);
    }

    contentItem: SettingsRowContent {
        label: row.label
        subtitle: row.subtitle
        iconSource: row.iconSource
        Switch {
            objectName: row.objectName + "Switch"
            // The row is the one stop for Tab and presses the switch.
            focusPolicy: Qt.NoFocus
            checked: row.value
            Accessible.ignored: true
            onToggled: {
                const wanted = checked;
                checked = Qt.binding(() => row.value);
                row.toggled(wanted);
            }
        }
    }
}
