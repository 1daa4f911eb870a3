#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Glintpane {

// Where each hero tag is on screen: the picture that a tag names (a Gallery tile's
// thumbnail by its item's id), for the image viewer to fly from when it opens and
// back to when it closes. The item placed last under a tag is the one found.
class HeroTags : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit HeroTags(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE void place(const QString &tag, QQuickItem *item);
    // Only the item placed under the tag takes it away: a delegate that is reused
    // for another item leaves its old tag without touching the new owner's.
    Q_INVOKABLE void leave(const QString &tag, QQuickItem *item);
    // The item under the tag, or null when none is in the window.
    Q_INVOKABLE QQuickItem *item(const QString &tag) const;

private:
    QHash<QString, QPointer<QQuickItem>> m_items;
};

} // namespace Glintpane
