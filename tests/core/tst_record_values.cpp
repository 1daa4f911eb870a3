#include "core/records/api_route.h"
#include "core/records/app_locale.h"
#include "core/records/cross_file.h"
#include "core/records/favorite_device.h"
#include "core/records/gallery_item.h"
#include "core/records/home_tab.h"
#include "core/records/log_entry.h"
#include "core/records/nearby_devices_state.h"
#include "core/records/network_state.h"
#include "core/records/send_session_state.h"
#include "core/records/server_state.h"
#include "core/records/settings_state.h"
#include "core/records/stored_security_context.h"
#include "core/records/tray_entry.h"
#include "support/record_printing.h"

#include <QTest>

#include <unordered_set>

using namespace Glintpane;

namespace {

const FavoriteDevice kDevice{.id = "a1",
                             .fingerprint = "f1",
                             .ip = "10.0.0.2",
                             .port = 41283,
                             .alias = "Desk",
                             .deviceType = DeviceType::windows,
                             .pairId = "b2",
                             .monitor = 1};

Device device(const QString &ip, const QString &fingerprint)
{
    return Device{
        .ip = ip, .port = 41283, .fingerprint = fingerprint, .alias = "Desk", .deviceType = DeviceType::mac};
}

struct FakeServer : ServerHandle
{
    void close() override {}
};

// Name tables that do not follow their enumeration are refused at compile time.
enum class Tide { low, high };
enum class ShortTable { a, b, c };
enum class SwappedTable { a, b };
enum class Misspelt { red, green };

} // namespace

template <> struct Glintpane::EnumInfo<Tide>
{
    static constexpr std::array names{"low", "high"};
};
template <> struct Glintpane::EnumInfo<ShortTable>
{
    static constexpr std::array names{"a", "b"};
};
template <> struct Glintpane::EnumInfo<SwappedTable>
{
    static constexpr std::array names{"b", "a"};
};
template <> struct Glintpane::EnumInfo<Misspelt>
{
    static constexpr std::array names{"red", "gren"};
};
static_assert(enumNamesMatchEnumerators<Tide>());
static_assert(!enumNamesMatchEnumerators<ShortTable>());
static_assert(!enumNamesMatchEnumerators<SwappedTable>());
static_assert(!enumNamesMatchEnumerators<Misspelt>());

namespace {

// Field tables that do not cover their record are refused at compile time (the record
// is never used then: its first comparison or encoding would fail to build).
struct Whole
{
    QString name{};
    std::optional<QStringList> tags{};
    bool pinned = false;

    struct Changes
    {
        std::optional<QString> name{};
        NullableArg<QStringList> tags{};
    };

    RECORD(Whole)
    static const auto &fields()
    {
        static const auto table =
            std::tuple{RECORD_FIELD(name), RECORD_FIELD(tags), RECORD_FIXED_FIELD(pinned)};
        return table;
    }
};

struct MemberLeftOut
{
    QString name{};
    qint64 count = 0;
    bool pinned = false;

    struct Changes
    {
        std::optional<QString> name{};
        std::optional<bool> pinned{};
    };

    RECORD(MemberLeftOut)
    static const auto &fields()
    {
        static const auto table = std::tuple{RECORD_FIELD(name), RECORD_FIELD(pinned)};
        return table;
    }
};

struct ParameterWithoutRow
{
    QString name{};

    struct Changes
    {
        std::optional<QString> name{};
        std::optional<qint64> count{};
    };

    RECORD(ParameterWithoutRow)
    static const auto &fields()
    {
        static const auto table = std::tuple{RECORD_FIELD(name)};
        return table;
    }
};

struct RowsOutOfOrder
{
    QString name{};
    qint64 count = 0;

    struct Changes
    {
        std::optional<QString> name{};
        std::optional<qint64> count{};
    };

    RECORD(RowsOutOfOrder)
    static const auto &fields()
    {
        static const auto table = std::tuple{RECORD_FIELD(count), RECORD_FIELD(name)};
        return table;
    }
};

} // namespace

static_assert(fieldTableIsComplete<Whole>());
static_assert(!fieldTableIsComplete<MemberLeftOut>());
static_assert(!fieldTableIsComplete<ParameterWithoutRow>());
static_assert(!fieldTableIsComplete<RowsOutOfOrder>());

class TestRecordValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copyWithNotGiven();
    void copyWithKeepsSharedHandles();
    void equalityAndHash();
    void textForms();
    void enumerations_data();
    void enumerations();
    void enumLookups();
    void orderedMapKeepsInsertionOrder();
};

void TestRecordValues::copyWithNotGiven()
{
    QCOMPARE(kDevice.copyWith(), kDevice);
    QCOMPARE(kDevice.copyWith({}), kDevice);

    // Null clears a nullable field, leaving it out or notGiven keeps it.
    const FavoriteDevice unpaired = kDevice.copyWith({.pairId = std::nullopt});
    QCOMPARE(unpaired.pairId, std::nullopt);
    QCOMPARE(unpaired.monitor, std::optional<qint64>(1));
    QCOMPARE(kDevice.copyWith({.pairId = notGiven}), kDevice);
    QCOMPARE(kDevice.copyWith({.pairId = std::optional<QString>("c3")}).pairId, std::optional<QString>("c3"));

    // A field that may not be null keeps its value when given null.
    QCOMPARE(kDevice.copyWith({.port = std::nullopt}).port, 41283);
    const FavoriteDevice moved = kDevice.copyWith({.ip = "10.0.0.3", .port = 5000, .editedAlias = "Office"});
    QCOMPARE(moved, (FavoriteDevice{.id = "a1",
                                    .fingerprint = "f1",
                                    .ip = "10.0.0.3",
                                    .port = 5000,
                                    .alias = "Desk",
                                    .deviceType = DeviceType::windows,
                                    .pairId = "b2",
                                    .monitor = 1,
                                    .editedAlias = "Office"}));

    const GalleryItem trashed{.id = "g",
                              .fileName = "a.png",
                              .timestamp = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC),
                              .whenDeleted = QDateTime::fromMSecsSinceEpoch(5, Qt::UTC),
                              .version = 2};
    const GalleryItem restored = trashed.copyWith({.whenDeleted = std::nullopt, .version = std::nullopt});
    QCOMPARE(restored.whenDeleted, std::nullopt);
    QCOMPARE(restored.version, 2);

    const SettingsState settings{
        .deviceName = "Desk", .multicastPort = 5000, .primaryColor = 0xFFB8AA2E, .locale = AppLocale::zhHant};
    const SettingsState cleared = settings.copyWith(
        {.multicastPort = std::nullopt, .primaryColor = std::nullopt, .locale = std::nullopt});
    QCOMPARE(cleared, (SettingsState{.deviceName = "Desk"}));
}

void TestRecordValues::copyWithKeepsSharedHandles()
{
    const auto answer = std::make_shared<OneAnswerChannel>();
    const ReceiveSessionState session{.sessionId = "s", .sender = device("10.0.0.9", "f9")};
    const ServerState server{.httpServer = std::make_shared<FakeServer>(),
                             .alias = "Desk",
                             .port = 41283,
                             .session = session,
                             .pairFingerprint = "f9",
                             .pairResponseHandler = answer};

    // Ending the receive session leaves a waiting pairing request untouched.
    const ServerState ended = server.copyWith({.session = std::nullopt});
    QCOMPARE(ended.session, std::nullopt);
    QCOMPARE(ended.pairResponseHandler, answer);
    QCOMPARE(ended.httpServer, server.httpServer);
    QCOMPARE(ended.pairFingerprint, std::optional<QString>("f9"));

    const ServerState answered =
        server.copyWith({.pairFingerprint = std::nullopt, .pairResponseHandler = nullptr});
    QCOMPARE(answered.pairResponseHandler, nullptr);
    QCOMPARE(answered.session, std::optional(session));

    // Handles compare by identity.
    QVERIFY(server.copyWith({.pairResponseHandler = std::make_shared<OneAnswerChannel>()}) != server);
    QCOMPARE(server.copyWith({.pairResponseHandler = answer}), server);
}

void TestRecordValues::equalityAndHash()
{
    // Maps compare by entries whatever their order.
    NearbyDevicesState first;
    first.devices.insert("10.0.0.2", device("10.0.0.2", "a"));
    first.devices.insert("10.0.0.3", device("10.0.0.3", "b"));
    NearbyDevicesState second;
    second.devices.insert("10.0.0.3", device("10.0.0.3", "b"));
    second.devices.insert("10.0.0.2", device("10.0.0.2", "a"));
    QCOMPARE(first, second);
    QCOMPARE(qHash(first), qHash(second));
    QVERIFY(first != second.copyWith({.scanningNow = true}));

    // Lists compare in order.
    const NetworkState network{.localIps = {"10.0.0.2", "10.0.0.3"}, .initialized = true};
    QVERIFY(network != network.copyWith({.localIps = QStringList{"10.0.0.3", "10.0.0.2"}}));

    QVERIFY(kDevice != kDevice.copyWith({.monitor = 2}));
    QVERIFY(kDevice != kDevice.copyWith({.monitor = std::nullopt}));

    // Date-times compare by instant and by the UTC flag.
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC);
    const LogEntry entry{.timestamp = utc, .log = "x"};
    QCOMPARE(entry, entry.copyWith({.timestamp = QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC)}));
    QVERIFY(entry != entry.copyWith({.timestamp = utc.toLocalTime()}));

    // Nested maps of records, compared field by field.
    const SendSessionState send{
        .sessionId = "s",
        .target = device("10.0.0.2", "a"),
        .files = {{"f", SendingFile{.file = FileDto{.id = "f", .fileName = "a.png"}}}}};
    QCOMPARE(send.copyWith({}), send);
    QVERIFY(send !=
            send.copyWith({.files = QMap<QString, SendingFile>{
                               {"f", SendingFile{.file = FileDto{.id = "f", .fileName = "b.png"}}}}}));

    QHash<FavoriteDevice, int> byDevice{{kDevice, 1}};
    QCOMPARE(byDevice.value(kDevice.copyWith({.alias = "Desk"})), 1);
    std::unordered_set<FavoriteDevice> set{kDevice, kDevice.copyWith({})};
    QCOMPARE(set.size(), size_t(1));
}

void TestRecordValues::textForms()
{
    QCOMPARE(device("10.0.0.2", "f1").toString(),
             "Device(ip: 10.0.0.2, port: 41283, fingerprint: f1, alias: Desk, deviceModel: null, "
             "deviceType: DeviceType.mac, monitorCount: null)");

    const SettingsState settings{.deviceName = "Desk",
                                 .port = 41283,
                                 .multicastGroup = "224.0.0.192",
                                 .primaryColor = 0xFFB8AA2E,
                                 .locale = AppLocale::zhHans,
                                 .hideDeviceTypes = 68};
    QVERIFY(settings.toString().startsWith(
        "SettingsState(deviceName: Desk, port: 41283, multicastScan: false, "));
    QVERIFY(settings.toString().contains(", themeMode: ThemeMode.system, primaryColor: 0xffb8aa2e, "
                                         "locale: AppLocale.zhHans, captureMode: 0, "));
    QVERIFY(settings.toString().endsWith(", hideDeviceTypes: 68)"));

    // Bytes show as their length; origin fields are not shown.
    const CrossFile file{.name = "a.png",
                         .fileType = FileType::image,
                         .size = 3,
                         .path = "/tmp/a.png",
                         .bytes = QByteArray("abc"),
                         .fingerprint = "f1"};
    QCOMPARE(file.toString(), "CrossFile(name: a.png, fileType: FileType.image, size: 3, thumbnail: null, "
                              "path: /tmp/a.png, bytes: 3)");

    const SendingFile sending{.file = FileDto{.id = "f", .fileName = "a.png", .size = 3},
                              .thumbnail = QByteArray(10, 'x')};
    QCOMPARE(
        sending.toString(),
        "SendingFile(file: FileDto(id: f, fileName: a.png, size: 3, fileType: FileType.other, hash: null, "
        "preview: null, timestamp: null, fingerprint: null, alias: null), status: FileStatus.queue, "
        "token: null, thumbnail: 10, path: null, bytes: null, errorMessage: null)");

    const SendSessionState session{
        .sessionId = "s", .status = SessionStatus::declined, .cancelToken = std::make_shared<CancelToken>()};
    QVERIFY(session.toString().startsWith("SendSessionState(sessionId: s, remoteSessionId: null, "
                                          "status: SessionStatus.declined, target: Device("));
    QVERIFY(
        session.toString().endsWith(", files: {}, startTime: null, endTime: null, cancelToken: CancelToken, "
                                    "errorMessage: null)"));

    NearbyDevicesState nearby;
    nearby.runningIps = {"10.0.0.1"};
    nearby.devices.insert("10.0.0.2", device("10.0.0.2", "a"));
    QVERIFY(nearby.toString().startsWith(
        "NearbyDevicesState(runningIps: {10.0.0.1}, devices: {10.0.0.2: Device("));
    QCOMPARE((NetworkState{.localIps = {"a", "b"}}.toString()),
             "NetworkState(localIps: (a, b), initialized: false)");

    // A private key never reaches a text form.
    const StoredSecurityContext context{
        .privateKey = "MIIEsecret", .certificate = "MIIC", .certificateHash = "ab"};
    QCOMPARE(context.toString(),
             "StoredSecurityContext(privateKey: <redacted>, certificate: MIIC, certificateHash: ab)");
}

void TestRecordValues::enumerations_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("texts");

    const auto texts = [](auto values) {
        QStringList list;
        for (auto value : values)
            list.append(enumText(value));
        return list;
    };
    QTest::newRow("DeviceType") << QStringList{"android", "ios",     "mac",       "windows",
                                               "linux",   "unknown", "thisDevice"}
                                << texts(enumValues<DeviceType>());
    QTest::newRow("FileType") << QStringList{"image", "video", "audio", "pdf", "text", "apk", "other"}
                              << texts(enumValues<FileType>());
    QTest::newRow("FileStatus") << QStringList{"queue", "skipped", "sending", "failed", "finished"}
                                << texts(enumValues<FileStatus>());
    QTest::newRow("SessionStatus") << QStringList{"waiting",           "recipientBusy", "declined",
                                                  "sending",           "finished",      "finishedWithErrors",
                                                  "canceledByReceiver"}
                                   << texts(enumValues<SessionStatus>());
    QTest::newRow("HomeTab") << QStringList{"capture", "gallery", "devices", "settings", "about"}
                             << texts(enumValues<HomeTab>());
    QTest::newRow("ApiRoute") << QStringList{"info",      "hello",  "pair",   "notify", "capture",
                                             "preUpload", "upload", "cancel", "show"}
                              << texts(enumValues<ApiRoute>());
    QTest::newRow("TrayEntry") << QStringList{"open", "close"} << texts(enumValues<TrayEntry>());
    QTest::newRow("ThemeMode") << QStringList{"system", "light", "dark"} << texts(enumValues<ThemeMode>());
}

void TestRecordValues::enumerations()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, texts);

    // Declared order and index are binding: the n-th text is "<Type>.<n-th name>".
    QCOMPARE(texts.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        QCOMPARE(texts.at(i), QString(QTest::currentDataTag()) + "." + names.at(i));
}

void TestRecordValues::enumLookups()
{
    QCOMPARE(enumFromName<DeviceType>(u"thisDevice"), DeviceType::thisDevice);
    QCOMPARE(enumFromName<DeviceType>(u"Windows"), std::nullopt);
    QCOMPARE(enumIndex(DeviceType::windows), 3);
    QCOMPARE((1 << enumIndex(DeviceType::mac)) | (1 << enumIndex(DeviceType::thisDevice)), 68);
    QCOMPARE(enumFromIndex<HomeTab>(4), HomeTab::about);
    QCOMPARE(enumFromIndex<HomeTab>(5), std::nullopt);
    QCOMPARE(enumFromIndex<HomeTab>(-1), std::nullopt);
    QCOMPARE(enumFromName<TrayEntry>(u"close"), TrayEntry::close);
    QCOMPARE(enumFromName<TrayEntry>(u"quit"), std::nullopt);

    QCOMPARE(apiRoutePath(ApiRoute::info), "/korvel/remote/info");
    QCOMPARE(apiRoutePath(ApiRoute::preUpload), "/korvel/remote/pre-upload");
    QCOMPARE(apiRoutePath(ApiRoute::show), "/korvel/remote/show");

    QCOMPARE(appLocaleValues().size(), 22);
    QCOMPARE(appLocaleFromName("zhHant"), AppLocale::zhHant);
    QCOMPARE(languageTag(AppLocale::zhHant), "zh-Hant");
    QCOMPARE(languageTag(AppLocale::pt), "pt");
    QCOMPARE(enumText(AppLocale::uk), "AppLocale.uk");
}

void TestRecordValues::orderedMapKeepsInsertionOrder()
{
    OrderedMap<QString, int> map{{"b", 1}, {"a", 2}};
    map.insert("c", 3);
    map.insert("b", 4); // an update keeps its place
    QCOMPARE(map.keys(), (QStringList{"b", "a", "c"}));
    QCOMPARE(map.values(), (QList<int>{4, 2, 3}));
    QVERIFY(map.remove("b"));
    QVERIFY(!map.remove("b"));
    map.insert("b", 5); // a key that comes back goes to the end
    QCOMPARE(map.keys(), (QStringList{"a", "c", "b"}));

    QStringList visited;
    for (auto it = map.begin(); it != map.end(); ++it)
        visited.append(it.key() + "=" + QString::number(it.value()));
    QCOMPARE(visited, (QStringList{"a=2", "c=3", "b=5"}));
}

QTEST_GUILESS_MAIN(TestRecordValues)
#include "tst_record_values.moc"
