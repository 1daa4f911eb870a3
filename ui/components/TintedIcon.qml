// An icon drawn in one colour. It takes no input: presses reach what lies below.
import QtQuick
import QtQuick.Controls
import Glintpane.Ui

ToolButton {
    property url source
    property real size: 24
    property color tint: Theme.colors.onSurface

    enabled: false
    padding: 0
    display: AbstractButton.IconOnly
    background: null
    icon.source: source
    icon.width: size
    icon.height: size
    icon.color: tint
    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true
}
