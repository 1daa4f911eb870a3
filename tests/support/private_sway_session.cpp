#include "support/private_sway_session.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <functional>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Sway refuses to run as root; it runs as nobody.
constexpr uid_t kNobody = 65534;
constexpr int kStartMs = 15000;
const QString kScreenshotFile = QStringLiteral("/tmp/out.png");

bool pollUntil(const std::function<bool()> &condition, int timeoutMs = kStartMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

QString busConfig(const QString &socket, bool withServices)
{
    return QStringLiteral(
               "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
               "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:path=%1</listen>"
               "<auth>EXTERNAL</auth>%2"
               "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
        .arg(socket, withServices ? QStringLiteral("<standard_session_servicedirs/>") : QString());
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A call on the bus at address; whether it was answered without an error.
bool busCallAt(const QString &address, const QStringList &arguments)
{
    QProcess call;
    call.start(QStringLiteral("dbus-send"),
               QStringList{QStringLiteral("--bus=") + address, QStringLiteral("--print-reply")} + arguments);
    return call.waitForFinished(kStartMs) && call.exitStatus() == QProcess::NormalExit &&
           call.exitCode() == 0;
}

} // namespace

PrivateSwaySession::PrivateSwaySession() = default;

PrivateSwaySession::~PrivateSwaySession()
{
    for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
        QProcess &process = **it;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(2000);
        }
    }
    if (!m_swayDir.isEmpty())
        QDir(m_swayDir).removeRecursively();
}

QString PrivateSwaySession::outputName(int index)
{
    return QStringLiteral("HEADLESS-%1").arg(index + 1);
}

bool PrivateSwaySession::fail(const QString &error)
{
    m_error = error;
    return false;
}

QProcess *PrivateSwaySession::launch(const QString &program, const QStringList &arguments,
                                     const QProcessEnvironment &env)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    const QString log = m_dir.filePath(QFileInfo(program).fileName() + QStringLiteral(".log"));
    process->setStandardOutputFile(log, QIODevice::Append);
    process->setStandardErrorFile(log, QIODevice::Append);
    process->start(program, arguments);
    if (!process->waitForStarted(kStartMs)) {
        m_error = QStringLiteral("%1 did not start: %2").arg(program, process->errorString());
        return nullptr;
    }
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

bool PrivateSwaySession::busCall(const QStringList &arguments)
{
    return busCallAt(m_busAddress, arguments);
}

QString PrivateSwaySession::startBus(QProcess &daemon, const QString &folder, bool withServices)
{
    const QString socket = folder + QStringLiteral("/bus");
    const QString config = folder + QStringLiteral("/bus.conf");
    if (!writeFile(config, busConfig(socket, withServices).toUtf8()))
        return {};
    daemon.setStandardOutputFile(folder + QStringLiteral("/bus.log"));
    daemon.setStandardErrorFile(folder + QStringLiteral("/bus.log"), QIODevice::Append);
    daemon.start(QStringLiteral("dbus-daemon"), {"--nofork", "--config-file=" + config});
    const QString address = QStringLiteral("unix:path=") + socket;
    if (!daemon.waitForStarted(kStartMs) || !pollUntil([&] {
            return busCallAt(address, {"--dest=org.freedesktop.DBus", "/", "org.freedesktop.DBus.GetId"});
        }))
        return {};
    return address;
}

bool PrivateSwaySession::start(const QList<Output> &outputs, bool withPortal)
{
    if (!m_dir.isValid())
        return fail(QStringLiteral("no folder for the session"));

    // A mount namespace of our own, in which the portal's screenshot file is ours.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_SLAVE, nullptr) != 0)
        return fail(QStringLiteral("no mount namespace of our own: %1").arg(qt_error_string(errno)));
    const int mountPoint = open(kScreenshotFile.toLocal8Bit().constData(), O_CREAT | O_WRONLY, 0600);
    if (mountPoint >= 0)
        close(mountPoint);
    const QString ownFile = m_dir.filePath(QStringLiteral("out.png"));
    if (!writeFile(ownFile, {}) ||
        mount(ownFile.toLocal8Bit().constData(), kScreenshotFile.toLocal8Bit().constData(), nullptr, MS_BIND,
              nullptr) != 0)
        return fail(
            QStringLiteral("cannot make %1 our own: %2").arg(kScreenshotFile, qt_error_string(errno)));

    // Sway's folder: reachable by nobody, so not under our private one.
    QByteArray swayDir = QByteArrayLiteral("/tmp/glintpane-sway.XXXXXX");
    if (!mkdtemp(swayDir.data()) || chown(swayDir.constData(), kNobody, kNobody) != 0)
        return fail(QStringLiteral("no folder for Sway"));
    m_swayDir = QString::fromLocal8Bit(swayDir);
    QString config = QStringLiteral("xwayland disable\n");
    for (int i = 0; i < outputs.size(); ++i) {
        const Output &output = outputs.at(i);
        const QString picture = QStringLiteral("%1/output-%2.png").arg(m_swayDir).arg(i + 1);
        if (!output.picture.save(picture, "PNG"))
            return fail(QStringLiteral("cannot write %1").arg(picture));
        config += QStringLiteral("output %1 resolution %2x%3 position %4 %5 scale %6 bg %7 fill\n")
                      .arg(outputName(i))
                      .arg(output.picture.width())
                      .arg(output.picture.height())
                      .arg(output.position.x())
                      .arg(output.position.y())
                      .arg(output.scale)
                      .arg(picture);
    }
    const QString configFile = m_swayDir + QStringLiteral("/sway.conf");
    if (!writeFile(configFile, config.toUtf8()))
        return fail(QStringLiteral("cannot write the Sway configuration"));

    QProcessEnvironment swayEnv = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"})
        swayEnv.remove(QString::fromLatin1(name));
    swayEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_swayDir);
    swayEnv.insert(QStringLiteral("HOME"), m_swayDir);
    swayEnv.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    swayEnv.insert(QStringLiteral("WLR_HEADLESS_OUTPUTS"), QString::number(outputs.size()));
    swayEnv.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    swayEnv.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    if (!launch(QStringLiteral("setpriv"),
                {"--reuid=65534", "--regid=65534", "--clear-groups", "--", "sway", "-c", configFile},
                swayEnv))
        return false;
    QString socket;
    if (!pollUntil([&] {
            const QStringList sockets =
                QDir(m_swayDir).entryList({QStringLiteral("wayland-*")}, QDir::System);
            for (const QString &name : sockets) {
                if (!name.endsWith(QLatin1String(".lock")))
                    socket = m_swayDir + u'/' + name;
            }
            return !socket.isEmpty();
        }))
        return fail(QStringLiteral("Sway did not start (see %1)").arg(m_dir.filePath("setpriv.log")));

    m_busAddress = QStringLiteral("unix:path=") + m_dir.filePath(QStringLiteral("bus"));
    // Every program of the session, and this one, finds the compositor and the bus.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    const std::pair<const char *, QString> session[] = {
        {"WAYLAND_DISPLAY", socket},
        {"DBUS_SESSION_BUS_ADDRESS", m_busAddress},
        {"XDG_SESSION_TYPE", QStringLiteral("wayland")},
        {"XDG_CURRENT_DESKTOP", QStringLiteral("sway")},
        // PipeWire's socket goes there: sessions side by side must not share it.
        {"XDG_RUNTIME_DIR", m_dir.path()},
    };
    for (const auto &[name, value] : session) {
        env.insert(QString::fromLatin1(name), value);
        qputenv(name, value.toLocal8Bit());
    }
    qunsetenv("DISPLAY");
    qputenv("QT_QPA_PLATFORM", "wayland");

    // The services it starts itself see the session too.
    m_processes.push_back(std::make_unique<QProcess>());
    if (startBus(*m_processes.back(), m_dir.path(), withPortal) != m_busAddress)
        return fail(QStringLiteral("the session bus did not start"));

    if (withPortal) {
        const QString pipewireSocket = m_dir.filePath(QStringLiteral("pipewire-0"));
        if (!launch(QStringLiteral("pipewire"), {}, env))
            return false;
        // The wlroots portal gives up without PipeWire (for its screen casts).
        if (!pollUntil([&] { return QFile::exists(pipewireSocket); }))
            return fail(QStringLiteral("PipeWire did not start"));
        if (!launch(QStringLiteral("/usr/libexec/xdg-desktop-portal-wlr"), {}, env) ||
            !launch(QStringLiteral("/usr/libexec/xdg-desktop-portal"), {}, env))
            return false;
        const auto owned = [this](const QString &name) {
            return busCall(
                {"--dest=org.freedesktop.DBus", "/", "org.freedesktop.DBus.GetNameOwner", "string:" + name});
        };
        if (!pollUntil([&] {
                return owned(QStringLiteral("org.freedesktop.impl.portal.desktop.wlr")) &&
                       owned(QStringLiteral("org.freedesktop.portal.Desktop"));
            }))
            return fail(QStringLiteral("the desktop portal did not start (see %1)").arg(m_dir.path()));
    }
    return waitForPictures(outputs);
}

bool PrivateSwaySession::waitForPictures(const QList<Output> &outputs)
{
    const QString shot = m_dir.filePath(QStringLiteral("ready.png"));
    for (int i = 0; i < outputs.size(); ++i) {
        const QImage expected = outputs.at(i).picture.convertToFormat(QImage::Format_RGB32);
        const bool shown = pollUntil([&] {
            QProcess grim;
            grim.start(QStringLiteral("grim"), {"-o", outputName(i), shot});
            return grim.waitForFinished(kStartMs) && grim.exitCode() == 0 &&
                   QImage(shot).convertToFormat(QImage::Format_RGB32) == expected;
        });
        if (!shown)
            return fail(QStringLiteral("%1 does not show its picture").arg(outputName(i)));
    }
    return true;
}
