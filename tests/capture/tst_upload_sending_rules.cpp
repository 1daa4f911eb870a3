// moc cannot parse <concepts> when it is the first standard header that it meets.
#include <QTest>

#include "capture/transfer/build_sending_file.h"
#include "capture/transfer/rechunk_stream.h"
#include "capture/transfer/upload_limits.h"
#include "core/records/device.h"

#include <stdexcept>

using namespace Glintpane;

namespace {

constexpr qint64 MiB = 1024 * 1024;

// A source of the given pieces, each of 'a'..; throws after them when `failAtEnd`.
BytePieceSource pieces(const QList<int> &sizes, bool failAtEnd = false)
{
    auto next = std::make_shared<qsizetype>(0);
    return [sizes, failAtEnd, next]() -> std::optional<QByteArray> {
        if (*next == sizes.size()) {
            if (failAtEnd)
                throw std::runtime_error("read failed");
            return std::nullopt;
        }
        const qsizetype index = (*next)++;
        return QByteArray(sizes.at(index), char('a' + index));
    };
}

} // namespace

class TestUploadSendingRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void limitsAndWorkers_data()
    {
        QTest::addColumn<DeviceType>("target");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<QList<qint64>>("sizes");
        QTest::addColumn<int>("workers");
        QTest::addColumn<qint64>("firstBlock");

        QTest::newRow("no file") << DeviceType::windows << true << QList<qint64>{} << 0 << qint64(0);
        QTest::newRow("one file, one worker")
            << DeviceType::windows << true << QList<qint64>{100} << 1 << 512 * 1024LL;
        QTest::newRow("desktop to desktop: four")
            << DeviceType::linux << true << QList<qint64>(6, 2 * MiB) << 4 << 1 * MiB;
        QTest::newRow("desktop large files: still four")
            << DeviceType::mac << true << QList<qint64>(5, 70 * MiB) << 4 << 1536 * 1024LL;
        QTest::newRow("to a phone: three")
            << DeviceType::android << true << QList<qint64>(5, 15 * MiB) << 3 << 512 * 1024LL;
        QTest::newRow("large files to a tablet: two")
            << DeviceType::ios << true << QList<qint64>(3, 70'000'000) << 2 << 512 * 1024LL;
        QTest::newRow("from a phone: three")
            << DeviceType::windows << false << QList<qint64>(4, 5 * MiB) << 3 << 256 * 1024LL;
        QTest::newRow("just below 64 MiB is not large")
            << DeviceType::ios << true << QList<qint64>(3, 64 * MiB - 1) << 3 << 512 * 1024LL;
        QTest::newRow("small to a phone")
            << DeviceType::ios << true << QList<qint64>{1, MiB - 1} << 2 << 128 * 1024LL;
    }

    void limitsAndWorkers()
    {
        QFETCH(DeviceType, target);
        QFETCH(bool, desktop);
        QFETCH(QList<qint64>, sizes);
        QFETCH(int, workers);
        QFETCH(qint64, firstBlock);

        const UploadLimits limits = uploadLimits(Device{.deviceType = target}, desktop);
        QCOMPARE(uploadParallelism(limits, sizes), workers);
        if (!sizes.isEmpty())
            QCOMPARE(uploadChunkSize(sizes.first(), limits.allowLarge), firstBlock);
    }

    void blockSizesAtTheirBounds()
    {
        QCOMPARE(uploadChunkSize(10 * MiB - 1, true), 1 * MiB);
        QCOMPARE(uploadChunkSize(10 * MiB, false), 512 * 1024);
        QCOMPARE(uploadChunkSize(20 * MiB - 1, true), 1 * MiB);
        QCOMPARE(uploadChunkSize(20 * MiB, true), 1536 * 1024);
    }

    void rechunk_data()
    {
        QTest::addColumn<QList<int>>("input");
        QTest::addColumn<QList<int>>("output");

        QTest::newRow("small pieces gathered") << QList<int>{3, 3, 3, 3} << QList<int>{6, 6};
        QTest::newRow("a block may exceed by less than a piece") << QList<int>{4, 4, 1} << QList<int>{8, 1};
        QTest::newRow("large piece flushes what was gathered")
            << QList<int>{2, 12, 3} << QList<int>{2, 12, 3};
        QTest::newRow("large piece alone goes unchanged") << QList<int>{20} << QList<int>{20};
        QTest::newRow("rest at the end") << QList<int>{1, 2} << QList<int>{3};
        QTest::newRow("empty input") << QList<int>{} << QList<int>{};
    }

    void rechunk()
    {
        QFETCH(QList<int>, input);
        QFETCH(QList<int>, output);

        const BytePieceSource blocks = rechunkStream(pieces(input), 6);
        QByteArray whole;
        QList<int> sizes;
        while (std::optional<QByteArray> block = blocks()) {
            sizes.append(int(block->size()));
            whole += *block;
        }
        QCOMPARE(sizes, output);
        QByteArray expected;
        const BytePieceSource plain = pieces(input);
        while (std::optional<QByteArray> piece = plain())
            expected += *piece;
        QCOMPARE(whole, expected); // nothing lost, nothing reordered
    }

    void rechunkPassesOnAFailure()
    {
        const BytePieceSource blocks = rechunkStream(pieces({7}, true), 6);
        QCOMPARE(blocks()->size(), 7);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, blocks());
    }

    void onlyALoneTextGivenAsBytesHasAPreview_data()
    {
        QTest::addColumn<FileType>("type");
        QTest::addColumn<bool>("onlyFile");
        QTest::addColumn<bool>("asBytes");
        QTest::addColumn<bool>("preview");

        QTest::newRow("lone text") << FileType::text << true << true << true;
        QTest::newRow("text among others") << FileType::text << false << true << false;
        QTest::newRow("text on disk") << FileType::text << true << false << false;
        QTest::newRow("image") << FileType::image << true << true << false;
    }

    void onlyALoneTextGivenAsBytesHasAPreview()
    {
        QFETCH(FileType, type);
        QFETCH(bool, onlyFile);
        QFETCH(bool, asBytes);
        QFETCH(bool, preview);

        CrossFile file{.name = "n.txt", .fileType = type, .size = 5};
        if (asBytes)
            file.bytes = QByteArray("h\xc3\xa9llo");
        else
            file.path = "/tmp/n.txt";
        const SendingFile sending = buildSendingFile(file, onlyFile);
        QCOMPARE(sending.file.preview.has_value(), preview);
        if (preview)
            QCOMPARE(*sending.file.preview, QString::fromUtf8("h\xc3\xa9llo"));
        QCOMPARE(sending.file.id.size(), 32);
        QCOMPARE(sending.status, FileStatus::queue);
        QVERIFY(!sending.file.timestamp && !sending.file.fingerprint);
    }
};

QTEST_GUILESS_MAIN(TestUploadSendingRules)
#include "tst_upload_sending_rules.moc"
