// What a settings row shows: an optional leading icon, the label over an optional
// subtitle (on one line, cut with an ellipsis), and any trailing items at its end.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

RowLayout {
    id: content

    property string label
    property string subtitle
    property url iconSource: ""
    default property alias trailing: trailingArea.data

    spacing: 16
    TintedIcon {
        visible: content.iconSource.toString() !== ""
        Layout.preferredWidth: 24
        Layout.preferredHeight: 24
        size: 24
        source: content.iconSource
        tint: Theme.colors.onSurfaceVariant
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: content.label
            color: Theme.colors.onSurface
            font.pixelSize: 16
            wrapMode: Text.Wrap
        }
        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            visible: content.subtitle !== ""
            horizontalAlignment: Text.AlignLeft
            text: content.subtitle
            color: Theme.colors.onSurfaceVariant
            font.pixelSize: 14
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    Item {
        id: trailingArea
        visible: children.length > 0
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
    }
}
