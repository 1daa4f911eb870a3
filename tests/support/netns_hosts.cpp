#include "netns_hosts.h"

#include <QDebug>
#include <QElapsedTimer>

namespace {
// The harness's status when namespaces cannot be made here.
constexpr int kUnavailable = 77;
constexpr int kSetupTimeoutMs = 60000;
} // namespace

NetnsHosts::NetnsHosts(QString harness) : m_harness(std::move(harness))
{
}

NetnsHosts::~NetnsHosts()
{
    stop();
}

NetnsHosts::Start NetnsHosts::start(const QStringList &options)
{
    m_process.start(m_harness, QStringList{"hold"} + options);
    QElapsedTimer timer;
    timer.start();
    while (!m_process.canReadLine() && m_process.state() != QProcess::NotRunning &&
           timer.elapsed() < kSetupTimeoutMs)
        m_process.waitForReadyRead(100);
    const QString ready = QString::fromUtf8(m_process.readLine()).trimmed();
    if (ready.startsWith(QLatin1String("ready "))) {
        m_dir = ready.mid(6);
        return Start::ready;
    }
    m_process.closeWriteChannel();
    m_process.waitForFinished(10000);
    m_error = QString::fromUtf8(m_process.readAllStandardError()).trimmed();
    const bool unavailable =
        m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == kUnavailable;
    return unavailable ? Start::unavailable : Start::failed;
}

bool NetnsHosts::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(30000)) {
        m_process.kill(); // its holders die with it
        m_process.waitForFinished(5000);
        return false;
    }
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

NetnsProcess::NetnsProcess(const NetnsHosts &hosts, int host, const QString &program,
                           const QStringList &arguments)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(hosts.harness(),
                    QStringList{"exec", "--dir", hosts.dir(), QString::number(host), "--", program} +
                        arguments);
}

NetnsProcess::~NetnsProcess()
{
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(1000);
}

void NetnsProcess::send(const QString &line)
{
    m_process.write((line + u'\n').toUtf8());
    // At once: a test may wait on another program next, which writes nothing of ours.
    m_process.waitForBytesWritten(5000);
}

bool NetnsProcess::waitFor(const QString &line, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    readLines();
    while (!m_lines.contains(line)) {
        if (timer.elapsed() > timeoutMs || m_process.state() == QProcess::NotRunning) {
            readLines();
            qWarning().noquote() << "did not hear" << line << "; heard:\n  " + m_lines.join("\n  ");
            return false;
        }
        m_process.waitForReadyRead(20);
        readLines();
    }
    return true;
}

QString NetnsProcess::takeLine(const QString &prefix, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (true) {
        readLines();
        const auto found = std::find_if(m_lines.begin(), m_lines.end(),
                                        [&](const QString &l) { return l.startsWith(prefix); });
        if (found != m_lines.end()) {
            const QString line = *found;
            m_lines.erase(found);
            return line;
        }
        if (timer.elapsed() > timeoutMs || m_process.state() == QProcess::NotRunning) {
            qWarning().noquote() << "heard no line beginning" << prefix
                                 << "; heard:\n  " + m_lines.join("\n  ");
            return {};
        }
        m_process.waitForReadyRead(20);
    }
}

bool NetnsProcess::heard(const QString &prefix)
{
    readLines();
    return std::any_of(m_lines.cbegin(), m_lines.cend(),
                       [&](const QString &l) { return l.startsWith(prefix); });
}

int NetnsProcess::waitForExit(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (m_process.state() != QProcess::NotRunning && timer.elapsed() < timeoutMs) {
        m_process.waitForFinished(20);
        readLines();
    }
    readLines();
    if (m_process.state() != QProcess::NotRunning || m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

void NetnsProcess::readLines()
{
    while (m_process.canReadLine())
        m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
}
