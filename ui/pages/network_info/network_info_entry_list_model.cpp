#include "ui/pages/network_info/network_info_entry_list_model.h"

namespace Glintpane {

QVariant NetworkInfoEntryListModel::data(const QModelIndex &index, int role) const
{
    const NetworkInfoEntry *entry = rowAt(index);
    if (!entry)
        return {};
    switch (role) {
    case LabelRole:
        return entry->label;
    case ValueRole:
        return entry->value;
    default:
        return {};
    }
}

QHash<int, QByteArray> NetworkInfoEntryListModel::roleNames() const
{
    return {{LabelRole, "label"}, {ValueRole, "value"}};
}

QList<int> NetworkInfoEntryListModel::changedRoles(const NetworkInfoEntry &before,
                                                   const NetworkInfoEntry &after) const
{
    QList<int> roles;
    if (before.label != after.label)
        roles.append(LabelRole);
    if (before.value != after.value)
        roles.append(ValueRole);
    return roles;
}

} // namespace Glintpane
