// The accent colour: a palette of swatches with their shades and a colour wheel.
// Every pick is stored at once; Cancel restores the colour held at opening; Ctrl+C
// and Ctrl+V copy and paste the colour as #RRGGBB.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

FormDialog {
    id: dialog

    property ColorPageModel model
    property int family: -1
    // The material primary colours, then black and white.
    readonly property var swatches: ["#F44336", "#E91E63", "#9C27B0", "#673AB7", "#3F51B5", "#2196F3", "#03A9F4",
        "#00BCD4", "#009688", "#4CAF50", "#8BC34A", "#CDDC39", "#FFEB3B", "#FFC107", "#FF9800", "#FF5722",
        "#795548", "#9E9E9E", "#607D8B", "#000000", "#FFFFFF"]
    readonly property color selected: model ? model.selectedColor : "transparent"

    title: Texts.settings.accentColor
    maxContentWidth: 258

    function shadesOf(base) {
        const c = Qt.color(base);
        const list = [];
        for (const t of [0.8, 0.6, 0.4, 0.2]) list.push(Qt.tint(c, Qt.rgba(1, 1, 1, t)));
        list.push(c);
        for (const t of [0.2, 0.4, 0.6]) list.push(Qt.tint(c, Qt.rgba(0, 0, 0, t)));
        return list;
    }

    Shortcut {
        sequences: [StandardKey.Copy]
        onActivated: dialog.model.copyColor()
    }
    Shortcut {
        sequences: [StandardKey.Paste]
        onActivated: dialog.model.pasteColor()
    }

    ColumnLayout {
        width: parent.width
        spacing: 8
        TabBar {
            id: kinds
            Layout.fillWidth: true
            background: Item {}
            TabButton { objectName: "paletteTab"; text: Texts.colorPicker.palette }
            TabButton { objectName: "wheelTab"; text: Texts.colorPicker.wheel }
        }
        StackLayout {
            Layout.fillWidth: true
            currentIndex: kinds.currentIndex
            Layout.preferredHeight: currentIndex === 0 ? palette.implicitHeight : 216
            ColumnLayout {
                id: palette
                spacing: 8
                Flow {
                    Layout.fillWidth: true
                    spacing: 4
                    Repeater {
                        model: dialog.swatches
                        delegate: Swatch {
                            required property var modelData
                            required property int index
                            objectName: "swatch" + index
                            swatchColor: modelData
                            selected: Qt.colorEqual(dialog.selected, modelData)
                            onClicked: {
                                dialog.family = index;
                                dialog.model.pick(modelData);
                            }
                        }
                    }
                }
                Flow {
                    Layout.fillWidth: true
                    visible: dialog.family >= 0 && dialog.family < 19
                    spacing: 4
                    Repeater {
                        model: dialog.family >= 0 && dialog.family < 19 ? dialog.shadesOf(dialog.swatches[dialog.family]) : []
                        delegate: Swatch {
                            required property var modelData
                            swatchColor: modelData
                            selected: Qt.colorEqual(dialog.selected, modelData)
                            onClicked: dialog.model.pick(modelData)
                        }
                    }
                }
            }
            Item {
                ColorWheel {
                    objectName: "colorWheel"
                    anchors.horizontalCenter: parent.horizontalCenter
                    color: dialog.selected
                    onPicked: color => dialog.model.pick(color)
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Rectangle {
                width: 24
                height: 24
                radius: 12
                color: dialog.selected
                border.color: Theme.colors.outline
            }
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: dialog.selected.toString().toUpperCase()
                color: Theme.colors.onSurface
            }
            ToolButton {
                objectName: "copyColor"
                icon.source: "icons/copy.svg"
                icon.color: Theme.colors.onSurfaceVariant
                ToolTip.visible: hovered
                ToolTip.text: Texts.colorPicker.copyColor
                Accessible.name: Texts.colorPicker.copyColor
                onClicked: dialog.model.copyColor()
            }
        }
        TextButton {
            objectName: "dynamicColor"
            text: Texts.accentColorDialog.dynamicColor
            iconSource: dialog.model && dialog.model.dynamic ? "icons/check_box.svg" : "icons/check_box_outline.svg"
            Accessible.role: Accessible.CheckBox
            Accessible.checked: dialog.model && dialog.model.dynamic
            onClicked: dialog.model.toggleDynamicColor()
        }
    }

    actions: [
        TextButton {
            objectName: "colorCancel"
            text: Texts.common.cancel
            onClicked: dialog.model.cancel()
        },
        TextButton {
            objectName: "colorOk"
            text: Texts.common.ok
            onClicked: dialog.model.accept()
        }
    ]
}
