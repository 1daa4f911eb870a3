// Gallery images still being decoded when nobody wants them any more: the tile is
// removed, or the whole view and its engine end. The engine deletes a response only once
// it has heard that it finished, cancelled or not; a response that never says so keeps
// the provider and its workers alive past the engine (a leak the sanitizer run reports),
// and a decode that ends after its response is gone must not touch it.

#include "support/png_bomb.h"
#include "ui/pages/gallery/gallery_thumbnail_provider.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Glintpane;

class TestGalleryImageResponses : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aDecodeNobodyWaitsForEndsCleanly_data()
    {
        QTest::addColumn<bool>("engineEnds");
        QTest::addColumn<QByteArray>("provider");
        QTest::newRow("tile removed") << false << QByteArray(GalleryThumbnailProvider::providerId);
        QTest::newRow("engine ends") << true << QByteArray(GalleryThumbnailProvider::providerId);
        QTest::newRow("viewer page, engine ends")
            << true << QByteArray(GalleryThumbnailProvider::viewerProviderId);
    }
    void aDecodeNobodyWaitsForEndsCleanly()
    {
        QFETCH(bool, engineEnds);
        QFETCH(QByteArray, provider);
        QTemporaryDir dir;
        qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
        // Small on disk, slow to decode: every row is read, whatever is shown.
        const QString path = dir.filePath(QStringLiteral("large.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pngBomb(6000, 6000, Qt::darkCyan));
        file.close();

        auto view = std::make_unique<QQuickView>();
        GalleryThumbnailProvider::installInto(*view->engine());
        view->setSource(QUrl(QStringLiteral("data:text/plain,import QtQuick; Item {}")));
        QQmlComponent component(view->engine());
        component.setData("import QtQuick; Image { asynchronous: true; sourceSize.width: 500 }", QUrl());
        std::unique_ptr<QObject> image(component.create());
        QVERIFY2(image, qPrintable(component.errorString()));
        image->setProperty("source", GalleryThumbnailProvider::sourceFor(path, 1, provider.constData()));
        qobject_cast<QQuickItem *>(image.get())->setParentItem(view->contentItem());
        QTRY_COMPARE(image->property("status").toInt(), 2); // Loading
        QTest::qWait(50);

        image.reset();
        if (engineEnds) {
            view.reset();
        } else {
            // Long enough for the decode to end after its response was let go.
            QTest::qWait(3000);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            view.reset();
        }
    }
};

QTEST_MAIN(TestGalleryImageResponses)
#include "tst_gallery_image_responses.moc"
