// The extended floating action button of a destination: an icon and a label on the
// primary container colour.
import QtQuick
import QtQuick.Controls.Material
import Glintpane.Ui

FilledButton {
    backgroundColor: Theme.colors.primaryContainer
    foregroundColor: Theme.colors.onPrimaryContainer
    iconSize: 24
    leftPadding: 16
    rightPadding: 20
    topPadding: 16
    bottomPadding: 16
    font.pixelSize: Theme.type.labelLarge
    font.weight: Font.Medium
    background: Rectangle {
        implicitHeight: 56
        radius: 16
        color: Theme.colors.primaryContainer
        StateLayer {
            control: parent.parent
            color: Theme.colors.onPrimaryContainer
        }
    }
}
