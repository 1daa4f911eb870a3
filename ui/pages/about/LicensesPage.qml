// The licences of the libraries inside the application.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

Item {
    id: page

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        PageAppBar {
            Layout.fillWidth: true
            title: Texts.about.licenses
        }
        CenteredListView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Repeater {
                model: Licenses.libraries
                delegate: ColumnLayout {
                    id: entry
                    required property var modelData
                    // The licence's whole text, read when first opened.
                    property bool open: false
                    property string fullText: ""
                    Layout.fillWidth: true
                    Layout.bottomMargin: 8
                    spacing: 0
                    ItemDelegate {
                        objectName: "licenseEntry"
                        Layout.fillWidth: true
                        Accessible.name: entry.modelData.name
                        Accessible.description: entry.modelData.licence
                        onClicked: {
                            if (entry.fullText === "")
                                entry.fullText = Licenses.text(entry.modelData.file);
                            entry.open = !entry.open;
                        }
                        contentItem: RowLayout {
                            spacing: 12
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label {
                                    textFormat: Text.PlainText
                                    Layout.fillWidth: true
                                    horizontalAlignment: Text.AlignLeft
                                    text: entry.modelData.name
                                    color: Theme.colors.onSurface
                                    font.pixelSize: 16
                                    font.weight: Font.Bold
                                }
                                Label {
                                    textFormat: Text.PlainText
                                    Layout.fillWidth: true
                                    horizontalAlignment: Text.AlignLeft
                                    text: entry.modelData.licence
                                    color: Theme.colors.onSurfaceVariant
                                }
                            }
                            TintedIcon {
                                source: entry.open ? "icons/expand_less.svg" : "icons/expand_more.svg"
                                tint: Theme.colors.onSurfaceVariant
                            }
                        }
                    }
                    Label {
                        objectName: "licenseText"
                        visible: entry.open
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        horizontalAlignment: Text.AlignLeft
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        text: entry.open ? entry.fullText : ""
                        color: Theme.colors.onSurfaceVariant
                        font.family: "monospace"
                        font.pixelSize: 12
                    }
                }
            }
        }
    }
}
