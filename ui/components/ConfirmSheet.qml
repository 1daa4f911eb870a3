// A sheet that asks to confirm one action: pressing the button closes it with
// true; Cancel, Escape or a tap beside it give nothing.
import QtQuick
import QtQuick.Controls.Material
import Glintpane.Ui

AppSheet {
    id: confirm

    property string actionLabel

    maxWidth: 440
    bottomPadding: 26

    Column {
        width: parent.width
        spacing: 8
        FilledButton {
            objectName: "confirmAction"
            width: parent.width
            topPadding: 16
            bottomPadding: 16
            text: confirm.actionLabel
            font.pixelSize: Theme.type.bodyLarge
            backgroundColor: confirm.destructive ? Theme.colors.error : Theme.colors.primary
            foregroundColor: confirm.destructive ? Theme.colors.onError : Theme.colors.onPrimary
            onClicked: Navigator.pop(true)
        }
        TextButton {
            objectName: "confirmCancel"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Texts.common.cancel
            foregroundColor: confirm.textColor
            onClicked: Navigator.pop()
        }
    }
}
