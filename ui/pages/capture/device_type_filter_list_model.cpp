#include "ui/pages/capture/device_type_filter_list_model.h"

#include "core/texts/device_type_label.h"

namespace Glintpane {

DeviceTypeFilterListModel::DeviceTypeFilterListModel(QObject *parent) : KeyedListModel(parent)
{
}

QVariant DeviceTypeFilterListModel::data(const QModelIndex &index, int role) const
{
    const DeviceTypeFilterEntry *entry = rowAt(index);
    if (!entry)
        return {};
    switch (role) {
    case TypeRole:
        return QVariant::fromValue(entry->type);
    case LabelRole:
        return entry->label;
    case ShownRole:
        return entry->shown;
    case DividedRole:
        return entry->divided;
    default:
        return {};
    }
}

QHash<int, QByteArray> DeviceTypeFilterListModel::roleNames() const
{
    return {{TypeRole, "type"}, {LabelRole, "label"}, {ShownRole, "shown"}, {DividedRole, "divided"}};
}

QList<int> DeviceTypeFilterListModel::changedRoles(const DeviceTypeFilterEntry &before,
                                                   const DeviceTypeFilterEntry &after) const
{
    QList<int> roles;
    if (before.label != after.label)
        roles.append(LabelRole);
    if (before.shown != after.shown)
        roles.append(ShownRole);
    if (before.divided != after.divided)
        roles.append(DividedRole);
    return roles;
}

void DeviceTypeFilterListModel::setTypes(const QList<DeviceType> &types, const QList<DeviceType> &hidden)
{
    QList<DeviceTypeFilterEntry> entries;
    for (const DeviceType type : types) {
        entries.append({.key = enumName(type),
                        .type = type,
                        .label = deviceTypeLabel(type),
                        .shown = !hidden.contains(type),
                        .divided = type == DeviceType::thisDevice});
    }
    setRows(entries);
}

} // namespace Glintpane
