#include "core/persistence/persistence_service.h"
#include "core/persistence/settings_store_error.h"
#include "net/favorites/favorite_actions.h"
#include "net/favorites/favorites_notifier.h"
#include "support/await_task.h"
#include "support/record_printing.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Glintpane;

using Dispatch = std::function<QCoro::Task<void>(Container &)>;
Q_DECLARE_METATYPE(Dispatch)

namespace {

FavoriteDevice saved(const QString &fingerprint, const QString &alias = QStringLiteral("Desk"))
{
    return FavoriteDevice{.id = "id-" + fingerprint,
                          .fingerprint = fingerprint,
                          .ip = QStringLiteral("192.168.1.20"),
                          .port = 41283,
                          .alias = alias};
}

QList<FavoriteDevice> named(const QStringList &fingerprints)
{
    QList<FavoriteDevice> list;
    for (const QString &fingerprint : fingerprints)
        list.append(saved(fingerprint));
    return list;
}

template <typename A> Dispatch dispatching(A action)
{
    return [action](Container &container) { return container.dispatch(favoritesProvider, action); };
}

// A pairing with every field the endpoint update must keep.
const FavoriteDevice kPaired = saved("b").copyWith({.pairId = QStringLiteral("their-id"),
                                                    .allowCapture = false,
                                                    .hideDevice = true,
                                                    .monitor = 1,
                                                    .editedAlias = QStringLiteral("My desk")});

} // namespace

class TestFavorites : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::shared_ptr<PersistenceService> m_service;
    std::unique_ptr<Container> m_container;

    QString storePath() const { return m_dir.filePath(QStringLiteral("settings.json")); }

    void open(const QList<FavoriteDevice> &stored)
    {
        m_container.reset();
        QFile::remove(storePath());
        m_service = std::make_shared<PersistenceService>(std::make_unique<SettingsStore>(storePath()),
                                                         QString(), false);
        m_service->setFavorites(stored);
        m_container =
            std::make_unique<Container>(QList<Override>{persistenceProvider.overrideWith(m_service)});
    }

    QList<FavoriteDevice> state() { return m_container->read(favoritesProvider); }

private Q_SLOTS:
    void firstStateIsTheStoredList()
    {
        open(named({"a", "b"}));
        QCOMPARE(state(), named({"a", "b"}));
    }

    void actions_data()
    {
        QTest::addColumn<QList<FavoriteDevice>>("before");
        QTest::addColumn<Dispatch>("action");
        QTest::addColumn<QList<FavoriteDevice>>("after");
        QTest::addColumn<bool>("written");

        const QList<FavoriteDevice> abcd = named({"a", "b", "c", "d"});
        QTest::newRow("a new device joins the end")
            << named({"a"}) << dispatching(UpdateFavoriteDeviceAction{saved("b")}) << named({"a", "b"})
            << true;
        QTest::newRow("a saved fingerprint is replaced in place")
            << named({"a", "b", "c"}) << dispatching(UpdateFavoriteDeviceAction{saved("b", "Laptop")})
            << QList<FavoriteDevice>{saved("a"), saved("b", "Laptop"), saved("c")} << true;
        QTest::newRow("endpoint of an unknown fingerprint")
            << named({"a"}) << dispatching(UpdateFavoriteEndpointAction{"z", "Desk", "192.168.1.9", 41283})
            << named({"a"}) << false;
        QTest::newRow("endpoint unchanged")
            << named({"a"}) << dispatching(UpdateFavoriteEndpointAction{"a", "Desk", "192.168.1.20", 41283})
            << named({"a"}) << false;
        QTest::newRow("endpoint keeps the pairing and the user's choices")
            << QList<FavoriteDevice>{saved("a"), kPaired}
            << dispatching(UpdateFavoriteEndpointAction{"b", "Laptop", "10.0.0.7", 5000})
            << QList<FavoriteDevice>{saved("a"), kPaired.copyWith({.ip = QStringLiteral("10.0.0.7"),
                                                                   .port = 5000,
                                                                   .alias = QStringLiteral("Laptop")})}
            << true;
        // An edit that began on kPaired, written back after the entry changed meanwhile.
        const FavoriteDevice renamed = kPaired.copyWith({.editedAlias = QStringLiteral("Den")});
        const FavoriteDevice moved = kPaired.copyWith({.ip = QStringLiteral("10.0.0.7"), .port = 5000});
        QTest::newRow("an edit keeps a new address")
            << QList<FavoriteDevice>{saved("a"), moved}
            << dispatching(ChangeFavoriteDeviceAction{kPaired, renamed})
            << QList<FavoriteDevice>{saved("a"), moved.copyWith({.editedAlias = QStringLiteral("Den")})}
            << true;
        QTest::newRow("an edit keeps a stored monitor")
            << QList<FavoriteDevice>{kPaired.copyWith({.monitor = 2})}
            << dispatching(ChangeFavoriteDeviceAction{kPaired, kPaired.copyWith({.hideDevice = false})})
            << QList<FavoriteDevice>{kPaired.copyWith({.hideDevice = false, .monitor = 2})} << true;
        QTest::newRow("an edit keeps a pairing made meanwhile")
            << QList<FavoriteDevice>{kPaired.copyWith(
                   {.id = QStringLiteral("new"), .pairId = QStringLiteral("theirs")})}
            << dispatching(ChangeFavoriteDeviceAction{kPaired, kPaired.copyWith({.allowCapture = true})})
            << QList<FavoriteDevice>{kPaired.copyWith(
                   {.id = QStringLiteral("new"), .pairId = QStringLiteral("theirs"), .allowCapture = true})}
            << true;
        QTest::newRow("an edit keeps the peer's new name")
            << QList<FavoriteDevice>{kPaired.copyWith({.alias = QStringLiteral("Laptop")})}
            << dispatching(ChangeFavoriteDeviceAction{kPaired, renamed})
            << QList<FavoriteDevice>{renamed.copyWith({.alias = QStringLiteral("Laptop")})} << true;
        QTest::newRow("an edit clears a name only when the user cleared it")
            << QList<FavoriteDevice>{renamed}
            << dispatching(
                   ChangeFavoriteDeviceAction{kPaired, kPaired.copyWith({.editedAlias = std::nullopt})})
            << QList<FavoriteDevice>{renamed.copyWith({.editedAlias = std::nullopt})} << true;
        QTest::newRow("an edit of a device removed meanwhile")
            << named({"a"}) << dispatching(ChangeFavoriteDeviceAction{kPaired, renamed}) << named({"a"})
            << false;
        QTest::newRow("an edit that changes nothing")
            << QList<FavoriteDevice>{moved} << dispatching(ChangeFavoriteDeviceAction{kPaired, kPaired})
            << QList<FavoriteDevice>{moved} << false;
        QTest::newRow("a pairing of a device saved by nobody joins the end")
            << named({"a"}) << dispatching(ChangeFavoriteDeviceAction{saved("b"), kPaired, true})
            << QList<FavoriteDevice>{saved("a"), kPaired} << true;
        QTest::newRow("a pairing keeps what changed while it waited")
            << QList<FavoriteDevice>{moved.copyWith({.monitor = 2, .editedAlias = QStringLiteral("Den")})}
            << dispatching(ChangeFavoriteDeviceAction{
                   kPaired,
                   kPaired.copyWith({.id = QStringLiteral("mine"), .pairId = QStringLiteral("fresh")}), true})
            << QList<FavoriteDevice>{moved.copyWith({.id = QStringLiteral("mine"),
                                                     .pairId = QStringLiteral("fresh"),
                                                     .monitor = 2,
                                                     .editedAlias = QStringLiteral("Den")})}
            << true;
        QTest::newRow("move forward")
            << abcd << dispatching(MoveFavoriteAction{0, 2}) << named({"b", "c", "a", "d"}) << true;
        QTest::newRow("move back") << abcd << dispatching(MoveFavoriteAction{3, 1})
                                   << named({"a", "d", "b", "c"}) << true;
        QTest::newRow("move in place is still written")
            << abcd << dispatching(MoveFavoriteAction{2, 2}) << abcd << true;
        QTest::newRow("remove every entry of a fingerprint")
            << named({"a", "b", "c", "b"}) << dispatching(RemoveFavoriteAction{"b"}) << named({"a", "c"})
            << true;
        QTest::newRow("remove an unknown fingerprint is still written")
            << named({"a"}) << dispatching(RemoveFavoriteAction{"z"}) << named({"a"}) << true;
    }

    void actions()
    {
        QFETCH(QList<FavoriteDevice>, before);
        QFETCH(Dispatch, action);
        QFETCH(QList<FavoriteDevice>, after);
        QFETCH(bool, written);
        open(before);
        QCOMPARE(state(), before);
        // Whatever is in the store now shows whether the action wrote.
        const QList<FavoriteDevice> marker = named({"marker"});
        m_service->setFavorites(marker);

        awaitTask(action(*m_container));
        QCOMPARE(state(), after);
        QCOMPARE(m_service->getFavorites(), written ? after : marker);
    }

    void badMoveChangesNothing()
    {
        open(named({"a", "b"}));
        QVERIFY_THROWS_EXCEPTION(
            std::out_of_range, awaitTask(m_container->dispatch(favoritesProvider, MoveFavoriteAction{0, 2})));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, awaitTask(m_container->dispatch(
                                                        favoritesProvider, MoveFavoriteAction{-1, 0})));
        QCOMPARE(state(), named({"a", "b"}));
        QCOMPARE(m_service->getFavorites(), named({"a", "b"}));
    }

    void failedWriteKeepsTheOldList()
    {
        open(named({"a"}));
        QSignalSpy spy(&m_container->entry(favoritesProvider), &SlotEntry::changed);
        QVERIFY(QFile::remove(storePath()));
        QVERIFY(QDir().mkdir(storePath()));
        QVERIFY_THROWS_EXCEPTION(
            SettingsStoreError,
            awaitTask(m_container->dispatch(favoritesProvider, UpdateFavoriteDeviceAction{saved("b")})));
        QDir().rmdir(storePath());
        QCOMPARE(state(), named({"a"}));
        QCOMPARE(spy.count(), 0);
    }

    // Two actions in flight must not both start from the same old list.
    void overlappingActionsKeepBothChanges()
    {
        open(named({"a"}));
        QCoro::Task<void> first =
            m_container->dispatch(favoritesProvider, UpdateFavoriteDeviceAction{saved("b")});
        QCoro::Task<void> second =
            m_container->dispatch(favoritesProvider, UpdateFavoriteDeviceAction{saved("c")});
        awaitTask(std::move(first));
        awaitTask(std::move(second));
        QCOMPARE(state(), named({"a", "b", "c"}));
        QCOMPARE(m_service->getFavorites(), named({"a", "b", "c"}));
    }
};

QTEST_GUILESS_MAIN(TestFavorites)
#include "tst_favorites.moc"
