// The narrow layout's bottom bar over the first three destinations.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

Item {
    id: bar

    property int currentIndex: 0

    signal selected(int index)

    implicitHeight: 80

    RowLayout {
        anchors.fill: parent
        spacing: 8
        Repeater {
            model: HomeShellModel.destinations.slice(0, 3)
            delegate: AbstractButton {
                id: item
                required property int index
                required property var modelData
                readonly property bool current: bar.currentIndex === index
                readonly property color contentColor: current ? Theme.colors.onSecondaryContainer
                                                              : Theme.colors.onSurfaceVariant
                Layout.fillWidth: true
                Layout.fillHeight: true
                hoverEnabled: true
                text: Texts[modelData.section][modelData.key]
                Accessible.name: text
                Accessible.role: Accessible.PageTab
                Accessible.selectable: true
                Accessible.selected: current
                onClicked: bar.selected(index)
                background: Item {}
                contentItem: Item {
                    Rectangle {
                        id: indicator
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 12
                        width: 64
                        height: 32
                        radius: 16
                        color: item.current ? Theme.colors.secondaryContainer : "transparent"
                        StateLayer {
                            control: item
                            color: item.contentColor
                        }
                        TintedIcon {
                            anchors.centerIn: parent
                            source: "icons/" + item.modelData.icon + (item.current ? "" : "_outline") + ".svg"
                            tint: item.current ? Theme.colors.onSecondaryContainer : Theme.colors.onSurfaceVariant
                        }
                    }
                    Label {
                        textFormat: Text.PlainText
                        anchors.top: indicator.bottom
                        anchors.topMargin: 4
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: item.text
                        elide: Text.ElideRight
                        color: item.current ? Theme.colors.onSurface : Theme.colors.onSurfaceVariant
                        font.pixelSize: Theme.type.labelMedium
                        font.weight: Font.Medium
                    }
                }
            }
        }
    }
}
