#include "ui/pages/capture/capture_card_list_model.h"

namespace Glintpane {

CaptureCardListModel::CaptureCardListModel(QObject *parent) : KeyedListModel(parent)
{
}

QVariant CaptureCardListModel::data(const QModelIndex &index, int role) const
{
    const CaptureCard *row = rowAt(index);
    if (!row)
        return {};
    const CaptureCard &card = *row;
    switch (role) {
    case KeyRole:
        return card.key;
    case NameRole:
        return card.values.name;
    case PairedRole:
        return card.values.paired;
    case ModelTextRole:
        return card.values.modelText;
    case InfoRole:
        return card.values.info;
    case IconRole:
        return card.icon;
    case HasMonitorRole:
        return card.values.monitor.has_value();
    case MonitorRole:
        return int(card.values.monitor.value_or(0));
    case HasProgressRole:
        return card.values.progress.has_value();
    case ProgressRole:
        return card.values.progress.value_or(0.0);
    case TargetRole:
        return QVariant::fromValue(card.target);
    default:
        return {};
    }
}

QHash<int, QByteArray> CaptureCardListModel::roleNames() const
{
    return {{KeyRole, "key"},
            {NameRole, "name"},
            {PairedRole, "paired"},
            {ModelTextRole, "modelText"},
            {InfoRole, "info"},
            {IconRole, "icon"},
            {HasMonitorRole, "hasMonitor"},
            {MonitorRole, "monitor"},
            {HasProgressRole, "hasProgress"},
            {ProgressRole, "progress"},
            {TargetRole, "target"}};
}

QList<int> CaptureCardListModel::changedRoles(const CaptureCard &before, const CaptureCard &after) const
{
    const CaptureCardValues &a = before.values;
    const CaptureCardValues &b = after.values;
    QList<int> roles;
    if (a.name != b.name)
        roles.append(NameRole);
    if (a.paired != b.paired)
        roles.append(PairedRole);
    if (a.modelText != b.modelText)
        roles.append(ModelTextRole);
    if (a.info != b.info)
        roles.append(InfoRole);
    if (before.icon != after.icon)
        roles.append(IconRole);
    if (a.monitor.has_value() != b.monitor.has_value())
        roles.append(HasMonitorRole);
    if (a.monitor.value_or(0) != b.monitor.value_or(0))
        roles.append(MonitorRole);
    if (a.progress.has_value() != b.progress.has_value())
        roles.append(HasProgressRole);
    if (a.progress.value_or(0.0) != b.progress.value_or(0.0))
        roles.append(ProgressRole);
    if (before.target != after.target)
        roles.append(TargetRole);
    return roles;
}

void CaptureCardListModel::setCards(const QList<CaptureCard> &cards)
{
    if (setRows(cards))
        Q_EMIT countChanged();
}

} // namespace Glintpane
