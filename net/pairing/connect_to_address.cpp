#include "net/pairing/connect_to_address.h"

#include "core/settings/settings_notifier.h"
#include "core/state/container.h"
#include "net/nearby/peer_probes.h"
#include "net/pairing/manual_address_dialog.h"
#include "net/pairing/pair_with_device.h"
#include "net/routes/peer_port.h"

#include <QStringList>

#include <algorithm>

namespace Glintpane {

std::optional<ManualAddress> parseManualAddress(const QString &text, qint64 configuredPort)
{
    if (text.isEmpty())
        return std::nullopt;
    const QStringList parts = text.split(u':');
    qint64 port = configuredPort;
    bool isNumber = false;
    const qint64 typed = parts.size() >= 2 ? parts.at(1).toLongLong(&isNumber) : 0;
    // A number that is no port would reach some other port once cut to 16 bits.
    if (isNumber && isPeerPort(typed))
        port = typed;
    return ManualAddress{parts.first(), quint16(port)};
}

bool isDottedIpv4(const QString &text)
{
    const QStringList octets = text.split(u'.');
    if (octets.size() != 4)
        return false;
    for (const QString &octet : octets) {
        bool isNumber = false;
        const int value = octet.toInt(&isNumber);
        const bool digitsOnly =
            std::all_of(octet.begin(), octet.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (!isNumber || !digitsOnly || octet.size() > 3 || value > 255)
            return false;
    }
    return true;
}

QCoro::Task<void> connectToAddress(Container &container, QString text,
                                   std::shared_ptr<ManualAddressDialog> dialog)
{
    const std::optional<ManualAddress> address =
        parseManualAddress(text, container.read(settingsProvider).port);
    if (!address)
        co_return;
    if (!isDottedIpv4(address->ip)) {
        dialog->showLookupFailed();
        co_return;
    }
    dialog->setLookingUp(true);
    const std::optional<Device> device = co_await fetchDevice(container, address->ip, address->port, true);
    if (!dialog->isOpen())
        co_return;
    if (!device) {
        dialog->setLookingUp(false);
        dialog->showLookupFailed();
        co_return;
    }
    dialog->close();
    co_await pairWithDevice(container, *device, true);
}

} // namespace Glintpane
