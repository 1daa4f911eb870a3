// Looks a device up by the address the user types ("IP[:port]"); one that answers is
// paired after the user confirms. While looking up the field and "Submit" wait.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

FormDialog {
    id: dialog

    property AddressLookupModel model

    title: Texts.ipLookup.ipLookupTitle

    function submit() {
        dialog.model.submit(field.text);
    }

    ColumnLayout {
        width: parent.width
        spacing: 0

        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: Texts.text("ipLookup.portIsOptional", {port: dialog.model.defaultPort})
            wrapMode: Text.Wrap
            color: Theme.colors.onSurfaceVariant
            font.pixelSize: Theme.type.bodyMedium
        }
        TextField {
            id: field
            objectName: "addressField"
            Layout.fillWidth: true
            Layout.topMargin: 10
            placeholderText: Texts.ipLookup.deviceAddressExample
            Accessible.name: placeholderText
            enabled: !dialog.model.lookingUp
            selectByMouse: true
            focus: true
            Component.onCompleted: forceActiveFocus()
            onAccepted: dialog.submit()
        }
        RowLayout {
            objectName: "lookupFailedRow"
            visible: dialog.model.lookupFailed
            Layout.topMargin: 10
            spacing: 5
            TintedIcon {
                source: "icons/error.svg"
                tint: Theme.colors.error
            }
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: Texts.ipLookup.failedToConnect
                color: Theme.colors.error
                font.pixelSize: Theme.type.bodyMedium
            }
        }
    }

    actions: [
        TextButton {
            objectName: "addressCancel"
            text: Texts.common.cancel
            onClicked: Navigator.pop()
        },
        FilledButton {
            objectName: "addressSubmit"
            text: Texts.common.submit
            enabled: !dialog.model.lookingUp
            onClicked: dialog.submit()
        }
    ]
}
