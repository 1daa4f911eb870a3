// The navigator's routes and the results that reach their openers, and the
// confirm sheet and yes/no dialog answers built on them.
#include "ui/services/app_navigator.h"
#include "ui/services/screen_services.h"
#include "ui/services/snack_bar_host.h"
#include "ui/services/view_texts.h"

#include <QCoroTask>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

using namespace Glintpane;

namespace {

const QUrl kSheet(QStringLiteral("qrc:/test/Sheet.qml"));
const QUrl kDialog(QStringLiteral("qrc:/test/Dialog.qml"));

} // namespace

class TestAppNavigator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void routesStackAndHandTheirResultBack()
    {
        AppNavigator navigator{nullptr};
        auto sheet = navigator.showAppSheet(kSheet, {{QStringLiteral("title"), QStringLiteral("T")}});
        auto dialog = navigator.showDialog(kDialog);
        QCOMPARE(navigator.depth(), 2);
        QCOMPARE(navigator.top()->source(), kDialog);
        QCOMPARE(navigator.top()->kind(), NavigatorRoute::Kind::Dialog);

        navigator.pop(false);
        QCOMPARE(QCoro::waitFor(dialog), QVariant(false));
        QCOMPARE(navigator.depth(), 1);
        QCOMPARE(navigator.top()->properties().value(QStringLiteral("title")), QVariant(QStringLiteral("T")));

        navigator.dismiss(navigator.top());
        QVERIFY(!QCoro::waitFor(sheet).isValid());
        QCOMPARE(navigator.depth(), 0);
    }

    // Escape closes the top route unanswered, and nothing on the bare root page.
    void maybePopClosesOnlyRoutesOverTheRoot()
    {
        AppNavigator navigator{nullptr};
        QVERIFY(!navigator.maybePop());
        auto page = navigator.pushPage(kSheet);
        QVERIFY(navigator.maybePop());
        QVERIFY(!QCoro::waitFor(page).isValid());
        QVERIFY(!navigator.maybePop());
    }

    // A view model that is done closes its own route, never one opened over it meanwhile
    // (the address look-up finishing under a pairing request that just arrived).
    void aModelClosesOnlyItsOwnRoute_data()
    {
        QTest::addColumn<QStringList>("stack"); // models of the routes, bottom first
        QTest::addColumn<QString>("closing");
        QTest::addColumn<QStringList>("left");

        QTest::newRow("the top route") << QStringList{"lookup"} << "lookup" << QStringList{};
        QTest::newRow("under a pairing page")
            << QStringList{"lookup", "pairing"} << "lookup" << QStringList{"pairing"};
        QTest::newRow("under a dialog and an editor")
            << QStringList{"settings", "network", "viewer", "editor"} << "network"
            << QStringList{"settings", "viewer", "editor"};
        QTest::newRow("a route already gone") << QStringList{"pairing"} << "lookup" << QStringList{"pairing"};
    }

    void aModelClosesOnlyItsOwnRoute()
    {
        QFETCH(QStringList, stack);
        QFETCH(QString, closing);
        QFETCH(QStringList, left);
        AppNavigator navigator{nullptr};
        QObject lookup;
        lookup.setObjectName(QStringLiteral("lookup"));
        std::vector<std::unique_ptr<QObject>> models;
        std::vector<QCoro::Task<QVariant>> openers;
        QObject *closingModel = &lookup;
        std::optional<size_t> closingRoute;
        for (const QString &name : stack) {
            models.push_back(std::make_unique<QObject>());
            models.back()->setObjectName(name);
            if (name == closing) {
                closingModel = models.back().get();
                closingRoute = openers.size();
            }
            openers.push_back(
                navigator.pushPage(kSheet, ScreenServices::modelProperties(models.back().get())));
        }

        QCOMPARE(navigator.closeRouteOf(closingModel, QStringLiteral("done")), closingRoute.has_value());

        QStringList shown;
        for (int row = 0; row < navigator.rowCount(); ++row) {
            const auto *route =
                navigator.data(navigator.index(row), AppNavigator::RouteRole).value<NavigatorRoute *>();
            shown.append(route->properties().value(QStringLiteral("model")).value<QObject *>()->objectName());
        }
        QCOMPARE(shown, left);
        if (closingRoute)
            QCOMPARE(QCoro::waitFor(std::move(openers[*closingRoute])), QVariant(QStringLiteral("done")));
        navigator.popToFirst();
        for (size_t i = 0; i < openers.size(); ++i) {
            if (i != closingRoute)
                QCoro::waitFor(std::move(openers[i]));
        }
    }

    void popToFirstClosesEveryRoute()
    {
        AppNavigator navigator{nullptr};
        auto page = navigator.pushPage(kSheet);
        auto dialog = navigator.showDialog(kDialog);
        navigator.popToFirst();
        QCOMPARE(navigator.depth(), 0);
        QVERIFY(!QCoro::waitFor(page).isValid());
        QVERIFY(!QCoro::waitFor(dialog).isValid());
    }

    // An opener that opens the next route as soon as its own closes sees the
    // closed one gone, so the next stacks where it belongs.
    void nextRouteOpenedOnCloseStacksAlone()
    {
        AppNavigator navigator{nullptr};
        int depthSeen = -1;
        auto chain = [](AppNavigator &nav, int &depth) -> QCoro::Task<> {
            co_await nav.showAppSheet(kSheet);
            depth = nav.depth();
            co_await nav.showDialog(kDialog);
        }(navigator, depthSeen);
        navigator.pop(true);
        QTRY_COMPARE(depthSeen, 0);
        QCOMPARE(navigator.depth(), 1);
        QCOMPARE(navigator.top()->source(), kDialog);
        navigator.pop();
        QCoro::waitFor(chain);
    }

    // Openers still waiting when the navigator goes away (the app quitting over an
    // open sheet) finish there and then, unanswered, and so does a route one of them
    // opens on the way; none is left suspended.
    void openersFinishWhenTheNavigatorGoes()
    {
        QList<QVariant> results;
        bool finished = false;
        auto navigator = std::make_unique<AppNavigator>(nullptr);
        auto chain = [](AppNavigator &nav, QList<QVariant> &seen, bool &done) -> QCoro::Task<> {
            seen.append(co_await nav.showAppSheet(kSheet));
            seen.append(co_await nav.showDialog(kDialog));
            done = true;
        }(*navigator, results, finished);
        auto page = [](AppNavigator &nav, QList<QVariant> &seen) -> QCoro::Task<> {
            seen.append(co_await nav.pushPage(kSheet));
        }(*navigator, results);
        navigator.reset();
        QVERIFY(finished);
        QCOMPARE(results, (QList<QVariant>{QVariant(), QVariant(), QVariant()}));
        QVERIFY(chain.isReady());
        QVERIFY(page.isReady());
    }

    void confirmAndYesNoAnswers_data()
    {
        QTest::addColumn<QVariant>("closedWith");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<int>("yesNo"); // -1: no answer
        QTest::newRow("action or OK") << QVariant(true) << true << 1;
        QTest::newRow("cancel") << QVariant(false) << false << 0;
        QTest::newRow("dismissed") << QVariant() << false << -1;
    }
    void confirmAndYesNoAnswers()
    {
        QFETCH(QVariant, closedWith);
        QFETCH(bool, confirmed);
        QFETCH(int, yesNo);
        AppNavigator navigator{nullptr};
        SnackBarHost snackBars{nullptr};
        ViewTexts texts{nullptr};
        ScreenServices services(navigator, snackBars, texts);

        auto confirm = services.showConfirmSheet(QStringLiteral("Server Error"), QStringLiteral("m"),
                                                 QStringLiteral("Restart Server"), true);
        QCOMPARE(navigator.top()->kind(), NavigatorRoute::Kind::Sheet);
        QCOMPARE(navigator.top()->source(), ScreenServices::viewUrl(QStringLiteral("ConfirmSheet.qml")));
        QCOMPARE(navigator.top()->properties().value(QStringLiteral("destructive")), QVariant(true));
        navigator.pop(closedWith);
        QCOMPARE(QCoro::waitFor(confirm), confirmed);

        auto question = services.showYesNoDialog(QStringLiteral("Delete?"), QStringLiteral("m"));
        QCOMPARE(navigator.top()->kind(), NavigatorRoute::Kind::Dialog);
        navigator.pop(closedWith);
        const std::optional<bool> answer = QCoro::waitFor(question);
        QCOMPARE(answer.has_value() ? int(*answer) : -1, yesNo);
    }
};

QTEST_GUILESS_MAIN(TestAppNavigator)
#include "tst_app_navigator.moc"
