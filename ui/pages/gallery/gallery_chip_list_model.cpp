#include "ui/pages/gallery/gallery_chip_list_model.h"

namespace Glintpane {

GalleryChipListModel::GalleryChipListModel(QObject *parent) : KeyedListModel(parent)
{
}

QVariant GalleryChipListModel::data(const QModelIndex &index, int role) const
{
    const GalleryChip *chip = rowAt(index);
    if (!chip)
        return {};
    switch (role) {
    case ViewRole:
        return chip->view;
    case LabelRole:
        return chip->label;
    case IconSourceRole:
        return chip->iconSource;
    case SelectedRole:
        return chip->selected;
    default:
        return {};
    }
}

QHash<int, QByteArray> GalleryChipListModel::roleNames() const
{
    return {
        {ViewRole, "view"}, {LabelRole, "label"}, {IconSourceRole, "iconSource"}, {SelectedRole, "selected"}};
}

QList<int> GalleryChipListModel::changedRoles(const GalleryChip &before, const GalleryChip &after) const
{
    QList<int> roles;
    if (before.view != after.view)
        roles.append(ViewRole);
    if (before.label != after.label)
        roles.append(LabelRole);
    if (before.iconSource != after.iconSource)
        roles.append(IconSourceRole);
    if (before.selected != after.selected)
        roles.append(SelectedRole);
    return roles;
}

} // namespace Glintpane
