// The licences of the libraries inside the application.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Glintpane.Ui

Item {
    id: page

    readonly property var libraries: [
        {name: "Qt 6", licence: "GNU Lesser General Public License v3"},
        {name: "QCoro", licence: "MIT License"},
        {name: "OpenSSL 3", licence: "Apache License 2.0"},
        {name: "http-parser", licence: "MIT License"},
        {name: "Avahi", licence: "GNU Lesser General Public License v2.1"},
        {name: "libspng", licence: "BSD 2-Clause License"},
        {name: "zlib", licence: "zlib License"},
        {name: "Xlib, XShm, XFixes", licence: "MIT/X11 License"}
    ]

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
                model: page.libraries
                delegate: ColumnLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.bottomMargin: 16
                    spacing: 2
                    Label {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        text: modelData.name
                        color: Theme.colors.onSurface
                        font.pixelSize: 16
                        font.weight: Font.Bold
                    }
                    Label {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        text: modelData.licence
                        color: Theme.colors.onSurfaceVariant
                    }
                }
            }
        }
    }
}
