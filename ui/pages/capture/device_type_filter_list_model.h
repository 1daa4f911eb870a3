#pragma once

#include "core/records/device_type.h"
#include "ui/components/keyed_list_model.h"

#include <QtQml/qqmlregistration.h>

namespace Glintpane {

// One entry of the capture page's type filter: the type (its name as the key), its
// label, whether its devices are shown, and whether a divider comes before it.
struct DeviceTypeFilterEntry
{
    QString key;
    DeviceType type = DeviceType::unknown;
    QString label;
    bool shown = true;
    bool divided = false;

    bool operator==(const DeviceTypeFilterEntry &) const = default;
};

// The entries of the capture page's type filter menu; switching a type changes its row
// only, so the menu keeps the focus on it.
class DeviceTypeFilterListModel : public KeyedListModel<DeviceTypeFilterEntry>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the capture page")

public:
    enum Role { TypeRole = Qt::UserRole + 1, LabelRole, ShownRole, DividedRole };
    Q_ENUM(Role)

    explicit DeviceTypeFilterListModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // One entry a type of `types`, in that order; those of `hidden` unchecked.
    void setTypes(const QList<DeviceType> &types, const QList<DeviceType> &hidden);

protected:
    QList<int> changedRoles(const DeviceTypeFilterEntry &before,
                            const DeviceTypeFilterEntry &after) const override;
};

} // namespace Glintpane
