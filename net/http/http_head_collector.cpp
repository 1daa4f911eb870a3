#include "net/http/http_head_collector.h"

namespace Glintpane {

void HttpHeadCollector::begin()
{
    m_lines.clear();
    m_name.clear();
    m_value.clear();
    m_inValue = false;
    m_inHead = true;
    m_headBytes = 0;
}

HttpHeadCollector::Piece HttpHeadCollector::count(size_t length)
{
    m_headBytes += qsizetype(length);
    return m_headBytes > m_maxHeadBytes ? Piece::tooManyBytes : Piece::taken;
}

HttpHeadCollector::Piece HttpHeadCollector::addName(const char *at, size_t length)
{
    if (!m_inHead)
        return Piece::taken;
    // A name after a value starts the next line.
    if (m_inValue) {
        takeLine();
        if (m_lines.size() >= m_maxLines)
            return Piece::tooManyLines;
    }
    if (count(length) != Piece::taken)
        return Piece::tooManyBytes;
    m_name.append(at, qsizetype(length));
    return Piece::taken;
}

HttpHeadCollector::Piece HttpHeadCollector::addValue(const char *at, size_t length)
{
    if (!m_inHead)
        return Piece::taken;
    if (count(length) != Piece::taken)
        return Piece::tooManyBytes;
    m_inValue = true;
    m_value.append(at, qsizetype(length));
    return Piece::taken;
}

void HttpHeadCollector::end()
{
    if (m_inValue)
        takeLine();
    m_inHead = false;
}

void HttpHeadCollector::takeLine()
{
    m_lines.append({std::move(m_name), std::move(m_value)});
    m_name.clear();
    m_value.clear();
    m_inValue = false;
}

} // namespace Glintpane
