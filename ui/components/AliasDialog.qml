// Asks for a name: the field starts with the current name and has the focus;
// "OK" or Enter closes with the text less surrounding white space (also when
// that leaves it empty), "Cancel" with nothing.
import QtQuick
import QtQuick.Controls.Material
import Glintpane.Ui

FormDialog {
    id: aliasDialog

    property string currentName

    function submit() {
        Navigator.pop(field.text.trim());
    }

    TextField {
        id: field
        objectName: "aliasField"
        width: parent.width
        text: aliasDialog.currentName
        focus: true
        selectByMouse: true
        // Named by the question the dialog asks.
        Accessible.name: aliasDialog.title
        Component.onCompleted: forceActiveFocus()
        onAccepted: aliasDialog.submit()
    }

    actions: [
        TextButton {
            objectName: "aliasCancel"
            text: Texts.common.cancel
            onClicked: Navigator.pop()
        },
        FilledButton {
            objectName: "aliasOk"
            text: Texts.common.ok
            onClicked: aliasDialog.submit()
        }
    ]
}
