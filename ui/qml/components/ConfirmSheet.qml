// A sheet that asks to confirm one action: pressing the button closes it with
// true; dismissing it gives nothing.
import QtQuick
import QtQuick.Controls
import Glintpane.Ui

AppSheet {
    id: confirm

    property string actionLabel

    maxWidth: 440
    bottomPadding: 26

    FilledButton {
        objectName: "confirmAction"
        width: parent.width
        topPadding: 16
        bottomPadding: 16
        text: confirm.actionLabel
        font.pixelSize: 16
        backgroundColor: confirm.destructive ? Theme.colors.error : Theme.colors.primary
        foregroundColor: confirm.destructive ? Theme.colors.onError : Theme.colors.onPrimary
        onClicked: Navigator.pop(true)
    }
}
