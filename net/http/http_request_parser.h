#pragma once

#include "net/http/http_head_collector.h"
#include "net/http/http_request_head.h"
#include "net/http/http_server_limits.h"

#include <QByteArray>
#include <QByteArrayView>

#include <http_parser.h>

#include <optional>

namespace Glintpane {

// Why the bytes of a connection are not a request this server takes: the status of the
// reply that ends the connection and its text.
struct HttpParseFailure
{
    int status = 400;
    QString text;
};

// Frames requests out of a connection's byte stream with http-parser. It stops after a
// head that a body follows (so the handler can refuse the body before any of it is read)
// and after each complete message (so a pipelined request waits for the reply); resume()
// lets it go on. It keeps only the head being parsed, within the head limits.
class HttpRequestParser
{
public:
    explicit HttpRequestParser(const HttpServerLimits &limits);
    HttpRequestParser(const HttpRequestParser &) = delete;
    HttpRequestParser &operator=(const HttpRequestParser &) = delete;

    // Parses from the start of `data`, appends body bytes to `body` and returns how many
    // bytes it used. Uses nothing while stopped or failed.
    qsizetype feed(QByteArrayView data, QByteArray &body);
    void resume();

    bool isStopped() const { return m_stopped; }
    // The head completed by the last feed, handed out once.
    std::optional<HttpRequestHead> takeHead();
    // The current message has ended (reset when the next one begins).
    bool messageComplete() const { return m_messageComplete; }
    const std::optional<HttpParseFailure> &failure() const { return m_failure; }

private:
    static int onMessageBegin(http_parser *parser);
    static int onUrl(http_parser *parser, const char *at, size_t length);
    static int onHeaderField(http_parser *parser, const char *at, size_t length);
    static int onHeaderValue(http_parser *parser, const char *at, size_t length);
    static int onHeadersComplete(http_parser *parser);
    static int onBody(http_parser *parser, const char *at, size_t length);
    static int onMessageComplete(http_parser *parser);

    // Fails the request when the head is over its limits.
    bool taken(HttpHeadCollector::Piece piece);
    void stop();
    void fail(int status, const QString &text);

    HttpServerLimits m_limits;
    http_parser m_parser;
    http_parser_settings m_settings;
    QByteArray *m_body = nullptr; // the output of the running feed

    HttpRequestHead m_head;
    HttpHeadCollector m_headLines;
    std::optional<HttpRequestHead> m_readyHead;
    bool m_messageComplete = false;
    bool m_stopped = false;
    std::optional<HttpParseFailure> m_failure;
};

} // namespace Glintpane
