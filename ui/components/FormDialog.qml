// The frame of the dialogs: a title above a content that scrolls when the dialog
// does not fit, and the actions in a row at the bottom end. Title and content
// are at most 372 wide.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

Item {
    id: dialog

    property string title
    property real maxContentWidth: 372
    property real availableWidth: 10000
    property real availableHeight: 10000
    // The height of the window that the content leaves to the rest: the title, the
    // actions, the frame's padding and the distance to the window's edges.
    property real reservedHeight: 140
    default property alias content: contentArea.data
    property alias actions: actionRow.data

    // Named by its title, as a screen reader says it on opening.
    Accessible.role: Accessible.Dialog
    Accessible.name: title

    implicitWidth: Math.min(maxContentWidth, Math.max(0, availableWidth - 96))
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 16

        Label {
            textFormat: Text.PlainText
            visible: dialog.title !== ""
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: dialog.title
            // At the layout's start whatever the script (mirrored right to left).
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.onSurface
            font.pixelSize: Theme.type.headlineSmall
        }
        Flickable {
            id: focusScroller
            readonly property FocusInView focusInView: FocusInView { flickable: focusScroller }
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentArea.childrenRect.height,
                                             Math.max(48, dialog.availableHeight - dialog.reservedHeight))
            contentHeight: contentArea.childrenRect.height
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Item {
                id: contentArea
                width: parent.width
                height: childrenRect.height
            }
        }
        RowLayout {
            id: actionRow
            Layout.alignment: Qt.AlignRight
            spacing: 8
        }
    }
}
