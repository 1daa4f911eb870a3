// The image viewer over the whole window: one page per image, paged by swiping, the
// arrows or the arrow keys; each image zooms and pans (buttons, wheel, pinch, double
// tap); a vertical swipe, the close button, Escape or Backspace closes it. The bars
// act on the current image: move to the Trash, edit, restore or delete it; the menu
// copies it, saves a copy elsewhere or shows its file information. The image flies in
// from the thumbnail that opened it and back to it on closing, while the backdrop
// fades; after a trash, restore or delete the pages slide to the next image.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

Item {
    id: page

    property ImageViewerModel model
    // Whether the page in view is zoomed in; each page keeps its own zoom, so paging
    // away from a zoomed one lets the next one swipe again.
    readonly property bool zoomed: pager.currentItem !== null && pager.currentItem.zoomed
    readonly property real sideMargin: Math.min(width, height) < 400 ? 16 : Math.min(width, height) < 700 ? 32 : 48

    // The route leaves the coming and going to the viewer: the page below stays in
    // sight while the backdrop fades in or out.
    readonly property bool ownTransition: true
    readonly property bool coversBelow: backdrop.opacity >= 1 && !leaving
    property bool leaving: false
    // Closed once both the fade and the flight back have ended.
    property bool faded: false
    property bool gone: false

    focus: true
    Component.onCompleted: {
        forceActiveFocus();
        // Once laid out and placed on its page.
        Qt.callLater(page.arrive);
    }

    function close() {
        closeRoute();
    }

    // The rectangle of an item in the page's coordinates.
    function rectOf(item, rect) {
        const at = item.mapToItem(page, rect.x, rect.y);
        const end = item.mapToItem(page, rect.x + rect.width, rect.y + rect.height);
        return Qt.rect(at.x, at.y, end.x - at.x, end.y - at.y);
    }
    // Where a page shows an image of this size unzoomed: fitted within the margins.
    function fittedRect(imageWidth, imageHeight) {
        const w = Math.max(1, width - 2 * sideMargin), h = Math.max(1, height - 144);
        const scale = Math.min(w / Math.max(1, imageWidth), h / Math.max(1, imageHeight));
        const fw = imageWidth * scale, fh = imageHeight * scale;
        return Qt.rect(sideMargin + (w - fw) / 2, 72 + (h - fh) / 2, fw, fh);
    }
    function heroOf() {
        const hero = page.model ? HeroTags.item(page.model.currentHeroTag) : null;
        return hero && hero.status === Image.Ready && hero.width > 0 ? hero : null;
    }

    function arrive() {
        const hero = heroOf();
        if (hero && width > 0)
            flight.fly(hero.source, hero.sourceSize, rectOf(hero, Qt.rect(0, 0, hero.width, hero.height)),
                       fittedRect(hero.implicitWidth, hero.implicitHeight), hero.tile, false);
        fadeIn.start();
    }

    // Closes the viewer, flying the image back to its thumbnail when that is in the
    // window; Escape comes here too.
    function closeRoute() {
        if (leaving)
            return;
        leaving = true;
        fadeIn.stop();
        const hero = heroOf();
        const shown = pager.currentItem;
        if (hero && shown && shown.ready) {
            flight.fly(shown.shownSource, shown.shownSourceSize, rectOf(shown.picture, shown.paintedRect()),
                       rectOf(hero, Qt.rect(0, 0, hero.width, hero.height)), hero.tile, true);
            // The page below lays itself out again once in sight: followed on the way.
            flight.destination = hero;
        }
        fadeOut.start();
    }
    function finishLeaving() {
        if (gone || !faded || flight.flying)
            return;
        gone = true;
        Navigator.pop();
    }

    NumberAnimation {
        id: fadeIn
        target: backdrop
        property: "opacity"
        to: 1
        duration: 300
    }
    NumberAnimation {
        id: fadeOut
        target: backdrop
        property: "opacity"
        to: 0
        duration: 300
        onFinished: {
            page.faded = true;
            page.finishLeaving();
        }
    }

    Keys.onPressed: event => {
        const ctrl = (event.modifiers & Qt.ControlModifier) !== 0;
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Backspace || event.key === Qt.Key_Back) {
            page.close();
        } else if (event.key === Qt.Key_Right || event.key === Qt.Key_Left) {
            // The key towards an arrow on screen acts as that arrow: right to left the
            // next image is on the left.
            const onward = (event.key === Qt.Key_Right) !== page.LayoutMirroring.enabled;
            if (onward)
                pager.incrementCurrentIndex();
            else
                pager.decrementCurrentIndex();
        } else if (event.key === Qt.Key_Delete) {
            page.model.deleteKey();
        } else if (ctrl && event.key === Qt.Key_C) {
            page.model.copy();
        } else if (ctrl && event.key === Qt.Key_S) {
            saveDialog.ask();
        } else if (ctrl && event.key === Qt.Key_I) {
            page.model.showFileInfo();
        } else {
            return;
        }
        event.accepted = true;
    }

    // The backdrop: the page below dimmed out of sight.
    Rectangle {
        id: backdrop
        objectName: "viewerBackdrop"
        anchors.fill: parent
        color: Theme.colors.surface
        opacity: 0
        Rectangle {
            anchors.fill: parent
            color: Theme.colors.overlayBackdrop
        }
    }

    HoverHandler {
        id: hover
    }

    ListView {
        id: pager
        objectName: "viewerPager"
        anchors.fill: parent
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        highlightMoveDuration: 500
        boundsBehavior: Flickable.StopAtBounds
        interactive: !page.zoomed
        // The neighbours of the shown image are decoded ahead, ready when paged to.
        cacheBuffer: width
        clip: true
        model: page.model
        // The list and the model each keep the index and follow the other; no binding
        // between them, which a right-to-left layout would turn into a loop.
        property bool placed: false
        function place() {
            if (!page.model || width <= 0)
                return;
            const index = page.model.currentIndex;
            placed = false;
            const duration = highlightMoveDuration;
            highlightMoveDuration = 0;
            currentIndex = index;
            positionViewAtIndex(index, ListView.Beginning);
            highlightMoveDuration = duration;
            placed = true;
        }
        // Once the pages have taken the new width.
        Component.onCompleted: Qt.callLater(place)
        onWidthChanged: Qt.callLater(place)
        onCountChanged: if (!placed) Qt.callLater(place)
        onCurrentIndexChanged: if (placed && page.model) page.model.currentIndex = currentIndex
        Connections {
            target: page.model
            function onCurrentIndexChanged() {
                if (pager.currentIndex !== page.model.currentIndex)
                    pager.currentIndex = page.model.currentIndex;
            }
        }
        // Right to left the list keeps its left-to-right layout and is drawn mirrored,
        // each page mirrored back: the first image on the right, swiped from the left,
        // where a mirrored list itself would scroll to another page than its current one.
        readonly property bool mirrored: page.LayoutMirroring.enabled
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        transform: [
            Scale {
                origin.x: pager.width / 2
                xScale: pager.mirrored ? -1 : 1
            },
            Translate {
                id: swipe
                y: 0
            }
        ]
        delegate: ZoomableImage {
            required property url imageSource
            required property int index
            transform: Scale {
                origin.x: width / 2
                xScale: pager.mirrored ? -1 : 1
            }
            // Never 0 wide, not even before the page is laid out: the list would take
            // every item as in view and make them all at once.
            width: Math.max(1, pager.width)
            height: pager.height
            source: imageSource
            sideMargin: page.sideMargin
            // The flight stands in for the shown image.
            heroHidden: ListView.isCurrentItem && (flight.flying || flight.visible)
        }

        // The slide that the model asks for after a trash, restore or delete: one page
        // in 500 ms at an even pace, then the model goes on.
        function slideTo(index) {
            const target = itemAtIndex(index);
            slide.stop();
            slide.toIndex = index;
            if (!target || index === currentIndex || width <= 0) {
                endSlide();
                return;
            }
            slide.from = contentX;
            slide.to = target.x;
            slide.start();
        }
        function endSlide() {
            placed = false;
            const duration = highlightMoveDuration;
            highlightMoveDuration = 0;
            currentIndex = slide.toIndex;
            positionViewAtIndex(slide.toIndex, ListView.Beginning);
            highlightMoveDuration = duration;
            placed = true;
            if (page.model) {
                page.model.currentIndex = slide.toIndex;
                page.model.finishSlide();
            }
        }
        NumberAnimation {
            id: slide
            objectName: "viewerSlide"
            property int toIndex: -1
            target: pager
            property: "contentX"
            duration: 500
            easing.type: Easing.Linear
            onFinished: pager.endSlide()
        }
        Connections {
            target: page.model
            function onSlideRequested(index) {
                pager.slideTo(index);
            }
        }
    }

    // A vertical swipe beyond a tenth of the height closes the viewer.
    DragHandler {
        id: closeSwipe
        target: null
        enabled: !page.zoomed
        xAxis.enabled: false
        onTranslationChanged: swipe.y = active ? translation.y : 0
        onActiveChanged: {
            if (!active) {
                if (Math.abs(swipe.y) > page.height * 0.1)
                    page.close();
                swipe.y = 0;
            }
        }
    }

    // The bars fade with the backdrop.
    Item {
        id: chrome
        anchors.fill: parent
        opacity: backdrop.opacity

        // Top bar: close, title and time, menu.
        RowLayout {
            id: topBar
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 56
            spacing: 4
            OverlayIconButton {
                objectName: "viewerClose"
                Layout.leftMargin: 8
                tip: Texts.common.close
                icon.source: "icons/close.svg"
                onClicked: page.close()
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Label {
                    textFormat: Text.PlainText
                    objectName: "viewerTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: page.model ? page.model.title : ""
                    color: Theme.colors.onOverlay
                    font.pixelSize: Theme.type.imageTitle
                    elide: Text.ElideRight
                    style: Text.Outline
                    styleColor: Qt.rgba(Theme.colors.shadow.r, Theme.colors.shadow.g, Theme.colors.shadow.b, 0.4)
                }
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: page.model ? page.model.timeText : ""
                    color: Theme.colors.onOverlayVariant
                    font.pixelSize: Theme.type.bodySmall
                }
            }
            OverlayIconButton {
                objectName: "viewerMenu"
                Layout.rightMargin: 8
                tip: Texts.common.menu
                icon.source: "icons/more_vert.svg"
                onClicked: viewerMenu.open()
                Menu {
                    id: viewerMenu
                    y: parent.height + 4
                    MenuItem {
                        objectName: "viewerCopy"
                        visible: page.model && !page.model.currentTrashed
                        height: visible ? 48 : 0
                        text: Texts.gallery.galleryCopy
                        icon.source: "icons/copy.svg"
                        onTriggered: page.model.copy()
                    }
                    MenuItem {
                        objectName: "viewerSaveAs"
                        visible: page.model && !page.model.currentTrashed
                        height: visible ? 48 : 0
                        text: Texts.gallery.saveAs
                        icon.source: "icons/save.svg"
                        onTriggered: saveDialog.ask()
                    }
                    MenuItem {
                        objectName: "viewerFileInfo"
                        height: 48
                        text: Texts.gallery.galleryFileInfo
                        icon.source: "icons/info_outline.svg"
                        onTriggered: page.model.showFileInfo()
                    }
                }
            }
        }

        // Paging arrows while the pointer is over the viewer.
        OverlayIconButton {
            objectName: "viewerPrevious"
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            tip: Texts.gallery.viewer.previous
            // Pointing outwards on either side.
            icon.source: page.LayoutMirroring.enabled ? "icons/chevron_right.svg" : "icons/chevron_left.svg"
            enabled: pager.currentIndex > 0
            opacity: hover.hovered && enabled ? 1 : 0
            visible: opacity > 0
            Behavior on opacity {
                NumberAnimation {
                    duration: 500
                }
            }
            onClicked: pager.decrementCurrentIndex()
        }
        OverlayIconButton {
            objectName: "viewerNext"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            tip: Texts.gallery.viewer.next
            icon.source: page.LayoutMirroring.enabled ? "icons/chevron_left.svg" : "icons/chevron_right.svg"
            enabled: page.model && pager.currentIndex < page.model.count - 1
            opacity: hover.hovered && enabled ? 1 : 0
            visible: opacity > 0
            Behavior on opacity {
                NumberAnimation {
                    duration: 500
                }
            }
            onClicked: pager.incrementCurrentIndex()
        }
        BusyIndicator {
            objectName: "viewerBusy"
            anchors.centerIn: parent
            // White over the image, like the bars.
            Material.accent: Theme.colors.onOverlay
            running: page.model && page.model.currentBusy
            visible: running
        }

        // Bottom: the actions of an image in the Gallery, or of one in the Trash.
        Row {
            objectName: "viewerActions"
            visible: page.model && !page.model.currentTrashed
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            spacing: 16
            OverlayIconButton {
                objectName: "viewerEdit"
                tip: Texts.gallery.edit
                icon.source: "icons/edit.svg"
                onClicked: page.model.edit()
            }
            OverlayIconButton {
                objectName: "viewerTrash"
                tip: Texts.gallery.moveToTrash
                icon.source: "icons/trash.svg"
                onClicked: page.model.trashCurrent()
            }
        }
        Column {
            visible: page.model && page.model.currentTrashed
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            spacing: 16
            Label {
                textFormat: Text.PlainText
                objectName: "viewerDaysLeft"
                anchors.horizontalCenter: parent.horizontalCenter
                text: page.model ? page.model.daysLeftText : ""
                color: Theme.colors.onOverlayVariant
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 10
                FilledButton {
                    objectName: "viewerDelete"
                    width: Math.max(150, implicitWidth)
                    height: 50
                    backgroundColor: Theme.colors.overlay
                    foregroundColor: Theme.colors.onOverlay
                    iconSource: "icons/delete_forever.svg"
                    text: Texts.gallery.delete
                    onClicked: page.model.deleteCurrent()
                }
                FilledButton {
                    objectName: "viewerRestore"
                    width: Math.max(150, implicitWidth)
                    height: 50
                    backgroundColor: Theme.colors.overlay
                    foregroundColor: Theme.colors.onOverlay
                    iconSource: "icons/restore.svg"
                    text: Texts.gallery.restore
                    onClicked: page.model.restore()
                }
            }
        }
        // At the end of the bottom row: after the actions in the Tab order as on screen.
        Row {
            objectName: "viewerZoom"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 16
            spacing: 8
            OverlayIconButton {
                objectName: "viewerZoomOut"
                tip: Texts.gallery.viewer.zoomOut
                icon.source: "icons/zoom_out.svg"
                enabled: pager.currentItem && pager.currentItem.zoom > pager.currentItem.minZoom
                onClicked: pager.currentItem.zoomAbout(1 / 1.5, pager.width / 2, pager.height / 2)
            }
            OverlayIconButton {
                objectName: "viewerZoomIn"
                tip: Texts.gallery.viewer.zoomIn
                icon.source: "icons/zoom_in.svg"
                enabled: pager.currentItem && pager.currentItem.zoom < pager.currentItem.maxZoom
                onClicked: pager.currentItem.zoomAbout(1.5, pager.width / 2, pager.height / 2)
            }
        }
    }

    // The image in flight between its thumbnail and its page.
    Item {
        id: flight
        objectName: "viewerHero"
        property rect from
        property rect to
        property real progress: 0
        property bool flying: false
        property bool back: false
        // The thumbnail's tile, hidden while the flight stands in for it.
        property Item origin: null
        // The thumbnail flown back to, whose place is taken again at every step.
        property Item destination: null
        onProgressChanged: {
            if (destination)
                to = page.rectOf(destination, Qt.rect(0, 0, destination.width, destination.height));
        }
        visible: flightAnimation.running || (!back && landing)
        // Landed: kept until the page's own image is there.
        readonly property bool landing: !flying && progress >= 1 && pager.currentItem !== null && pager.currentItem.loading
        x: from.x + (to.x - from.x) * progress
        y: from.y + (to.y - from.y) * progress
        width: from.width + (to.width - from.width) * progress
        height: from.height + (to.height - from.height) * progress
        clip: true

        // Takes off once its picture is there (the thumbnail or the page's image, both
        // decoded already), so that it never flies empty.
        function fly(source, sourceSize, start, end, tile, back) {
            flightAnimation.stop();
            if (origin && origin !== tile)
                origin.heroHidden = false;
            from = start;
            to = end;
            progress = 0;
            flight.back = back;
            origin = tile;
            destination = null;
            flying = true;
            flightImage.sourceSize = sourceSize;
            flightImage.source = source;
            // Settled by then: there at once, or still loading.
            Qt.callLater(flight.takeOff);
        }
        function takeOff() {
            if (!flying || flightAnimation.running || flightImage.status === Image.Loading)
                return;
            if (flightImage.status !== Image.Ready) {
                land();
                return;
            }
            if (origin)
                origin.heroHidden = true;
            flightAnimation.start();
        }
        function land() {
            flying = false;
            progress = 1;
            if (origin)
                origin.heroHidden = false;
            origin = null;
            if (page.leaving)
                page.finishLeaving();
        }

        ElevationShadow {
            anchors.fill: parent
            blur: page.sideMargin
            opacity: 0.541 * backdrop.opacity
        }
        Image {
            id: flightImage
            anchors.fill: parent
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            smooth: true
            onStatusChanged: if (status === Image.Ready || status === Image.Error) flight.takeOff()
        }
        NumberAnimation {
            id: flightAnimation
            target: flight
            property: "progress"
            from: 0
            to: 1
            duration: 300
            easing.type: Easing.Bezier
            easing.bezierCurve: [0.4, 0, 0.2, 1, 1, 1]
            onFinished: flight.land()
        }
    }

    SaveFileDialog {
        id: saveDialog
        objectName: "viewerSaveDialog"
        folder: page.model ? page.model.saveFolder : ""
        suggestedFile: page.model ? page.model.suggestedSaveFile : ""
        onAccepted: page.model.saveAs(selectedFile)
    }
}
