#pragma once

#include "net/http/http_request_head.h"

#include <QByteArray>

#include <cstddef>
#include <limits>

namespace Glintpane {

// Gathers the header lines of one message head as http-parser hands them over, in
// pieces, within a budget of bytes for the whole head (a request's target counts too)
// and of lines. Names keep the case they were sent in. Lines after the head (the
// trailers of a chunked body) are passed over.
class HttpHeadCollector
{
public:
    enum class Piece { taken, tooManyBytes, tooManyLines };

    explicit HttpHeadCollector(qsizetype maxHeadBytes,
                               qsizetype maxLines = std::numeric_limits<qsizetype>::max())
        : m_maxHeadBytes(maxHeadBytes), m_maxLines(maxLines)
    {
    }

    // A new message begins.
    void begin();
    // Counts head bytes that are not header lines (a request's target).
    Piece count(size_t length);
    Piece addName(const char *at, size_t length);
    Piece addValue(const char *at, size_t length);
    // The head is complete: its last line is taken.
    void end();

    const HttpHeaders &lines() const { return m_lines; }
    HttpHeaders takeLines() { return std::move(m_lines); }

private:
    void takeLine();

    qsizetype m_maxHeadBytes;
    qsizetype m_maxLines;
    HttpHeaders m_lines;
    QByteArray m_name;
    QByteArray m_value;
    bool m_inValue = false;
    bool m_inHead = false;
    qsizetype m_headBytes = 0;
};

} // namespace Glintpane
