// The welcome pages: the application in three steps on a paged carousel, the
// language chooser first of all, and "Get started" on the last step (or the close
// button on any step) to finish. At start it lies over the home shell; from the
// settings it is pushed (`pushed`) and finishing closes it.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Shapes
import Glintpane.Ui

Rectangle {
    id: welcome
    objectName: "welcomePage"

    property bool pushed: false
    property bool finishing: false
    readonly property var texts: Texts.welcome
    readonly property var steps: [
        {icon: "icons/capture_outline.svg", title: texts.steps.captureStep.welcomeCaptureTitle,
         body: texts.steps.captureStep.welcomeCaptureBody},
        {icon: "icons/devices_outline.svg", title: texts.steps.pairingStep.pairTrustedDevices,
         body: texts.steps.pairingStep.welcomePairBody},
        {icon: "icons/gallery_outline.svg", title: texts.steps.galleryStep.welcomeGalleryTitle,
         body: texts.steps.galleryStep.welcomeGalleryBody}
    ]
    property int page: 0
    // A step's move is under way; further steps wait for its end.
    readonly property bool animating: stepTimer.running
    readonly property bool lastStep: page === steps.length - 1
    // The centred content column: at most 500 wide.
    readonly property real columnWidth: Math.min(500, width)

    signal finished()

    // One of the two labels of the bottom button.
    component StepLabel: Label {
        required property FilledButton button
        anchors.fill: parent
        textFormat: Text.PlainText
        visible: button.enabled && opacity > 0
        font: button.font
        color: button.foregroundColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }

    color: Theme.colors.surface
    Component.onCompleted: WelcomePageModel.loadLanguageNames()

    function finish() {
        if (finishing)
            return;
        finishing = true;
        if (pushed)
            Navigator.pop(true);
        else
            finished();
    }
    function goToStep(target) {
        if (animating || target < 0 || target >= steps.length || target === page)
            return;
        const before = carousel.slot;
        page = target;
        carousel.offset += (carousel.slot - before) * carousel.cardWidth;
        slide.restart();
        stepTimer.restart();
    }

    GradientBackdrop {
        anchors.fill: parent
    }
    Timer {
        id: stepTimer
        interval: 700
    }
    // Nothing under the welcome pages can be reached while they are shown.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onWheel: wheel => {
            const delta = Math.abs(wheel.angleDelta.y) >= Math.abs(wheel.angleDelta.x) ? wheel.angleDelta.y
                                                                                        : wheel.angleDelta.x;
            if (delta !== 0)
                welcome.goToStep(welcome.page + (delta < 0 ? 1 : -1));
        }
    }

    RowLayout {
        id: topBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        spacing: 8
        ComboBox {
            id: chooser
            objectName: "welcomeLanguage"
            Layout.maximumWidth: Math.max(160, topBar.width - 64)
            Layout.preferredWidth: 260
            model: WelcomePageModel.languages
            currentIndex: WelcomePageModel.currentLanguage
            textRole: "name"
            valueRole: "code"
            // Not over the open list's first entry.
            ToolTip.visible: hovered && !popup.visible
            ToolTip.text: Texts.settings.language
            // Says the chosen language too: a screen reader finds no value of its own in
            // the box.
            Accessible.name: Texts.settings.language + ": " + chooser.currentText
            onActivated: index => WelcomePageModel.chooseLanguage(index)
            function focusHighlighted() {
                const row = popup.opened ? popup.contentItem.itemAtIndex(highlightedIndex) : null;
                if (row)
                    row.forceActiveFocus();
            }
            onHighlightedIndexChanged: focusHighlighted()
            Connections {
                target: chooser.popup
                function onOpened() { chooser.focusHighlighted() }
            }
            // The list's rows belong to the box's own delegate model, which deletes them
            // when the box goes while they are still laid in the list. Each row then
            // reports its hiding from inside its own destructor, and once a screen reader
            // has read the list, Qt 6.4 asks the half-destroyed row for its role and
            // crashes (at "Get started" and at quit). Handed back while the box is whole
            // (this page's destruction begins before its children are deleted), the
            // list takes the rows out of itself first, so they are deleted unparented
            // and report nothing.
            Component.onDestruction: popup.contentItem.model = null
            contentItem: LanguageBadgeRow {
                objectName: "welcomeLanguageShown"
                leftPadding: 12
                code: chooser.currentValue ?? ""
                name: chooser.currentText
            }
            delegate: ItemDelegate {
                id: option
                required property string code
                required property string name
                required property int index
                width: chooser.popup.width
                text: name
                contentItem: LanguageBadgeRow {
                    code: option.code
                    name: option.name
                }
                highlighted: chooser.highlightedIndex === index
                // While the list is open the row the arrows are on holds the keyboard,
                // so that a screen reader says it; the box still takes the keys.
                Keys.forwardTo: [chooser]
                Accessible.name: name
            }
        }
        Item { Layout.fillWidth: true }
        ToolButton {
            objectName: "welcomeClose"
            enabled: !welcome.finishing
            icon.source: "icons/close.svg"
            icon.color: Theme.colors.onSurface
            implicitWidth: 48
            implicitHeight: 48
            ToolTip.visible: hovered
            ToolTip.text: Texts.common.close
            Accessible.name: Texts.common.close
            onClicked: welcome.finish()
        }
    }

    Flickable {
        id: focusScroller
        readonly property FocusInView focusInView: FocusInView { flickable: focusScroller }
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: topBar.bottom
        anchors.bottom: bottomBar.top
        contentHeight: Math.max(height, content.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ColumnLayout {
            id: content
            width: parent.width
            height: Math.max(implicitHeight, parent.height)
            spacing: 0
            Item { Layout.fillHeight: true }
            Label {
                textFormat: Text.PlainText
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: welcome.columnWidth - 48
                Layout.bottomMargin: 8
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: welcome.texts.appSubtitle
                color: Theme.colors.onSurface
                font.pixelSize: 32
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
            }
            Label {
                textFormat: Text.PlainText
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: welcome.columnWidth - 48
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: welcome.texts.tagline
                color: Theme.colors.onSurfaceVariant
                font.pixelSize: 16
                lineHeight: 1.45
            }
            Item { Layout.fillHeight: true }
            Item {
                id: carousel
                objectName: "welcomeSteps"
                readonly property real cardWidth: welcome.columnWidth * 0.88
                readonly property bool mirrored: LayoutMirroring.enabled
                // A mirrored row lays the steps out from the right.
                readonly property int slot: mirrored ? welcome.steps.length - 1 - welcome.page : welcome.page
                // Left over from the previous step while a step's move runs down to 0.
                property real offset: 0
                // As tall as the tallest card for the current texts and width.
                property real tallest: 0
                function measure() {
                    let most = 0;
                    for (let i = 0; i < stepCards.count; ++i) {
                        const card = stepCards.itemAt(i);
                        if (card)
                            most = Math.max(most, card.needed);
                    }
                    tallest = Math.ceil(most);
                }
                NumberAnimation {
                    id: slide
                    target: carousel
                    property: "offset"
                    to: 0
                    duration: 700
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: [0.4, 0.0, 0.2, 1.0, 1, 1]
                }
                Layout.fillWidth: true
                Layout.preferredHeight: tallest
                clip: true
                Row {
                    id: cards
                    height: parent.height
                    x: (carousel.width - carousel.cardWidth) / 2 - carousel.slot * carousel.cardWidth + carousel.offset
                       + dragger.activeTranslation.x
                    Repeater {
                        id: stepCards
                        model: welcome.steps
                        onItemAdded: carousel.measure()
                        onItemRemoved: carousel.measure()
                        delegate: Item {
                    required property var modelData
                    // Outer margins 12 and 36, inner padding 24 and 20, the badge and the
                    // gaps around the two texts.
                    readonly property real needed: 48 + 44 + 56 + 16 + stepTitle.implicitHeight + 12
                                                   + stepBody.implicitHeight
                    onNeededChanged: carousel.measure()
                    objectName: "welcomeStepCard"
                    width: carousel.cardWidth
                    height: carousel.height
                    Rectangle {
                        id: stepFace
                        anchors.fill: parent
                        anchors.leftMargin: 6
                        anchors.rightMargin: 6
                        anchors.topMargin: 12
                        anchors.bottomMargin: 36
                        radius: 28
                        color: Theme.colors.elevatedSurface
                        border.width: 1
                        border.color: Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g, Theme.colors.primary.b, 0.25)
                        ColumnLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 24
                            anchors.rightMargin: 24
                            anchors.topMargin: 24
                            anchors.bottomMargin: 20
                            spacing: 0
                            Rectangle {
                                Layout.preferredWidth: 56
                                Layout.preferredHeight: 56
                                radius: 20
                                color: Theme.colors.primaryContainer
                                TintedIcon {
                                    anchors.centerIn: parent
                                    size: 28
                                    source: modelData.icon
                                    tint: Theme.colors.onPrimaryContainer
                                }
                            }
                            Item { Layout.fillHeight: true }
                            Label {
                                id: stepTitle
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                Layout.topMargin: 16
                                horizontalAlignment: Text.AlignLeft
                                wrapMode: Text.Wrap
                                text: modelData.title
                                color: Theme.colors.onSurface
                                font.pixelSize: 22
                                font.weight: Font.Bold
                            }
                            Label {
                                id: stepBody
                                objectName: "welcomeStepBody"
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                Layout.topMargin: 12
                                horizontalAlignment: Text.AlignLeft
                                wrapMode: Text.Wrap
                                text: modelData.body
                                color: Theme.colors.onSurfaceVariant
                                font.pixelSize: 16
                                lineHeight: 1.45
                            }
                        }
                    }
                    ElevationShadow {
                        z: -1
                        anchors.fill: stepFace
                        radius: stepFace.radius
                        offsetY: 12
                        blur: 24
                        color: Qt.rgba(Theme.colors.shadow.r, Theme.colors.shadow.g, Theme.colors.shadow.b,
                                       Theme.dark ? 0.2 : 0.1)
                    }
                }
                    }
                }
                DragHandler {
                    id: dragger
                    target: null
                    xAxis.enabled: true
                    yAxis.enabled: false
                    readonly property point activeTranslation: active ? translation : Qt.point(0, 0)
                    onActiveChanged: if (!active) {
                        const moved = translation.x;
                        if (Math.abs(moved) > carousel.cardWidth / 4)
                            welcome.goToStep(welcome.page + ((moved < 0) !== carousel.mirrored ? 1 : -1));
                    }
                }
            }
            Row {
                Layout.alignment: Qt.AlignHCenter
                Repeater {
                    model: welcome.steps.length
                    delegate: Rectangle {
                        id: dot
                        required property int index
                        readonly property bool current: index === welcome.page
                        readonly property color idle: Qt.rgba(Theme.colors.onSurfaceVariant.r,
                                                              Theme.colors.onSurfaceVariant.g,
                                                              Theme.colors.onSurfaceVariant.b, 0.28)
                        // 0 idle, 1 current; run by the dot's own animation, which ends
                        // with the dot.
                        property real emphasis: 0
                        objectName: "welcomeDot_" + index
                        width: 8 + 16 * emphasis
                        height: 8
                        radius: 4
                        color: Qt.rgba(idle.r + (Theme.colors.primary.r - idle.r) * emphasis,
                                       idle.g + (Theme.colors.primary.g - idle.g) * emphasis,
                                       idle.b + (Theme.colors.primary.b - idle.b) * emphasis,
                                       idle.a + (Theme.colors.primary.a - idle.a) * emphasis)
                        Component.onCompleted: emphasis = current ? 1 : 0
                        onCurrentChanged: {
                            emphasisMove.to = current ? 1 : 0;
                            emphasisMove.restart();
                        }
                        NumberAnimation {
                            id: emphasisMove
                            target: dot
                            property: "emphasis"
                            duration: 250
                        }
                    }
                }
                spacing: 8
            }
            Item { Layout.fillHeight: true }
        }
    }

    Item {
        id: bottomBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 8 + 56 + 16
        FilledButton {
            id: stepButton
            // 0 shows "Next", 1 "Get started": the labels cross-fade by the button's own
            // animation, which ends with the button.
            property real lastShown: 0
            readonly property bool last: welcome.lastStep
            Component.onCompleted: lastShown = last ? 1 : 0
            onLastChanged: {
                labelFade.to = last ? 1 : 0;
                labelFade.restart();
            }
            NumberAnimation {
                id: labelFade
                target: stepButton
                property: "lastShown"
                duration: 250
            }
            objectName: welcome.lastStep ? "getStarted" : "welcomeNext"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            width: welcome.columnWidth - 32
            height: 56
            enabled: !welcome.finishing
            backgroundColor: Theme.dark ? Theme.colors.primaryContainer : Theme.colors.primary
            foregroundColor: Theme.dark ? Theme.colors.onPrimaryContainer : Theme.colors.onPrimary
            font.pixelSize: 22
            text: welcome.lastStep ? welcome.texts.getStarted : welcome.texts.next
            contentItem: Item {
                implicitHeight: lineProbe.implicitHeight
                StepLabel {
                    objectName: "nextLabel"
                    button: stepButton
                    text: welcome.texts.next
                    opacity: 1 - stepButton.lastShown
                }
                StepLabel {
                    objectName: "getStartedLabel"
                    button: stepButton
                    text: welcome.texts.getStarted
                    opacity: stepButton.lastShown
                }
                Label {
                    // Measures one line of the label.
                    id: lineProbe
                    visible: false
                    textFormat: Text.PlainText
                    text: "Ag"
                    font: stepButton.font
                }
                // While finishing: a turning ring in place of the label.
                Shape {
                    objectName: "welcomeBusy"
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    visible: welcome.finishing
                    ShapePath {
                        strokeWidth: 3
                        strokeColor: Theme.colors.primary
                        fillColor: "transparent"
                        capStyle: ShapePath.RoundCap
                        PathAngleArc {
                            centerX: 12
                            centerY: 12
                            radiusX: 10.5
                            radiusY: 10.5
                            startAngle: -90
                            sweepAngle: 270
                        }
                    }
                    RotationAnimator on rotation {
                        running: welcome.finishing
                        from: 0
                        to: 360
                        duration: 1000
                        loops: Animation.Infinite
                    }
                }
            }
            onClicked: welcome.lastStep ? welcome.finish() : welcome.goToStep(welcome.page + 1)
        }
    }
}
