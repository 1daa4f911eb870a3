#include "core/state/container.h"
#include "core/state/slot_base.h"
#include "support/await_task.h"
#include "support/gate.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QCoroTimer>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <stdexcept>

using namespace Glintpane;

namespace {

int g_valueBuilds = 0;
int g_flakyBuilds = 0;

const ValueSlot<QString> countedValue{"countedValue", [](Container &) {
                                          ++g_valueBuilds;
                                          return QStringLiteral("built");
                                      }};
const ValueSlot<QString> overrideOnly{"overrideOnly",
                                      ValueSlot<QString>::requireOverride("overrideOnly not initialized")};
const ValueSlot<int> flakyValue{"flakyValue", [](Container &) {
                                    if (++g_flakyBuilds == 1)
                                        throw std::runtime_error("first build fails");
                                    return 7;
                                }};

struct Point
{
    int x = 0;
    int y = 0;
    bool operator==(const Point &) const = default;
};

class PointNotifier : public Notifier<Point>
{
public:
    static inline int inits = 0;
    Point init() override
    {
        ++inits;
        return {};
    }
    void set(Point p) { setState(p); }
};

const NotifierSlot<PointNotifier> pointSlot{"pointSlot"};

// Only x matters to this view, so a change of y alone must not reach its watchers.
const ViewSlot<int> pointX{"pointX", [](ViewScope &scope) { return scope.watch(pointSlot).x; }};
const ViewSlot<QString> pointXText{"pointXText",
                                   [](ViewScope &scope) { return QString::number(scope.watch(pointX)); }};
const ViewSlot<int> failsOnNegative{"failsOnNegative", [](ViewScope &scope) {
                                        const int x = scope.watch(pointSlot).x;
                                        if (x < 0)
                                            throw std::runtime_error("negative");
                                        return x;
                                    }};
extern const ViewSlot<int> selfWatching;
const ViewSlot<int> selfWatching{"selfWatching",
                                 [](ViewScope &scope) { return scope.watch(selfWatching) + 1; }};

class ListNotifier : public Notifier<QStringList>
{
public:
    QStringList init() override { return {}; }
};

const ActionSlot<ListNotifier> listSlot{"listSlot"};

// Appends after an optional wait: the shape of an action that writes its list to the
// store before it gives the new list.
struct AppendAction
{
    QString item;
    Gate *gate = nullptr;

    QCoro::Task<QStringList> reduce(ListNotifier &notifier)
    {
        QStringList next = notifier.state();
        if (gate)
            co_await qCoro(gate, &Gate::opened);
        next.append(item);
        co_return next;
    }
};

// Notes that its turn came.
struct RecordAction
{
    bool *ran;

    QStringList reduce(ListNotifier &notifier) const
    {
        *ran = true;
        return notifier.state();
    }
};

struct FailingAction
{
    QCoro::Task<QStringList> reduce(ListNotifier &)
    {
        throw std::runtime_error("store full");
        co_return QStringList{};
    }
};

struct ResetAction
{
    QStringList reduce(ListNotifier &) { return {QStringLiteral("reset")}; }
};

struct CountSlotsAction
{
    int *seen;
    QCoro::Task<void> reduce(Container &container)
    {
        *seen = container.read(pointSlot).x;
        co_return;
    }
};

const FutureSlot<QString> okFuture{"okFuture", [](Container &) -> QCoro::Task<QString> {
                                       co_await QCoro::sleepFor(std::chrono::milliseconds(1));
                                       co_return QStringLiteral("1.0.0");
                                   }};
const FutureSlot<QString> failingFuture{"failingFuture", [](Container &) -> QCoro::Task<QString> {
                                            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
                                            throw std::runtime_error("no package information");
                                        }};

class Ticker : public Listenable
{
public:
    void tick() { Q_EMIT changed(); }
};

const ListenableSlot<Ticker> tickerSlot{"tickerSlot"};

} // namespace

class TestContainer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void slotsAreMadeOnFirstUseAndKept()
    {
        g_valueBuilds = 0;
        PointNotifier::inits = 0;
        Container container;
        QCOMPARE(g_valueBuilds, 0);
        QCOMPARE(container.read(countedValue), QStringLiteral("built"));
        QCOMPARE(container.read(countedValue), QStringLiteral("built"));
        QCOMPARE(g_valueBuilds, 1);

        QCOMPARE(PointNotifier::inits, 0);
        container.notifier(pointSlot).set({1, 2});
        QCOMPARE(container.read(pointSlot), (Point{1, 2}));
        QCOMPARE(PointNotifier::inits, 1);
        QCOMPARE(&container.notifier(pointSlot).container(), &container);
    }

    void overridesReplaceBuilders()
    {
        g_valueBuilds = 0;
        Container container({countedValue.overrideWith(QStringLiteral("given")),
                             overrideOnly.overrideWith(QStringLiteral("present"))});
        QCOMPARE(container.read(countedValue), QStringLiteral("given"));
        QCOMPARE(container.read(overrideOnly), QStringLiteral("present"));
        QCOMPARE(g_valueBuilds, 0);

        const Container *builtIn = nullptr;
        Container built({overrideOnly.overrideWithBuilder([&](Container &c) {
            builtIn = &c;
            return QStringLiteral("built");
        })});
        QCOMPARE(built.read(overrideOnly), QStringLiteral("built"));
        QCOMPARE(builtIn, &built);
    }

    void missingOverrideFailsWithItsMessage()
    {
        Container container;
        try {
            container.read(overrideOnly);
            QFAIL("read without override succeeded");
        } catch (const ContainerError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("overrideOnly not initialized"));
        }
    }

    void failedBuildIsRetriedOnNextUse()
    {
        g_flakyBuilds = 0;
        Container container;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, container.read(flakyValue));
        QCOMPARE(container.read(flakyValue), 7);
    }

    void slotThatNeedsItselfFails()
    {
        Container container;
        QVERIFY_THROWS_EXCEPTION(ContainerError, container.read(selfWatching));
    }

    void watchersHearOnlyOfDifferingValues()
    {
        Container container;
        QSignalSpy pointSpy(&container.entry(pointSlot), &SlotEntry::changed);
        QSignalSpy xSpy(&container.entry(pointX), &SlotEntry::changed);
        QSignalSpy textSpy(&container.entry(pointXText), &SlotEntry::changed);

        container.notifier(pointSlot).set({0, 0}); // equal to the first state
        QCOMPARE(pointSpy.count(), 0);

        container.notifier(pointSlot).set({0, 5}); // x unchanged
        QCOMPARE(pointSpy.count(), 1);
        QCOMPARE(xSpy.count(), 0);

        container.notifier(pointSlot).set({3, 5});
        QCOMPARE(xSpy.count(), 1);
        QCOMPARE(textSpy.count(), 1);
        QCOMPARE(container.read(pointXText), QStringLiteral("3"));
    }

    void listenCallsBackAfterEachChange()
    {
        Container container;
        QList<int> seen;
        QObject context;
        container.listen(pointX, &context, [&] { seen.append(container.read(pointX)); });
        container.notifier(pointSlot).set({4, 0});
        container.notifier(pointSlot).set({4, 1});
        container.notifier(pointSlot).set({6, 1});
        QCOMPARE(seen, (QList<int>{4, 6}));
    }

    void failedRecomputationReachesReadersUntilItWorksAgain()
    {
        Container container;
        QCOMPARE(container.read(failsOnNegative), 0);
        QSignalSpy spy(&container.entry(failsOnNegative), &SlotEntry::changed);
        container.notifier(pointSlot).set({-1, 0});
        QCOMPARE(spy.count(), 1);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, container.read(failsOnNegative));
        container.notifier(pointSlot).set({0, 0});
        QCOMPARE(spy.count(), 2);
        QCOMPARE(container.read(failsOnNegative), 0);
    }

    void overlappingActionsRunInDispatchOrderAndKeepEveryChange()
    {
        Container container;
        Gate gate;
        QCoro::Task<void> slow = container.dispatch(listSlot, AppendAction{QStringLiteral("a"), &gate});
        QCoro::Task<void> quick = container.dispatch(listSlot, AppendAction{QStringLiteral("b")});
        QCoro::Task<void> third = container.dispatch(listSlot, AppendAction{QStringLiteral("c")});
        QVERIFY(container.read(listSlot).isEmpty());

        gate.open();
        awaitTask(std::move(slow));
        awaitTask(std::move(quick));
        awaitTask(std::move(third));
        QCOMPARE(container.read(listSlot), (QStringList{"a", "b", "c"}));
    }

    // The turn of the next action passes on through the event loop; when the container
    // goes first (the app quitting), that action still runs and finishes.
    void actionWhoseTurnCameRunsWhenTheContainerGoes()
    {
        bool ran = false;
        auto container = std::make_unique<Container>();
        Gate gate;
        QCoro::Task<void> slow = container->dispatch(listSlot, AppendAction{QStringLiteral("a"), &gate});
        QCoro::Task<void> next = container->dispatch(listSlot, RecordAction{&ran});
        gate.open();
        QCoreApplication::sendPostedEvents(&gate, QEvent::MetaCall);
        QVERIFY(slow.isReady());
        QVERIFY(!ran);
        container.reset();
        QVERIFY(ran);
        QVERIFY(next.isReady());
    }

    void asyncDispatchCompletesWithTheNewStateInPlace()
    {
        Container container;
        awaitTask(container.dispatch(listSlot, AppendAction{QStringLiteral("x")}));
        QCOMPARE(container.read(listSlot), QStringList{"x"});
    }

    void failedReduceKeepsStateAndLetsLaterActionsRun()
    {
        Container container;
        QSignalSpy spy(&container.entry(listSlot), &SlotEntry::changed);
        QCoro::Task<void> failing = container.dispatch(listSlot, FailingAction{});
        QCoro::Task<void> next = container.dispatch(listSlot, AppendAction{QStringLiteral("after")});
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(std::move(failing)));
        awaitTask(std::move(next));
        QCOMPARE(container.read(listSlot), QStringList{"after"});
        QCOMPARE(spy.count(), 1);
    }

    void syncDispatchReplacesAtOnce()
    {
        Container container;
        container.dispatchSync(listSlot, ResetAction{});
        QCOMPARE(container.read(listSlot), QStringList{"reset"});
    }

    void globalActionReachesEverySlot()
    {
        Container container;
        container.notifier(pointSlot).set({9, 0});
        int seen = 0;
        awaitTask(container.dispatchGlobal(CountSlotsAction{&seen}));
        QCOMPARE(seen, 9);
    }

    void futureSlotGoesFromLoadingToDoneOrFailed()
    {
        Container container;
        QVERIFY(container.read(okFuture).isLoading());
        QVERIFY(container.read(failingFuture).isLoading());
        QSignalSpy okSpy(&container.entry(okFuture), &SlotEntry::changed);
        QSignalSpy failSpy(&container.entry(failingFuture), &SlotEntry::changed);
        QVERIFY(okSpy.wait());
        if (failSpy.isEmpty())
            QVERIFY(failSpy.wait());
        QCOMPARE(container.read(okFuture).value(), QStringLiteral("1.0.0"));
        QVERIFY(container.read(failingFuture).hasError());
        QCOMPARE(container.read(failingFuture).errorText(), QStringLiteral("no package information"));
    }

    void listenableSlotPassesOnItsObjectsChanges()
    {
        Container container;
        QSignalSpy spy(&container.entry(tickerSlot), &SlotEntry::changed);
        container.read(tickerSlot).tick();
        container.read(tickerSlot).tick();
        QCOMPARE(spy.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestContainer)
#include "tst_container.moc"
