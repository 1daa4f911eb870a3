// One colour of the palette, 40 by 40, with a check mark when it is the selected one.
import QtQuick
import QtQuick.Controls.Material
import Glintpane.Ui

AbstractButton {
    id: swatch

    property color swatchColor
    property bool selected: false

    implicitWidth: 40
    implicitHeight: 40
    // The colour's code names it for assistive technology.
    Accessible.name: swatchColor.toString().toUpperCase()
    Accessible.role: Accessible.Button
    focusPolicy: Qt.StrongFocus

    background: Rectangle {
        radius: 20
        color: swatch.swatchColor
        border.width: swatch.visualFocus ? 3 : 1
        border.color: Qt.rgba(Theme.colors.outline.r, Theme.colors.outline.g, Theme.colors.outline.b, 0.5)
    }
    contentItem: Item {
        TintedIcon {
            anchors.centerIn: parent
            visible: swatch.selected
            source: "icons/check.svg"
            size: 20
            tint: swatch.swatchColor.hslLightness > 0.6 ? "black" : "white"
        }
    }
}
