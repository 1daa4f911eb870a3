// The network log and info page: the copied log and information, the rows its lists
// send to the views, and Reset against the store and the Gallery folder.
#include "capture/files/upload_temp_files.h"
#include "capture/gallery/thumbnail_cache.h"
#include "core/logging/network_log_notifier.h"
#include "core/persistence/persistence_service.h"
#include "core/settings/settings_notifier.h"
#include "core/startup/startup_slots.h"
#include "core/texts/locale_settings.h"
#include "i18n/bundled_language_units.h"
#include "net/network_state/network_state_notifier.h"
#include "support/fake_network_address_source.h"
#include "support/row_signals.h"
#include "support/test_files.h"
#include "support/view_model_fixture.h"
#include "ui/pages/network_info/network_info_model.h"
#include "ui/services/app_navigator.h"
#include "ui/services/screen_services.h"
#include "ui/services/snack_bar_host.h"
#include "ui/services/view_texts.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace Glintpane;

namespace {

// Log entries of one moment, a letter a line: "aab" is three lines.
QList<LogEntry> logOf(const QString &letters)
{
    const QDateTime moment(QDate(2026, 1, 2), QTime(9, 5, 3));
    QList<LogEntry> entries;
    for (const QChar letter : letters)
        entries.append(LogEntry{moment, QString(letter)});
    return entries;
}

QString linesOf(const NetworkLogListModel &model)
{
    QString lines;
    for (int row = 0; row < model.rowCount(); ++row)
        lines += model.index(row).data(NetworkLogListModel::LineRole).toString();
    return lines;
}

// {first, last} of each rowsInserted or rowsRemoved.
QList<QPair<int, int>> spans(const QSignalSpy &spy)
{
    QList<QPair<int, int>> result;
    for (const QList<QVariant> &signal : spy)
        result.append({signal.at(1).toInt(), signal.at(2).toInt()});
    return result;
}

using Spans = QList<QPair<int, int>>;

} // namespace

class TestNetworkInfo : public QObject
{
    Q_OBJECT

    std::unique_ptr<ViewModelFixture> f;

    void start(const QStringList &arguments)
    {
        f = std::make_unique<ViewModelFixture>();
        f->open({
            appArgumentsProvider.overrideWith(arguments),
            deviceRawInfoProvider.overrideWith(readPlatformDeviceInfo(1)),
            networkAddressSourceProvider.overrideWith(
                std::shared_ptr<NetworkAddressSource>(std::make_shared<FakeNetworkAddressSource>())),
        });
        f->persistence->set(&SettingsState::deviceName, QStringLiteral("Desk"));
    }

private Q_SLOTS:
    void logCopiesAsLines()
    {
        start({});
        NetworkInfoModel model(*f->container, f->services, f->texts);
        QCOMPARE(model.logLines()->rowCount(), 0);
        NetworkLogNotifier &log = f->container->notifier(networkLogProvider);
        log.addLog(QStringLiteral("[TCP] first"));
        log.addLog(QStringLiteral("[UDP] second"));
        QCOMPARE(model.logLines()->rowCount(), 2);
        const QString time = NetworkInfoModel::logTime(log.state()[0]);
        QCOMPARE(model.logLines()->index(0).data(NetworkLogListModel::PrefixRole).toString(),
                 "[" + time + "] ");
        model.copyLog();
        QCOMPARE(QGuiApplication::clipboard()->text(), model.logText());
        QCOMPARE(f->snackBars.message(), QStringLiteral("Copied to clipboard"));
        const QList<LogEntry> written{{QDateTime(QDate(2026, 1, 2), QTime(9, 5, 3)), "[TCP] first"},
                                      {QDateTime(QDate(2026, 1, 2), QTime(17, 0, 0)), "[UDP] second"}};
        QCOMPARE(NetworkInfoModel::logText(written),
                 QStringLiteral("[09:05:03] [TCP] first\n[17:00:00] [UDP] second"));

        model.clearLog();
        QCOMPARE(model.logLines()->rowCount(), 0);
    }

    // A new log is told as rows gone from the front and rows come at the end.
    void logRowsChangeAtTheEnds_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<Spans>("removed");
        QTest::addColumn<Spans>("inserted");
        QTest::newRow("first lines") << ""
                                     << "ab" << Spans{} << Spans{{0, 1}};
        QTest::newRow("a new line") << "abc"
                                    << "abcd" << Spans{} << Spans{{3, 3}};
        QTest::newRow("oldest dropped for a new one") << "abc"
                                                      << "bcd" << Spans{{0, 0}} << Spans{{2, 2}};
        QTest::newRow("several dropped") << "abcd"
                                         << "cdef" << Spans{{0, 1}} << Spans{{2, 3}};
        QTest::newRow("cleared") << "abc"
                                 << "" << Spans{{0, 2}} << Spans{};
        QTest::newRow("nothing in common") << "ab"
                                           << "xyz" << Spans{{0, 1}} << Spans{{0, 2}};
        // Equal lines: the fewest rows go.
        QTest::newRow("repeated line") << "aa"
                                       << "aaa" << Spans{} << Spans{{2, 2}};
        QTest::newRow("repeated, oldest dropped") << "aab"
                                                  << "abb" << Spans{{0, 0}} << Spans{{2, 2}};
        QTest::newRow("unchanged") << "ab"
                                   << "ab" << Spans{} << Spans{};
    }
    void logRowsChangeAtTheEnds()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        NetworkLogListModel model;
        model.setEntries(logOf(before));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        RowSignals sent(&model);
        model.setEntries(logOf(after));
        QCOMPARE(linesOf(model), after);
        QTEST(spans(sent.removed), "removed");
        QTEST(spans(sent.inserted), "inserted");
        QCOMPARE(sent.changed.count() + sent.moved.count() + sent.reset.count() + sent.layout.count(), 0);
    }

    // Through the log itself: a line adds one row, the limit drops the oldest row, and the
    // views are never reset.
    void logLinesArriveRowByRow()
    {
        start({});
        NetworkInfoModel model(*f->container, f->services, f->texts);
        NetworkLogListModel &rows = *model.logLines();
        NetworkLogNotifier &log = f->container->notifier(networkLogProvider);
        const int limit = int(NetworkLogNotifier::maxEntries);
        RowSignals sent(&rows);
        for (int i = 0; i < limit; ++i)
            log.addLog(QString::number(i));
        QCOMPARE(rows.rowCount(), limit);
        QCOMPARE(sent.inserted.count(), limit);
        QCOMPARE(spans(sent.inserted).last(), qMakePair(limit - 1, limit - 1));
        QCOMPARE(sent.removed.count(), 0);

        sent.clear();
        log.addLog(QStringLiteral("newest"));
        QCOMPARE(spans(sent.removed), (Spans{{0, 0}}));
        QCOMPARE(spans(sent.inserted), (Spans{{limit - 1, limit - 1}}));
        QCOMPARE(rows.rowCount(), limit);
        QCOMPARE(rows.index(0).data(NetworkLogListModel::LineRole).toString(), QStringLiteral("1"));
        QCOMPARE(rows.index(limit - 1).data(NetworkLogListModel::LineRole).toString(),
                 QStringLiteral("newest"));
        QCOMPARE(sent.reset.count() + sent.layout.count() + sent.moved.count(), 0);
    }

    // A new setting or language changes the blocks concerned in place.
    void infoRowsChangeInPlace()
    {
        BundledLanguageUnits::install();
        start({});
        NetworkInfoModel model(*f->container, f->services, f->texts);
        NetworkInfoEntryListModel &rows = *model.entries();
        QCOMPARE(rows.rowCount(), 8);
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        RowSignals sent(&rows);

        QCoro::waitFor(f->container->notifier(settingsProvider).setAlias(QStringLiteral("Office")));
        QCOMPARE(rows.index(0).data(NetworkInfoEntryListModel::ValueRole).toString(),
                 QStringLiteral("Office"));
        // The name's block and the settings block.
        QCOMPARE(sent.changed.count(), 2);
        QCOMPARE(sent.changedRoles(), (QList<QList<int>>(2, {NetworkInfoEntryListModel::ValueRole})));

        sent.clear();
        QCoro::waitFor(LocaleSettings::instance().setAppLocale(AppLocale::de));
        const QString nameLabel = rows.index(0).data(NetworkInfoEntryListModel::LabelRole).toString();
        const QString german = LocaleSettings::instance().text(QStringLiteral("settings.deviceNameLabel"));
        const QList<QList<int>> roles = sent.changedRoles();
        QCoro::waitFor(LocaleSettings::instance().setAppLocale(AppLocale::en));
        QVERIFY(german != QStringLiteral("Device name"));
        QCOMPARE(nameLabel, german);
        QVERIFY(!roles.isEmpty());
        QVERIFY(std::all_of(roles.cbegin(), roles.cend(), [](const QList<int> &r) {
            return r == QList<int>{NetworkInfoEntryListModel::LabelRole};
        }));
        QCOMPARE(sent.inserted.count() + sent.removed.count() + sent.moved.count() + sent.reset.count(), 0);
    }

    void infoCopiesAsBlocks_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("commandLine");
        const QString program = QCoreApplication::applicationFilePath();
        QTest::newRow("no arguments") << QStringList() << program;
        QTest::newRow("arguments") << QStringList{"-v", "/startup"} << program + " -v /startup";
    }
    void infoCopiesAsBlocks()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, commandLine);
        start(arguments);
        NetworkInfoModel model(*f->container, f->services, f->texts);
        QCOMPARE(model.commandLine(), commandLine);
        model.copyInfo();
        const QStringList blocks = QGuiApplication::clipboard()->text().split(QStringLiteral("\n\n"));
        QCOMPARE(blocks.size(), 8);
        QCOMPARE(blocks[0], QStringLiteral("Device name\nDesk"));
        // No local address.
        QCOMPARE(blocks[1], QStringLiteral("IP\n-"));
        QCOMPARE(blocks[2], QStringLiteral("Port\n41283"));
        QVERIFY(blocks[3].startsWith(QStringLiteral("OS\nLinux\n")));
        QCOMPARE(blocks[4], "Command line\n" + commandLine);
        QVERIFY(blocks[5].startsWith(QStringLiteral("System info\n{deviceType: ")));
        QVERIFY(blocks[7].startsWith(QStringLiteral("Settings\n{deviceName: Desk, port: 41283, ")));
        QVERIFY(blocks[7].endsWith(QStringLiteral("hideDeviceTypes: 0}")));
    }

    void resetAfterTheWarning_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("declined") << QVariant(false) << false;
        QTest::newRow("dismissed") << QVariant() << false;
        QTest::newRow("confirmed") << QVariant(true) << true;
    }
    void resetAfterTheWarning()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, deleted);
        start({});
        const QString gallery = f->galleryDirectory();
        const QStringList images{gallery + "/a.png", gallery + "/photos/b.png"};
        const ThumbnailCache thumbnails;
        const auto thumbnailed = [&thumbnails](const QString &path) {
            saveTestImage(path, Qt::darkCyan);
            thumbnails.prepare(path);
            QStringList written;
            for (const int side : {256, 512, 1024}) {
                if (QFile::exists(thumbnails.thumbnailPath(path, side)))
                    written.append(thumbnails.thumbnailPath(path, side));
            }
            return written;
        };
        const QStringList thumbnailFiles = thumbnailed(images.at(0)) + thumbnailed(images.at(1));
        QCOMPARE(thumbnailFiles.size(), 2);
        // Another file's thumbnail is none of the reset's business.
        const QStringList otherThumbnail = thumbnailed(f->storePath() + ".png");
        QCOMPARE(otherThumbnail.size(), 1);
        const QString unfinished = uploadTempFolder(gallery);
        QVERIFY(QDir().mkpath(unfinished));
        int restarts = 0;
        NetworkInfoModel model(*f->container, f->services, f->texts, nullptr, [&restarts] { ++restarts; });

        model.reset();
        QCOMPARE(f->navigator.depth(), 1);
        QCOMPARE(f->navigator.top()->properties().value("title").toString(),
                 QStringLiteral("Reset settings?"));
        f->navigator.pop(answer);
        QTest::qWait(0);
        for (const QString &path : images)
            QCOMPARE(QFile::exists(path), !deleted);
        // The thumbnails of what it deleted go with it, and the folder of unfinished uploads.
        for (const QString &thumbnail : thumbnailFiles)
            QCOMPARE(QFile::exists(thumbnail), !deleted);
        QVERIFY(QFile::exists(otherThumbnail.first()));
        QCOMPARE(QFileInfo::exists(unfinished), !deleted);
        QCOMPARE(SettingsStore(f->storePath()).contains("alias"), !deleted);
        // Nothing the application holds in memory outlives a reset: it starts anew.
        QCOMPARE(restarts, deleted ? 1 : 0);
        // The open page keeps what it showed; a later change is not written back.
        QCOMPARE(f->container->read(settingsProvider).deviceName, QStringLiteral("Desk"));
        QCoro::waitFor(f->container->notifier(settingsProvider).setPort(41290));
        QCOMPARE(SettingsStore(f->storePath()).contains("port"), !deleted);
    }
};

QTEST_MAIN(TestNetworkInfo)
#include "tst_network_info.moc"
