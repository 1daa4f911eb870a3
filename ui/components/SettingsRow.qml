// One settings row: an optional leading icon, the label over an optional subtitle,
// and at the end a switch (when `switchable`) or any trailing item. A tap on the
// row flips the switch or runs `activated`.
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
    property url iconSource: ""
    property bool switchable: false
    property bool value: false
    default property alias trailing: trailingArea.data

    signal toggled(bool value)
    signal activated()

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
    Accessible.role: switchable ? Accessible.CheckBox : Accessible.Button
    Accessible.checkable: switchable
    Accessible.checked: value

    onClicked: switchable ? row.toggled(!row.value) : row.activated()

    // Hover and focus tint the row alike; the ring tells the keyboard's place.
    FocusRing {
        control: row
        z: 1
    }

    contentItem: RowLayout {
        spacing: 16
        TintedIcon {
            visible: row.iconSource.toString() !== ""
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            size: 24
            source: row.iconSource
            tint: Theme.colors.onSurfaceVariant
        }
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
                wrapMode: Text.Wrap
            }
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                visible: row.subtitle !== ""
                horizontalAlignment: Text.AlignLeft
                text: row.subtitle
                color: Theme.colors.onSurfaceVariant
                font.pixelSize: 14
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Switch {
            objectName: row.objectName + "Switch"
            // The row is the one stop for Tab and presses the switch.
            focusPolicy: Qt.NoFocus
            visible: row.switchable
            checked: row.value
            Accessible.name: row.label
            // The switch shows the stored value; a press asks for the other one.
            onToggled: {
                const wanted = checked;
                checked = Qt.binding(() => row.value);
                row.toggled(wanted);
            }
        }
        Item {
            id: trailingArea
            visible: children.length > 0
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
        }
    }
}
