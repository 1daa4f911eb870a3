// What lies under a modal drawer, dialog or sheet: the page dimmed, in either theme.
import QtQuick
import Glintpane.Ui

Rectangle {
    color: Qt.rgba(Theme.colors.scrim.r, Theme.colors.scrim.g, Theme.colors.scrim.b, 0.32)
}
