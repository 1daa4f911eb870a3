// A button that is only its label, in the primary colour.
import QtQuick
import QtQuick.Controls.Material
import Glintpane.Ui

FilledButton {
    backgroundColor: "transparent"
    foregroundColor: Theme.colors.primary
    leftPadding: 12
    rightPadding: 12
}
