// moc cannot parse <concepts> when it is the first standard header that it meets.
#include <QTest>

#include "app/platform_factory.h"
#include "capture/platform/capture_service_x11.h"
#include "capture/platform/clipboard_service_x11.h"
#include "capture/platform/fake_capture_service.h"
#include "capture/platform/fake_clipboard_service.h"
#include "support/log_recorder.h"

class TestPlatformFactory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        qunsetenv("GLINTPANE_PLATFORM_CAPTURE");
        qunsetenv("GLINTPANE_PLATFORM_CLIPBOARD");
    }

    void environmentPicksTheFake_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("fake");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("unset: the platform's own") << QByteArray() << false << QStringList{};
        QTest::newRow("fake") << QByteArray("fake") << true << QStringList{};
        QTest::newRow("unknown: the platform's own, with a warning")
            << QByteArray("Fake") << false
            << QStringList{
                   "GLINTPANE_PLATFORM_CAPTURE is \"Fake\"; only \"fake\" is known, the platform's own "
                   "is used | "};
    }

    void environmentPicksTheFake()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, fake);
        LogRecorder log;
        if (!value.isEmpty())
            qputenv("GLINTPANE_PLATFORM_CAPTURE", value);
        const std::unique_ptr<CaptureService> capture = PlatformFactory::captureService();
        QCOMPARE(dynamic_cast<FakeCaptureService *>(capture.get()) != nullptr, fake);
        QCOMPARE(dynamic_cast<CaptureServiceX11 *>(capture.get()) != nullptr, !fake);
        QTEST(log.lines(QStringLiteral("Init")), "warnings");
        // Each facility has its own variable.
        QVERIFY(dynamic_cast<ClipboardServiceX11 *>(PlatformFactory::clipboardService().get()));
        qputenv("GLINTPANE_PLATFORM_CLIPBOARD", "fake");
        QVERIFY(dynamic_cast<FakeClipboardService *>(PlatformFactory::clipboardService().get()));
    }
};

QTEST_MAIN(TestPlatformFactory)
#include "tst_platform_factory.moc"
