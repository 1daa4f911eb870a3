// The application window: the theme applied to the Material style, the root page
// with the navigator's routes over it, and the snack bar above everything.
import QtQuick
import QtQuick.Controls.Material
import Glintpane.Ui

ApplicationWindow {
    id: window

    title: "Glintpane"
    width: 820
    height: 708
    minimumWidth: 400
    minimumHeight: 500
    visible: true
    color: Theme.colors.surface
    font.family: Theme.fontFamily !== "" ? Theme.fontFamily : Qt.application.font.family

    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.colors.primary
    Material.accent: Theme.colors.primary
    Material.background: Theme.colors.surface
    Material.foreground: Theme.colors.onSurface

    // Escape closes the top dialog, sheet or pushed page; on the bare home shell
    // it does nothing.
    Shortcut {
        sequence: "Escape"
        context: Qt.ApplicationShortcut
        // With nothing to close the key is left to the drawer, and a menu or list
        // opened on the top route closes by itself alone.
        enabled: Navigator.depth > 0 && routes.holdsFocus(window.activeFocusItem, routes.count)
        onActivated: routes.closeTop()
    }

    Shortcut {
        enabled: HomeShellModel.quitShortcut
        sequence: "Ctrl+Q"
        context: Qt.ApplicationShortcut
        onActivated: HomeShellModel.quitApp()
    }

    ActivationKeys {}

    RootView {
        id: rootView
        anchors.fill: parent
        focus: true
        // Under a page the root page is out of sight, of Tab's reach and of the
        // accessibility tree.
        visible: routes.coveringPage < 0
        LayoutMirroring.enabled: Texts.rightToLeft
        LayoutMirroring.childrenInherit: true
    }
    NavigatorHost {
        id: routes
        rootItem: rootView
        mirrored: Texts.rightToLeft
    }
    // Built with the first snack bar.
    LazyLoader {
        when: SnackBars.shown
        source: "SnackBarView.qml"
        onLoaded: item.rightToLeft = Qt.binding(() => Texts.rightToLeft)
    }
}
