// A label (and an optional subtitle) with a switch at its end; a tap anywhere on the
// row flips the switch. The row holds its own value (a dialog's edit). To a screen
// reader the row is the switch: a check box with its state and its toggle.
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
    property alias on: row.checked

    Layout.fillWidth: true
    padding: 0
    text: label
    Accessible.name: label
    Accessible.description: subtitle
    Accessible.onToggleAction: row.toggle()
    Accessible.onPressAction: row.toggle()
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
            checked: row.checked
            Accessible.ignored: true
            onToggled: {
                row.checked = checked;
                checked = Qt.binding(() => row.checked);
            }
        }
    }
}
