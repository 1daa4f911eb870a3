#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace Glintpane {

// The libraries inside the application with their licences (`Licenses` in QML): each
// entry's name, the licence's name and the file of its full text, as the packages the
// application is built from give it.
class LicenseTexts : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Licenses)
    QML_SINGLETON
    Q_PROPERTY(QVariantList libraries READ libraries CONSTANT)

public:
    using QObject::QObject;

    // {name, licence, file} per library, in the order the page lists them.
    static QVariantList libraries();
    // The whole text of a library's licence file; empty for an unknown file.
    Q_INVOKABLE static QString text(const QString &file);
};

} // namespace Glintpane
