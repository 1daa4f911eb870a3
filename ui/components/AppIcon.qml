// The application's icon, drawn from the largest image that the size needs.
import QtQuick
import Glintpane.Ui

Image {
    id: icon

    property real size: 256

    width: size
    height: size
    sourceSize: Qt.size(size * Screen.devicePixelRatio, size * Screen.devicePixelRatio)
    source: size * Screen.devicePixelRatio > 512 ? "qrc:/assets/img/app_icon-1024.png"
          : size * Screen.devicePixelRatio > 256 ? "qrc:/assets/img/app_icon-512.png"
          : "qrc:/assets/img/app_icon-256.png"
    fillMode: Image.PreserveAspectFit
    smooth: true
    mipmap: true
    Accessible.role: Accessible.Graphic
    Accessible.name: "Glintpane"
}
