// Shows the snack bar of the SnackBars host above everything else: an icon, the
// message, then the action or a close button. A fixed bar sits at the bottom
// edge and is swiped away downwards; a floating one keeps its margins and can be
// swiped up or down.
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import QtQuick.Layouts
import Glintpane.Ui

Popup {
    id: view

    readonly property color barColor: SnackBars.error ? Theme.colors.error : Theme.colors.inverseSurface
    readonly property color contentColor: SnackBars.error ? Theme.colors.onError : Theme.colors.onInverseSurface
    readonly property real barLeft: SnackBars.floating ? SnackBars.marginLeft : 0
    readonly property real barRight: SnackBars.floating ? SnackBars.marginRight : 0
    readonly property real barBottom: SnackBars.floating ? SnackBars.marginBottom : 0
    property bool rightToLeft: false

    parent: Overlay.overlay
    z: 1000
    modal: false
    focus: false
    closePolicy: Popup.NoAutoClose
    padding: 0
    x: barLeft
    width: parent ? parent.width - barLeft - barRight : 0
    y: (parent ? parent.height - height - barBottom : 0) + swipe.offset
    visible: SnackBars.shown
    opacity: 1 - Math.min(1, Math.abs(swipe.offset) / Math.max(1, height))

    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 } }
    exit: Transition { NumberAnimation { property: "opacity"; to: 0; duration: 150 } }

    background: Rectangle {
        radius: SnackBars.floating ? 4 : 0
        color: view.barColor
    }

    contentItem: Item {
        implicitHeight: Math.max(48, row.implicitHeight + 12)
        LayoutMirroring.enabled: view.rightToLeft
        LayoutMirroring.childrenInherit: true

        DragHandler {
            id: swipe
            property real offset: 0
            target: null
            xAxis.enabled: false
            onTranslationChanged: {
                const down = Math.max(0, translation.y);
                offset = SnackBars.floating ? translation.y : down;
            }
            onActiveChanged: {
                if (!active) {
                    if (Math.abs(offset) > view.height / 2)
                        SnackBars.dismiss();
                    offset = 0;
                }
            }
        }

        RowLayout {
            id: row
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            spacing: 10
            IconImage {
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                sourceSize: Qt.size(24, 24)
                source: SnackBars.error ? "icons/error.svg" : "icons/info.svg"
                color: view.contentColor
            }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                text: SnackBars.message
                wrapMode: Text.Wrap
                color: view.contentColor
                font.pixelSize: 14
            }
            TextButton {
                visible: SnackBars.hasAction
                text: SnackBars.actionLabel
                foregroundColor: SnackBars.error ? Theme.colors.onError : Theme.colors.inversePrimary
                onClicked: SnackBars.triggerAction()
            }
            ToolButton {
                objectName: "snackBarClose"
                visible: SnackBars.closeButton
                icon.source: "icons/close.svg"
                icon.color: view.contentColor
                onClicked: SnackBars.dismiss()
            }
        }
    }
}
