// An icon button laid over an image: a white icon on a dark, translucent disc, readable
// over light images too.
import QtQuick
import Glintpane.Ui

IconButton {
    tint: Theme.colors.onOverlay
    background: Rectangle {
        implicitWidth: 40
        implicitHeight: 40
        radius: 20
        color: Qt.rgba(Theme.colors.shadow.r, Theme.colors.shadow.g, Theme.colors.shadow.b, 0.4)
    }
}
