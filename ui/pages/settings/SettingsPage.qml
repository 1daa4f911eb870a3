// The settings: four groups of rows, every change written at once. As the home
// shell's tab it is only its scrolling content; pushed on its own it has an app bar
// with a way back over the backdrop.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

Item {
    id: page

    property bool standalone: false
    property int tab: 3
    property real topInset: 0
    property real bottomInset: 0

    readonly property var texts: Texts.settings
    readonly property var themeNames: [texts.themeMode.lightTheme, texts.themeMode.themeSystem, texts.themeMode.darkTheme]
    readonly property var themeIcons: ["icons/theme_light.svg", "icons/theme_system.svg", "icons/theme_dark.svg"]

    Component.onCompleted: SettingsPageModel.pageShown()

    GradientBackdrop {
        anchors.fill: parent
        visible: page.standalone
    }

    PageAppBar {
        id: appBar
        visible: page.standalone
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: page.texts.settingsTab
    }

    CenteredListView {
        objectName: "settingsList"
        anchors.fill: parent
        anchors.topMargin: page.standalone ? appBar.height : page.topInset
        maxWidth: 500 + 2 * padding
        padding: page.standalone ? 32 : 16
        bottomInset: page.bottomInset

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8

            SettingsSection {
                title: page.texts.groupTitles.captureGroup
                SettingsSwitchRow {
                    objectName: "includeCursorRow"
                    label: page.texts.includeCursorLabel
                    iconSource: "icons/cursor.svg"
                    value: SettingsPageModel.includeCursor
                    onToggled: value => SettingsPageModel.setSwitch("includeCursor", value)
                }
                SettingsSwitchRow {
                    objectName: "previewCapturesRow"
                    label: page.texts.showCapturePreview
                    iconSource: "icons/preview.svg"
                    value: SettingsPageModel.previewCaptures
                    onToggled: value => SettingsPageModel.setSwitch("previewCaptures", value)
                }
                SettingsSwitchRow {
                    objectName: "saveRemoteCapturesRow"
                    visible: SettingsPageModel.desktop
                    label: page.texts.saveLocalCaptures
                    iconSource: "icons/save.svg"
                    value: SettingsPageModel.saveRemoteCaptures
                    onToggled: value => SettingsPageModel.setSwitch("saveRemoteCaptures", value)
                }
            }

            SettingsSection {
                title: page.texts.groupTitles.network
                SettingsRow {
                    objectName: "deviceNameRow"
                    label: page.texts.deviceNameLabel
                    subtitle: SettingsPageModel.deviceName
                    iconSource: "icons/device_thisDevice.svg"
                    onActivated: SettingsPageModel.editDeviceName()
                }
                SettingsRow {
                    objectName: "portAndDiscoveryRow"
                    label: page.texts.portAndDiscovery
                    subtitle: String(SettingsPageModel.port)
                    iconSource: "icons/lan.svg"
                    onActivated: SettingsPageModel.openPortAndDiscovery()
                }
                SettingsSwitchRow {
                    objectName: "hideUnpairedRow"
                    label: page.texts.hideUnpairedDevices
                    iconSource: "icons/visibility_off.svg"
                    value: SettingsPageModel.hideUnpaired
                    onToggled: value => SettingsPageModel.setSwitch("hideUnpaired", value)
                }
                SettingsSwitchRow {
                    objectName: "blockUnpairedRow"
                    label: page.texts.blockPairingRequests
                    iconSource: "icons/block.svg"
                    value: SettingsPageModel.blockUnpaired
                    onToggled: value => SettingsPageModel.setSwitch("blockUnpaired", value)
                }
                SettingsRow {
                    objectName: "networkLogRow"
                    label: page.texts.networkLogAndInfo
                    iconSource: "icons/info_outline.svg"
                    onActivated: SettingsPageModel.openNetworkLog()
                }
            }

            SettingsSection {
                title: page.texts.groupTitles.colorsAndUi
                SettingsRow {
                    objectName: "languageRow"
                    label: page.texts.language
                    subtitle: SettingsPageModel.languageName
                    iconSource: "icons/language.svg"
                    onActivated: SettingsPageModel.openLanguage()
                }
                SettingsRow {
                    objectName: "themeRow"
                    label: page.texts.theme
                    subtitle: page.themeNames[SettingsPageModel.themeChoice] || ""
                    iconSource: "icons/theme_system.svg"
                    onActivated: SettingsPageModel.cycleTheme()
                    Row {
                        spacing: 0
                        Repeater {
                            model: 3
                            delegate: ToolButton {
                                required property int index
                                objectName: "themeChoice" + index
                                checkable: false
                                checked: SettingsPageModel.themeChoice === index
                                icon.source: page.themeIcons[index]
                                icon.color: checked ? Theme.colors.onSecondaryContainer : Theme.colors.onSurfaceVariant
                                background: Rectangle {
                                    implicitWidth: 40
                                    implicitHeight: 40
                                    radius: 20
                                    color: parent.checked ? Theme.colors.secondaryContainer : "transparent"
                                }
                                ToolTip.visible: hovered
                                ToolTip.text: page.themeNames[index]
                                Accessible.name: page.themeNames[index]
                                onClicked: SettingsPageModel.chooseTheme(index)
                            }
                        }
                    }
                }
                SettingsRow {
                    objectName: "accentColorRow"
                    label: page.texts.accentColor
                    subtitle: page.texts.colorMode[SettingsPageModel.colorModeKey]
                    iconSource: "icons/palette.svg"
                    onActivated: SettingsPageModel.openAccentColor()
                    Rectangle {
                        width: 48
                        height: 48
                        radius: 24
                        color: SettingsPageModel.swatchColor
                        border.width: 1
                        border.color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g,
                                              Theme.colors.onSurface.b, 0.2)
                    }
                }
            }

            SettingsSection {
                title: page.texts.groupTitles.application
                SettingsSwitchRow {
                    objectName: "autostartRow"
                    visible: SettingsPageModel.desktop
                    label: page.texts.autostartLabel
                    iconSource: "icons/power.svg"
                    value: SettingsPageModel.autostart
                    onToggled: value => SettingsPageModel.setAutostart(value)
                }
                SettingsSwitchRow {
                    objectName: "closeToTrayRow"
                    visible: SettingsPageModel.desktop
                    label: page.texts.keepRunningInBackground
                    iconSource: "icons/tray.svg"
                    value: SettingsPageModel.closeToTray
                    onToggled: value => SettingsPageModel.setSwitch("closeToTray", value)
                }
                SettingsRow {
                    objectName: "showWelcomeRow"
                    label: page.texts.showWelcomeAgain
                    iconSource: "icons/waving.svg"
                    onActivated: SettingsPageModel.showWelcomeAgain()
                }
                SettingsRow {
                    objectName: "feedbackRow"
                    label: page.texts.sendFeedback
                    iconSource: "icons/feedback.svg"
                    onActivated: SettingsPageModel.openFeedback()
                }
                SettingsRow {
                    objectName: "homepageRow"
                    label: page.texts.homepage
                    iconSource: "icons/home.svg"
                    onActivated: SettingsPageModel.openHomepage()
                }
            }
            Item {
                Layout.preferredHeight: page.standalone ? 0 : 0
            }
        }
    }
}
