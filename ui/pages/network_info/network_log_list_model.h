#pragma once

#include "core/records/log_entry.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace Glintpane {

// The lines of the network log, oldest first. The log only grows at its end and drops
// its oldest lines, so a new log is taken as rows that went from the front and rows that
// came at the end: a line already shown keeps its delegate.
class NetworkLogListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the network info page")

public:
    // prefix: "[09:05:03] "; line: the logged text.
    enum Role { PrefixRole = Qt::UserRole + 1, LineRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setEntries(const QList<LogEntry> &entries);

    // "09:05:03" in local time.
    static QString logTime(const LogEntry &entry);

private:
    QList<LogEntry> m_entries;
};

} // namespace Glintpane
