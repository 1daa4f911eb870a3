#pragma once

#include "core/records/app_locale.h"
#include "ui/components/keyed_list_model.h"

#include <QtQml/qqmlregistration.h>

namespace Glintpane {

// One language to choose: its tag as the key ("" for the system's language), the short
// code of its badge, and its name in itself.
struct LanguageRow
{
    QString key;
    QString code;
    QString name;

    bool operator==(const LanguageRow &) const = default;
};

// Languages to choose from. A table that arrives or a new interface language changes the
// names concerned in place, so the chooser keeps its rows, its focus and its choice.
class LanguageListModel : public KeyedListModel<LanguageRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the language choosers")

public:
    enum Role { TagRole = Qt::UserRole + 1, CodeRole, NameRole };
    Q_ENUM(Role)

    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setLanguages(const QList<LanguageRow> &languages) { setRows(languages); }

    // The row of `locale`: its name from its table once built, else `unbuiltName`.
    static LanguageRow row(AppLocale locale, const QString &unbuiltName);
    // "ZH" for both Chinese variants, else the language code in capitals.
    static QString shortCode(const QString &tag);

protected:
    QList<int> changedRoles(const LanguageRow &before, const LanguageRow &after) const override;
};

} // namespace Glintpane
