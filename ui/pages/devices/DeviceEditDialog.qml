// Edits a saved device: its name here, whether it may capture this screen and whether
// the capture page lists it. "OK" closes with true (the opener reads the model),
// "Cancel" with nothing.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

FormDialog {
    id: dialog

    property DeviceEditModel model

    Connections {
        target: dialog.model
        function onAccepted() { Navigator.pop(true); }
    }

    // The name row stands in for the title.
    RowLayout {
        id: nameRow
        width: parent.width
        spacing: 4

        Label {
            textFormat: Text.PlainText
            objectName: "deviceEditName"
            visible: !dialog.model.editing
            Layout.fillWidth: true
            text: dialog.model.name
            // At the layout's start whatever the script (mirrored right to left).
            horizontalAlignment: Text.AlignLeft
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            color: Theme.colors.onSurface
            font.pixelSize: Theme.type.headlineSmall
        }
        TextField {
            id: nameField
            objectName: "deviceEditNameField"
            visible: dialog.model.editing
            Layout.fillWidth: true
            text: dialog.model.fieldText
            selectByMouse: true
            Accessible.name: Texts.deviceDetails.editName
            onTextEdited: dialog.model.fieldText = text
            onAccepted: dialog.model.finishEditing()
            onVisibleChanged: if (visible) forceActiveFocus()
        }
        IconButton {
            objectName: dialog.model.editing ? "deviceEditDone" : "deviceEditPencil"
            icon.source: dialog.model.editing ? "icons/check.svg" : "icons/edit.svg"
            tip: dialog.model.editing ? Texts.deviceDetails.done : Texts.deviceDetails.editName
            onClicked: dialog.model.editing ? dialog.model.finishEditing() : dialog.model.startEditing()
        }
    }

    ColumnLayout {
        anchors.top: nameRow.bottom
        anchors.topMargin: 16
        width: parent.width
        spacing: 0

        Label {
            textFormat: Text.PlainText
            text: Texts.deviceDetails.permissions
            color: Theme.colors.onSurfaceVariant
            font.pixelSize: Theme.type.labelLarge
            font.weight: Font.Medium
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 0
            CheckBox {
                id: captureBox
                objectName: "deviceEditCapture"
                Layout.fillWidth: true
                text: Texts.deviceDetails.screenCapture + (dialog.model.desktop ? "" : " *")
                enabled: dialog.model.desktop
                checked: dialog.model.desktop && dialog.model.allowCapture
                onToggled: dialog.model.allowCapture = checked
                Accessible.name: text
                Accessible.onPressAction: if (enabled) { toggle(); toggled(); }
                Accessible.onToggleAction: if (enabled) { toggle(); toggled(); }
            }
            TintedIcon {
                Layout.rightMargin: 12
                source: "icons/capture.svg"
                tint: Theme.colors.onSurface
                opacity: dialog.model.desktop && !dialog.model.allowCapture ? 0.5 : 1
                Behavior on opacity { NumberAnimation { duration: 200 } }
            }
        }
        Label {
            textFormat: Text.PlainText
            objectName: "deviceEditUnavailable"
            visible: !dialog.model.desktop
            Layout.leftMargin: 16
            text: Texts.text("deviceDetails.unavailableOn", {platform: "Windows"})
            color: Theme.colors.onSurfaceVariant
            font.pixelSize: Theme.type.bodySmall
        }
        MenuSeparator {
            Layout.fillWidth: true
        }
        SwitchDelegate {
            // Rows are reached by Tab like any other control.
            focusPolicy: Qt.StrongFocus
            objectName: "deviceEditHide"
            Layout.fillWidth: true
            leftPadding: 16
            text: Texts.deviceDetails.hideFromList
            checked: dialog.model.hideDevice
            onToggled: dialog.model.hideDevice = checked
            Accessible.name: text
            Accessible.onPressAction: if (enabled) { toggle(); toggled(); }
            Accessible.onToggleAction: if (enabled) { toggle(); toggled(); }
        }
    }

    actions: [
        TextButton {
            objectName: "deviceEditCancel"
            text: Texts.common.cancel
            onClicked: Navigator.pop()
        },
        FilledButton {
            objectName: "deviceEditOk"
            text: Texts.common.ok
            onClicked: dialog.model.accept()
        }
    ]
}
