#include "net/pairing/look_alike_device.h"

#include "core/texts/peer_text.h"
#include "net/server/paired_device_lookup.h"

namespace Glintpane {

std::optional<FavoriteDevice> lookAlikeSavedDevice(const QList<FavoriteDevice> &saved, const QString &name,
                                                   const QString &fingerprint)
{
    const QString read = nameAsRead(name);
    if (read.isEmpty())
        return std::nullopt;
    for (const FavoriteDevice &device : saved) {
        if (sameFingerprint(device.fingerprint, fingerprint))
            continue;
        if (nameAsRead(device.alias) == read ||
            (device.editedAlias && nameAsRead(*device.editedAlias) == read))
            return device;
    }
    return std::nullopt;
}

} // namespace Glintpane
