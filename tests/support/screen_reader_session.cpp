#include "support/screen_reader_session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

namespace {

constexpr int kStartMs = 20000;
// How often a file or a bus is looked at again while waiting for it.
constexpr int kPollMs = 50;
const QString kPython = QStringLiteral("/usr/bin/python3");

// The process ends with this one, also when this one dies without running its
// destructors (a crash under test): nothing of a test's desktop outlives it.
void endWithThisProcess(QProcess &process, int signal)
{
    process.setChildProcessModifier([signal] { prctl(PR_SET_PDEATHSIG, signal); });
}

void stopProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(2000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

// Whether the session bus in the environment has the AT-SPI bus's name.
bool accessibilityBusAnswers()
{
    QProcess ask;
    ask.start(QStringLiteral("dbus-send"), {"--session", "--print-reply", "--dest=org.a11y.Bus",
                                            "/org/a11y/bus", "org.a11y.Bus.GetAddress"});
    return ask.waitForFinished(5000) && ask.exitStatus() == QProcess::NormalExit && ask.exitCode() == 0;
}

} // namespace

ScreenReaderSession::ScreenReaderSession(QString folder) : m_folder(std::move(folder))
{
}

ScreenReaderSession::~ScreenReaderSession()
{
    stopProcess(m_orca);
    stopProcess(m_accessibilityBus);
    stopProcess(m_bus);
}

bool ScreenReaderSession::start(bool withOrca)
{
    const QDir folder(m_folder);
    folder.mkpath(QStringLiteral("run"));
    QFile::setPermissions(folder.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", folder.filePath(QStringLiteral("run")).toUtf8());

    // A session bus of our own, on a socket in our folder.
    endWithThisProcess(m_bus, SIGTERM);
    m_bus.start(QStringLiteral("dbus-daemon"),
                {"--session", "--nofork", "--print-address=1",
                 "--address=unix:path=" + folder.filePath(QStringLiteral("bus"))});
    if (!m_bus.waitForStarted(kStartMs) || !m_bus.waitForReadyRead(kStartMs)) {
        m_error = QStringLiteral("the session bus did not start: ") +
                  QString::fromUtf8(m_bus.readAllStandardError());
        return false;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.readLine().trimmed());

    m_accessibilityBus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    endWithThisProcess(m_accessibilityBus, SIGTERM);
    m_accessibilityBus.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"), {"--launch-immediately"});
    QElapsedTimer timer;
    timer.start();
    while (!accessibilityBusAnswers()) {
        if (timer.elapsed() > kStartMs || m_accessibilityBus.state() == QProcess::NotRunning) {
            m_error = QStringLiteral("the accessibility bus did not start");
            return false;
        }
        QThread::msleep(kPollMs);
    }
    // Qt exposes its views only when it sees a screen reader, unless told to always.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    if (!withOrca)
        return true;

    // Orca in a home of its own. With no sound here its speech server does not start;
    // what it would say still goes to its debug file.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), folder.filePath(QStringLiteral("orca-home")));
    folder.mkpath(QStringLiteral("orca-home"));
    m_orca.setProcessEnvironment(environment);
    // Orca does not end on SIGTERM while it waits for its events.
    endWithThisProcess(m_orca, SIGKILL);
    m_orca.setProcessChannelMode(QProcess::MergedChannels);
    m_orca.setStandardOutputFile(folder.filePath(QStringLiteral("orca.out")));
    const QString log = speechLogPath();
    m_orca.start(kPython,
                 {QStringLiteral(GLINTPANE_ORCA_SESSION),
                  "--user-prefs=" + folder.filePath(QStringLiteral("orca-prefs")), "--debug-file=" + log});
    if (!m_orca.waitForStarted(kStartMs)) {
        m_error = QStringLiteral("orca did not start");
        return false;
    }
    // Its first words: it is ready for events.
    OrcaSpeechLog speech(log);
    if (!speech.waitFor(QStringLiteral("Screen reader on."), kStartMs)) {
        m_error = QStringLiteral("orca did not come up");
        return false;
    }
    return true;
}

QString ScreenReaderSession::speechLogPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("orca.log"));
}

void ScreenReaderSession::readFocus(QObject *context, const QString &application,
                                    std::function<void(std::optional<QString>)> done)
{
    auto *reader = new QProcess(context);
    QObject::connect(reader, &QProcess::finished, context,
                     [reader, done = std::move(done)](int status, QProcess::ExitStatus exit) {
                         reader->deleteLater();
                         if (exit != QProcess::NormalExit || status != 0)
                             done(std::nullopt);
                         else
                             done(QString::fromUtf8(reader->readAllStandardOutput()).trimmed());
                     });
    reader->start(kPython, {QStringLiteral(GLINTPANE_ATSPI_READER), "focus", application});
}

OrcaSpeechLog::OrcaSpeechLog(QString path) : m_file(std::move(path))
{
}

void OrcaSpeechLog::read()
{
    if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly))
        return;
    m_pending += m_file.readAll();
    // "08:01:02.345678 - SPEECH OUTPUT: 'Approve push button.'{'established': False}"
    // (the voice after the text, when given); a line is taken once it has ended.
    static const QRegularExpression spokenLine(
        QStringLiteral("SPEECH OUTPUT: '(.*)'\\s*(\\{[^{}]*\\})?\\s*$"));
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_pending.left(end));
        m_pending.remove(0, end + 1);
        const QRegularExpressionMatch match = spokenLine.match(line);
        if (match.hasMatch())
            m_spoken.append(match.captured(1));
    }
}

std::optional<QString> OrcaSpeechLog::waitFor(const QString &text, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (true) {
        read();
        for (; m_next < m_spoken.size(); ++m_next) {
            if (m_spoken[m_next].contains(text))
                return m_spoken[m_next++];
        }
        if (timer.elapsed() > timeoutMs)
            return std::nullopt;
        QThread::msleep(kPollMs);
    }
}

QStringList OrcaSpeechLog::spoken()
{
    read();
    return m_spoken;
}
