// A destination whose page is not built yet: it shows the destination's title.
import QtQuick
import QtQuick.Controls
import Glintpane.Ui

Item {
    id: page

    property int tab: 0
    property bool standalone: false
    property real topInset: 0
    property real bottomInset: 0
    readonly property var destination: HomeShell.destinations[tab]

    Label {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: (page.topInset - page.bottomInset) / 2
        text: Texts[page.destination.section][page.destination.key]
        color: Theme.colors.onSurface
        font.pixelSize: 28
    }
}
