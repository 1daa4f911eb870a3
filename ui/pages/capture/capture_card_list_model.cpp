#include "ui/pages/capture/capture_card_list_model.h"

#include <QSet>

namespace Glintpane {

CaptureCardListModel::CaptureCardListModel(QObject *parent) : QAbstractListModel(parent)
{
}

int CaptureCardListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant CaptureCardListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CaptureCard &card = m_cards.at(index.row());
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

QList<int> CaptureCardListModel::changedRoles(const CaptureCard &before, const CaptureCard &after)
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

int CaptureCardListModel::rowOf(const QString &key, int from) const
{
    for (int row = from; row < m_cards.size(); ++row)
        if (m_cards.at(row).key == key)
            return row;
    return -1;
}

void CaptureCardListModel::setCards(const QList<CaptureCard> &cards)
{
    const int countBefore = int(m_cards.size());
    QSet<QString> keys;
    for (const CaptureCard &card : cards)
        keys.insert(card.key);
    for (int row = int(m_cards.size()) - 1; row >= 0; --row) {
        if (keys.contains(m_cards.at(row).key))
            continue;
        beginRemoveRows({}, row, row);
        m_cards.removeAt(row);
        endRemoveRows();
    }
    // The rows before `row` are those of cards[0, row) now.
    for (int row = 0; row < cards.size(); ++row) {
        const CaptureCard &card = cards.at(row);
        const int found = rowOf(card.key, row);
        if (found < 0) {
            beginInsertRows({}, row, row);
            m_cards.insert(row, card);
            endInsertRows();
            continue;
        }
        if (found != row) {
            beginMoveRows({}, found, found, {}, row);
            m_cards.move(found, row);
            endMoveRows();
        }
        const QList<int> roles = changedRoles(m_cards.at(row), card);
        if (!roles.isEmpty()) {
            m_cards[row] = card;
            Q_EMIT dataChanged(index(row), index(row), roles);
        }
    }
    if (m_cards.size() != countBefore)
        Q_EMIT countChanged();
}

} // namespace Glintpane
