#include "net/http/http_request_parser.h"

#include <QTest>

using namespace Glintpane;

// Frames one request the way a connection does: feeds the bytes in pieces of `piece`
// bytes, lets the parser past the head as a reading handler would, and collects the body.
struct Framed
{
    std::optional<HttpRequestHead> head;
    QByteArray body;
    bool complete = false;
    qsizetype used = 0;
    std::optional<HttpParseFailure> failure;
};

static Framed frame(HttpRequestParser &parser, const QByteArray &bytes, qsizetype piece)
{
    Framed framed;
    while (framed.used < bytes.size() && !framed.complete) {
        if (parser.isStopped()) {
            parser.resume(); // stopped after the head: the handler reads the body
        }
        const qsizetype size =
            piece > 0 ? std::min(piece, bytes.size() - framed.used) : bytes.size() - framed.used;
        framed.used += parser.feed(QByteArrayView(bytes).sliced(framed.used, size), framed.body);
        if (parser.failure()) {
            framed.failure = parser.failure();
            break;
        }
        if (std::optional<HttpRequestHead> head = parser.takeHead()) {
            framed.head = head;
        }
        framed.complete = parser.messageComplete();
    }
    return framed;
}

class TestHttpParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void framesRequests_data();
    void framesRequests();
    void stopsBetweenPipelinedRequests();
    void stopsAfterAHeadWithABody();
    void refusesBadRequests_data();
    void refusesBadRequests();
};

void TestHttpParser::framesRequests_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("piece");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<HttpQueryItems>("query");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("keepAlive");

    const QByteArray get = "GET /korvel/remote/info?deviceId=ab%20cd&announce&q=a+b HTTP/1.1\r\n"
                           "Host: x\r\nX-Mixed-Case: Value\r\n\r\n";
    const HttpQueryItems getQuery{{"deviceId", "ab cd"}, {"announce", ""}, {"q", "a b"}};
    for (qsizetype piece : {qsizetype(0), qsizetype(1), qsizetype(7)}) {
        const QByteArray split = "/" + QByteArray::number(piece);
        QTest::newRow("get" + split) << get << piece << QByteArray("GET") << "/korvel/remote/info" << getQuery
                                     << QByteArray() << true;
        QTest::newRow("post with length" + split)
            << QByteArray("POST /korvel/remote/hello HTTP/1.1\r\nContent-Length: 11\r\n\r\nhello world")
            << piece << QByteArray("POST") << "/korvel/remote/hello" << HttpQueryItems()
            << QByteArray("hello world") << true;
        QTest::newRow("chunked with trailer" + split)
            << QByteArray("POST /up HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "5\r\nhello\r\n6;ext=1\r\n world\r\n0\r\nX-Trailer: t\r\n\r\n")
            << piece << QByteArray("POST") << "/up" << HttpQueryItems() << QByteArray("hello world") << true;
    }
    QTest::newRow("http/1.0") << QByteArray("GET / HTTP/1.0\r\n\r\n") << qsizetype(0) << QByteArray("GET")
                              << "/" << HttpQueryItems() << QByteArray() << false;
    QTest::newRow("connection close")
        << QByteArray("GET / HTTP/1.1\r\nConnection: close\r\n\r\n") << qsizetype(0) << QByteArray("GET")
        << "/" << HttpQueryItems() << QByteArray() << false;
    QTest::newRow("upgrade") << QByteArray("GET / HTTP/1.1\r\nConnection: Upgrade\r\nUpgrade: h2c\r\n\r\n")
                             << qsizetype(0) << QByteArray("GET") << "/" << HttpQueryItems() << QByteArray()
                             << false;
    QTest::newRow("encoded path") << QByteArray("GET /a%20b HTTP/1.1\r\n\r\n") << qsizetype(0)
                                  << QByteArray("GET") << "/a b" << HttpQueryItems() << QByteArray() << true;
}

void TestHttpParser::framesRequests()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, piece);
    HttpRequestParser parser{HttpServerLimits()};
    const Framed framed = frame(parser, bytes, piece);

    QVERIFY(!framed.failure);
    QVERIFY(framed.head);
    QVERIFY(framed.complete);
    QCOMPARE(framed.used, bytes.size());
    QTEST(framed.head->method, "method");
    QTEST(framed.head->path, "path");
    QTEST(framed.head->query, "query");
    QTEST(framed.body, "body");
    QTEST(framed.head->keepAlive, "keepAlive");
    if (bytes.contains("X-Mixed-Case")) {
        QVERIFY(framed.head->headers.contains(std::pair<QByteArray, QByteArray>("x-mixed-case", "Value")));
    }
}

void TestHttpParser::stopsBetweenPipelinedRequests()
{
    const QByteArray first = "GET /one HTTP/1.1\r\n\r\n";
    const QByteArray second = "POST /two HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc";
    HttpRequestParser parser{HttpServerLimits()};

    const Framed one = frame(parser, first + second, 0);
    QCOMPARE(one.head->path, "/one");
    QCOMPARE(one.used, first.size()); // the second waits until the first is answered
    QVERIFY(parser.isStopped());
    QByteArray ignored;
    QCOMPARE(parser.feed(second, ignored), 0);

    parser.resume();
    const Framed two = frame(parser, second, 0);
    QCOMPARE(two.head->path, "/two");
    QCOMPARE(two.body, "abc");
    QVERIFY(two.complete);
}

void TestHttpParser::stopsAfterAHeadWithABody()
{
    const QByteArray head = "POST /x HTTP/1.1\r\nContent-Length: 1000000000\r\n\r\n";
    HttpRequestParser parser{HttpServerLimits()};
    QByteArray body;
    const qsizetype used = parser.feed(head + "first body bytes", body);

    // The handler can refuse by the declared length before a body byte is taken.
    QVERIFY(parser.isStopped());
    QVERIFY(body.isEmpty());
    QVERIFY(used < head.size() + 1);
    const std::optional<HttpRequestHead> parsed = parser.takeHead();
    QCOMPARE(parsed->contentLength, std::optional<quint64>(1000000000));
    QVERIFY(!parser.takeHead());
}

void TestHttpParser::refusesBadRequests_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");

    HttpServerLimits limits;
    const QByteArray longValue(limits.maxHeadBytes, 'a');
    QByteArray manyHeaders = "GET / HTTP/1.1\r\n";
    for (int i = 0; i <= limits.maxHeaderCount; ++i) {
        manyHeaders += "h" + QByteArray::number(i) + ": v\r\n";
    }
    QTest::newRow("garbage request line") << QByteArray("\x16\x03\x01 hello\r\n\r\n") << 400;
    QTest::newRow("bad method") << QByteArray("G@T / HTTP/1.1\r\n\r\n") << 400;
    QTest::newRow("long header") << "GET / HTTP/1.1\r\nx: " + longValue + "\r\n\r\n" << 431;
    QTest::newRow("long target") << "GET /" + longValue + " HTTP/1.1\r\n\r\n" << 431;
    QTest::newRow("too many headers") << manyHeaders + "\r\n" << 431;
    QTest::newRow("length and chunked")
        << QByteArray("POST / HTTP/1.1\r\nContent-Length: 3\r\nTransfer-Encoding: "
                      "chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n")
        << 400;
    QTest::newRow("two lengths")
        << QByteArray("POST / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd") << 400;
    QTest::newRow("unknown transfer coding")
        << QByteArray("POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\nxx") << 400;
    QTest::newRow("bad chunk size")
        << QByteArray("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n") << 400;
}

void TestHttpParser::refusesBadRequests()
{
    QFETCH(QByteArray, bytes);
    HttpRequestParser parser{HttpServerLimits()};
    const Framed framed = frame(parser, bytes, 5);

    QVERIFY(framed.failure);
    QTEST(framed.failure->status, "status");
    QByteArray ignored;
    QCOMPARE(parser.feed("GET / HTTP/1.1\r\n\r\n", ignored), 0); // a failed stream stays failed
}

QTEST_GUILESS_MAIN(TestHttpParser)
#include "tst_http_parser.moc"
