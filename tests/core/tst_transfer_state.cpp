// moc cannot parse <concepts> when it is the first standard header that it meets.
#include <QTest>

#include "core/records/cancel_token.h"
#include "core/transfers/progress_notifier.h"
#include "core/transfers/send_notifier.h"

#include <QSignalSpy>

using namespace Glintpane;

class TestTransferState : public QObject
{
    Q_OBJECT

    static SendSessionState sendingSession(const QString &id)
    {
        SendSessionState session;
        session.sessionId = id;
        session.status = SessionStatus::sending;
        session.cancelToken = std::make_shared<CancelToken>();
        return session;
    }

private Q_SLOTS:
    void updatesAfterRemovalChangeNothing()
    {
        Container container;
        SendNotifier &sends = container.notifier(sendProvider);
        sends.putSession(sendingSession(QStringLiteral("s1")));
        container.read(progressProvider)
            .setProgress(SessionId(QStringLiteral("s1")), FileId(QStringLiteral("f1")), 0.5);
        QCOMPARE(container.read(progressProvider)
                     .progress(SessionId(QStringLiteral("s1")), FileId(QStringLiteral("f1"))),
                 0.5);

        sends.removeSession(QStringLiteral("s1"));
        QVERIFY(sends.state().isEmpty());
        QVERIFY(!container.read(progressProvider)
                     .progress(SessionId(QStringLiteral("s1")), FileId(QStringLiteral("f1"))));

        QSignalSpy spy(&container.entry(sendProvider), &SlotEntry::changed);
        sends.updateSessionEntry(QStringLiteral("s1"), [](const SendSessionState &s) {
            return s.copyWith({.status = SessionStatus::finished});
        });
        QVERIFY(sends.state().isEmpty());
        QCOMPARE(spy.count(), 0);
    }

    void sendingNeedsTheStatusAndALiveCancelToken()
    {
        Container container;
        SendNotifier &sends = container.notifier(sendProvider);
        sends.putSession(sendingSession(QStringLiteral("s1")));
        QVERIFY(sends.isSending(QStringLiteral("s1")));
        QVERIFY(!sends.isSending(QStringLiteral("other")));

        sends.state().value(QStringLiteral("s1")).cancelToken->cancel();
        QVERIFY(!sends.isSending(QStringLiteral("s1")));

        sends.putSession(sendingSession(QStringLiteral("s2")));
        sends.updateSessionEntry(QStringLiteral("s2"), [](const SendSessionState &s) {
            return s.copyWith({.status = SessionStatus::finishedWithErrors});
        });
        QCOMPARE(sends.state().value(QStringLiteral("s2")).status, SessionStatus::finishedWithErrors);
        QVERIFY(!sends.isSending(QStringLiteral("s2")));
    }
};

QTEST_GUILESS_MAIN(TestTransferState)
#include "tst_transfer_state.moc"
