// A hue ring with a saturation and brightness square inside it. Every drag step
// reports the colour under the pointer.
import QtQuick
import Glintpane.Ui

Item {
    id: wheel

    property color color
    readonly property real ring: 16
    readonly property real square: (width - 2 * ring) / Math.SQRT2 - 4

    signal picked(color color)

    implicitWidth: 216
    implicitHeight: 216

    readonly property real hue: Math.max(0, color.hsvHue)

    Canvas {
        id: ringCanvas
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            const c = width / 2;
            const gradient = ctx.createConicalGradient(c, c, 0);
            for (let i = 0; i <= 6; ++i)
                gradient.addColorStop(i / 6, Qt.hsva((1 - i / 6) % 1, 1, 1, 1));
            ctx.lineWidth = wheel.ring;
            ctx.strokeStyle = gradient;
            ctx.beginPath();
            ctx.arc(c, c, c - wheel.ring / 2 - 1, 0, 2 * Math.PI);
            ctx.stroke();
            ctx.lineWidth = 1;
            ctx.strokeStyle = Theme.colors.outline;
            ctx.beginPath();
            ctx.arc(c, c, c - 0.5, 0, 2 * Math.PI);
            ctx.stroke();
        }
    }
    MouseArea {
        anchors.fill: parent
        function pickHue(mouse) {
            const dx = mouse.x - width / 2, dy = height / 2 - mouse.y;
            // The ring runs from red at the right edge backwards through the hues.
            let h = 1 - Math.atan2(dy, dx) / (2 * Math.PI);
            h = h - Math.floor(h);
            const s = Math.max(wheel.color.hsvSaturation, 0), v = Math.max(wheel.color.hsvValue, 0);
            wheel.picked(Qt.hsva(h, s, v, 1));
        }
        onPressed: mouse => pickHue(mouse)
        onPositionChanged: mouse => pickHue(mouse)
    }
    Rectangle {
        id: box
        anchors.centerIn: parent
        width: wheel.square
        height: wheel.square
        radius: 4
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "white" }
            GradientStop { position: 1; color: Qt.hsva(wheel.hue, 1, 1, 1) }
        }
        Rectangle {
            anchors.fill: parent
            radius: 4
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: "black" }
            }
        }
        Rectangle {
            width: 14
            height: 14
            radius: 7
            border.width: 2
            border.color: "white"
            color: "transparent"
            x: Math.max(0, wheel.color.hsvSaturation) * box.width - 7
            y: (1 - Math.max(0, wheel.color.hsvValue)) * box.height - 7
        }
        MouseArea {
            anchors.fill: parent
            function pickShade(mouse) {
                const s = Math.min(1, Math.max(0, mouse.x / width));
                const v = Math.min(1, Math.max(0, 1 - mouse.y / height));
                wheel.picked(Qt.hsva(wheel.hue, s, v, 1));
            }
            onPressed: mouse => pickShade(mouse)
            onPositionChanged: mouse => pickShade(mouse)
        }
    }
}
