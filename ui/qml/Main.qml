import QtQuick
import QtQuick.Controls

ApplicationWindow {
    title: "Glintpane"
    width: 820
    height: 708
    visible: true
}
