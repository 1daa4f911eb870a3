#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace Glintpane {

class Container;

class ManualAddressDialog;

struct ManualAddress
{
    QString ip;
    quint16 port = 0;

    bool operator==(const ManualAddress &) const = default;
};

// The address of the dialog's text, "address" or "address:port", unchanged otherwise;
// without a port, or with one that is no port number (1 to 65535), the port is the
// configured one. Nothing for an empty text.
std::optional<ManualAddress> parseManualAddress(const QString &text, qint64 configuredPort);

// Four decimal numbers 0 to 255 with dots between them, as the dialog asks for. Any
// other text (a host name, an IPv6 address cut at its first colon) is not looked up.
bool isDottedIpv4(const QString &text);

// The manual-address dialog's submit: looks the address up with "info" (asking the
// device to find this one in return) and, when a device answers and the dialog is still
// open, closes the dialog and pairs with it after the user's confirmation. When nothing
// answers, or the text names no IPv4 address, the dialog says so and stays open.
QCoro::Task<void> connectToAddress(Container &container, QString text,
                                   std::shared_ptr<ManualAddressDialog> dialog);

} // namespace Glintpane
