// A label (and an optional subtitle) with a switch at its end; a tap anywhere on the
// row flips the switch. The switch holds its own value (a dialog's edit).
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

ItemDelegate {
    // Rows are reached by Tab like any other control.
    focusPolicy: Qt.StrongFocus
    id: row

    property string label
    property string subtitle
    property bool on: false

    Layout.fillWidth: true
    padding: 0
    text: label
    Accessible.name: label
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: on
    onClicked: on = !on

    contentItem: RowLayout {
        spacing: 8
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: row.label
                color: Theme.colors.onSurface
                font.pixelSize: 16
                font.weight: Font.Medium
                wrapMode: Text.Wrap
            }
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                visible: row.subtitle !== ""
                horizontalAlignment: Text.AlignLeft
                text: row.subtitle
                color: Theme.colors.onSurfaceVariant
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }
        }
        Switch {
            // The row is the one stop for Tab and presses the switch.
            focusPolicy: Qt.NoFocus
            checked: row.on
            Accessible.name: row.label
            onToggled: {
                row.on = checked;
                checked = Qt.binding(() => row.on);
            }
        }
    }
}
