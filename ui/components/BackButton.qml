// The way back from a page opened on its own; the arrow points to the leading side.
import QtQuick
import Glintpane.Ui

IconButton {
    icon.source: "icons/back.svg"
    tint: Theme.colors.onSurface
    tip: Texts.common.back
    transform: Scale {
        xScale: parent && parent.LayoutMirroring.enabled ? -1 : 1
        origin.x: width / 2
    }
    onClicked: Navigator.pop()
}
