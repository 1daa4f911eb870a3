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
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Glintpane_UiPlugin)

Q_DECLARE_METATYPE(ThemeMode)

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
        QTRY_COMPARE(w.store.readBool(RootPageModel::welcomeCompletedKey), std::optional<bool>(true));
        QTRY_VERIFY(!w.item(QStringLiteral("welcomeLayer"))->property("active").toBool());
        QVERIFY(isShown(w.item(QStringLiteral("sideNavigation"))));
        QTRY_VERIFY(isShown(w.item(QStringLiteral("capturePage"))));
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
