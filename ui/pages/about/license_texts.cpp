#include "ui/pages/about/license_texts.h"

#include <QFile>
#include <QRegularExpression>
#include <QVariantMap>

namespace Glintpane {

namespace {

struct Library
{
    const char *name;
    const char *licence;
    const char *file;
};

constexpr Library Libraries[] = {
    {"Qt 6", "GNU Lesser General Public License v3", "qt6"},
    {"QCoro", "MIT License", "qcoro"},
    {"OpenSSL 3", "Apache License 2.0", "openssl"},
    {"http-parser", "MIT License", "http-parser"},
    {"Avahi", "GNU Lesser General Public License v2.1", "avahi"},
    {"libspng", "BSD 2-Clause License", "libspng"},
    {"zlib", "zlib License", "zlib"},
    {"ISA-L", "BSD 3-Clause License", "isa-l"},
    {"Xlib, Xext, Xfixes, Xrandr", "MIT/X11 License", "x11"},
};

} // namespace

QVariantList LicenseTexts::libraries()
{
    QVariantList list;
    for (const Library &library : Libraries)
        list.append(QVariantMap{{QStringLiteral("name"), QString::fromUtf8(library.name)},
                                {QStringLiteral("licence"), QString::fromUtf8(library.licence)},
                                {QStringLiteral("file"), QString::fromUtf8(library.file)}});
    return list;
}

QString LicenseTexts::text(const QString &file)
{
    // Only the names of the list: nothing else of the resources is read through here.
    static const QRegularExpression name(QStringLiteral("^[a-z0-9-]+$"));
    if (!name.match(file).hasMatch())
        return {};
    QFile text(QStringLiteral(":/assets/licenses/%1.txt").arg(file));
    if (!text.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(text.readAll());
}

} // namespace Glintpane
