#pragma once

#include <QString>

#include <stdexcept>

namespace Glintpane {

// A peer call that ended without a reply.
class HttpClientError : public std::runtime_error
{
public:
    enum class Kind {
        connectionFailed,
        certificateRefused,
        connectTimeout,
        sendTimeout,
        receiveTimeout,
        deadlineExceeded, // the whole call took longer than its deadline
        replyTooLarge,
        cancelled,
    };

    HttpClientError(Kind kind, const QString &message)
        : std::runtime_error(message.toStdString()), m_kind(kind)
    {
    }

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

} // namespace Glintpane
