#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <QString>

namespace Glintpane {

// A peer's reply: status, body and the body's media type, and the fingerprint of the
// certificate that the connection carrying it showed (empty when not known).
struct PeerResponse
{
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QString peerFingerprint;

    bool isJson() const;
    // The body as a JSON object; throws std::runtime_error when it is not one.
    QJsonObject jsonObject() const;
};

} // namespace Glintpane
