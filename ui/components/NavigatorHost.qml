// Shows the navigator's routes over the root page in the order they were opened:
// pages fill the window, dialogs sit in the middle, sheets at the bottom edge.
// The top route holds the keyboard focus: each takes it when it opens (its first
// control, unless one of its own asks for it) and gives it back to the control that
// had it when it closes. What a page covers is hidden, so neither Tab nor assistive
// technology reaches it.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import Glintpane.Ui

Repeater {
    id: host

    property bool mirrored: false
    // The position of the highest page that has come fully into view, or -1: the root
    // page and every route below it are covered.
    property int coveringPage: -1
    // Where the focus goes back to once the top route has gone.
    property Item restoreFocusTo: null
    // Where it goes when that control has gone with its route: the root page.
    property Item rootItem: null

    function updateCovering(leaving) {
        for (let i = count - 1; i >= 0; --i) {
            const route = itemAt(i);
            if (route && route !== leaving && route.item && route.route.kind === NavigatorRoute.Page && route.item.shownWhole) {
                coveringPage = i;
                return;
            }
        }
        coveringPage = -1;
    }
    // `settled`: the route has come in; the focus its frame alone still holds goes
    // on to its first control then (before, that control may not be in the chain).
    function giveFocus(popup, settled) {
        // The route may have closed before its turn came.
        if (!popup || !popup.contentItem)
            return;
        // A route opened over it meanwhile has the keyboard.
        const top = count > 0 ? itemAt(count - 1) : null;
        if (settled && (!top || top.item !== popup))
            return;
        const own = popup.contentItem.parent;
        const focused = popup.contentItem.Window.activeFocusItem;
        for (let item = focused; item; item = item.parent) {
            // A control of the route that asked for the focus keeps it; once the
            // route has come in, its frame itself no longer does.
            if (item === popup.contentItem) {
                if (!settled || focused !== popup.contentItem)
                    return;
                break;
            }
            if (item === own)
                break;
            // A menu or list opened meanwhile keeps it too; a route below gives it up.
            if (item.parent === T.Overlay.overlay) {
                let below = false;
                for (let i = 0; i < count && !below; ++i) {
                    const route = itemAt(i);
                    below = route && route.item && route.item !== popup && route.item.contentItem.parent === item;
                }
                if (!below)
                    return;
                break;
            }
        }
        const first = popup.contentItem.nextItemInFocusChain(true);
        if (first && first !== popup.contentItem)
            first.forceActiveFocus(Qt.TabFocusReason);
        else
            popup.contentItem.forceActiveFocus();
    }
    function restoreFocus() {
        const target = restoreFocusTo;
        restoreFocusTo = null;
        const top = count > 0 ? itemAt(count - 1) : null;
        let inTop = !top;
        for (let item = target; item && !inTop; item = item.parent) {
            if (top && top.item && item === top.item.contentItem)
                inTop = true;
        }
        if (target && target.visible && inTop)
            target.forceActiveFocus(Qt.TabFocusReason);
        else if (top && top.item)
            giveFocus(top.item);
        else if (rootItem)
            rootItem.forceActiveFocus();
    }

    // Closes the top route (Escape): a page whose view leaves with an animation of its
    // own (closeRoute) closes itself once it has run.
    function closeTop() {
        const top = count > 0 ? itemAt(count - 1) : null;
        const view = top && top.item ? top.item.view : null;
        if (view && typeof view.closeRoute === "function")
            view.closeRoute();
        else
            Navigator.maybePop();
    }

    // Whether the focus lies on the top route itself rather than in a menu, list or
    // drawer that was opened over it. `routes` is the count of routes it was asked at.
    function holdsFocus(focused, routes) {
        const top = routes > 0 ? itemAt(routes - 1) : null;
        if (!top || !top.item)
            return false;
        for (let item = focused; item; item = item.parent) {
            // The route's popup or anything on it.
            if (item === top.item.contentItem || item === top.item.contentItem.parent)
                return true;
            if (item === T.Overlay.overlay)
                return false;
        }
        return true;
    }

    onItemRemoved: (index, item) => {
        restoreFocusTo = item.opener;
        updateCovering(item);
        Qt.callLater(restoreFocus);
    }

    model: Navigator
    delegate: Loader {
        id: routeLoader
        required property NavigatorRoute route
        required property int index
        // The control that had the focus when this route opened.
        property Item opener: null
        // Covered by a page above: out of sight, of the focus chain and of the tree.
        readonly property bool covered: host.coveringPage > index
        sourceComponent: route.kind === NavigatorRoute.Page ? pageRoute
                       : route.kind === NavigatorRoute.Dialog ? dialogRoute : sheetRoute
        onLoaded: item.contentItem.visible = Qt.binding(() => !routeLoader.covered)

        Component {
            id: pageRoute
            Popup {
                id: page
                readonly property Item view: contentItem ? contentItem.item : null
                // A view that draws its own coming and going (the image viewer's
                // flight) gets a bare frame: no background and no fade of its own, and
                // what lies below stays in sight until the view says it covers it.
                readonly property bool ownTransition: view !== null && view.ownTransition === true
                property bool entered: false
                // Whole once its fade has ended; it then hides what it covers.
                readonly property bool shownWhole: entered && (!ownTransition || view.coversBelow === true)
                parent: T.Overlay.overlay
                focus: true
                onAboutToShow: {
                    routeLoader.opener = host.Window.activeFocusItem;
                    Qt.callLater(host.giveFocus, page);
                }
                // Its controls may come into the focus chain only with its fade. A view
                // that draws its own coming places its own focus.
                onOpened: {
                    entered = true;
                    if (!ownTransition)
                        Qt.callLater(host.giveFocus, page, true);
                }
                onShownWholeChanged: host.updateCovering()
                width: parent ? parent.width : 0
                height: parent ? parent.height : 0
                modal: true
                T.Overlay.modal: Scrim {}
                dim: false
                padding: 0
                closePolicy: Popup.NoAutoClose
                visible: true
                background: Rectangle { color: page.ownTransition ? "transparent" : Theme.colors.surface }
                enter: Transition { NumberAnimation { property: "opacity"; from: page.ownTransition ? 1 : 0; to: 1; duration: page.ownTransition ? 0 : 300 } }
                contentItem: RouteContent {
                    route: routeLoader.route
                    LayoutMirroring.enabled: host.mirrored
                    LayoutMirroring.childrenInherit: true
                }
            }
        }
        Component {
            id: dialogRoute
            Popup {
                id: dialog
                readonly property bool shownWhole: false
                parent: T.Overlay.overlay
                focus: true
                onAboutToShow: {
                    routeLoader.opener = host.Window.activeFocusItem;
                    Qt.callLater(host.giveFocus, dialog);
                }
                anchors.centerIn: parent
                modal: true
                T.Overlay.modal: Scrim {}
                padding: 24
                closePolicy: Popup.CloseOnPressOutside
                visible: true
                onClosed: Navigator.dismiss(routeLoader.route)
                background: Rectangle {
                    radius: 28
                    color: Theme.colors.surfaceContainerHigh
                }
                contentItem: RouteContent {
                    route: routeLoader.route
                    availableWidth: dialog.parent ? dialog.parent.width : 0
                    availableHeight: dialog.parent ? dialog.parent.height : 0
                    LayoutMirroring.enabled: host.mirrored
                    LayoutMirroring.childrenInherit: true
                }
            }
        }
        Component {
            id: sheetRoute
            Popup {
                id: sheet
                readonly property bool shownWhole: false
                parent: T.Overlay.overlay
                focus: true
                onAboutToShow: {
                    routeLoader.opener = host.Window.activeFocusItem;
                    Qt.callLater(host.giveFocus, sheet);
                }
                width: parent ? parent.width : 0
                height: parent ? Math.min(parent.height, implicitHeight) : 0
                y: parent ? parent.height - height : 0
                modal: true
                T.Overlay.modal: Scrim {}
                padding: 0
                closePolicy: Popup.CloseOnPressOutside
                visible: true
                onClosed: Navigator.dismiss(routeLoader.route)
                // A snack bar stands above the sheet, never over its buttons.
                onOpened: SnackBars.clearance = Qt.binding(() => sheet.height)
                onAboutToHide: SnackBars.clearance = 0
                Component.onDestruction: if (opened) SnackBars.clearance = 0
                background: Item {}
                enter: Transition { NumberAnimation { property: "y"; from: sheet.parent ? sheet.parent.height : 0; duration: 250; easing.type: Easing.OutCubic } }
                contentItem: Flickable {
                    id: focusScroller
                    readonly property FocusInView focusInView: FocusInView { flickable: focusScroller }
                    implicitHeight: content.implicitHeight
                    contentHeight: content.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    RouteContent {
                        id: content
                        width: parent.width
                        route: routeLoader.route
                        LayoutMirroring.enabled: host.mirrored
                        LayoutMirroring.childrenInherit: true
                    }
                }
            }
        }
    }
}
