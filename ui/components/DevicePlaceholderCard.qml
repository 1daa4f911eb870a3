// A blank device card that stands for devices still to come; it shimmers while a scan
// runs.
import QtQuick
import QtQuick.Layouts
import Glintpane.Ui

DeviceCard {
    id: placeholder

    property bool shimmering: false
    readonly property color blank: Qt.rgba(Theme.colors.onSurfaceVariant.r, Theme.colors.onSurfaceVariant.g, Theme.colors.onSurfaceVariant.b, 0.07)

    iconSource: "icons/device_placeholder.svg"
    iconColor: blank
    color: Qt.rgba(Theme.colors.surfaceContainerHighest.r, Theme.colors.surfaceContainerHighest.g, Theme.colors.surfaceContainerHighest.b, 0.3)
    tappable: false
    Accessible.ignored: true

    title: LabelChip {
        text: "PC, Mac, Linux"
        fontSize: Theme.type.deviceName
        color: placeholder.blank
        textColor: "transparent"
    }
    info: Row {
        spacing: 10
        LabelChip {
            text: "Linux"
            color: placeholder.blank
            textColor: "transparent"
        }
        LabelChip {
            text: "192.168.0.1"
            color: placeholder.blank
            textColor: "transparent"
        }
    }

    // A white highlight sweeping across, from the top left towards the middle right.
    Item {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.bottomMargin: 10
        clip: true
        visible: placeholder.shimmering
        Rectangle {
            id: sweep
            width: parent.width / 3
            height: parent.height * 3
            y: -parent.height
            rotation: 20
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, 0.3) }
                GradientStop { position: 1; color: "transparent" }
            }
            NumberAnimation on x {
                running: placeholder.shimmering
                loops: Animation.Infinite
                from: -sweep.width * 1.5
                to: sweep.parent.width + sweep.width
                duration: 3000
            }
        }
    }
}
