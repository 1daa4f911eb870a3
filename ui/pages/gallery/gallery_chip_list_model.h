#pragma once

#include "ui/components/keyed_list_model.h"

#include <QtQml/qqmlregistration.h>

namespace Glintpane {

// One chip of the Gallery's row of views: "all", a group's device fingerprint or
// "this" as its key; the view it selects (GalleryView::all or a group's index), what it
// shows, and whether its view is the shown one.
struct GalleryChip
{
    QString key;
    int view = 0;
    QString label;
    QString iconSource;
    bool selected = false;

    bool operator==(const GalleryChip &) const = default;
};

// The chips of the Gallery's views, changed row by row: a group that comes or goes adds
// or takes one row, a new selection changes the two rows concerned, so the focused chip
// keeps its delegate.
class GalleryChipListModel : public KeyedListModel<GalleryChip>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Gallery page")

public:
    enum Role { ViewRole = Qt::UserRole + 1, LabelRole, IconSourceRole, SelectedRole };
    Q_ENUM(Role)

    explicit GalleryChipListModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setChips(const QList<GalleryChip> &chips) { setRows(chips); }

protected:
    QList<int> changedRoles(const GalleryChip &before, const GalleryChip &after) const override;
};

} // namespace Glintpane
