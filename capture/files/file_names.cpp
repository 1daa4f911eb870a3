#include "capture/files/file_names.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

namespace Glintpane {

namespace {

bool isForbidden(QChar c)
{
    static const QString forbidden = QStringLiteral("<>:\"/\\|?*");
    return c.unicode() < 0x20 || forbidden.contains(c);
}

bool isReservedDeviceName(const QString &name)
{
    static const QRegularExpression reserved(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$"));
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return reserved.match(name.left(dot < 0 ? name.size() : dot).toUpper()).hasMatch();
}

} // namespace

QString sanitizeFileName(const QString &segment)
{
    QString result = segment;
    for (QChar &c : result) {
        if (isForbidden(c))
            c = QLatin1Char('_');
    }
    qsizetype end = result.size();
    while (end > 0 && (result.at(end - 1) == QLatin1Char(' ') || result.at(end - 1) == QLatin1Char('.')))
        --end;
    result.truncate(end);
    if (isReservedDeviceName(result))
        result.prepend(QLatin1Char('_'));
    return result.isEmpty() ? QStringLiteral("_") : result;
}

QString safeRelativePath(const QString &peerFileName)
{
    QString name = peerFileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));

    QStringList segments;
    if (name.startsWith(QLatin1Char('/')))
        segments.append(QStringLiteral("/"));
    segments.append(name.split(QLatin1Char('/'), Qt::SkipEmptyParts));

    QStringList safe;
    for (const QString &segment : segments) {
        if (segment == QLatin1String(".") || segment == QLatin1String(".."))
            continue;
        const QString sanitized = sanitizeFileName(segment);
        if (sanitized.isEmpty() || sanitized == QLatin1String(".") || sanitized == QLatin1String(".."))
            continue;
        safe.append(sanitized);
    }
    return safe.isEmpty() ? QStringLiteral("file") : safe.join(QLatin1Char('/'));
}

QString numberedName(const QString &name, int n)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();

    static const QRegularExpression numbered(QStringLiteral("^(.*)(?:-([0-9]+))$"));
    const QRegularExpressionMatch match = numbered.match(base);
    if (match.hasMatch())
        base = match.captured(1);
    return joinExtension(base + QLatin1Char('-') + QString::number(n), extension);
}

QString joinExtension(const QString &base, const QString &extension)
{
    return extension.isEmpty() ? base : base + QLatin1Char('.') + extension;
}

QString relativeToFolder(const QString &path, const QString &folder)
{
    const QString prefix = folder + QDir::separator();
    if (!path.startsWith(prefix))
        return path;
    QString relative = path.mid(prefix.size());
    relative.replace(QDir::separator(), QLatin1Char('\\'));
    return relative;
}

QString joinPath(const QString &folder, const QString &relative)
{
    return folder + QDir::separator() + relative;
}

} // namespace Glintpane
