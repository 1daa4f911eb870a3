// A question with "Cancel" (false) and "OK" (true).
import QtQuick
import QtQuick.Controls.Material
import Glintpane.Ui

FormDialog {
    id: yesNo

    property string message

    Label {
        textFormat: Text.PlainText
        width: parent.width
        wrapMode: Text.Wrap
        text: yesNo.message
        color: Theme.colors.onSurfaceVariant
        font.pixelSize: Theme.type.bodyMedium
    }

    actions: [
        TextButton {
            objectName: "noButton"
            text: Texts.common.cancel
            onClicked: Navigator.pop(false)
        },
        FilledButton {
            objectName: "yesButton"
            text: Texts.common.ok
            onClicked: Navigator.pop(true)
        }
    ]
}
