// The view of one route, made from its source with its properties.
import QtQuick
import Glintpane.Ui

Loader {
    id: content

    property NavigatorRoute route
    property real availableWidth: 0
    property real availableHeight: 0

    // The route's view holds the focus its route is given.
    focus: true

    Component.onCompleted: {
        const properties = Object.assign({}, route.properties);
        setSource(route.source, properties);
    }
    onLoaded: {
        // Dialog frames size themselves to the window.
        if (item.availableHeight !== undefined) {
            item.availableWidth = Qt.binding(() => content.availableWidth);
            item.availableHeight = Qt.binding(() => content.availableHeight);
        }
    }
}
