// The interface language: the system's or one of the languages, each named in
// itself. A choice applies at once and closes the dialog; on desktops the pencil
// saves the stored language's text file for editing.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

FormDialog {
    id: dialog

    property LanguageDialogModel model

    title: ""
    Component.onDestruction: if (model) model.closed()

    ColumnLayout {
        width: parent.width
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            spacing: 4
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: Texts.settings.language
                color: Theme.colors.onSurface
                font.pixelSize: 24
            }
            ToolButton {
                objectName: "editTranslation"
                visible: SettingsPageModel.desktop
                icon.source: "icons/edit.svg"
                icon.color: Theme.colors.onSurfaceVariant
                ToolTip.visible: hovered
                ToolTip.text: Texts.translation.editTranslation
                Accessible.name: Texts.translation.editTranslation
                onClicked: saveDialog.ask()
            }
        }
        Repeater {
            model: dialog.model ? dialog.model.options : null
            delegate: RadioButton {
                required property string tag
                required property string name
                required property int index
                objectName: "language_" + (tag === "" ? "system" : tag)
                Layout.fillWidth: true
                text: name
                checked: dialog.model.selected === index
                Accessible.name: name
                onClicked: dialog.model.choose(index)
                // Each name in its own script, but all of them on the leading side.
                contentItem: Text {
                    textFormat: Text.PlainText
                    readonly property real indent: parent.indicator.width + parent.spacing
                    leftPadding: parent.mirrored ? 0 : indent
                    rightPadding: parent.mirrored ? indent : 0
                    text: parent.text
                    font: parent.font
                    color: Theme.colors.onSurface
                    horizontalAlignment: Text.AlignLeft
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
            }
        }
    }

    SaveFileDialog {
        id: saveDialog
        objectName: "languageSaveDialog"
        folder: dialog.model ? dialog.model.suggestedFolderUrl : ""
        suggestedFile: dialog.model ? dialog.model.suggestedFileUrl : ""
        onAccepted: dialog.model.exportTo(selectedFile)
    }

    actions: [
        TextButton {
            objectName: "languageCancel"
            text: Texts.common.cancel
            onClicked: Navigator.pop()
        }
    ]
}
