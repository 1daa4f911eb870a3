#include "ui/pages/image_viewer/file_details_model.h"

#include "capture/gallery/gallery_item_path.h"
#include "core/texts/text_lookup.h"
#include "ui/components/device_type_icon.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QtConcurrent>

#include <QCoroFuture>
#include <QCoroSignal>

#include <cmath>
#include <exception>

namespace Glintpane {

namespace {

// Half away from zero, to one decimal.
QString oneDecimal(double value)
{
    const double rounded = std::round(value * 10) / 10;
    return QString::number(rounded, 'f', 1);
}

} // namespace

QString formatFileSize(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < 1024 * 1024)
        return QString::number(qint64(std::round(double(bytes) / 1024))) + QStringLiteral(" KB");
    if (bytes >= 1024LL * 1024 * 1024)
        return oneDecimal(double(bytes) / (1024.0 * 1024 * 1024)) + QStringLiteral(" GB");
    return oneDecimal(double(bytes) / (1024.0 * 1024)) + QStringLiteral(" MB");
}

QString imageDimensionsText(const QString &path)
{
    QImageReader reader(path);
    QSize size = reader.size();
    if (!size.isValid())
        return {};
    // As the views show it: a photo whose tag turns it a quarter is taller than stored.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

QString fileDetailsText(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    const QString dimensions = imageDimensionsText(path);
    if (dimensions.isEmpty())
        return {};
    return dimensions + QStringLiteral(" (") + formatFileSize(info.size()) + QLatin1Char(')');
}

QString formatItemDate(const GalleryItem &item)
{
    const QLocale locale(languageTag(currentAppLocale()));
    const QDateTime local = item.timestamp.toLocalTime();
    // The long time format with seconds, without its time zone.
    static const QRegularExpression zone(QStringLiteral("\\s*t+\\s*"));
    const QString timeFormat =
        locale.timeFormat(QLocale::LongFormat).replace(zone, QStringLiteral(" ")).trimmed();
    // The short date with the whole year: many short formats cut it to two digits.
    static const QRegularExpression shortYear(QStringLiteral("(?<!y)y{1,2}(?!y)"));
    const QString dateFormat =
        locale.dateFormat(QLocale::ShortFormat).replace(shortYear, QStringLiteral("yyyy"));
    return locale.toString(local.date(), dateFormat) + QLatin1Char(' ') +
           locale.toString(local.time(), timeFormat);
}

FileDetailsModel::FileDetailsModel(GalleryItem item, QString galleryFolder,
                                   const QList<FavoriteDevice> &savedDevices, QObject *parent)
    : QObject(parent), m_item(std::move(item)), m_galleryFolder(std::move(galleryFolder))
{
    if (!m_item.fingerprint || !m_item.alias) {
        m_sourceName =
            currentTranslations().list(QStringLiteral("deviceTypes")).value(int(DeviceType::thisDevice));
        m_sourceIcon = deviceTypeIconSource(DeviceType::linux);
    } else {
        m_sourceName = *m_item.alias;
        m_sourceIcon = deviceTypeIconSource(DeviceType::unknown);
        for (const FavoriteDevice &device : savedDevices) {
            if (device.fingerprint == *m_item.fingerprint) {
                m_sourceName = device.editedAlias.value_or(device.alias);
                m_sourceIcon = deviceTypeIconSource(device.deviceType);
                break;
            }
        }
    }
    load();
}

QString FileDetailsModel::dateText() const
{
    return formatItemDate(m_item);
}

QCoro::Task<> FileDetailsModel::load()
{
    QString path;
    try {
        path = galleryItemPath(m_galleryFolder, m_item);
    } catch (const std::exception &) {
    }
    const QPointer<FileDetailsModel> self(this);
    QString details;
    if (!path.isEmpty()) {
        const QFuture<QString> reading = QtConcurrent::run([path] { return fileDetailsText(path); });
        details = co_await reading;
    }
    if (!self)
        co_return;
    m_detailsText = details;
    m_loaded = true;
    Q_EMIT detailsTextChanged();
}

QCoro::Task<> FileDetailsModel::loaded()
{
    const QPointer<FileDetailsModel> self(this);
    while (self && !m_loaded)
        co_await qCoro(this, &FileDetailsModel::detailsTextChanged);
}

QVariantMap FileDetailsModel::sheetProperties(FileDetailsModel *model)
{
    return {{QStringLiteral("details"), QVariant::fromValue(static_cast<QObject *>(model))}};
}

} // namespace Glintpane
