#include "core/texts/text_entry.h"

namespace Glintpane {

QString textEntryKindName(TextEntry::Kind kind)
{
    switch (kind) {
    case TextEntry::Kind::plural:
        return QStringLiteral("plural text");
    case TextEntry::Kind::list:
        return QStringLiteral("list");
    case TextEntry::Kind::text:
        break;
    }
    return QStringLiteral("text");
}

} // namespace Glintpane
