// A question with "Cancel" (false) and "OK" (true). OK is the default: it has the
// focus when the question opens, so Return or Space answers it and a screen reader
// names it first; Tab reaches Cancel, Escape dismisses.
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
            focus: true
            text: Texts.common.ok
            onClicked: Navigator.pop(true)
        }
    ]
}
