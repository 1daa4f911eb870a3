// About: the application's icon, name, version and description, the platforms it
// runs on, and the links. As the tab it is only its content; pushed on its own it has
// a way back over the backdrop.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

Item {
    id: page

    property bool standalone: false
    property int tab: 4
    property real topInset: 0
    property real bottomInset: 0

    readonly property var texts: Texts.about
    readonly property string website: "https://glintpane.app"

    GradientBackdrop {
        anchors.fill: parent
        visible: page.standalone
    }
    PageAppBar {
        id: appBar
        visible: page.standalone
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
    }

    CenteredListView {
        objectName: "aboutList"
        anchors.fill: parent
        anchors.topMargin: page.standalone ? appBar.height : page.topInset
        maxWidth: 500 + 2 * padding
        padding: page.standalone ? 32 : 16
        bottomInset: page.bottomInset

        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            size: Math.min(256, parent ? parent.width : 256)
        }
        Item { Layout.preferredHeight: 16 }
        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: "Glintpane"
            color: Theme.colors.onSurface
            font.pixelSize: 36
            Accessible.role: Accessible.Heading
        }
        Item { Layout.preferredHeight: 16 }
        Label {
            textFormat: Text.PlainText
            objectName: "versionLabel"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            visible: Qt.application.version !== ""
            text: Texts.text("about.versionLabel", {version: Qt.application.version})
            color: Theme.colors.onSurface
            font.pixelSize: 14
        }
        Item { Layout.preferredHeight: 8 }
        TextButton {
            objectName: "websiteLink"
            Layout.alignment: Qt.AlignHCenter
            text: page.website
            Accessible.role: Accessible.Link
            onClicked: Qt.openUrlExternally(page.website)
        }
        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            Layout.topMargin: 16
            Layout.bottomMargin: 16
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: page.texts.aboutDescription
            color: Theme.colors.onSurfaceVariant
            font.pixelSize: 16
            lineHeight: 1.45
        }
        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            Layout.bottomMargin: 32
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: page.texts.supportedPlatforms
            color: Theme.colors.onSurfaceVariant
            font.pixelSize: 16
            lineHeight: 1.45
        }
        Flow {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: parent ? parent.width : 500
            Layout.preferredWidth: Math.min(implicitWidth, parent ? parent.width : 500)
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            Layout.bottomMargin: 8
            spacing: 0
            TextButton {
                objectName: "licensesLink"
                text: page.texts.licenses
                onClicked: Navigator.show(NavigatorRoute.Page, "qrc:/Glintpane/Ui/LicensesPage.qml")
            }
            TextButton {
                objectName: "termsLink"
                text: page.texts.termsOfUse
                Accessible.role: Accessible.Link
                onClicked: Qt.openUrlExternally(page.website + "/terms")
            }
            TextButton {
                objectName: "privacyLink"
                text: page.texts.privacyPolicy
                Accessible.role: Accessible.Link
                onClicked: Qt.openUrlExternally(page.website + "/privacy")
            }
        }
    }
}
