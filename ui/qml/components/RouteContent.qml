// The view of one route, made from its source with its properties.
import QtQuick
import Glintpane.Ui

Loader {
    id: content

    property NavigatorRoute route
    property real availableHeight: 0

    Component.onCompleted: {
        const properties = Object.assign({}, route.properties);
        setSource(route.source, properties);
    }
    onLoaded: {
        if (item.availableHeight !== undefined)
            item.availableHeight = Qt.binding(() => content.availableHeight);
    }
}
