// The hint over the page area while files are dragged over the window.
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import Glintpane.Ui

Rectangle {
    color: Theme.colors.surface

    Column {
        anchors.centerIn: parent
        spacing: 30
        IconImage {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 128
            height: 128
            sourceSize: Qt.size(128, 128)
            source: "icons/add_photo.svg"
            color: Theme.colors.primary
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Texts.gallery.addImagesToGallery
            color: Theme.colors.onSurface
            font.pixelSize: 22
        }
    }
}
