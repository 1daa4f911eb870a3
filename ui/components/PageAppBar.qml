// The app bar of a page pushed on its own: a back button that points to the leading
// side and the title.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

ToolBar {
    id: bar

    property string title

    height: 56
    background: Item {}
    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 16
        spacing: 4
        ToolButton {
            objectName: "backButton"
            icon.source: "icons/back.svg"
            icon.color: Theme.colors.onSurface
            ToolTip.visible: hovered
            ToolTip.text: Texts.common.back
            Accessible.name: Texts.common.back
            // The arrow points to the leading side.
            transform: Scale {
                xScale: bar.LayoutMirroring.enabled ? -1 : 1
                origin.x: 24
            }
            onClicked: Navigator.pop()
        }
        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: bar.title
            color: Theme.colors.onSurface
            font.pixelSize: 22
            elide: Text.ElideRight
        }
    }
}
