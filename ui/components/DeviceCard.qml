// The card of one device: an icon, a title line with an optional trailing item, an info
// area under it and a faint watermark in the top end corner. A card with `tappable`
// is raised, outlined and reacts to presses (mouse, keyboard, assistive technology).
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

Item {
    id: card

    property url iconSource
    property color iconColor: Theme.colors.onSurface
    property color color: Theme.colors.surfaceContainer
    property bool tappable: false
    property url watermarkSource
    property alias title: titleSlot.data
    property alias info: infoSlot.data
    property alias trailing: trailingSlot.data
    property string accessibleName
    signal tapped

    implicitHeight: frame.implicitHeight + 10
    activeFocusOnTab: tappable
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.focusable: tappable
    Accessible.onPressAction: if (tappable) card.tapped()
    Keys.onSpacePressed: if (tappable) card.tapped()
    Keys.onReturnPressed: if (tappable) card.tapped()
    Keys.onEnterPressed: if (tappable) card.tapped()

    // A tappable card stands raised at elevation 8.
    ElevationShadow {
        objectName: "deviceCardShadow"
        anchors.fill: frame
        visible: card.tappable
        elevation: 8
        radius: frame.radius
        color: Qt.rgba(0, 0, 0, Theme.dark ? 0xDD / 255 : 0x42 / 255)
    }

    Rectangle {
        id: frame
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        implicitHeight: row.implicitHeight + 10
        radius: 16
        color: card.color
        clip: true
        border.width: card.tappable ? 1 : 0
        border.color: Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g, Theme.colors.primary.b, Theme.dark ? 0.22 : 0.14)

        TintedIcon {
            visible: card.watermarkSource.toString() !== ""
            source: card.watermarkSource
            size: 200
            tint: Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g, Theme.colors.primary.b, Theme.dark ? 0.08 : 0.045)
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: -5
            anchors.rightMargin: -5
        }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.colors.primary
            // Focus shows stronger than hover, so the keyboard's place is plain to see.
            opacity: tap.pressed ? 0.07 : card.activeFocus ? 0.10 : tap.containsMouse ? 0.04 : 0
        }
        FocusRing {
            control: card
        }
        MouseArea {
            id: tap
            anchors.fill: parent
            enabled: card.tappable
            hoverEnabled: true
            cursorShape: card.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: card.tapped()
        }

        RowLayout {
            id: row
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.leftMargin: 16
            anchors.rightMargin: 10
            anchors.topMargin: 10
            spacing: 10
            TintedIcon {
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 10
                source: card.iconSource
                size: 40
                tint: card.iconColor
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 10
                    spacing: 8
                    Item {
                        id: titleSlot
                        Layout.fillWidth: true
                        implicitHeight: childrenRect.height
                    }
                    Item {
                        id: trailingSlot
                        implicitWidth: childrenRect.width
                        implicitHeight: childrenRect.height
                    }
                }
                Item {
                    id: infoSlot
                    Layout.fillWidth: true
                    Layout.minimumHeight: 60
                    implicitHeight: Math.max(60, childrenRect.height)
                }
            }
        }
    }
}
