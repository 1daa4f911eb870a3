#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>

namespace Glintpane {

// A list model of rows that each carry a unique `key`. A new list changes only the rows
// that differ: rows whose key went are removed, those of new keys inserted, moved ones
// moved, and a row whose value changed reports just the roles that did (`changedRoles`),
// so that a delegate, its focus and a press on it survive a change of another row.
template <typename Row> class KeyedListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    const QList<Row> &rows() const { return m_rows; }

protected:
    // The roles in which two rows of one key differ; empty when they are equal.
    virtual QList<int> changedRoles(const Row &before, const Row &after) const = 0;

    // The row of a valid index of this model, or null.
    const Row *rowAt(const QModelIndex &index) const
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return nullptr;
        return &m_rows.at(index.row());
    }

    // Makes the rows those of `rows` (keys unique); true when the count changed.
    bool setRows(const QList<Row> &rows)
    {
        const qsizetype countBefore = m_rows.size();
        QSet<QString> keys;
        for (const Row &row : rows)
            keys.insert(row.key);
        for (int row = int(m_rows.size()) - 1; row >= 0; --row) {
            if (keys.contains(m_rows.at(row).key))
                continue;
            beginRemoveRows({}, row, row);
            m_rows.removeAt(row);
            endRemoveRows();
        }
        // The rows before `row` are those of rows[0, row) now.
        for (int row = 0; row < rows.size(); ++row) {
            const Row &next = rows.at(row);
            const int found = rowOf(next.key, row);
            if (found < 0) {
                beginInsertRows({}, row, row);
                m_rows.insert(row, next);
                endInsertRows();
                continue;
            }
            if (found != row) {
                beginMoveRows({}, found, found, {}, row);
                m_rows.move(found, row);
                endMoveRows();
            }
            const QList<int> roles = changedRoles(m_rows.at(row), next);
            if (!roles.isEmpty()) {
                m_rows[row] = next;
                Q_EMIT dataChanged(index(row), index(row), roles);
            }
        }
        return m_rows.size() != countBefore;
    }

private:
    int rowOf(const QString &key, int from) const
    {
        for (int row = from; row < m_rows.size(); ++row)
            if (m_rows.at(row).key == key)
                return row;
        return -1;
    }

    QList<Row> m_rows;
};

} // namespace Glintpane
