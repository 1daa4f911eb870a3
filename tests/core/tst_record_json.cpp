#include "core/json/record_json.h"
#include "core/records/capture_dto.h"
#include "core/records/cross_file.h"
#include "core/records/favorite_device.h"
#include "core/records/gallery_item.h"
#include "core/records/log_entry.h"
#include "core/records/nearby_devices_state.h"
#include "core/records/network_state.h"
#include "core/records/notify_dto.h"
#include "core/records/pair_dto.h"
#include "core/records/prepare_upload_request_dto.h"
#include "core/records/prepare_upload_response_dto.h"
#include "core/records/receiving_file.h"
#include "core/records/send_session_state.h"
#include "core/records/server_state.h"
#include "support/mapping_failure.h"
#include "support/record_printing.h"

#include <QJsonDocument>
#include <QTest>

using namespace Glintpane;

namespace {

// A saved device as it lies in the store, every key set to a non-default value.
const char *const kStoredDevice =
    R"({"id":"a1","fingerprint":"f1","ip":"10.0.0.2","port":41283,"alias":"Desk",
    "deviceType":"windows","deviceModel":"Windows","pairId":"b2","allowCapture":false,"hideDevice":true,
    "monitor":1,"editedAlias":"Office"})";

FavoriteDevice storedDevice()
{
    return FavoriteDevice{.id = "a1",
                          .fingerprint = "f1",
                          .ip = "10.0.0.2",
                          .port = 41283,
                          .alias = "Desk",
                          .deviceType = DeviceType::windows,
                          .deviceModel = "Windows",
                          .pairId = "b2",
                          .allowCapture = false,
                          .hideDevice = true,
                          .monitor = 1,
                          .editedAlias = "Office"};
}

QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class TestRecordJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodesStoredDevice_data();
    void decodesStoredDevice();
    void encodesEveryKeyWithNulls();
    void dateTimes_data();
    void dateTimes();
    void encodesUtcIsoText_data();
    void encodesUtcIsoText();
    void wireRecords();
    void nestedFailureNamesThePath_data();
    void nestedFailureNamesThePath();
    void collectionsAndBytes();
    void recordsWithHandlesAreNotEncoded();
};

void TestRecordJson::decodesStoredDevice_data()
{
    QTest::addColumn<QJsonObject>("set");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<FavoriteDevice::Changes>("changes");
    QTest::addColumn<QString>("error");

    const QJsonValue null(QJsonValue::Null);
    using C = FavoriteDevice::Changes;
    QTest::newRow("as stored") << QJsonObject{} << QStringList{} << C{} << QString();
    QTest::newRow("flags missing: defaults") << QJsonObject{} << QStringList{"allowCapture", "hideDevice"}
                                             << C{.allowCapture = true, .hideDevice = false} << QString();
    QTest::newRow("allowCapture null: default")
        << QJsonObject{{"allowCapture", null}} << QStringList{} << C{.allowCapture = true} << QString();
    QTest::newRow("nullable keys missing")
        << QJsonObject{} << QStringList{"pairId", "monitor", "editedAlias"}
        << C{.pairId = std::nullopt, .monitor = std::nullopt, .editedAlias = std::nullopt} << QString();
    QTest::newRow("nullable key null")
        << QJsonObject{{"deviceModel", null}} << QStringList{} << C{.deviceModel = std::nullopt} << QString();
    QTest::newRow("port as text") << QJsonObject{{"port", "41284"}} << QStringList{} << C{.port = 41284}
                                  << QString();
    QTest::newRow("port as decimal text")
        << QJsonObject{{"port", "12.9"}} << QStringList{} << C{.port = 12} << QString();
    QTest::newRow("port with a fraction")
        << QJsonObject{{"port", -12.7}} << QStringList{} << C{.port = -12} << QString();
    QTest::newRow("monitor as text") << QJsonObject{{"monitor", "2"}} << QStringList{} << C{.monitor = 2}
                                     << QString();
    QTest::newRow("allowCapture 0") << QJsonObject{{"allowCapture", 0}, {"hideDevice", 2}} << QStringList{}
                                    << C{.allowCapture = false, .hideDevice = true} << QString();
    QTest::newRow("bool texts") << QJsonObject{{"allowCapture", "yes"}, {"hideDevice", "true"}}
                                << QStringList{} << C{.allowCapture = false, .hideDevice = true} << QString();
    QTest::newRow("bool text 1") << QJsonObject{{"hideDevice", "1"}} << QStringList{}
                                 << C{.hideDevice = false} << QString();
    QTest::newRow("device type by name") << QJsonObject{{"deviceType", "thisDevice"}} << QStringList{}
                                         << C{.deviceType = DeviceType::thisDevice} << QString();
    QTest::newRow("device type wrong case") << QJsonObject{{"deviceType", "Windows"}} << QStringList{}
                                            << C{.deviceType = DeviceType::unknown} << QString();
    QTest::newRow("device type number") << QJsonObject{{"deviceType", 3}} << QStringList{}
                                        << C{.deviceType = DeviceType::unknown} << QString();
    QTest::newRow("text from number") << QJsonObject{{"alias", 5}, {"editedAlias", 2.5}} << QStringList{}
                                      << C{.alias = "5", .editedAlias = "2.5"} << QString();
    QTest::newRow("text from bool") << QJsonObject{{"alias", true}} << QStringList{} << C{.alias = "true"}
                                    << QString();
    QTest::newRow("unknown keys ignored")
        << QJsonObject{{"colour", "red"}} << QStringList{} << C{} << QString();

    QTest::newRow("id missing") << QJsonObject{} << QStringList{"id"} << C{}
                                << "decode of FavoriteDevice.id failed: the key is missing";
    QTest::newRow("device type null") << QJsonObject{{"deviceType", null}} << QStringList{} << C{}
                                      << "decode of FavoriteDevice.deviceType failed: the key is missing";
    QTest::newRow("port not a number")
        << QJsonObject{{"port", "abc"}} << QStringList{} << C{}
        << "decode of FavoriteDevice.port failed: the text \"abc\" is no number";
    QTest::newRow("port a bool")
        << QJsonObject{{"port", true}} << QStringList{} << C{}
        << "decode of FavoriteDevice.port failed: expected an integer, got a boolean";
    QTest::newRow("port an array")
        << QJsonObject{{"port", QJsonArray{1}}} << QStringList{} << C{}
        << "decode of FavoriteDevice.port failed: expected an integer, got an array";
    QTest::newRow("port out of range")
        << QJsonObject{{"port", 1e30}} << QStringList{} << C{}
        << "decode of FavoriteDevice.port failed: the number is out of the integer range";
}

void TestRecordJson::decodesStoredDevice()
{
    QFETCH(QJsonObject, set);
    QFETCH(QStringList, removed);
    QFETCH(FavoriteDevice::Changes, changes);
    QFETCH(QString, error);

    QJsonObject json = object(kStoredDevice);
    for (auto it = set.begin(); it != set.end(); ++it)
        json.insert(it.key(), it.value());
    for (const QString &key : removed)
        json.remove(key);

    if (!error.isEmpty()) {
        QCOMPARE(mappingFailureOf([&] { fromMap<FavoriteDevice>(json); }), error);
        return;
    }
    QCOMPARE(fromMap<FavoriteDevice>(json), storedDevice().copyWith(changes));
}

void TestRecordJson::encodesEveryKeyWithNulls()
{
    const FavoriteDevice bare{.id = "a1",
                              .fingerprint = "f1",
                              .ip = "10.0.0.2",
                              .port = 7,
                              .alias = "Desk",
                              .deviceType = DeviceType::thisDevice};
    const QJsonValue null(QJsonValue::Null);
    const QJsonObject expected{{"id", "a1"},          {"fingerprint", "f1"}, {"ip", "10.0.0.2"},
                               {"port", 7},           {"alias", "Desk"},     {"deviceType", "thisDevice"},
                               {"deviceModel", null}, {"pairId", null},      {"allowCapture", true},
                               {"hideDevice", false}, {"monitor", null},     {"editedAlias", null}};
    QCOMPARE(toMap(bare), expected);
    QCOMPARE(fromJsonText<FavoriteDevice>(toJsonText(storedDevice())), storedDevice());

    const GalleryItem item{.id = "g1",
                           .fileName = "shot.png",
                           .timestamp = QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30, 123), Qt::UTC)};
    // The text keeps the field table's order.
    QCOMPARE(toJsonText(item),
             QByteArray(R"({"id":"g1","fileName":"shot.png","timestamp":"2024-05-01T10:20:30.123Z",)"
                        R"("fingerprint":null,"alias":null,"whenDeleted":null,"version":0})"));
}

void TestRecordJson::dateTimes_data()
{
    QTest::addColumn<QJsonValue>("json");
    QTest::addColumn<QDateTime>("expected"); // invalid: decoding fails

    const QDateTime utc(QDate(2024, 5, 1), QTime(10, 20, 30, 123), Qt::UTC);
    QTest::newRow("utc text") << QJsonValue("2024-05-01T10:20:30.123Z") << utc;
    QTest::newRow("offset text") << QJsonValue("2024-05-01T12:20:30.123+02:00") << utc;
    QTest::newRow("microseconds") << QJsonValue("2024-05-01T10:20:30.123456Z") << utc;
    QTest::newRow("local text") << QJsonValue("2024-05-01T10:20:30.123")
                                << QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30, 123), Qt::LocalTime);
    QTest::newRow("milliseconds") << QJsonValue(utc.toMSecsSinceEpoch())
                                  << QDateTime::fromMSecsSinceEpoch(utc.toMSecsSinceEpoch(), Qt::LocalTime);
    QTest::newRow("milliseconds as text are no date") << QJsonValue("1714558830123") << QDateTime();
    QTest::newRow("bool") << QJsonValue(true) << QDateTime();
    QTest::newRow("nonsense") << QJsonValue("yesterday") << QDateTime();
}

void TestRecordJson::dateTimes()
{
    QFETCH(QJsonValue, json);
    QFETCH(QDateTime, expected);

    QJsonObject map{{"id", "g1"}, {"fileName", "a.png"}, {"timestamp", json}, {"whenDeleted", json}};
    if (!expected.isValid()) {
        QVERIFY(mappingFailureOf([&] {
                    fromMap<GalleryItem>(map);
                }).startsWith("decode of GalleryItem.timestamp failed: "));
        return;
    }
    const GalleryItem item = fromMap<GalleryItem>(map);
    QCOMPARE(item.timestamp, expected);
    QCOMPARE(item.timestamp.timeSpec() == Qt::UTC, expected.timeSpec() == Qt::UTC);
    QCOMPARE(item.whenDeleted, std::optional(expected));
    QCOMPARE(item.version, 0);
}

void TestRecordJson::encodesUtcIsoText_data()
{
    QTest::addColumn<QDateTime>("instant");
    QTest::addColumn<QString>("text");

    QTest::newRow("zone UTC+2") << QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30, 123), Qt::OffsetFromUTC,
                                             7200)
                                << "2024-05-01T08:20:30.123Z";
    QTest::newRow("whole seconds") << QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC)
                                   << "2024-01-02T03:04:05.000Z";
    QTest::newRow("small year") << QDateTime(QDate(5, 1, 1), QTime(0, 0), Qt::UTC)
                                << "0005-01-01T00:00:00.000Z";
    QTest::newRow("negative year") << QDateTime(QDate(-50, 1, 1), QTime(0, 0), Qt::UTC)
                                   << "-0050-01-01T00:00:00.000Z";
    QTest::newRow("year past 9999") << QDateTime(QDate(12345, 6, 7), QTime(0, 0), Qt::UTC)
                                    << "+012345-06-07T00:00:00.000Z";
}

void TestRecordJson::encodesUtcIsoText()
{
    QFETCH(QDateTime, instant);
    QFETCH(QString, text);

    const LogEntry entry{.timestamp = instant, .log = "[TCP] x"};
    QCOMPARE(toMap(entry).value("timestamp").toString(), text);
}

void TestRecordJson::wireRecords()
{
    const RegisterDto described = fromMap<RegisterDto>(
        object(R"({"alias":"Desk","deviceType":"toaster","fingerprint":"f1","version":"G10"})"));
    QCOMPARE(described,
             (RegisterDto{
                 .alias = "Desk", .deviceType = DeviceType::unknown, .fingerprint = "f1", .version = "G10"}));
    QCOMPARE(
        fromMap<RegisterDto>(object(R"({"alias":"Desk","fingerprint":"f1","version":"G10"})")).deviceType,
        std::nullopt);

    const CaptureDto capture =
        fromMap<CaptureDto>(object(R"({"pairId":"p","captureId":"c","captureMode":1})"));
    QCOMPARE(capture, (CaptureDto{.pairId = "p", .captureId = "c", .captureMode = 1}));
    const QJsonValue null(QJsonValue::Null);
    QCOMPARE(toMap(capture), (QJsonObject{{"pairId", "p"},
                                          {"captureId", "c"},
                                          {"captureMode", 1},
                                          {"monitor", null},
                                          {"includeCursor", null}}));

    const NotifyDto notify{.pairId = "p", .code = -1, .text = "c1"};
    QCOMPARE(fromJsonText<NotifyDto>(toJsonText(notify)), notify);

    const PrepareUploadResponseDto response{.sessionId = "s", .files = {{"f1", "t1"}, {"f2", "t2"}}};
    QCOMPARE(fromJsonText<PrepareUploadResponseDto>(toJsonText(response)), response);

    // Nested FileDto values go through their own codec both ways.
    const PrepareUploadRequestDto request = fromMap<PrepareUploadRequestDto>(object(
        R"({"pairId":"p","files":{"f1":{"id":"f1","fileName":"shot.png","size":3,"fileType":"image/png"}}})"));
    QCOMPARE(request.files.value("f1").fileType, FileType::image);
    QCOMPARE(toMap(request).value("files").toObject().value("f1").toObject(),
             (QJsonObject{{"id", "f1"}, {"fileName", "shot.png"}, {"size", 3}, {"fileType", "image/png"}}));
    // In the text too, nested records and the hand-written FileDto keep the tables' order.
    QCOMPARE(toJsonText(request),
             QByteArray(R"({"pairId":"p","files":{"f1":{"id":"f1","fileName":"shot.png","size":3,)"
                        R"("fileType":"image/png"}}})"));
    const PairDto pair{.info = RegisterDto{.alias = "a", .fingerprint = "f", .port = 1, .version = "G10"},
                       .pairId = "p"};
    QCOMPARE(toJsonText(pair),
             QByteArray(R"({"info":{"alias":"a","deviceModel":null,"deviceType":null,"fingerprint":"f",)"
                        R"("port":1,"version":"G10","monitorCount":null},"pairId":"p"})"));
}

void TestRecordJson::nestedFailureNamesThePath_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");

    QTest::newRow("nested record key")
        << QByteArray(R"({"pairId":"p","info":{"fingerprint":"f","version":"G10"}})")
        << "decode of PairDto.info.alias failed: the key is missing";
    QTest::newRow("nested not an object")
        << QByteArray(R"({"pairId":"p","info":[1]})")
        << "decode of PairDto.info failed: expected an object, got an array";
    QTest::newRow("required key") << QByteArray(R"({"info":{"alias":"a","fingerprint":"f","version":"G10"}})")
                                  << "decode of PairDto.pairId failed: the key is missing";
    QTest::newRow("not an object") << QByteArray("[]") << "decode of PairDto failed: expected an object";
    QTest::newRow("not JSON") << QByteArray("{\"pairId\":") << "decode of PairDto failed: not a JSON text: ";
}

void TestRecordJson::nestedFailureNamesThePath()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);

    QVERIFY2(mappingFailureOf([&] { fromJsonText<PairDto>(json); }).startsWith(error),
             qPrintable(mappingFailureOf([&] { fromJsonText<PairDto>(json); })));

    const QJsonObject badFile = object(R"({"pairId":"p","files":{"f1":{"id":"f1","fileName":"a","size":"3",
        "fileType":"image/png"}}})");
    QCOMPARE(mappingFailureOf([&] { fromMap<PrepareUploadRequestDto>(badFile); }),
             "decode of PrepareUploadRequestDto.files.f1.size failed: expected an integer, got a text");
}

void TestRecordJson::collectionsAndBytes()
{
    const NetworkState network{.localIps = {"10.0.0.2", "192.168.1.4"}, .initialized = true};
    QCOMPARE(toMap(network).value("localIps").toArray(), (QJsonArray{"10.0.0.2", "192.168.1.4"}));
    QCOMPARE(fromJsonText<NetworkState>(toJsonText(network)), network);

    const NearbyDevicesState nearby = fromMap<NearbyDevicesState>(object(
        R"({"runningIps":["10.0.0.2","10.0.0.2"],"scanningNow":1,"discoverable":true,
            "devices":{"10.0.0.9":{"ip":"10.0.0.9","port":"41283","fingerprint":"f","alias":"a","deviceType":"mac"}}})"));
    QCOMPARE(nearby.runningIps, QSet<QString>{"10.0.0.2"});
    QCOMPARE(nearby.scanningNow, true);
    QCOMPARE(nearby.devices.value("10.0.0.9").port, 41283);
    QCOMPARE(QJsonValue(toMap(nearby).value("devices")).toObject().keys(), QStringList{"10.0.0.9"});
    QCOMPARE(mappingFailureOf(
                 [&] { fromMap<NetworkState>(object(R"({"localIps":["a",null],"initialized":true})")); }),
             "decode of NetworkState.localIps[1] failed: null where a value is required");

    const CrossFile file{
        .name = "a.bin", .fileType = FileType::other, .size = 3, .bytes = QByteArray("\x00\xff\x7f", 3)};
    QCOMPARE(toMap(file).value("bytes").toArray(), (QJsonArray{0, 255, 127}));
    QCOMPARE(fromJsonText<CrossFile>(toJsonText(file)), file);
    QVERIFY(mappingFailureOf([&] {
                fromMap<CrossFile>(object(R"({"name":"a","fileType":"x","size":1,"bytes":[256]})"));
            }).startsWith("decode of CrossFile.bytes failed: "));
}

void TestRecordJson::recordsWithHandlesAreNotEncoded()
{
    const auto encodeFailure = [](const auto &record) { return mappingFailureOf([&] { toMap(record); }); };
    struct Server : ServerHandle
    {
        void close() override {}
    };
    const ServerState server{.httpServer = std::make_shared<Server>(), .alias = "Desk", .port = 41283};
    QCOMPARE(encodeFailure(server),
             "encode of ServerState.httpServer failed: the handle ServerHandle has no JSON form");

    const ReceivingFile received{.file = FileDto{.id = "f", .fileName = "a.png", .size = 1}};
    QCOMPARE(encodeFailure(received), "encode of ReceivingFile.status failed: FileStatus has no JSON form");

    const SendSessionState sending{.sessionId = "s", .files = {{"f", SendingFile{.file = received.file}}}};
    QCOMPARE(encodeFailure(sending),
             "encode of SendSessionState.status failed: SessionStatus has no JSON form");
}

QTEST_GUILESS_MAIN(TestRecordJson)
#include "tst_record_json.moc"
