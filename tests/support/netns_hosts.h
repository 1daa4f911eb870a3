#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Private hosts of tests/e2e/netns-harness.sh for the life of this object: the harness
// runs in "hold" mode and tears the hosts down when this closes its input (or when this
// process dies and the pipe closes with it).
class NetnsHosts
{
public:
    enum class Start { ready, unavailable, failed };

    explicit NetnsHosts(QString harness);
    ~NetnsHosts();

    // Sets the hosts up with the harness's options ("--hosts", "3", "--avahi=1,2").
    Start start(const QStringList &options);
    // Why the start did not succeed (the harness's own words).
    QString error() const { return m_error; }
    QString dir() const { return m_dir; }
    const QString &harness() const { return m_harness; }
    // Tears the hosts down; true when the harness ended cleanly.
    bool stop();

private:
    QString m_harness;
    QProcess m_process;
    QString m_dir;
    QString m_error;
};

// One program running inside a host, read line by line.
class NetnsProcess
{
public:
    NetnsProcess(const NetnsHosts &hosts, int host, const QString &program, const QStringList &arguments);
    // Closes its input (our peers end there), then kills what is left.
    ~NetnsProcess();

    void send(const QString &line);
    // Waits until a line equal to `line` arrived; false, with what was heard, on time-out.
    // The default wait is generous: it only matters when the line never comes.
    bool waitFor(const QString &line, int timeoutMs = 20000);
    // Waits for a line that begins with `prefix` and takes it out of what was heard, so
    // the next call waits for the next such line; empty on time-out.
    QString takeLine(const QString &prefix, int timeoutMs = 20000);
    // Whether some line so far begins with `prefix`.
    bool heard(const QString &prefix);
    // Waits for the program to end by itself: its exit status, or -1 when it did not
    // end in time or was killed by a signal.
    int waitForExit(int timeoutMs = 20000);

private:
    void readLines();

    QProcess m_process;
    QStringList m_lines;
};

// Sets the hosts up in a test's initTestCase: skips the test where namespaces cannot be
// made, fails it when the harness fails.
#define GLINTPANE_START_NETNS_HOSTS(hosts, ...)                                                              \
    do {                                                                                                     \
        switch ((hosts).start(__VA_ARGS__)) {                                                                \
        case NetnsHosts::Start::ready:                                                                       \
            break;                                                                                           \
        case NetnsHosts::Start::unavailable:                                                                 \
            QSKIP(qPrintable((hosts).error()));                                                              \
        case NetnsHosts::Start::failed:                                                                      \
            QFAIL(qPrintable(QStringLiteral("the namespace harness failed: ") + (hosts).error()));           \
        }                                                                                                    \
    } while (false)
