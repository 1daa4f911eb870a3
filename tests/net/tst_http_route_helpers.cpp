#include "net/http/rate_limiter.h"
#include "net/routes/json_reply.h"
#include "net/server/peer_rate_limiters.h"

#include <QTest>

using namespace Glintpane;

using namespace std::chrono_literals;

namespace {

struct Step
{
    int advanceMs; // the clock moves on by this much first
    QString sender;
    int requests;
    int allowed;
};

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class TestHttpRouteHelpers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rateLimiter_data();
    void rateLimiter();
    void forgetsIdleSenders();
    void peerLimitsPerMinute();
    void jsonReplies_data();
    void jsonReplies();

private:
    std::chrono::steady_clock::time_point m_now{std::chrono::hours(1)};
    RateLimiter::Clock clock()
    {
        return [this] { return m_now; };
    }
};

void TestHttpRouteHelpers::rateLimiter_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QList<Step>>("steps");

    QTest::newRow("a burst, then one a second")
        << 60 << QList<Step>{{0, "a", 60, 60}, {0, "a", 1, 0},   {1000, "a", 1, 1},
                             {0, "a", 1, 0},   {999, "a", 1, 0}, {1, "a", 1, 1}};
    // Below one whole token the refill time stays put, so half-seconds add up.
    QTest::newRow("partial credit accrues")
        << 60
        << QList<Step>{
               {0, "a", 60, 60}, {500, "a", 1, 0}, {500, "a", 1, 1}, {500, "a", 1, 0}, {500, "a", 1, 1}};
    QTest::newRow("pair: one every six seconds")
        << 10 << QList<Step>{{0, "a", 10, 10}, {5999, "a", 1, 0}, {1, "a", 1, 1}, {6000, "a", 2, 1}};
    QTest::newRow("a refill stops at the limit")
        << 20 << QList<Step>{{0, "a", 20, 20}, {60000, "a", 21, 20}, {100000, "a", 21, 20}};
    QTest::newRow("senders have their own buckets")
        << 20
        << QList<Step>{{0, "a", 21, 20}, {0, "b", 21, 20}, {3000, "a", 1, 1}, {0, "b", 1, 1}, {0, "b", 1, 0}};
    QTest::newRow("an idle sender starts full again")
        << 60 << QList<Step>{{0, "a", 60, 60}, {121000, "a", 61, 60}};
}

void TestHttpRouteHelpers::rateLimiter()
{
    QFETCH(int, limit);
    QFETCH(QList<Step>, steps);
    RateLimiter limiter(limit, 60s, clock());
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const Step &step = steps[i];
        m_now += std::chrono::milliseconds(step.advanceMs);
        int allowed = 0;
        for (int n = 0; n < step.requests; ++n) {
            allowed += limiter.allowRequest(step.sender) ? 1 : 0;
        }
        QVERIFY2(allowed == step.allowed, qPrintable(QString("step %1: %2 allowed").arg(i).arg(allowed)));
    }
}

void TestHttpRouteHelpers::forgetsIdleSenders()
{
    RateLimiter limiter(60, 60s, clock());
    QVERIFY(limiter.allowRequest("192.168.1.2"));
    m_now += 120s;
    QVERIFY(limiter.allowRequest("192.168.1.3"));
    QCOMPARE(limiter.bucketCount(), 2); // two minutes exactly: still kept
    m_now += 1ms;
    QVERIFY(limiter.allowRequest("192.168.1.3"));
    QCOMPARE(limiter.bucketCount(), 1);
}

void TestHttpRouteHelpers::peerLimitsPerMinute()
{
    PeerRateLimiters limiters(clock());
    QCOMPARE(limiters.info.limit(), 60);
    QCOMPARE(limiters.pair.limit(), 10);
    QCOMPARE(limiters.captureAndUpload.limit(), 20);
    for (int i = 0; i < 10; ++i) {
        QVERIFY(limiters.pair.allowRequest("a"));
    }
    QVERIFY(!limiters.pair.allowRequest("a"));
    QVERIFY(limiters.info.allowRequest("a")); // each route's limiter has its own buckets
}

void TestHttpRouteHelpers::jsonReplies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<std::optional<QString>>("message");
    QTest::addColumn<std::optional<QString>>("code");
    QTest::addColumn<std::optional<QJsonObject>>("body");
    QTest::addColumn<QByteArray>("json");

    const std::optional<QString> none;
    const std::optional<QJsonObject> noBody;
    QTest::newRow("nothing") << 200 << none << none << noBody << QByteArray("{}");
    QTest::newRow("message") << 413 << std::optional<QString>("Request body too large") << none << noBody
                             << QByteArray(R"({"message":"Request body too large"})");
    QTest::newRow("message then code")
        << 409 << std::optional<QString>("No session") << std::optional<QString>("SESSION_INVALID") << noBody
        << QByteArray(R"({"message":"No session","code":"SESSION_INVALID"})");
    QTest::newRow("escaped message") << 500 << std::optional<QString>(QString::fromUtf8("a\"b\\\n\xc3\xa9"))
                                     << none << noBody
                                     << QByteArray("{\"message\":\"a\\\"b\\\\\\n\xc3\xa9\"}");
    QTest::newRow("body") << 200 << none << none
                          << std::optional<QJsonObject>(
                                 QJsonObject{{"sessionId", "ab"}, {"files", QJsonObject()}})
                          << QByteArray(R"({"files":{},"sessionId":"ab"})");
    QTest::newRow("a message wins over a body")
        << 403 << std::optional<QString>("No permission") << none
        << std::optional<QJsonObject>(QJsonObject{{"x", 1}}) << QByteArray(R"({"message":"No permission"})");
}

void TestHttpRouteHelpers::jsonReplies()
{
    QFETCH(int, status);
    QFETCH(std::optional<QString>, message);
    QFETCH(std::optional<QString>, code);
    QFETCH(std::optional<QJsonObject>, body);
    const HttpResponse reply = jsonReply(status, message, code, body);
    QCOMPARE(reply.status, status);
    QTEST(reply.body, "json");
    QCOMPARE(reply.headers, (HttpHeaders{{"content-type", "application/json"}}));
}

QTEST_GUILESS_MAIN(TestHttpRouteHelpers)
#include "tst_http_route_helpers.moc"
