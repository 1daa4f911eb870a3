// The body of a scrolling page: a column of the children, centred, at most
// maxWidth wide, with padding on every side, at least as tall as the view.
import QtQuick
import QtQuick.Layouts

Flickable {
    id: view

    property real maxWidth: 540
    property real padding: 16
    property real bottomInset: 0
    default property alias children: column.data

    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight + 2 * padding + bottomInset)
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    readonly property FocusInView focusInView: FocusInView { flickable: view }

    ColumnLayout {
        id: column
        x: (view.width - width) / 2
        y: view.padding
        width: Math.min(view.width, view.maxWidth) - 2 * view.padding
        spacing: 0
    }
}
