// Port and discovery: nothing is stored while editing; OK checks and stores every
// value and closes with the port. The firewall link (where the platform has rules to
// write) uses the values typed so far.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

FormDialog {
    id: dialog

    property NetworkSettingsDialogModel model
    readonly property var texts: Texts.portDiscovery

    title: ""
    Component.onDestruction: if (model) model.closed()

    function save() {
        model.save(portField.text, groupField.text, rangeField.text, multicastSwitch.on,
                   mdnsSwitch.on, scanSwitch.on);
    }

    ColumnLayout {
        width: parent.width
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 16
            spacing: 8
            Label {
                textFormat: Text.PlainText
                text: dialog.texts.portTitle
                color: Theme.colors.onSurface
                font.pixelSize: 24
            }
            Label {
                textFormat: Text.PlainText
                id: firewallLink
                objectName: "firewallLink"
                visible: dialog.model && dialog.model.firewallAvailable
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                text: dialog.texts.updateFirewallRulesLink
                color: Theme.colors.primary
                font.underline: true
                wrapMode: Text.Wrap
                activeFocusOnTab: true
                Accessible.role: Accessible.Link
                Accessible.name: text
                Accessible.onPressAction: dialog.model.updateFirewallRules(portField.text, groupField.text)
                Keys.onReturnPressed: dialog.model.updateFirewallRules(portField.text, groupField.text)
                Keys.onSpacePressed: dialog.model.updateFirewallRules(portField.text, groupField.text)
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: dialog.model.updateFirewallRules(portField.text, groupField.text)
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            TextField {
                id: portField
                objectName: "portField"
                Layout.fillWidth: true
                text: dialog.model ? dialog.model.portText : ""
                placeholderText: dialog.texts.portExample
                inputMethodHints: Qt.ImhDigitsOnly
                validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
                selectByMouse: true
                Accessible.name: dialog.texts.portExample
            }
            InfoTooltipIcon { tooltip: dialog.texts.portHint }
        }
        Item { Layout.preferredHeight: 16 }
        SwitchRow {
            id: multicastSwitch
            objectName: "multicastSwitch"
            label: dialog.texts.multicastScanLabel
            on: dialog.model ? dialog.model.multicastScan : false
        }
        RowLayout {
            Layout.fillWidth: true
            TextField {
                id: groupField
                objectName: "multicastField"
                Layout.fillWidth: true
                enabled: multicastSwitch.on
                text: dialog.model ? dialog.model.multicastText : ""
                placeholderText: dialog.texts.multicastGroupExample
                selectByMouse: true
                Accessible.name: dialog.texts.multicastGroupExample
            }
            InfoTooltipIcon { tooltip: dialog.texts.multicastGroupHint }
        }
        Item { Layout.preferredHeight: 16 }
        SwitchRow {
            id: mdnsSwitch
            objectName: "mdnsSwitch"
            label: dialog.texts.mdnsScanLabel
            subtitle: dialog.texts.mdnsScanHint
            on: dialog.model ? dialog.model.mdnsScan : false
        }
        Item { Layout.preferredHeight: 4 }
        SwitchRow {
            id: scanSwitch
            objectName: "networkScanSwitch"
            label: dialog.texts.networkScan
            on: dialog.model ? dialog.model.fullNetScan : false
        }
        RowLayout {
            Layout.fillWidth: true
            TextField {
                id: rangeField
                objectName: "ipRangeField"
                Layout.fillWidth: true
                enabled: scanSwitch.on
                text: dialog.model ? dialog.model.ipRangeText : ""
                placeholderText: dialog.texts.ipRangeExample
                selectByMouse: true
                Accessible.name: dialog.texts.ipRangeExample
            }
            InfoTooltipIcon { tooltip: dialog.texts.scanIpRangeHint }
        }
        Item { Layout.preferredHeight: 4 }
    }

    actions: [
        TextButton {
            objectName: "networkCancel"
            text: Texts.common.cancel
            onClicked: Navigator.pop()
        },
        FilledButton {
            objectName: "networkOk"
            text: Texts.common.ok
            onClicked: dialog.save()
        }
    ]
}
