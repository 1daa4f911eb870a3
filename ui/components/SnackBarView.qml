// Shows the snack bar of the SnackBars host above everything else: a floating,
// rounded bar with an icon, the message, then the action or a close button; in the
// inverse surface colours (the action in the inverse primary colour), an error in the
// error colour with its foreground. It keeps the margins it was given (16 and at most
// 600 wide otherwise), stands above an open sheet, and is swiped away: down only,
// or up and down when it floats on margins of its own.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtQuick.Layouts
import Glintpane.Ui

Popup {
    id: view

    readonly property color barColor: SnackBars.error ? Theme.colors.error : Theme.colors.inverseSurface
    readonly property color contentColor: SnackBars.error ? Theme.colors.onError : Theme.colors.onInverseSurface
    readonly property real windowWidth: parent ? parent.width : 0
    // Without margins of its own the bar floats 16 above the bottom, centred, at
    // most 600 wide.
    readonly property real sideMargin: Math.max(16, (windowWidth - 600) / 2)
    readonly property real barLeft: SnackBars.floating ? SnackBars.marginLeft : sideMargin
    readonly property real barRight: SnackBars.floating ? SnackBars.marginRight : sideMargin
    readonly property real barBottom: Math.max(SnackBars.floating ? SnackBars.marginBottom : 16,
                                               SnackBars.clearance > 0 ? SnackBars.clearance + 8 : 0)
    property bool rightToLeft: false

    parent: T.Overlay.overlay
    z: 1000
    modal: false
    focus: false
    closePolicy: Popup.NoAutoClose
    padding: 0
    x: barLeft
    width: parent ? parent.width - barLeft - barRight : 0
    y: parent ? parent.height - height - barBottom : 0
    visible: SnackBars.shown
    // What floating buttons rise above.
    onVisibleChanged: SnackBars.coveredHeight = visible ? height + barBottom : 0
    onHeightChanged: if (visible) SnackBars.coveredHeight = height + barBottom
    onBarBottomChanged: if (visible) SnackBars.coveredHeight = height + barBottom
    opacity: 1 - Math.min(1, Math.abs(swipe.offset) / Math.max(1, height))

    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 } }
    exit: Transition { NumberAnimation { property: "opacity"; to: 0; duration: 150 } }

    // A swipe moves the bar's face, not the popup: a popup pushed over the window's
    // edge is put back by its positioner.
    background: Rectangle {
        objectName: "snackBar"
        radius: 8
        color: view.barColor
        transform: Translate { y: swipe.offset }
    }

    contentItem: Item {
        transform: Translate { y: swipe.offset }
        implicitHeight: Math.max(48, row.implicitHeight + 12)
        LayoutMirroring.enabled: view.rightToLeft
        LayoutMirroring.childrenInherit: true

        DragHandler {
            id: swipe
            property real offset: 0
            target: null
            xAxis.enabled: false
            // A bar fixed at the bottom goes only downwards; one floating on its own
            // margins either way. Measured in the scene: the bar itself moves.
            onCentroidChanged: {
                if (!active)
                    return;
                const moved = centroid.scenePosition.y - centroid.scenePressPosition.y;
                offset = SnackBars.floating ? moved : Math.max(0, moved);
            }
            onActiveChanged: {
                if (!active) {
                    if (Math.abs(offset) > view.height / 2)
                        SnackBars.dismiss();
                    offset = 0;
                }
            }
        }

        // What a screen reader announces as it comes into sight: each new message (a
        // new serial) comes into sight anew, also while a bar is shown. It draws
        // nothing, so its coming and going shows no one anything.
        Item {
            id: announcement
            anchors.fill: parent
            Accessible.role: Accessible.Notification
            Accessible.name: SnackBars.message
            readonly property int serial: SnackBars.serial
            onSerialChanged: {
                visible = false;
                Qt.callLater(() => announcement.visible = true);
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
            TintedIcon {
                source: SnackBars.error ? "icons/error.svg" : "icons/info.svg"
                tint: view.contentColor
            }
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                text: SnackBars.message
                wrapMode: Text.Wrap
                color: view.contentColor
                font.pixelSize: Theme.type.bodyMedium
            }
            TextButton {
                visible: SnackBars.hasAction
                text: SnackBars.actionLabel
                foregroundColor: SnackBars.error ? Theme.colors.onError : Theme.colors.inversePrimary
                onClicked: SnackBars.triggerAction()
            }
            IconButton {
                objectName: "snackBarClose"
                visible: SnackBars.closeButton
                icon.source: "icons/close.svg"
                tint: view.contentColor
                tip: Texts.common.close
                onClicked: SnackBars.dismiss()
            }
        }
    }
}
