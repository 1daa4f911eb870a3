// A group of settings rows drawn as a card: the title, then the rows.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

Rectangle {
    id: section

    property string title
    default property alias rows: rowColumn.data

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 16
    radius: 16
    color: Theme.colors.surfaceContainerLow

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 8
        spacing: 0
        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 8
            Layout.bottomMargin: 4
            text: section.title
            color: Theme.colors.onSurface
            font.pixelSize: 20
            font.weight: Font.Medium
            Accessible.role: Accessible.Heading
        }
        ColumnLayout {
            id: rowColumn
            Layout.fillWidth: true
            spacing: 0
        }
    }
}
