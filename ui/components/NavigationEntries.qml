// The destinations as the drawer and the side navigation list them: capture,
// gallery and devices, a divider, settings and about, and, when the server is not
// running, the red server-error entry after a divider of its own.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

ColumnLayout {
    id: entries

    property int currentIndex: 0
    property bool showServerError: false

    signal selected(int index)

    spacing: 0

    component Divider: Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 28
        Layout.rightMargin: 28
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        implicitHeight: 1
        color: Theme.colors.outlineVariant
    }

    Repeater {
        model: HomeShellModel.destinations
        delegate: ColumnLayout {
            id: destination
            required property int index
            required property var modelData
            Layout.fillWidth: true
            spacing: 0
            Divider {
                visible: destination.index === 3
            }
            NavigationEntry {
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                text: Texts[destination.modelData.section][destination.modelData.key]
                iconName: destination.modelData.icon + "_outline"
                selectedIconName: destination.modelData.icon
                selected: entries.currentIndex === destination.index
                onClicked: entries.selected(destination.index)
            }
        }
    }
    Divider {
        visible: entries.showServerError
    }
    NavigationEntry {
        objectName: "serverErrorEntry"
        visible: entries.showServerError
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        text: Texts.common.error
        iconName: "error"
        contentColor: Theme.colors.error
        onClicked: entries.selected(HomeShellModel.serverErrorEntry)
    }
}
