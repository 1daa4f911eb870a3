#pragma once

#include <QByteArray>
#include <QJsonObject>

// A peer's reply: status, body and the body's media type.
struct PeerResponse
{
    int status = 0;
    QByteArray body;
    QByteArray contentType;

    bool isJson() const;
    // The body as a JSON object; throws std::runtime_error when it is not one.
    QJsonObject jsonObject() const;
};
