#include "core/logging/start_logged.h"
#include "support/gate.h"
#include "support/log_recorder.h"

#include <QCoroSignal>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace Glintpane;

namespace {

enum class Outcome { succeeds, throwsStdException, throwsOther };

// The task waits at a gate until the test opens it, so that it is already dropped
// (startLogged has returned) when it fails.
QCoro::Task<void> waitThen(Gate *gate, Outcome outcome, bool *resumed)
{
    co_await qCoro(gate, &Gate::opened);
    *resumed = true;
    if (outcome == Outcome::throwsStdException)
        throw std::runtime_error("disk gone");
    if (outcome == Outcome::throwsOther)
        throw 42;
}

} // namespace

class TstStartLogged : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failureOfDroppedTaskIsLoggedAndReported_data();
    void failureOfDroppedTaskIsLoggedAndReported();
};

void TstStartLogged::failureOfDroppedTaskIsLoggedAndReported_data()
{
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<bool>("contextLives");
    QTest::addColumn<QStringList>("logged");
    QTest::addColumn<QStringList>("reported");

    QTest::newRow("success: nothing") << Outcome::succeeds << true << QStringList{} << QStringList{};
    QTest::newRow("exception: logged and reported")
        << Outcome::throwsStdException << true << QStringList{"Saving failed | disk gone"}
        << QStringList{"disk gone"};
    QTest::newRow("other value: logged as unknown")
        << Outcome::throwsOther << true << QStringList{"Saving failed | unknown error"}
        << QStringList{"unknown error"};
    QTest::newRow("context gone: logged only")
        << Outcome::throwsStdException << false << QStringList{"Saving failed | disk gone"} << QStringList{};
}

void TstStartLogged::failureOfDroppedTaskIsLoggedAndReported()
{
    QFETCH(Outcome, outcome);
    QFETCH(bool, contextLives);
    QFETCH(QStringList, logged);
    QFETCH(QStringList, reported);

    LogRecorder recorder;
    Gate gate;
    auto context = std::make_unique<QObject>();
    QStringList reports;
    bool resumed = false;
    startLogged(waitThen(&gate, outcome, &resumed), Logger(QStringLiteral("Saver")),
                QStringLiteral("Saving failed"), context.get(),
                [&](const QString &error) { reports.append(error); });
    QVERIFY(recorder.lines(QStringLiteral("Saver")).isEmpty());

    if (!contextLives)
        context.reset();
    gate.open();

    // The task resumes from the event loop; what it throws is handled before that returns.
    QTRY_VERIFY(resumed);
    QCOMPARE(recorder.lines(QStringLiteral("Saver")), logged);
    QCOMPARE(reports, reported);
}

QTEST_GUILESS_MAIN(TstStartLogged)
#include "tst_start_logged.moc"
