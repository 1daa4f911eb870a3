// The image viewer, as little as its callers need: one page per image, starting at
// the one asked for, paged by swiping or with the arrows; the back arrow closes it.
import QtQuick
import QtQuick.Controls
import Glintpane.Ui

Rectangle {
    id: page

    property ImageViewer model

    color: Theme.colors.shadow

    ListView {
        id: pager
        objectName: "viewerPager"
        anchors.fill: parent
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        highlightMoveDuration: 200
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: page.model
        currentIndex: page.model ? page.model.currentIndex : 0
        onCurrentIndexChanged: if (page.model) page.model.currentIndex = currentIndex
        delegate: Image {
            objectName: "viewerImage"
            required property url imageSource
            width: pager.width
            height: pager.height
            source: imageSource
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            smooth: true
        }
    }

    BackButton {
        objectName: "viewerBack"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 4
        tint: Theme.colors.onOverlay
        background: Rectangle {
            implicitWidth: 40
            implicitHeight: 40
            radius: 20
            color: Qt.rgba(Theme.colors.shadow.r, Theme.colors.shadow.g, Theme.colors.shadow.b, 0.4)
        }
    }
    OverlayIconButton {
        objectName: "viewerPrevious"
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        visible: page.model && page.model.currentIndex > 0
        icon.source: "icons/chevron_left.svg"
        onClicked: page.model.showPrevious()
    }
    OverlayIconButton {
        objectName: "viewerNext"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        visible: page.model && page.model.currentIndex < page.model.count - 1
        icon.source: "icons/chevron_right.svg"
        onClicked: page.model.showNext()
    }
}
