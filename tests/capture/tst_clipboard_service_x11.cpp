// Copying an image file to the X11 clipboard through Qt.

#include "capture/platform/clipboard_service_qt.h"
#include "capture/platform/fake_capture_service.h"
#include "support/log_recorder.h"

#include <QClipboard>
#include <QCoroTask>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace Glintpane;

class TestClipboardServiceQt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copiesTheImage();
    void leavesTheClipboardAloneOnBadFiles_data();
    void leavesTheClipboardAloneOnBadFiles();

private:
    ClipboardServiceQt m_service;
    QTemporaryDir m_folder;
};

void TestClipboardServiceQt::copiesTheImage()
{
    const QString path = m_folder.filePath(QStringLiteral("known.png"));
    QVERIFY(FakeCaptureService::knownImage().save(path));

    QVERIFY(QCoro::waitFor(m_service.copyImage(path)));
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
             FakeCaptureService::knownImage());
}

void TestClipboardServiceQt::leavesTheClipboardAloneOnBadFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("missing file") << "missing.png" << QByteArray();
    QTest::newRow("empty reserved file") << "empty.png" << QByteArray("");
    QTest::newRow("not an image") << "notes.png" << QByteArray("just some text\n");
}

void TestClipboardServiceQt::leavesTheClipboardAloneOnBadFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    const QString path = m_folder.filePath(name);
    if (!content.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    LogRecorder recorder;

    QVERIFY(!QCoro::waitFor(m_service.copyImage(path)));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    QCOMPARE(recorder.records(QStringLiteral("ClipboardService"), LogLevel::Warning).size(), 1);
}

QTEST_MAIN(TestClipboardServiceQt)
#include "tst_clipboard_service_x11.moc"
