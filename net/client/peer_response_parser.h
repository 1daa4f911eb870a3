#pragma once

#include "net/client/peer_response.h"
#include "net/http/http_head_collector.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <http_parser.h>

#include <optional>

namespace Glintpane {

// Reads one HTTP/1.1 reply out of a connection's byte stream with http-parser: bodies
// framed by Content-Length, chunked or ended by the connection closing; interim 1xx
// replies are skipped. The head and the body are bounded, so a peer cannot make the
// reply grow without end.
class PeerResponseParser
{
public:
    static constexpr qsizetype maxHeadBytes = 8 * 1024;
    static constexpr qsizetype maxBodyBytes = 16 * 1024 * 1024;
    // A reply's head has a few lines; many empty ones are not a reply either.
    static constexpr qsizetype maxHeadLines = 100;

    explicit PeerResponseParser(qsizetype headLimit = maxHeadBytes, qsizetype bodyLimit = maxBodyBytes);
    PeerResponseParser(const PeerResponseParser &) = delete;
    PeerResponseParser &operator=(const PeerResponseParser &) = delete;

    // Takes the next bytes of the stream; ignored once complete or failed.
    void feed(QByteArrayView data);
    // The stream has ended: completes a body that runs to the end of the connection.
    void finish();

    // Ready for the next reply on the same connection.
    void reset();
    // For the replies from now on.
    void setLimits(qsizetype headLimit, qsizetype bodyLimit);

    bool hasHead() const { return m_hasHead; }
    bool isComplete() const { return m_complete; }
    // The reply failed by its size (its head or its body).
    bool isTooLarge() const { return m_tooLarge; }
    // Complete, framed by its length (not by the end of the connection), with nothing of
    // another reply after it, and not closing: the connection may carry another call.
    bool leavesConnectionOpen() const { return m_complete && m_keepAlive && !m_trailing; }
    // What is wrong with the bytes, when they are not a reply.
    const std::optional<QString> &failure() const { return m_failure; }
    // The reply's Content-Encoding, empty when it has none.
    const QByteArray &contentEncoding() const { return m_contentEncoding; }
    // The reply, complete or not.
    const PeerResponse &response() const { return m_response; }
    PeerResponse takeResponse() { return std::move(m_response); }

private:
    static int onMessageBegin(http_parser *parser);
    static int onHeaderField(http_parser *parser, const char *at, size_t length);
    static int onHeaderValue(http_parser *parser, const char *at, size_t length);
    static int onHeadersComplete(http_parser *parser);
    static int onBody(http_parser *parser, const char *at, size_t length);
    static int onMessageComplete(http_parser *parser);

    void execute(const char *data, size_t length);
    // Fails the reply when its head is over the limit.
    bool taken(HttpHeadCollector::Piece piece);
    void failTooLarge(const QString &what);

    http_parser m_parser;
    http_parser_settings m_settings;
    PeerResponse m_response;
    QByteArray m_contentEncoding;
    qsizetype m_bodyLimit;
    HttpHeadCollector m_headLines;
    bool m_hasHead = false;
    bool m_complete = false;
    bool m_tooLarge = false;
    bool m_keepAlive = false;
    bool m_trailing = false;
    std::optional<QString> m_failure;
};

} // namespace Glintpane
