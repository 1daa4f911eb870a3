#include "net/dnssd/avahi_txt_entries.h"

#include <avahi-common/malloc.h>

namespace Glintpane {

QMap<QString, QString> txtEntries(AvahiStringList *txt)
{
    QMap<QString, QString> entries;
    for (AvahiStringList *entry = txt; entry; entry = avahi_string_list_get_next(entry)) {
        char *key = nullptr;
        char *value = nullptr;
        if (avahi_string_list_get_pair(entry, &key, &value, nullptr) == 0) {
            entries.insert(QString::fromUtf8(key), value ? QString::fromUtf8(value) : QString());
            avahi_free(key);
            avahi_free(value);
        }
    }
    return entries;
}

} // namespace Glintpane
