// The window as a person sees it: every view loads without a QML warning, the
// shell takes its wide or narrow form, welcome, sheets, dialogs and snack bars
// open and close through their buttons. With GLINTPANE_VIEW_SHOTS set to a folder
// the test also saves a picture of each form there.
#include "core/texts/locale_settings.h"
#include "i18n/bundled_language_units.h"
#include "support/main_view_window.h"
#include "ui/app/app_ui.h"

#include <QCoroTask>
#include <QDir>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdlib>
#include <limits>
#include <memory>

using namespace Glintpane;

Q_IMPORT_QML_PLUGIN(Glintpane_UiPlugin)

Q_DECLARE_METATYPE(ThemeMode)
Q_DECLARE_METATYPE(AppLocale)

using Window = MainViewWindow;

class TestMainView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewWarnings::install(); }

    void cleanup()
    {
        QCoro::waitFor(LocaleSettings::instance().setAppLocale(AppLocale::en));
        ViewWarnings::verifyNone();
    }

    void shellTakesItsForm_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<bool>("narrow");
        QTest::newRow("wide light") << 820 << ThemeMode::light << false << false;
        QTest::newRow("wide dark") << 820 << ThemeMode::dark << false << false;
        QTest::newRow("700 is wide") << 700 << ThemeMode::light << false << false;
        QTest::newRow("699 is narrow") << 699 << ThemeMode::light << false << true;
        QTest::newRow("narrow dark") << 480 << ThemeMode::dark << false << true;
        QTest::newRow("wide right-to-left") << 820 << ThemeMode::light << true << false;
        QTest::newRow("narrow right-to-left dark") << 480 << ThemeMode::dark << true << true;
    }
    void shellTakesItsForm()
    {
        QFETCH(int, width);
        QFETCH(ThemeMode, mode);
        QFETCH(bool, rightToLeft);
        QFETCH(bool, narrow);
        Window w(true);
        QVERIFY(w.window);
        w.ui->theme.setThemeMode(mode);
        if (rightToLeft)
            QCoro::waitFor(LocaleSettings::instance().setAppLocale(AppLocale::ar));
        w.window->resize(width, 708);
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        // The platform reports the new width at once; the views follow with the event.
        QTRY_COMPARE(w.window->contentItem()->width(), qreal(width));

        QCOMPARE(w.ui->homeShell.isNarrow(), narrow);
        QTRY_COMPARE(isShown(w.item(QStringLiteral("sideNavigation"))), !narrow);
        QCOMPARE(isShown(w.item(QStringLiteral("appBar"))), narrow);
        QCOMPARE(isShown(w.item(QStringLiteral("bottomNavigation"))), narrow);
        QCOMPARE(w.window->color(), w.ui->theme.scheme().color(ColorRole::surface));
        QVERIFY(!w.item(QStringLiteral("welcomeLayer"))->property("active").toBool());

        // The labels come from the current language's table.
        QCOMPARE(w.ui->texts.value(QStringLiteral("capture"))
                     .value<QObject *>()
                     ->property("captureTab")
                     .toString(),
                 LocaleSettings::instance().currentTranslations().text(QStringLiteral("capture.captureTab")));
        QCOMPARE(w.ui->texts.isRightToLeft(), rightToLeft);
        if (!narrow) {
            // The side panel stands on the leading side.
            QQuickItem *side = w.item(QStringLiteral("sideNavigation"));
            const qreal x = side->mapToScene(QPointF(0, 0)).x();
            QCOMPARE(x, rightToLeft ? width - side->width() : 0.0);
        }
        saveViewShot(w, QTest::currentDataTag());
    }

    void welcomeFinishesOnce()
    {
        Window w(false);
        QVERIFY(w.window);
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        QVERIFY(w.item(QStringLiteral("welcomeLayer"))->property("active").toBool());
        saveViewShot(w, "welcome");
        // The shell is not built under the welcome pages: none of its controls can be
        // reached there.
        QTest::qWait(100);
        QVERIFY(!w.item(QStringLiteral("sideNavigation")));
        QQuickItem *welcome = w.item(QStringLiteral("welcomePage"));
        QCOMPARE(welcome->property("page").toInt(), 0);
        // "Next" during the step's animation does nothing.
        QVERIFY(w.click(QStringLiteral("welcomeNext")));
        QCOMPARE(welcome->property("page").toInt(), 1);
        QVERIFY(w.click(QStringLiteral("welcomeNext")));
        QCOMPARE(welcome->property("page").toInt(), 1);
        QTRY_VERIFY(!welcome->property("animating").toBool());
        QVERIFY(w.click(QStringLiteral("welcomeNext")));
        QCOMPARE(welcome->property("page").toInt(), 2);
        QVERIFY(!w.item(QStringLiteral("welcomeNext")));
        QVERIFY(w.click(QStringLiteral("getStarted")));
        // While finishing the button turns a ring in place of its label.
        QVERIFY(isShown(w.item(QStringLiteral("welcomeBusy"))));
        QVERIFY(!isShown(w.item(QStringLiteral("getStartedLabel"))));
        QTRY_COMPARE(w.store.readBool(RootPageModel::welcomeCompletedKey), std::optional<bool>(true));
        QTRY_VERIFY(!w.item(QStringLiteral("welcomeLayer"))->property("active").toBool());
        QVERIFY(isShown(w.item(QStringLiteral("sideNavigation"))));
        QTRY_VERIFY(isShown(w.item(QStringLiteral("capturePage"))));
    }

    void welcomeCardsHoldTheirTexts_data()
    {
        QTest::addColumn<AppLocale>("language");
        QTest::addColumn<int>("width");
        // 88 % of the content column, itself at most 500 wide.
        QTest::addColumn<qreal>("cardWidth");
        QTest::newRow("English, wide") << AppLocale::en << 820 << 440.0;
        QTest::newRow("German, narrow") << AppLocale::de << 420 << 369.6;
        QTest::newRow("French, narrow") << AppLocale::fr << 420 << 369.6;
        QTest::newRow("German, 400") << AppLocale::de << 400 << 352.0;
        QTest::newRow("French, 400") << AppLocale::fr << 400 << 352.0;
        QTest::newRow("French, wide") << AppLocale::fr << 1100 << 440.0;
    }
    void welcomeCardsHoldTheirTexts()
    {
        QFETCH(AppLocale, language);
        QFETCH(int, width);
        QFETCH(qreal, cardWidth);
        QCoro::waitFor(LocaleSettings::instance().setAppLocale(language));
        Window w(false);
        w.window->resize(width, 900);
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        QTRY_COMPARE(w.window->contentItem()->width(), qreal(width));
        QQuickItem *steps = w.item(QStringLiteral("welcomeSteps"));
        QVERIFY(steps);
        QList<QQuickItem *> pending{steps};
        QList<QQuickItem *> cards;
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            if (item->objectName() == QLatin1String("welcomeStepCard"))
                cards.append(item);
            pending.append(item->childItems());
        }
        QCOMPARE(cards.size(), 3);
        // Every body text ends inside its card, and the tallest card has no room to
        // spare: 20 below its text.
        qreal leastRoom = std::numeric_limits<qreal>::max();
        for (QQuickItem *card : cards) {
            QVERIFY2(qAbs(card->width() - cardWidth) < 0.01, qPrintable(QString::number(card->width())));
            QQuickItem *face = card->childItems().value(0);
            QQuickItem *body = card->findChild<QQuickItem *>(QStringLiteral("welcomeStepBody"));
            QVERIFY(face && body);
            QTRY_VERIFY(body->height() > 0);
            const qreal bodyBottom = body->mapToItem(face, QPointF(0, body->height())).y();
            QVERIFY2(bodyBottom <= face->height() - 19.5,
                     qPrintable(QStringLiteral("%1 > %2").arg(bodyBottom).arg(face->height())));
            leastRoom = std::min(leastRoom, face->height() - bodyBottom);
        }
        QVERIFY2(qAbs(leastRoom - 20) <= 1, qPrintable(QString::number(leastRoom)));
        saveViewShot(w, QStringLiteral("welcome ") + QString::fromLatin1(QTest::currentDataTag()));
    }

    // The step dots and the button's label change over a moment, not at once; the page
    // closed while they run leaves no warning behind.
    void welcomeAnimatesItsSteps()
    {
        Window w(false);
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        QQuickItem *welcome = w.item(QStringLiteral("welcomePage"));
        QQuickItem *first = w.item(QStringLiteral("welcomeDot_0"));
        QQuickItem *second = w.item(QStringLiteral("welcomeDot_1"));
        QTRY_COMPARE(first->width(), 24.0);
        QTRY_COMPARE(second->width(), 8.0);
        QVERIFY(w.click(QStringLiteral("welcomeNext")));
        QVERIFY(second->width() < 24);
        QVERIFY(first->width() > 8);
        QTRY_COMPARE(second->width(), 24.0);
        QTRY_COMPARE(first->width(), 8.0);
        const QColor primary = w.ui->theme.scheme().color(ColorRole::primary);
        const QColor current = second->property("color").value<QColor>();
        QVERIFY(qAbs(current.red() - primary.red()) <= 1 && qAbs(current.green() - primary.green()) <= 1 &&
                qAbs(current.blue() - primary.blue()) <= 1);
        QVERIFY(first->property("color").value<QColor>().alpha() < 255);

        QTRY_VERIFY(!welcome->property("animating").toBool());
        QQuickItem *next = w.item(QStringLiteral("nextLabel"));
        QQuickItem *getStarted = w.item(QStringLiteral("getStartedLabel"));
        QCOMPARE(next->opacity(), 1.0);
        QVERIFY(!isShown(getStarted));
        QVERIFY(w.click(QStringLiteral("welcomeNext")));
        QVERIFY(next->opacity() > 0);
        QVERIFY(getStarted->opacity() < 1);
        QTRY_COMPARE(getStarted->opacity(), 1.0);
        QTRY_VERIFY(!isShown(next));

        // Back by the wheel, then closed while the dots and the label still move.
        QTRY_VERIFY(!welcome->property("animating").toBool());
        QQuickItem *steps = w.item(QStringLiteral("welcomeSteps"));
        const QPoint over = steps->mapToScene(QPointF(steps->width() / 2, steps->height() / 2)).toPoint();
        QWheelEvent wheel(over, w.window->mapToGlobal(over), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w.window, &wheel);
        QCOMPARE(welcome->property("page").toInt(), 1);
        QVERIFY(w.click(QStringLiteral("welcomeClose")));
        QTRY_VERIFY(!w.item(QStringLiteral("welcomeLayer"))->property("active").toBool());
        QTest::qWait(300);
    }

    // An error snack bar shows in the error colours; the floating button rises above it,
    // and a sheet opened under it keeps its button uncovered and pressable.
    void snackBarsKeepClearOfButtons()
    {
        Window w(true);
        w.window->resize(820, 708);
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        QQuickItem *button = w.item(QStringLiteral("quickOptionsButton"));
        QTRY_VERIFY(isShown(button));
        const auto sceneRect = [](QQuickItem *item) {
            return QRectF(item->mapToScene(QPointF(0, 0)), item->size());
        };
        w.ui->snackBars.showError(QStringLiteral("Saving failed"), std::nullopt, std::nullopt);
        QTRY_VERIFY(isShown(w.item(QStringLiteral("snackBar"))));
        QQuickItem *bar = w.item(QStringLiteral("snackBar"));
        QCOMPARE(bar->property("color").value<QColor>(), w.ui->theme.scheme().color(ColorRole::error));
        QTRY_VERIFY(sceneRect(button).bottom() <= sceneRect(bar).top());
        saveViewShot(w, "error snack bar");

        auto answer = w.ui->services.showConfirmSheet(QStringLiteral("Server Error"),
                                                      QStringLiteral("Other devices cannot connect."),
                                                      QStringLiteral("Restart Server"), true);
        QTRY_VERIFY(isShown(w.item(QStringLiteral("confirmAction"))));
        QQuickItem *action = w.item(QStringLiteral("confirmAction"));
        QTRY_VERIFY(sceneRect(bar).bottom() <= sceneRect(action).top());
        saveViewShot(w, "snack bar over a sheet");
        QVERIFY(w.click(QStringLiteral("confirmAction")));
        QVERIFY(QCoro::waitFor(answer));
        w.ui->snackBars.dismiss();
        QTRY_VERIFY(!isShown(w.item(QStringLiteral("snackBar"))));
        QTRY_COMPARE(w.ui->snackBars.clearance(), 0.0);
        QTRY_COMPARE(w.ui->snackBars.coveredHeight(), 0.0);
    }

    void confirmSheetButtonAnswersTrue()
    {
        Window w(true);
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        auto answer = w.ui->services.showConfirmSheet(QStringLiteral("Server Error"),
                                                      QStringLiteral("Other devices cannot connect."),
                                                      QStringLiteral("Restart Server"), true);
        QTRY_VERIFY(isShown(w.item(QStringLiteral("confirmAction"))));
        saveViewShot(w, "confirm sheet");
        QVERIFY(w.click(QStringLiteral("confirmAction")));
        QVERIFY(QCoro::waitFor(answer));
        QTRY_VERIFY(!w.item(QStringLiteral("confirmAction")));
    }

    // The sheet follows a pull on its handle; let go past half its height it closes as
    // dismissed, short of that it springs back.
    void sheetPulledByItsHandle_data()
    {
        QTest::addColumn<qreal>("share");
        QTest::addColumn<bool>("closes");
        QTest::newRow("a short pull springs back") << 0.2 << false;
        QTest::newRow("pulled past half closes") << 0.7 << true;
    }
    void sheetPulledByItsHandle()
    {
        QFETCH(qreal, share);
        QFETCH(bool, closes);
        Window w(true);
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        auto answer = w.ui->services.showConfirmSheet(QStringLiteral("Server Error"),
                                                      QStringLiteral("Other devices cannot connect."),
                                                      QStringLiteral("Restart Server"), false);
        QTRY_VERIFY(isShown(w.item(QStringLiteral("confirmAction"))));
        const QPointer<QQuickItem> grip = w.item(QStringLiteral("sheetDragHandle"));
        QVERIFY(isShown(grip));
        // Once the sheet has risen into place.
        qreal rest = grip->mapToScene(QPointF(0, 0)).y();
        for (int i = 0; i < 50; ++i) {
            QTest::qWait(20);
            const qreal now = grip->mapToScene(QPointF(0, 0)).y();
            if (now == rest)
                break;
            rest = now;
        }
        const qreal pull = (w.window->height() - rest) * share;
        const QPoint start = grip->mapToScene(QPointF(grip->width() / 2, 10)).toPoint();
        QTest::mousePress(w.window, Qt::LeftButton, {}, start);
        for (int dy = 10; dy < pull; dy += 10)
            QTest::mouseMove(w.window, start + QPoint(0, dy), 10);
        QTest::mouseMove(w.window, start + QPoint(0, int(pull)), 10);
        QVERIFY(qAbs(grip->mapToScene(QPointF(0, 0)).y() - rest - int(pull)) <= 1);
        // Held still before letting go: no flick.
        QTest::qWait(200);
        QTest::mouseRelease(w.window, Qt::LeftButton, {}, start + QPoint(0, int(pull)));
        if (closes) {
            QTRY_COMPARE(w.ui->navigator.depth(), 0);
            QVERIFY(!QCoro::waitFor(answer));
        } else {
            QTRY_COMPARE(grip ? grip->mapToScene(QPointF(0, 0)).y() : -1, rest);
            QVERIFY(isShown(w.item(QStringLiteral("confirmAction"))));
            QCOMPARE(w.ui->navigator.depth(), 1);
            QVERIFY(w.click(QStringLiteral("confirmCancel")));
            QVERIFY(!QCoro::waitFor(answer));
        }
    }

    void yesNoDialogButtonsAndEscape()
    {
        Window w(true);
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        auto no = w.ui->services.showYesNoDialog(QStringLiteral("Delete?"),
                                                 QStringLiteral("This cannot be undone."));
        QTRY_VERIFY(isShown(w.item(QStringLiteral("noButton"))));
        saveViewShot(w, "yes-no dialog");
        QVERIFY(w.click(QStringLiteral("noButton")));
        QCOMPARE(QCoro::waitFor(no), std::optional<bool>(false));

        auto dismissed = w.ui->services.showYesNoDialog(QStringLiteral("Delete?"), QStringLiteral("m"));
        QTRY_VERIFY(isShown(w.item(QStringLiteral("yesButton"))));
        QTest::keyClick(w.window, Qt::Key_Escape);
        QCOMPARE(QCoro::waitFor(dismissed), std::nullopt);
        QCOMPARE(w.ui->navigator.depth(), 0);

        // Escape on the bare home shell leaves it as it is.
        QTest::keyClick(w.window, Qt::Key_Escape);
        QCOMPARE(w.ui->navigator.depth(), 0);
    }

    void aliasDialogTrimsTheName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("pressEnter");
        QTest::addColumn<QString>("name");
        QTest::newRow("OK with spaces around") << "  Office PC  " << false << "Office PC";
        QTest::newRow("Enter with only spaces") << "   " << true << "";
    }
    void aliasDialogTrimsTheName()
    {
        QFETCH(QString, typed);
        QFETCH(bool, pressEnter);
        QFETCH(QString, name);
        Window w(true);
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        auto answer = w.ui->services.showAliasDialog(QStringLiteral("Edit name"), QStringLiteral("Laptop"));
        QTRY_VERIFY(isShown(w.item(QStringLiteral("aliasOk"))));
        QQuickItem *field = w.item(QStringLiteral("aliasField"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("Laptop"));
        QTRY_VERIFY(field->hasActiveFocus());
        saveViewShot(w, "alias dialog");
        QTest::keyClick(w.window, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : typed)
            QTest::keyClick(w.window, c.toLatin1());
        if (pressEnter)
            QTest::keyClick(w.window, Qt::Key_Return);
        else
            QVERIFY(w.click(QStringLiteral("aliasOk")));
        QCOMPARE(QCoro::waitFor(answer), std::optional<QString>(name));

        auto cancelled =
            w.ui->services.showAliasDialog(QStringLiteral("Edit name"), QStringLiteral("Laptop"));
        QTRY_VERIFY(isShown(w.item(QStringLiteral("aliasCancel"))));
        QVERIFY(w.click(QStringLiteral("aliasCancel")));
        QCOMPARE(QCoro::waitFor(cancelled), std::nullopt);
    }

    void snackBarCloseButton()
    {
        Window w(true);
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        w.ui->services.showErrorSnackBar(QStringLiteral("Failed to add images to Gallery"));
        QTRY_VERIFY(isShown(w.item(QStringLiteral("snackBarClose"))));
        saveViewShot(w, "error snack bar");
        QVERIFY(w.click(QStringLiteral("snackBarClose")));
        QVERIFY(!w.ui->snackBars.isShown());
    }

    // A bar at the bottom is swiped away downwards only; one floating on margins of its
    // own either way.
    void snackBarSwipeDirections_data()
    {
        QTest::addColumn<bool>("floating");
        QTest::addColumn<int>("swipe");
        QTest::addColumn<bool>("dismissed");
        QTest::newRow("at the bottom, down") << false << 36 << true;
        QTest::newRow("at the bottom, up") << false << -36 << false;
        QTest::newRow("floating, up") << true << -36 << true;
        QTest::newRow("floating, down") << true << 36 << true;
        QTest::newRow("floating, a nudge") << true << -10 << false;
    }
    void snackBarSwipeDirections()
    {
        QFETCH(bool, floating);
        QFETCH(int, swipe);
        QFETCH(bool, dismissed);
        Window w(true);
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        const auto margin = floating ? std::optional<QMarginsF>(QMarginsF(24, 0, 24, 120)) : std::nullopt;
        w.ui->snackBars.showInfo(QStringLiteral("Copied"), std::nullopt, margin);
        QTRY_VERIFY(isShown(w.item(QStringLiteral("snackBar"))));
        QQuickItem *bar = w.item(QStringLiteral("snackBar"));
        QTRY_COMPARE(bar->opacity(), 1.0);
        const QPoint start = bar->mapToScene(QPointF(bar->width() / 3, bar->height() / 2)).toPoint();
        QTest::mousePress(w.window, Qt::LeftButton, {}, start);
        const int step = swipe > 0 ? 4 : -4;
        for (int dy = step; std::abs(dy) <= std::abs(swipe); dy += step)
            QTest::mouseMove(w.window, start + QPoint(0, dy), 5);
        QTest::mouseRelease(w.window, Qt::LeftButton, {}, start + QPoint(0, swipe));
        QCOMPARE(w.ui->snackBars.isShown(), !dismissed);
        w.ui->snackBars.dismiss();
    }

    // A stopped server shows as the red side entry when wide and the red app-bar
    // button when narrow, only once the start-up tasks are done.
    void serverErrorEntryAfterStartup_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 820;
        QTest::newRow("narrow") << 480;
    }
    void serverErrorEntryAfterStartup()
    {
        QFETCH(int, width);
        const bool narrow = width < 700;
        Window w(true);
        w.window->resize(width, 708);
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        QTRY_COMPARE(w.window->contentItem()->width(), qreal(width));
        const QString shown = narrow ? QStringLiteral("appBarError") : QStringLiteral("serverErrorEntry");
        QVERIFY(!isShown(w.item(shown)));
        w.ui->homeShell.setStartupDone(true);
        QTRY_VERIFY(isShown(w.item(shown)));
        if (narrow)
            QVERIFY(!isShown(w.item(QStringLiteral("serverErrorEntry"))));
        saveViewShot(w, narrow ? "server error narrow" : "server error wide");
        QVERIFY(w.click(shown));
        QTRY_VERIFY(isShown(w.item(QStringLiteral("confirmAction"))));
        w.ui->homeShell.setServerRunning(true);
        QTRY_VERIFY(!isShown(w.item(shown)));
    }

    void drawerPagesOpenOverTheShell()
    {
        Window w(true);
        w.window->resize(480, 708);
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        QTRY_COMPARE(w.window->contentItem()->width(), 480.0);
        QTRY_VERIFY(w.ui->homeShell.isNarrow());
        QObject *drawer = w.window->findChild<QObject *>(QStringLiteral("drawer"));
        QVERIFY(QMetaObject::invokeMethod(drawer, "open"));
        QTRY_COMPARE(drawer->property("position").toReal(), 1.0);
        saveViewShot(w, "drawer");
        QVERIFY(QMetaObject::invokeMethod(drawer, "close"));
        w.ui->homeShell.onNavigationSelected(3, true);
        QCOMPARE(w.ui->navigator.depth(), 1);
        QCOMPARE(w.ui->homeShell.currentTab(), HomeTab::capture);
        QTest::keyClick(w.window, Qt::Key_Escape);
        QCOMPARE(w.ui->navigator.depth(), 0);

        w.ui->homeShell.onNavigationSelected(4, true);
        QTRY_VERIFY(isShown(w.item(QStringLiteral("backButton"))));
        QVERIFY(w.click(QStringLiteral("backButton")));
        QCOMPARE(w.ui->navigator.depth(), 0);
    }

    // The narrow form's drawer closes by Escape, and by itself when the window widens.
    void drawerClosesByEscapeAndWidening()
    {
        Window w(true);
        w.ui->theme.setThemeMode(ThemeMode::dark);
        w.window->resize(480, 708);
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        QTRY_VERIFY(w.ui->homeShell.isNarrow());
        QObject *drawer = w.window->findChild<QObject *>(QStringLiteral("drawer"));
        QVERIFY(w.click(QStringLiteral("appBarMenu")));
        QTRY_COMPARE(drawer->property("position").toReal(), 1.0);
        QTRY_VERIFY(drawer->property("activeFocus").toBool());
        QTest::keyClick(w.window, Qt::Key_Escape);
        QTRY_COMPARE(drawer->property("position").toReal(), 0.0);
        // Until its closing has ended the drawer's dimmer still takes the clicks.
        QTRY_VERIFY(!drawer->property("visible").toBool());

        QVERIFY(w.click(QStringLiteral("appBarMenu")));
        QTRY_COMPARE(drawer->property("position").toReal(), 1.0);
        saveViewShot(w, "drawer dark");
        w.window->resize(820, 708);
        QTRY_VERIFY(!w.ui->homeShell.isNarrow());
        QTRY_VERIFY(!drawer->property("visible").toBool());
    }
};

QTEST_MAIN(TestMainView)
#include "tst_main_view.moc"
