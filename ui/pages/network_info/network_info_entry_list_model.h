#pragma once

#include "ui/components/keyed_list_model.h"

#include <QtQml/qqmlregistration.h>

namespace Glintpane {

// One block of the info tab: the text path of its label as the key, the label in the
// current language and the value.
struct NetworkInfoEntry
{
    QString key;
    QString label;
    QString value;

    bool operator==(const NetworkInfoEntry &) const = default;
};

// The blocks of the info tab; a new setting or language changes the blocks concerned in
// place.
class NetworkInfoEntryListModel : public KeyedListModel<NetworkInfoEntry>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the network info page")

public:
    enum Role { LabelRole = Qt::UserRole + 1, ValueRole };
    Q_ENUM(Role)

    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setEntries(const QList<NetworkInfoEntry> &entries) { setRows(entries); }

protected:
    QList<int> changedRoles(const NetworkInfoEntry &before, const NetworkInfoEntry &after) const override;
};

} // namespace Glintpane
