#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <functional>

// The console of the peer programs that the namespace tests run inside their hosts:
// one line out per event on stdout, one command per line on stdin.

// Writes one line to stdout at once.
void say(const QString &line);

// Runs a step that nobody awaits: says `done` (when not empty) after it, or
// "FAILED <error>" when it fails.
QCoro::Task<void> step(QCoro::Task<void> task, QString done);

// Reads command lines from stdin; "ping" is answered "PONG", end of input quits once
// every step has finished.
class StdinCommands : public QObject
{
public:
    explicit StdinCommands(std::function<void(const QString &)> handle);

private:
    void read();

    std::function<void(const QString &)> m_handle;
    QSocketNotifier m_notifier;
    QByteArray m_buffer;
};
