#pragma once

#include "core/records/favorite_device.h"
#include "core/records/gallery_item.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

namespace Glintpane {

// The facts of one gallery item for the file details sheet: its name, the image's
// size and the file's length (read off the event loop, from the file's header only),
// when it was taken and the device it came from.
class FileDetailsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the image viewer")
    Q_PROPERTY(QString fileName READ fileName CONSTANT)
    Q_PROPERTY(QString detailsText READ detailsText NOTIFY detailsTextChanged)
    Q_PROPERTY(QString dateText READ dateText CONSTANT)
    Q_PROPERTY(QString sourceName READ sourceName CONSTANT)
    Q_PROPERTY(QString sourceIcon READ sourceIcon CONSTANT)

public:
    // A saved device names the item's source as the user named it; else the item's
    // own alias is shown.
    FileDetailsModel(GalleryItem item, QString galleryFolder, const QList<FavoriteDevice> &savedDevices,
                     QObject *parent = nullptr);

    QString fileName() const { return m_item.fileName; }
    QString detailsText() const { return m_detailsText; }
    QString dateText() const;
    QString sourceName() const { return m_sourceName; }
    QString sourceIcon() const { return m_sourceIcon; }

    // Completes once the dimensions row is known (empty when it cannot be read).
    QCoro::Task<> loaded();

    static QVariantMap sheetProperties(FileDetailsModel *model);

Q_SIGNALS:
    void detailsTextChanged();

private:
    QCoro::Task<> load();

    GalleryItem m_item;
    QString m_galleryFolder;
    QString m_detailsText;
    QString m_sourceName;
    QString m_sourceIcon;
    bool m_loaded = false;
};

// "1023 B", "2 KB", "1.5 MB", "1.0 GB": decimals rounded half away from zero, always
// with "." whatever the language.
QString formatFileSize(qint64 bytes);
// Width "x" height as the views show the image (turned as its orientation tag says),
// from the file's header, without decoding it; empty when unreadable.
QString imageDimensionsText(const QString &path);
// "1920x1080 (2.4 MB)", or empty when the file cannot be read.
QString fileDetailsText(const QString &path);
// The item's time in local time: the language's short date, a space and its time with
// seconds.
QString formatItemDate(const GalleryItem &item);

} // namespace Glintpane
