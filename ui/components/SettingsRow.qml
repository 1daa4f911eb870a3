// One settings row that opens something: an optional leading icon, the label over an
// optional subtitle, and any trailing item at its end. A tap on the row runs
// `activated`. A row with a switch is a SettingsSwitchRow.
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
    default property alias trailing: rowContent.trailing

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
    Accessible.role: Accessible.Button

    onClicked: row.activated()

    // Hover and focus tint the row alike; the ring tells the keyboard's place.
    FocusRing {
        control: row
        z: 1
    }

    contentItem: SettingsRowContent {
        id: rowContent
        label: row.label
        subtitle: row.subtitle
        iconSource: row.iconSource
    }
}
