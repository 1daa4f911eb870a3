// A destination whose page is not built yet: it shows the destination's title.
import QtQuick
import QtQuick.Controls.Material
import Glintpane.Ui

Item {
    id: page

    property int tab: 0
    property bool standalone: false
    property real topInset: 0
    property real bottomInset: 0
    readonly property var destination: HomeShellModel.destinations[tab]

    // Opened on its own, the page has a way back.
    BackButton {
        objectName: "backButton"
        visible: page.standalone
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 4
    }
    Label {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        anchors.verticalCenterOffset: (page.topInset - page.bottomInset) / 2
        text: Texts[page.destination.section][page.destination.key]
        color: Theme.colors.onSurface
        font.pixelSize: Theme.type.headlineMedium
    }
}
