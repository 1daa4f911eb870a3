// A pairing as its user meets it, in a whole instance composed as the program composes
// itself: another device (the client test identity) asks to pair, the user approves on
// the pairing page's view model, and that device's very first requests with the
// pairing id the approval stored are accepted at once, without a restart; a requester
// that hangs up before the user answers takes its page along.

#include "app/startup.h"
#include "app/startup_stage.h"
#include "core/json/record_json.h"
#include "core/logging/network_log_notifier.h"
#include "core/records/pair_dto.h"
#include "core/settings/settings_notifier.h"
#include "core/startup/application_id.h"
#include "net/favorites/favorites_notifier.h"
#include "support/await_task.h"
#include "support/free_port.h"
#include "support/raw_tls_client.h"
#include "support/shown_pairing_page.h"
#include "support/test_identity.h"
#include "ui/pages/pairing_request/pairing_request_model.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

using namespace Glintpane;

Q_IMPORT_QML_PLUGIN(Glintpane_UiPlugin)

namespace {

const QString kRequesterId = QStringLiteral("requester-keeps-the-desk-as-this");

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool networkLogHas(Container &container, const QString &line)
{
    const QList<LogEntry> entries = container.read(networkLogProvider);
    return std::any_of(entries.cbegin(), entries.cend(),
                       [&](const LogEntry &entry) { return entry.log == line; });
}

QByteArray pairRequest()
{
    const PairDto pair{.info = RegisterDto{.alias = QStringLiteral("Laptop"),
                                           .deviceModel = QStringLiteral("Linux"),
                                           .deviceType = DeviceType::linux,
                                           .fingerprint = TestIdentity::client().fingerprint,
                                           .port = 41300,
                                           .version = QStringLiteral("G10")},
                       .pairId = kRequesterId};
    return rawRequest("POST", "/korvel/remote/pair", toJsonText(pair));
}

} // namespace

class TstPairingRoad : public QObject
{
    Q_OBJECT

    // Starts the home page with the server on a free port; the port.
    static quint16 serve(RunningApp &app)
    {
        // Not the default port, which other tests of the run may hold meanwhile.
        const quint16 port = freeTcpPort();
        awaitTask(app.container->notifier(settingsProvider).setPort(port));
        awaitTask(startHomePage(app));
        return port;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setApplicationName(kApplicationName);
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    // The requester hangs up while the page shows: the page closes, and the user cannot
    // approve a pairing that only this side would keep.
    void requesterThatHangsUpTakesThePageAlong()
    {
        std::unique_ptr<RunningApp> app = awaitTask(preInit({}));
        QVERIFY(app);
        const quint16 port = serve(*app);
        auto *window = qobject_cast<QQuickWindow *>(app->window);
        // What the store held before stays as it is.
        const QList<FavoriteDevice> before = app->container->read(favoritesProvider);

        RawTlsClient requester(&TestIdentity::client());
        QVERIFY(requester.connectTo(port));
        requester.send(pairRequest());
        QTRY_VERIFY(shownPairingPage(*window));
        requester.socket().abort();

        QTRY_VERIFY(!shownPairingPage(*window));
        // The request has ended on this side too.
        QTRY_VERIFY(networkLogHas(*app->container,
                                  QStringLiteral("[TCP] Pairing request withdrawn by Laptop, 127.0.0.1")));
        QCOMPARE(app->container->read(favoritesProvider), before);
        QCOMPARE(app->persistence->getFavorites(), before);
    }

    void approvedDeviceIsAcceptedAtOnce()
    {
        std::unique_ptr<RunningApp> app = awaitTask(preInit({}));
        QVERIFY(app);
        const quint16 port = serve(*app);

        RawTlsClient requester(&TestIdentity::client());
        QVERIFY(requester.connectTo(port));
        requester.send(pairRequest());
        PairingRequestModel *model = nullptr;
        QTRY_VERIFY((model = shownPairingPage(*qobject_cast<QQuickWindow *>(app->window))));
        QCOMPARE(model->name(), QStringLiteral("Laptop"));
        model->approve();

        const std::optional<RawResponse> answer = requester.readResponse(10000);
        QVERIFY(answer);
        QCOMPARE(answer->status, 200);
        const QString pairId = fromJsonText<PairDto>(answer->body).pairId;
        QVERIFY(!pairId.isEmpty());
        const QList<FavoriteDevice> saved = app->container->read(favoritesProvider);
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved[0].id, pairId);
        QCOMPARE(saved[0].pairId, std::optional<QString>(kRequesterId));
        QCOMPARE(app->persistence->getFavorites(), saved);

        // The capture comes before the offer: an open receive session blocks captures.
        const QList<std::pair<QByteArray, QJsonObject>> firstRequests{
            {"notify", {{"pairId", pairId}, {"code", 0}, {"text", "c1"}}},
            {"capture", {{"pairId", pairId}, {"captureId", "c1"}, {"captureMode", 0}, {"monitor", 0}}},
            {"pre-upload",
             {{"pairId", pairId},
              {"files", QJsonObject{{"f1", QJsonObject{{"id", "f1"},
                                                       {"fileName", "a.png"},
                                                       {"size", 4},
                                                       {"fileType", "image/png"}}}}}}},
        };
        for (const auto &[route, body] : firstRequests) {
            RawTlsClient client(&TestIdentity::client());
            QVERIFY(client.connectTo(port));
            client.send(rawRequest("POST", "/korvel/remote/" + route, json(body)));
            const std::optional<RawResponse> reply = client.readResponse(10000);
            QVERIFY2(reply, route.constData());
            QVERIFY2(
                reply->status == 200,
                (route + " answered " + QByteArray::number(reply->status) + " " + reply->body).constData());
        }
    }
};

QTEST_MAIN(TstPairingRoad)
#include "tst_pairing_road.moc"
