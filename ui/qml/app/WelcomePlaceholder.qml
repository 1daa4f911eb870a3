// Stands in for the welcome pages, which come later: the product name over the
// backdrop and "Get started", which finishes the welcome as the real page will.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Glintpane.Ui

Rectangle {
    id: welcome

    signal finished()

    color: Theme.colors.surface

    GradientBackdrop {
        anchors.fill: parent
    }
    // Nothing under the welcome pages can be reached while they are shown.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
    }
    ColumnLayout {
        anchors.centerIn: parent
        spacing: 32
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: Texts.appName
            color: Theme.colors.onSurface
            font.pixelSize: Theme.type.displaySmall
            font.weight: Font.Bold
        }
        FilledButton {
            objectName: "getStarted"
            Layout.alignment: Qt.AlignHCenter
            text: Texts.welcome.getStarted
            onClicked: welcome.finished()
        }
    }
}
