// The shadow of a raised surface, laid under it over the same rectangle: a soft ambient
// shade all round and a key shade that falls lower, both growing with the elevation.
// Their strengths are shares of the colour's own alpha, as a shadow colour means it.
// With `blur` above 0 it is one shade instead, offset by `offsetY`, `blur` wide.
import QtQuick
// The glow shader is a resource of the Material style itself.
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl

Item {
    id: shadow

    property real elevation: 0
    property color color: "black"
    property real radius: 0
    property real blur: 0
    property real offsetY: 0

    readonly property bool single: blur > 0

    visible: single || elevation > 0

    RectangularGlow {
        // The ambient shade.
        visible: !shadow.single
        anchors.fill: parent
        glowRadius: shadow.elevation
        cornerRadius: shadow.radius + glowRadius
        color: Qt.rgba(shadow.color.r, shadow.color.g, shadow.color.b, shadow.color.a * 0.25)
    }
    RectangularGlow {
        // The key shade, or the single one.
        anchors.fill: parent
        anchors.topMargin: shadow.single ? shadow.offsetY : shadow.elevation / 2
        anchors.bottomMargin: -anchors.topMargin
        glowRadius: shadow.single ? shadow.blur / 2 : shadow.elevation
        cornerRadius: shadow.radius + glowRadius
        color: shadow.single ? shadow.color
                             : Qt.rgba(shadow.color.r, shadow.color.g, shadow.color.b, shadow.color.a * 0.5)
    }
}
