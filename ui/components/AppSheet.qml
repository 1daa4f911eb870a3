// The card of every bottom sheet: centred at the bottom edge, at most maxWidth
// wide, rounded at the top, with an optional centred title and message above the
// content. A destructive sheet is drawn in the error container colours.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Glintpane.Ui

Item {
    id: sheet

    property string title
    property string message
    property real maxWidth: 440
    property bool destructive: false
    property real leftPadding: 16
    property real topPadding: 16
    property real rightPadding: 16
    property real bottomPadding: 16
    property color textColor: destructive ? Theme.colors.onErrorContainer : Theme.colors.onSurface
    default property alias content: contentArea.data

    implicitHeight: card.implicitHeight

    // The transparent sides beside the card close the sheet like the dimmed area.
    MouseArea {
        anchors.fill: parent
        onClicked: Navigator.pop()
    }

    Rectangle {
        id: card
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(sheet.width, sheet.maxWidth)
        implicitHeight: column.implicitHeight
        height: implicitHeight
        color: sheet.destructive ? Theme.colors.errorContainer : Theme.colors.surfaceContainerLow
        radius: 24
        // Square bottom corners: cover the lower rounding.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
        // Taps on the card itself do not reach the closing area behind it.
        MouseArea {
            anchors.fill: parent
        }

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 0
            // The drag handle: the sheet can be pulled down and away.
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 16
                implicitWidth: 32
                implicitHeight: 4
                radius: 2
                color: Qt.rgba(sheet.textColor.r, sheet.textColor.g, sheet.textColor.b, 0.4)
            }
            ColumnLayout {
                visible: sheet.title !== "" || sheet.message !== ""
                Layout.fillWidth: true
                Layout.leftMargin: sheet.leftPadding
                Layout.rightMargin: sheet.rightPadding
                Layout.topMargin: sheet.topPadding
                Layout.bottomMargin: 16
                spacing: 16
                Label {
                    textFormat: Text.PlainText
                    visible: sheet.title !== ""
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: sheet.title
                    color: sheet.textColor
                    font.pixelSize: Theme.type.headlineSmall
                    font.weight: Font.Bold
                }
                Label {
                    textFormat: Text.PlainText
                    visible: sheet.message !== ""
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: sheet.message
                    color: sheet.textColor
                    font.pixelSize: Theme.type.bodyLarge
                }
            }
            Item {
                id: contentArea
                Layout.fillWidth: true
                Layout.leftMargin: sheet.leftPadding
                Layout.rightMargin: sheet.rightPadding
                Layout.topMargin: sheet.title === "" && sheet.message === "" ? sheet.topPadding : 0
                Layout.bottomMargin: sheet.bottomPadding
                implicitHeight: childrenRect.height
            }
        }
    }
}
