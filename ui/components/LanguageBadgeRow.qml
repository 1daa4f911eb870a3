// A language as the welcome chooser shows it: its short code on a badge, then its
// own name.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

RowLayout {
    id: row

    property string code
    property string name
    property real leftPadding: 0

    spacing: 8
    Item { Layout.preferredWidth: row.leftPadding - row.spacing; visible: row.leftPadding > 0 }
    Rectangle {
        Layout.preferredWidth: 32
        Layout.preferredHeight: 32
        radius: 10
        color: Theme.colors.primary
        Label {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: row.code
            color: Theme.colors.onPrimary
            font.weight: Font.Bold
            font.pixelSize: text.length < 4 ? 17.92 : 12.8
        }
    }
    Label {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignLeft
        text: row.name
        color: Theme.colors.onSurface
        font.pixelSize: 16
        elide: Text.ElideRight
        maximumLineCount: 2
        wrapMode: Text.Wrap
    }
}
