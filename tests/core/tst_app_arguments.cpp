#include "core/logging/logger.h"
#include "core/startup/app_arguments.h"
#include "core/startup/platform.h"

#include <QTest>

using namespace Glintpane;

class TestAppArguments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void flagsCountOnlyOnExactMatch_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("verbose");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("none") << QStringList{} << false << false;
        QTest::newRow("-v") << QStringList{"glintpane", "-v"} << true << false;
        QTest::newRow("--verbose") << QStringList{"--verbose"} << true << false;
        QTest::newRow("-V") << QStringList{"-V"} << false << false;
        QTest::newRow("verbose") << QStringList{"verbose"} << false << false;
        QTest::newRow("--verbose=1") << QStringList{"--verbose=1"} << false << false;
        QTest::newRow("/startup") << QStringList{"/startup"} << false << true;
        QTest::newRow("-startup") << QStringList{"-startup"} << false << true;
        QTest::newRow("startup") << QStringList{"startup"} << false << false;
        QTest::newRow("/Startup") << QStringList{"/Startup"} << false << false;
        QTest::newRow("both") << QStringList{"-startup", "-v"} << true << true;
    }

    void flagsCountOnlyOnExactMatch()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, verbose);
        QFETCH(bool, hidden);
        QCOMPARE(wantsVerboseLogging(arguments), verbose);
        QCOMPARE(wantsHiddenStart(arguments), hidden);
    }

    void rootLevelFollowsTheArguments()
    {
        const QtMessageHandler testHandler = qInstallMessageHandler(nullptr);
        initLogging({QStringLiteral("-v")});
        QVERIFY(Logger::isLoggable(LogLevel::Fine));
        QVERIFY(Logger(QStringLiteral("Server")).isEnabled(LogLevel::Fine));
        initLogging({});
        QVERIFY(!Logger::isLoggable(LogLevel::Fine));
        QVERIFY(!Logger(QStringLiteral("Server")).isEnabled(LogLevel::Fine));
        QVERIFY(Logger::isLoggable(LogLevel::Info));
        Logger::setListener({});
        qInstallMessageHandler(testHandler);
    }

    void thisBuildIsADesktop()
    {
        QCOMPARE(currentOperatingSystem(), OperatingSystem::linux);
        QVERIFY(isDesktop());
        QVERIFY(!isMobile());
        QVERIFY(isPlatform({OperatingSystem::windows, OperatingSystem::linux}));
        QVERIFY(!isPlatform({OperatingSystem::android, OperatingSystem::ios}));
    }
};

QTEST_GUILESS_MAIN(TestAppArguments)
#include "tst_app_arguments.moc"
