// The welcome pages over the home shell: shown until the stored flag says they
// were finished; finishing stores the flag before they go.
#include "support/memory_bool_store.h"
#include "ui/pages/root/root_page_model.h"

#include <QCoroSignal>
#include <QTest>

#include <stdexcept>

using namespace Glintpane;

namespace {

// A store whose writes finish when released, or fail.
class HeldBoolStore : public QObject, public MemoryBoolStore
{
    Q_OBJECT

public:
    bool fail = false;
    int writes = 0;

    QCoro::Task<> writeBool(const QString &key, bool value) override
    {
        ++writes;
        co_await qCoro(this, &HeldBoolStore::released);
        if (fail)
            throw std::runtime_error("disk full");
        co_await MemoryBoolStore::writeBool(key, value);
    }

Q_SIGNALS:
    void released();
};

} // namespace

class TestRootPageModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void flagDecidesWelcome_data()
    {
        QTest::addColumn<int>("stored"); // -1: absent
        QTest::addColumn<bool>("welcome");
        QTest::newRow("first start") << -1 << true;
        QTest::newRow("stored false") << 0 << true;
        QTest::newRow("finished before") << 1 << false;
    }
    void flagDecidesWelcome()
    {
        QFETCH(int, stored);
        QFETCH(bool, welcome);
        MemoryBoolStore store;
        if (stored >= 0)
            QCoro::waitFor(store.writeBool(RootPageModel::welcomeCompletedKey, stored == 1));
        RootPageModel page(store);
        QCOMPARE(page.showWelcome(), welcome);
        QCOMPARE(page.welcomeAtStart(), welcome);
    }

    void welcomeGoesOnlyAfterTheFlagIsStored()
    {
        HeldBoolStore store;
        RootPageModel page(store);
        page.completeWelcome();
        QCOMPARE(store.writes, 1);
        QVERIFY(page.showWelcome());
        Q_EMIT store.released();
        QTRY_VERIFY(!page.showWelcome());
        QVERIFY(page.welcomeAtStart());
        QCOMPARE(store.readBool(RootPageModel::welcomeCompletedKey), std::optional<bool>(true));
    }

    void failedWriteKeepsWelcome()
    {
        HeldBoolStore store;
        store.fail = true;
        RootPageModel page(store);
        page.completeWelcome();
        Q_EMIT store.released();
        QCoreApplication::processEvents();
        QVERIFY(page.showWelcome());
        QCOMPARE(store.readBool(RootPageModel::welcomeCompletedKey), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestRootPageModel)
#include "tst_root_page_model.moc"
