// The hint over the page area while files are dragged over the window.
import QtQuick
import QtQuick.Controls.Material
import Glintpane.Ui

Rectangle {
    color: Theme.colors.surface

    Column {
        anchors.centerIn: parent
        spacing: 30
        TintedIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 128
            source: "icons/add_photo.svg"
            tint: Theme.colors.primary
        }
        Label {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: Texts.gallery.addImagesToGallery
            color: Theme.colors.onSurface
            font.pixelSize: Theme.type.titleLarge
        }
    }
}
