// The network log and what this installation looks like on the network, on two
// tabs; both copy their content as plain text, and the info tab resets all data.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

Item {
    id: page

    property NetworkInfoModel model
    readonly property var texts: Texts.networkLog

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        PageAppBar {
            Layout.fillWidth: true
            title: page.texts.networkLogAndInfoTitle
        }
        TabBar {
            id: tabs
            objectName: "networkTabs"
            Layout.fillWidth: true
            background: Item {}
            TabButton {
                objectName: "logTab"
                icon.source: "icons/list.svg"
                icon.color: tabs.currentIndex === 0 ? Theme.colors.primary : Theme.colors.onSurfaceVariant
                ToolTip.visible: hovered
                ToolTip.text: page.texts.networkLogAndInfoTitle
                Accessible.name: Texts.settings.networkLogAndInfo
            }
            TabButton {
                objectName: "infoTab"
                icon.source: "icons/info_outline.svg"
                icon.color: tabs.currentIndex === 1 ? Theme.colors.primary : Theme.colors.onSurfaceVariant
                ToolTip.visible: hovered
                ToolTip.text: page.texts.applicationInfo
                Accessible.name: page.texts.applicationInfo
            }
        }
        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex

            CenteredListView {
                objectName: "logList"
                Item { Layout.preferredHeight: 20 }
                Repeater {
                    id: logRows
                    model: page.model ? page.model.logLines : null
                    delegate: Label {
                        required property string prefix
                        required property string line
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        textFormat: Text.StyledText
                        text: "<b>" + prefix.replace(/&/g, "&amp;").replace(/</g, "&lt;") + "</b>"
                              + line.replace(/&/g, "&amp;").replace(/</g, "&lt;")
                        color: Theme.colors.onSurface
                    }
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "logEmpty"
                    visible: logRows.count === 0
                    Layout.fillWidth: true
                    Layout.topMargin: 20
                    Layout.bottomMargin: 20
                    horizontalAlignment: Text.AlignLeft
                    text: page.texts.logEmpty
                    color: Theme.colors.onSurfaceVariant
                }
                Item { Layout.preferredHeight: 20 }
                Flow {
                    Layout.fillWidth: true
                    spacing: 10
                    FilledButton {
                        objectName: "copyLog"
                        enabled: logRows.count > 0
                        text: page.texts.copy
                        iconSource: "icons/copy.svg"
                        onClicked: page.model.copyLog()
                    }
                    FilledButton {
                        objectName: "clearLog"
                        enabled: logRows.count > 0
                        text: page.texts.clear
                        iconSource: "icons/delete.svg"
                        onClicked: page.model.clearLog()
                    }
                }
                Item { Layout.preferredHeight: 10 }
            }

            CenteredListView {
                objectName: "infoList"
                Repeater {
                    model: page.model ? page.model.entries : null
                    delegate: ColumnLayout {
                        required property string label
                        required property string value
                        Layout.fillWidth: true
                        spacing: 0
                        Item { Layout.preferredHeight: 20 }
                        Label {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignLeft
                            text: label
                            color: Theme.colors.onSurface
                            font.weight: Font.Bold
                        }
                        Label {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignLeft
                            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                            text: value
                            color: Theme.colors.onSurface
                        }
                    }
                }
                Item { Layout.preferredHeight: 20 }
                Flow {
                    Layout.fillWidth: true
                    spacing: 10
                    FilledButton {
                        objectName: "copyInfo"
                        text: page.texts.copyInfo
                        iconSource: "icons/copy.svg"
                        onClicked: page.model.copyInfo()
                    }
                    FilledButton {
                        objectName: "resetData"
                        text: page.texts.reset
                        iconSource: "icons/restart.svg"
                        backgroundColor: Theme.colors.error
                        foregroundColor: Theme.colors.onError
                        onClicked: page.model.reset()
                    }
                }
                Item { Layout.preferredHeight: 10 }
            }
        }
    }
}
