// The navigator's first route: the home shell, with the welcome pages over it until
// they are finished; they then fade out in 500 ms.
import QtQuick
import Glintpane.Ui

Item {
    // The root fills the window: its width is the window width the shell's form
    // follows, as the views have it.
    onWidthChanged: HomeShellModel.setWindowWidth(width)
    Component.onCompleted: HomeShellModel.setWindowWidth(width)

    // The shell is built when the welcome pages are finished, and shows as they fade out:
    // a first start holds only the pages it shows.
    Loader {
        anchors.fill: parent
        active: !RootPageModel.showWelcome
        sourceComponent: HomeShellView {}
    }

    Loader {
        id: welcomeLayer
        objectName: "welcomeLayer"
        anchors.fill: parent
        // Without the welcome pages at start the home shell shows at once, with no fade.
        active: RootPageModel.welcomeAtStart
        // The pages load by address: a start without them never compiles them.
        sourceComponent: Item {
            visible: opacity > 0
            opacity: RootPageModel.showWelcome ? 1 : 0
            // Unloaded once faded out, not whenever hidden: a page over the root page
            // hides it too, and the welcome pages must be there when that page closes.
            onOpacityChanged: if (opacity === 0) Qt.callLater(() => welcomeLayer.active = false)
            Behavior on opacity {
                NumberAnimation {
                    duration: 500
                    easing.type: Easing.Bezier
                    easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
                }
            }
            Loader {
                id: welcomePages
                anchors.fill: parent
                source: "WelcomePage.qml"
            }
            Connections {
                target: welcomePages.item
                function onFinished() {
                    RootPageModel.completeWelcome()
                }
            }
        }
    }
}
