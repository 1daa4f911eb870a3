// Keeps the keyboard focus on a control of a page when an action takes away the one
// that had it (a button that hides or is disabled, a row that is deleted, a popup that
// closes onto a control that has gone): the focus would otherwise fall back onto the
// page or the window, where Tab starts again from the top and nothing is announced.
// It then lands on the first of `candidates()` that is shown and enabled.
import QtQuick

QtObject {
    id: fallback

    required property Item scope
    // The controls to land on, most fitting first; asked at the moment of landing.
    property var candidates: () => []

    // The control of the scope that had the focus last (null once destroyed), and how
    // it got it.
    property Item last: null
    property bool hadLast: false
    property int lastReason: Qt.OtherFocusReason

    function within(item, ancestor) {
        for (let p = item; p; p = p.parent) {
            if (p === ancestor)
                return true;
        }
        return false;
    }
    function shown(item) {
        for (let p = item; p; p = p.parent) {
            if (!p.visible || !p.enabled)
                return false;
            if (p === scope)
                return true;
        }
        return false;
    }
    // The control of the scope that holds the focused item (a grid for its cell), if any.
    function controlOf(focused) {
        for (let p = focused; p && p !== scope; p = p.parent) {
            if (p.activeFocusOnTab)
                return p;
        }
        return null;
    }
    // The focus has fallen out of the control that had it: onto nothing, onto the page
    // or what holds it, onto an item of the page that Tab does not stop at, or it stayed
    // on a control that was hidden, unseen and out of reach. (A row that is deleted hands
    // it to its list while the row itself lingers a moment.) Focus taken by a popup over
    // the page stays where it is.
    function fellThrough(focused) {
        if (!hadLast)
            return false;
        if (!focused || within(scope, focused))
            return true;
        if (!within(focused, scope))
            return false;
        const control = controlOf(focused);
        return !control || !shown(control);
    }
    function land() {
        if (!scope || !fellThrough(scope.Window.activeFocusItem))
            return;
        const list = candidates();
        for (let i = 0; i < list.length; ++i) {
            const item = list[i];
            if (item && shown(item)) {
                hadLast = false;
                item.forceActiveFocus(lastReason);
                return;
            }
        }
    }

    readonly property Connections hidden: Connections {
        target: fallback.last
        function onVisibleChanged() {
            if (fallback.last && fallback.last.activeFocus && !fallback.last.visible)
                Qt.callLater(fallback.land);
        }
    }
    readonly property Connections watch: Connections {
        target: fallback.scope ? fallback.scope.Window.window : null
        function onActiveFocusItemChanged() {
            const focused = fallback.scope.Window.activeFocusItem;
            const control = fallback.controlOf(focused);
            if (control && fallback.shown(control)) {
                fallback.last = control;
                fallback.hadLast = true;
                fallback.lastReason = control.focusReason !== undefined ? control.focusReason : Qt.OtherFocusReason;
            } else if (fallback.fellThrough(focused)) {
                // Once the action has settled: a row deleted, a bar hidden.
                Qt.callLater(fallback.land);
            }
        }
    }
}
