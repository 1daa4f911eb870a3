// Runs a scan; while one runs, a spinner stands in for its icon.
import QtQuick
import QtQuick.Controls.Material
import Glintpane.Ui

IconButton {
    id: button

    property bool scanning: false

    icon.source: scanning ? "" : "icons/refresh.svg"
    tip: Texts.capture.refresh
    BusyIndicator {
        anchors.centerIn: parent
        width: 32
        height: 32
        padding: 4
        running: button.scanning
        visible: button.scanning
        Material.accent: Theme.colors.onSurfaceVariant
    }
}
