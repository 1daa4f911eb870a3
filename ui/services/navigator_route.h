#pragma once

#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace Glintpane {

// One route over the root page: a pushed page, a modal dialog or a bottom sheet.
// Its view is made from `source` with `properties`; closing it hands `result` to
// whoever opened it (an invalid value: dismissed, no answer).
class NavigatorRoute : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Routes are opened through the Navigator")
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(QUrl source READ source CONSTANT)
    Q_PROPERTY(QVariantMap properties READ properties CONSTANT)

public:
    enum class Kind { Page, Dialog, Sheet };
    Q_ENUM(Kind)

    NavigatorRoute(Kind kind, QUrl source, QVariantMap properties, QObject *parent = nullptr);

    Kind kind() const { return m_kind; }
    QUrl source() const { return m_source; }
    QVariantMap properties() const { return m_properties; }
    bool isClosed() const { return m_closed; }

    // Closes the route once; later calls do nothing.
    void close(const QVariant &result);

Q_SIGNALS:
    void closed(const QVariant &result);

private:
    Kind m_kind;
    QUrl m_source;
    QVariantMap m_properties;
    bool m_closed = false;
};

} // namespace Glintpane
