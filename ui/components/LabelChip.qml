// A line of text on a rounded box.
import QtQuick
import QtQuick.Controls.Material
import Glintpane.Ui

Rectangle {
    property alias text: label.text
    property alias textColor: label.color
    property real fontSize: Theme.type.bodyMedium

    radius: 5
    implicitWidth: label.implicitWidth + 10
    implicitHeight: label.implicitHeight
    Label {
        textFormat: Text.PlainText
        id: label
        anchors.fill: parent
        anchors.leftMargin: 5
        anchors.rightMargin: 5
        elide: Text.ElideRight
        maximumLineCount: 1
        font.pixelSize: parent.fontSize
    }
}
