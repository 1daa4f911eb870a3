#include "ui/pages/network_info/network_log_list_model.h"

#include <algorithm>

namespace Glintpane {

int NetworkLogListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant NetworkLogListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LogEntry &entry = m_entries.at(index.row());
    switch (role) {
    case PrefixRole:
        return QString(QLatin1Char('[') + logTime(entry) + QStringLiteral("] "));
    case LineRole:
        return entry.log;
    default:
        return {};
    }
}

QHash<int, QByteArray> NetworkLogListModel::roleNames() const
{
    return {{PrefixRole, "prefix"}, {LineRole, "line"}};
}

QString NetworkLogListModel::logTime(const LogEntry &entry)
{
    return entry.timestamp.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
}

void NetworkLogListModel::setEntries(const QList<LogEntry> &entries)
{
    // The fewest rows dropped from the front after which what is left starts `entries`;
    // all of them when nothing is left in common (a cleared log).
    const qsizetype count = m_entries.size();
    qsizetype dropped = 0;
    for (; dropped < count; ++dropped) {
        const qsizetype kept = count - dropped;
        if (kept <= entries.size() &&
            std::equal(m_entries.cbegin() + dropped, m_entries.cend(), entries.cbegin()))
            break;
    }
    if (dropped > 0) {
        beginRemoveRows({}, 0, int(dropped) - 1);
        m_entries.remove(0, dropped);
        endRemoveRows();
    }
    const qsizetype kept = m_entries.size();
    if (entries.size() > kept) {
        beginInsertRows({}, int(kept), int(entries.size()) - 1);
        m_entries.append(entries.mid(kept));
        endInsertRows();
    }
}

} // namespace Glintpane
