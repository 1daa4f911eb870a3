// The facts of one gallery item: file name, dimensions and size, time, source device.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

AppSheet {
    id: sheet

    property FileDetailsModel details

    title: Texts.fileDetails.fileInfo
    maxWidth: 460

    component DetailRow: RowLayout {
        property string iconSource
        property string value
        width: parent ? parent.width : 0
        spacing: 16
        TintedIcon {
            source: parent.iconSource
            tint: Theme.colors.onSurfaceVariant
        }
        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: parent.value
            // At the layout's start whatever the script (mirrored right to left).
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.onSurface
            wrapMode: Text.WrapAnywhere
        }
    }

    Column {
        width: parent.width
        spacing: 14
        DetailRow {
            objectName: "detailsFileName"
            iconSource: "icons/image_file.svg"
            value: sheet.details ? sheet.details.fileName : ""
        }
        DetailRow {
            objectName: "detailsDimensions"
            iconSource: "icons/info_outline.svg"
            value: sheet.details ? sheet.details.detailsText : ""
        }
        DetailRow {
            objectName: "detailsDate"
            iconSource: "icons/schedule.svg"
            value: sheet.details ? sheet.details.dateText : ""
        }
        DetailRow {
            objectName: "detailsSource"
            iconSource: sheet.details ? sheet.details.sourceIcon : ""
            value: sheet.details ? sheet.details.sourceName : ""
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Theme.colors.outlineVariant
        }
        FilledButton {
            objectName: "detailsClose"
            width: parent.width
            text: Texts.common.close
            onClicked: Navigator.pop()
        }
    }
}
