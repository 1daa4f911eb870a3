#include "support/peer_console.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

void say(const QString &line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

namespace {

int runningSteps = 0;

// A step still running at the end (a scan in its pauses) would stay suspended, its
// frames never freed: the peer ends only after the last one.
void quitAfterSteps()
{
    if (runningSteps == 0)
        QCoreApplication::quit();
    else
        QTimer::singleShot(20, QCoreApplication::instance(), quitAfterSteps);
}

} // namespace

QCoro::Task<void> step(QCoro::Task<void> task, QString done)
{
    ++runningSteps;
    try {
        co_await std::move(task);
        if (!done.isEmpty())
            say(done);
    } catch (const std::exception &e) {
        say(QStringLiteral("FAILED ") + QString::fromUtf8(e.what()));
    }
    --runningSteps;
}

StdinCommands::StdinCommands(std::function<void(const QString &)> handle)
    : m_handle(std::move(handle)), m_notifier(STDIN_FILENO, QSocketNotifier::Read)
{
    connect(&m_notifier, &QSocketNotifier::activated, this, &StdinCommands::read);
}

void StdinCommands::read()
{
    char chunk[512];
    const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (got <= 0) {
        m_notifier.setEnabled(false);
        quitAfterSteps();
        return;
    }
    m_buffer.append(chunk, got);
    qsizetype end;
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        const QString command = QString::fromUtf8(m_buffer.left(end)).trimmed();
        m_buffer.remove(0, end + 1);
        if (command == QLatin1String("ping"))
            say(QStringLiteral("PONG"));
        else
            m_handle(command);
    }
}
