// The card of every bottom sheet: centred at the bottom edge, at most maxWidth
// wide, rounded at the top, with an optional centred title and message above the
// content. A destructive sheet is drawn in the error container colours.
import QtQuick
import QtQuick.Controls.Material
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

    // Named by its title (its message when it has none), as a screen reader says it on
    // opening.
    Accessible.role: Accessible.Dialog
    Accessible.name: title !== "" ? title : message

    implicitHeight: card.implicitHeight

    // The transparent sides beside the card close the sheet like the dimmed area.
    MouseArea {
        anchors.fill: parent
        onClicked: Navigator.pop()
    }

    // A pull down on the handle: the card follows, and on release either goes on down
    // and closes the sheet (pulled past half its height, or flung down) or springs back.
    QtObject {
        id: pull
        property real offset: 0
        property real startY: 0
        property real lastY: 0
        property double lastTime: 0
        // Downward speed at the last move, in pixels per second.
        property real speed: 0
        property bool closing: false

        function press(y) {
            settle.stop();
            startY = y - offset;
            lastY = y;
            lastTime = Date.now();
            speed = 0;
        }
        function move(y) {
            const now = Date.now();
            if (now > lastTime)
                speed = (y - lastY) * 1000 / (now - lastTime);
            lastY = y;
            lastTime = now;
            offset = Math.max(0, y - startY);
        }
        function release() {
            // A pull held still before letting go is no flick.
            const flung = speed > 700 && Date.now() - lastTime < 100;
            const away = offset > card.height / 2 || (offset > 0 && flung);
            closing = away;
            settle.to = away ? card.height : 0;
            settle.duration = away ? 150 : 200;
            settle.restart();
        }
    }
    NumberAnimation {
        id: settle
        target: pull
        property: "offset"
        easing.type: Easing.OutCubic
        onFinished: if (pull.closing) Navigator.pop()
    }

    Rectangle {
        id: card
        anchors.bottom: parent.bottom
        anchors.bottomMargin: -pull.offset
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
            // The drag handle: the sheet is pulled down and away by it. Its grip
            // spans the card's width, from the top to just above the title.
            Item {
                Layout.fillWidth: true
                implicitHeight: 20
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 16
                    width: 32
                    height: 4
                    radius: 2
                    color: Qt.rgba(sheet.textColor.r, sheet.textColor.g, sheet.textColor.b, 0.4)
                }
                MouseArea {
                    objectName: "sheetDragHandle"
                    anchors.fill: parent
                    anchors.bottomMargin: -12
                    preventStealing: true
                    enabled: !pull.closing
                    onPressed: mouse => pull.press(mapToItem(sheet, mouse.x, mouse.y).y)
                    onPositionChanged: mouse => pull.move(mapToItem(sheet, mouse.x, mouse.y).y)
                    onReleased: pull.release()
                    onCanceled: pull.release()
                }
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
