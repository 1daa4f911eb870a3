// Files and folders dropped on the window: which files count as images, how many the
// message says were added (only those really copied), and that a drop adding none is
// an error.
#include "capture/gallery/add_dropped_images.h"
#include "capture/gallery/gallery_notifier.h"
#include "core/persistence/persistence_service.h"
#include "core/services/user_interface_services.h"
#include "support/await_task.h"
#include "support/fake_user_interface_services.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Glintpane;

class TestDroppedImages : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Container> m_container;
    std::shared_ptr<FakeUserInterfaceServices> m_ui;

    QString dropped(const QString &name) const { return m_dir->filePath("drop/" + name); }
    QString gallery() const { return m_dir->filePath("Gallery"); }
    QUrl url(const QString &name) const { return QUrl::fromLocalFile(dropped(name)); }

    QStringList galleryFiles() const
    {
        QStringList names = QDir(gallery()).entryList(QDir::Files);
        names.sort();
        return names;
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_ui = std::make_shared<FakeUserInterfaceServices>();
        m_container = std::make_unique<Container>(QList<Override>{
            persistenceProvider.overrideWith(std::make_shared<PersistenceService>(
                std::make_unique<SettingsStore>(m_dir->filePath("settings.json")), gallery(), false)),
            uiServicesProvider.overrideWith(m_ui),
        });
        for (const char *name : {"shots/a.png", "shots/.b.png", "shots/notes.txt", "shots/sub/c.JPG",
                                 "shots/.hidden/d.webp", "one/e.png", "two/e.png", "readme.md"})
            writeTestFile(dropped(QLatin1String(name)), QByteArray(name));
    }

    void cleanup() { m_container.reset(); }

    void takesImagesOfFoldersAndFiles()
    {
        const QStringList paths = droppedImagePaths(
            {url("shots"), url("readme.md"), url("one/e.png"), QUrl("https://example.com/x.png")});
        QCOMPARE(paths, (QStringList{dropped("shots/.hidden/d.webp"), dropped("shots/a.png"),
                                     dropped("shots/sub/c.JPG"), dropped("one/e.png")}));
    }

    void countsTheImagesAddedAndSelectsTheGallery()
    {
        awaitTask(addDroppedImages(*m_container, {url("shots"), url("one/e.png"), url("two/e.png")}));
        QCOMPARE(galleryFiles(), (QStringList{"a.png", "c.JPG", "d.webp", "e-2.png", "e.png"}));
        QCOMPARE(m_container->read(galleryProvider).size(), 5);
        QCOMPARE(m_ui->requests,
                 (QStringList{"info: 5 images added to Gallery", "popToFirstRoute", "tab: gallery"}));
    }

    void oneImageHasItsOwnMessage()
    {
        awaitTask(addDroppedImages(*m_container, {url("one/e.png")}));
        QCOMPARE(m_ui->requests.first(), QStringLiteral("info: Image added to Gallery"));
    }

    void countsOnlyTheCopiesThatWorked()
    {
        // A dropped file that is gone by the time it is copied.
        awaitTask(addDroppedImages(*m_container, {url("one/e.png"), url("two/e.png"), url("missing.png")}));
        QCOMPARE(m_container->read(galleryProvider).size(), 2);
        QCOMPARE(m_ui->requests.first(), QStringLiteral("info: 2 images added to Gallery"));
        QCOMPARE(galleryFiles(), (QStringList{"e-2.png", "e.png"}));
    }

    void nothingAddedIsAnError_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::newRow("no image") << QList<QUrl>{url("readme.md"), url("shots/notes.txt")};
        QTest::newRow("image that cannot be copied") << QList<QUrl>{url("missing.png")};
        QTest::newRow("not a file") << QList<QUrl>{QUrl("https://example.com/a.png")};
    }

    void nothingAddedIsAnError()
    {
        QFETCH(QList<QUrl>, urls);
        awaitTask(addDroppedImages(*m_container, urls));
        QCOMPARE(m_ui->requests, QStringList{"genericError"});
        QVERIFY(m_container->read(galleryProvider).isEmpty());
        QCOMPARE(galleryFiles(), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestDroppedImages)
#include "tst_dropped_images.moc"
