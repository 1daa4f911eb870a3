#include "net/client/peer_response_parser.h"

namespace Glintpane {

namespace {

PeerResponseParser *owner(http_parser *parser)
{
    return static_cast<PeerResponseParser *>(parser->data);
}

} // namespace

PeerResponseParser::PeerResponseParser(qsizetype headLimit, qsizetype bodyLimit)
    : m_bodyLimit(bodyLimit), m_headLines(headLimit, maxHeadLines)
{
    reset();
    http_parser_settings_init(&m_settings);
    m_settings.on_message_begin = &PeerResponseParser::onMessageBegin;
    m_settings.on_header_field = &PeerResponseParser::onHeaderField;
    m_settings.on_header_value = &PeerResponseParser::onHeaderValue;
    m_settings.on_headers_complete = &PeerResponseParser::onHeadersComplete;
    m_settings.on_body = &PeerResponseParser::onBody;
    m_settings.on_message_complete = &PeerResponseParser::onMessageComplete;
}

void PeerResponseParser::reset()
{
    http_parser_init(&m_parser, HTTP_RESPONSE);
    m_parser.data = this;
    m_response = PeerResponse();
    m_contentEncoding.clear();
    m_hasHead = m_complete = m_tooLarge = m_keepAlive = m_trailing = false;
    m_failure.reset();
}

void PeerResponseParser::setLimits(qsizetype headLimit, qsizetype bodyLimit)
{
    m_headLines = HttpHeadCollector(headLimit, maxHeadLines);
    m_bodyLimit = bodyLimit;
}

void PeerResponseParser::feed(QByteArrayView data)
{
    // A feed of zero bytes would tell http-parser that the stream has ended.
    if (!data.isEmpty())
        execute(data.data(), size_t(data.size()));
}

void PeerResponseParser::finish()
{
    execute(nullptr, 0);
    if (!m_complete && !m_failure)
        m_failure = QStringLiteral("The connection closed before the reply was complete");
}

void PeerResponseParser::execute(const char *data, size_t length)
{
    if (m_complete || m_failure)
        return;
    const size_t parsed = http_parser_execute(&m_parser, &m_settings, data, length);
    if (m_complete && parsed < length)
        m_trailing = true;
    const http_errno error = HTTP_PARSER_ERRNO(&m_parser);
    // http-parser's own bound on a head, met first when a large piece comes at once.
    if (!m_failure && error == HPE_HEADER_OVERFLOW)
        failTooLarge(QStringLiteral("The head of the reply is too large"));
    if (!m_failure && error != HPE_OK && error != HPE_PAUSED)
        m_failure = QStringLiteral("The reply is not valid HTTP (") +
                    QString::fromLatin1(http_errno_description(error)) + u')';
}

int PeerResponseParser::onMessageBegin(http_parser *parser)
{
    PeerResponseParser *self = owner(parser);
    self->m_response = PeerResponse();
    self->m_contentEncoding.clear();
    self->m_headLines.begin();
    return 0;
}

int PeerResponseParser::onHeaderField(http_parser *parser, const char *at, size_t length)
{
    PeerResponseParser *self = owner(parser);
    return self->taken(self->m_headLines.addName(at, length)) ? 0 : -1;
}

int PeerResponseParser::onHeaderValue(http_parser *parser, const char *at, size_t length)
{
    PeerResponseParser *self = owner(parser);
    return self->taken(self->m_headLines.addValue(at, length)) ? 0 : -1;
}

int PeerResponseParser::onHeadersComplete(http_parser *parser)
{
    PeerResponseParser *self = owner(parser);
    self->m_headLines.end();
    for (const auto &[name, value] : self->m_headLines.lines()) {
        if (name.compare("Content-Type", Qt::CaseInsensitive) == 0)
            self->m_response.contentType = value.trimmed();
        else if (name.compare("Content-Encoding", Qt::CaseInsensitive) == 0)
            self->m_contentEncoding = value.trimmed();
    }
    self->m_response.status = int(parser->status_code);
    if (self->m_response.status >= 200)
        self->m_hasHead = true;
    if ((parser->flags & F_CONTENTLENGTH) && parser->content_length > quint64(self->m_bodyLimit)) {
        self->failTooLarge(QStringLiteral("The reply is too large"));
        return -1;
    }
    return 0;
}

int PeerResponseParser::onBody(http_parser *parser, const char *at, size_t length)
{
    PeerResponseParser *self = owner(parser);
    if (self->m_response.body.size() + qsizetype(length) > self->m_bodyLimit) {
        self->failTooLarge(QStringLiteral("The reply is too large"));
        return -1;
    }
    self->m_response.body.append(at, qsizetype(length));
    return 0;
}

int PeerResponseParser::onMessageComplete(http_parser *parser)
{
    PeerResponseParser *self = owner(parser);
    // An interim reply (100 Continue and the like) is followed by the real one.
    if (self->m_response.status < 200)
        return 0;
    self->m_complete = true;
    self->m_keepAlive = http_should_keep_alive(parser) != 0;
    http_parser_pause(parser, 1);
    return 0;
}

bool PeerResponseParser::taken(HttpHeadCollector::Piece piece)
{
    if (piece != HttpHeadCollector::Piece::taken) {
        failTooLarge(QStringLiteral("The head of the reply is too large"));
        return false;
    }
    return true;
}

void PeerResponseParser::failTooLarge(const QString &what)
{
    m_failure = what;
    m_tooLarge = true;
}

} // namespace Glintpane
