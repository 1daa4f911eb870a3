// An icon drawn in one colour. It takes no input: presses reach what lies below.
// Drawn by the image that Qt's own controls draw their icons with, without a control
// around it: a page shows dozens of these, and each control cost several objects.
import QtQuick
import QtQuick.Controls.impl
import Glintpane.Ui

IconImage {
    property real size: 24
    property color tint: Theme.colors.onSurface

    color: tint
    sourceSize: Qt.size(size, size)
    fillMode: Image.PreserveAspectFit
    Accessible.ignored: true
}
