// Keeps the control that has the keyboard focus in sight: when Tab moves the focus to
// a control of the flickable that lies (partly) outside its view, the view scrolls
// just far enough to show it.
import QtQuick

QtObject {
    id: follower

    required property Flickable flickable
    // The room left between the control and the view's edge.
    property real margin: 16

    function show(item) {
        if (!item || !flickable)
            return;
        let inside = false;
        for (let p = item.parent; p && !inside; p = p.parent)
            inside = p === flickable.contentItem;
        if (!inside)
            return;
        const top = item.mapToItem(flickable.contentItem, 0, 0).y;
        const bottom = top + item.height;
        const most = Math.max(0, flickable.contentHeight - flickable.height);
        if (top < flickable.contentY)
            flickable.contentY = Math.max(0, top - margin);
        else if (bottom > flickable.contentY + flickable.height)
            flickable.contentY = Math.min(most, Math.max(0, bottom - flickable.height + margin));
    }

    readonly property Connections watch: Connections {
        target: follower.flickable ? follower.flickable.Window.window : null
        function onActiveFocusItemChanged() {
            follower.show(follower.flickable.Window.activeFocusItem);
        }
    }
}
