#include "net/http/http_request_parser.h"

#include <QUrl>

#include <utility>

namespace Glintpane {

namespace {

constexpr int kHeadTooLarge = 431;

HttpRequestParser *owner(http_parser *parser)
{
    return static_cast<HttpRequestParser *>(parser->data);
}

// Form decoding as browsers and HTTP libraries write queries: "+" is a space.
QString decodeQueryPart(QByteArray part)
{
    part.replace('+', ' ');
    return QUrl::fromPercentEncoding(part);
}

HttpQueryItems parseQuery(QByteArrayView query)
{
    HttpQueryItems items;
    for (const QByteArrayView pair : QByteArray::fromRawData(query.data(), query.size()).split('&')) {
        if (pair.isEmpty()) {
            continue;
        }
        const qsizetype equals = pair.indexOf('=');
        if (equals < 0) {
            items.append({decodeQueryPart(pair.toByteArray()), QString()});
        } else {
            items.append({decodeQueryPart(pair.first(equals).toByteArray()),
                          decodeQueryPart(pair.sliced(equals + 1).toByteArray())});
        }
    }
    return items;
}

void splitTarget(HttpRequestHead &head, bool isConnect)
{
    http_parser_url url;
    http_parser_url_init(&url);
    if (http_parser_parse_url(head.target.constData(), head.target.size(), isConnect ? 1 : 0, &url) != 0) {
        head.path = QString::fromLatin1(head.target);
        return;
    }
    auto field = [&](http_parser_url_fields which) {
        if (!(url.field_set & (1 << which))) {
            return QByteArrayView();
        }
        return QByteArrayView(head.target).sliced(url.field_data[which].off, url.field_data[which].len);
    };
    head.path = QUrl::fromPercentEncoding(field(UF_PATH).toByteArray());
    head.query = parseQuery(field(UF_QUERY));
}

} // namespace

HttpRequestParser::HttpRequestParser(const HttpServerLimits &limits)
    : m_limits(limits), m_headLines(limits.maxHeadBytes, limits.maxHeaderCount)
{
    http_parser_init(&m_parser, HTTP_REQUEST);
    m_parser.data = this;
    http_parser_settings_init(&m_settings);
    m_settings.on_message_begin = &HttpRequestParser::onMessageBegin;
    m_settings.on_url = &HttpRequestParser::onUrl;
    m_settings.on_header_field = &HttpRequestParser::onHeaderField;
    m_settings.on_header_value = &HttpRequestParser::onHeaderValue;
    m_settings.on_headers_complete = &HttpRequestParser::onHeadersComplete;
    m_settings.on_body = &HttpRequestParser::onBody;
    m_settings.on_message_complete = &HttpRequestParser::onMessageComplete;
}

qsizetype HttpRequestParser::feed(QByteArrayView data, QByteArray &body)
{
    // A feed of zero bytes would tell http-parser that the stream has ended.
    if (m_stopped || m_failure || data.isEmpty()) {
        return 0;
    }
    m_body = &body;
    const size_t used = http_parser_execute(&m_parser, &m_settings, data.data(), size_t(data.size()));
    m_body = nullptr;
    const http_errno error = HTTP_PARSER_ERRNO(&m_parser);
    if (!m_failure && error != HPE_OK && error != HPE_PAUSED) {
        if (error == HPE_HEADER_OVERFLOW) {
            fail(kHeadTooLarge, QStringLiteral("Request Header Fields Too Large"));
        } else {
            fail(400, QStringLiteral("Bad Request"));
        }
    }
    return qsizetype(used);
}

void HttpRequestParser::resume()
{
    if (m_stopped && !m_failure) {
        m_stopped = false;
        http_parser_pause(&m_parser, 0);
    }
}

std::optional<HttpRequestHead> HttpRequestParser::takeHead()
{
    return std::exchange(m_readyHead, std::nullopt);
}

int HttpRequestParser::onMessageBegin(http_parser *parser)
{
    HttpRequestParser *self = owner(parser);
    self->m_head = HttpRequestHead();
    self->m_headLines.begin();
    self->m_messageComplete = false;
    return 0;
}

int HttpRequestParser::onUrl(http_parser *parser, const char *at, size_t length)
{
    HttpRequestParser *self = owner(parser);
    if (!self->taken(self->m_headLines.count(length))) {
        return -1;
    }
    self->m_head.target.append(at, qsizetype(length));
    return 0;
}

int HttpRequestParser::onHeaderField(http_parser *parser, const char *at, size_t length)
{
    HttpRequestParser *self = owner(parser);
    return self->taken(self->m_headLines.addName(at, length)) ? 0 : -1;
}

int HttpRequestParser::onHeaderValue(http_parser *parser, const char *at, size_t length)
{
    HttpRequestParser *self = owner(parser);
    return self->taken(self->m_headLines.addValue(at, length)) ? 0 : -1;
}

int HttpRequestParser::onHeadersComplete(http_parser *parser)
{
    HttpRequestParser *self = owner(parser);
    self->m_headLines.end();
    HttpRequestHead &head = self->m_head;
    for (auto &[name, value] : self->m_headLines.takeLines()) {
        head.headers.append({name.toLower(), std::move(value)});
    }
    head.method = http_method_str(http_method(parser->method));
    splitTarget(head, parser->method == HTTP_CONNECT);
    if (parser->flags & F_CONTENTLENGTH) {
        head.contentLength = parser->content_length;
    }
    head.chunked = parser->flags & F_CHUNKED;
    // After an upgrade request the stream is no longer HTTP: answer it and close.
    head.keepAlive = http_should_keep_alive(parser) != 0 && !parser->upgrade;
    self->m_readyHead = head;
    if (head.hasBody()) {
        self->stop();
    }
    return 0;
}

int HttpRequestParser::onBody(http_parser *parser, const char *at, size_t length)
{
    owner(parser)->m_body->append(at, qsizetype(length));
    return 0;
}

int HttpRequestParser::onMessageComplete(http_parser *parser)
{
    HttpRequestParser *self = owner(parser);
    self->m_messageComplete = true;
    self->stop();
    return 0;
}

bool HttpRequestParser::taken(HttpHeadCollector::Piece piece)
{
    if (piece != HttpHeadCollector::Piece::taken) {
        fail(kHeadTooLarge, QStringLiteral("Request Header Fields Too Large"));
        return false;
    }
    return true;
}

void HttpRequestParser::stop()
{
    m_stopped = true;
    http_parser_pause(&m_parser, 1);
}

void HttpRequestParser::fail(int status, const QString &text)
{
    if (!m_failure) {
        m_failure = HttpParseFailure{status, text};
    }
}

} // namespace Glintpane
