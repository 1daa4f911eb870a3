// The quick options of the capture page: whether captures include the pointer and
// whether a capture opens in the viewer. A switch writes its setting at once.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

AppSheet {
    id: sheet

    title: Texts.capture.quickOptions
    maxWidth: 440
    leftPadding: 0
    rightPadding: 0

    ColumnLayout {
        width: parent.width
        spacing: 0
        Item { implicitHeight: 10 }
        SwitchDelegate {
            // Rows are reached by Tab like any other control.
            focusPolicy: Qt.StrongFocus
            objectName: "includeCursorSwitch"
            Layout.fillWidth: true
            leftPadding: 24
            rightPadding: 24
            text: Texts.settings.includeCursorLabel
            checked: CapturePageModel.includeCursor
            onToggled: CapturePageModel.setIncludeCursor(checked)
            Accessible.name: text
            Accessible.onPressAction: { toggle(); toggled(); }
            Accessible.onToggleAction: { toggle(); toggled(); }
        }
        SwitchDelegate {
            // Rows are reached by Tab like any other control.
            focusPolicy: Qt.StrongFocus
            objectName: "previewCapturesSwitch"
            Layout.fillWidth: true
            leftPadding: 24
            rightPadding: 24
            text: Texts.settings.showCapturePreview
            checked: CapturePageModel.previewCaptures
            onToggled: CapturePageModel.setPreviewCaptures(checked)
            Accessible.name: text
            Accessible.onPressAction: { toggle(); toggled(); }
            Accessible.onToggleAction: { toggle(); toggled(); }
        }
        MenuSeparator { Layout.fillWidth: true }
        Item { implicitHeight: 7 }
        FilledButton {
            objectName: "closeQuickOptions"
            Layout.alignment: Qt.AlignHCenter
            text: Texts.common.close
            onClicked: Navigator.pop()
        }
    }
}
