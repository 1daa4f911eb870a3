// The navigator's first route: the home shell, always built, with the welcome
// pages over it until they are finished; they then fade out in 500 ms.
import QtQuick
import Glintpane.Ui

Item {
    id: root

    // The root fills the window: its width is the window width the shell's form
    // follows, as the views have it.
    onWidthChanged: HomeShell.setWindowWidth(width)
    Component.onCompleted: HomeShell.setWindowWidth(width)

    HomeShellView {
        anchors.fill: parent
    }

    Loader {
        id: welcomeLayer
        objectName: "welcomeLayer"
        anchors.fill: parent
        // Without the welcome pages at start the home shell shows at once, with no fade.
        active: RootPage.welcomeAtStart
        sourceComponent: WelcomePage {
            visible: opacity > 0
            opacity: RootPage.showWelcome ? 1 : 0
            onFinished: RootPage.completeWelcome()
            onVisibleChanged: if (!visible) Qt.callLater(() => welcomeLayer.active = false)
            Behavior on opacity {
                NumberAnimation {
                    duration: 500
                    easing.type: Easing.Bezier
                    easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
                }
            }
        }
    }
}
