// An icon button laid over an image: a white icon on a dark, translucent disc that
// darkens under the pointer, readable over light images too; dimmed when disabled.
import QtQuick
import Glintpane.Ui

IconButton {
    id: button

    tint: Qt.rgba(Theme.colors.onOverlay.r, Theme.colors.onOverlay.g, Theme.colors.onOverlay.b, enabled ? 1 : 0.5)
    background: Rectangle {
        implicitWidth: 40
        implicitHeight: 40
        radius: 20
        color: Qt.rgba(Theme.colors.shadow.r, Theme.colors.shadow.g, Theme.colors.shadow.b, button.hovered ? 0.45 : 0.3)
    }
}
