#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include <memory>
#include <vector>

// A Wayland session of this process's own, for the tests and benchmarks of the portal
// capture: a headless Sway (software rendering) whose outputs show known pictures, and
// on a private session bus PipeWire, xdg-desktop-portal with its wlroots back end (and
// the GTK one, started by the bus: without a back end for access dialogs the portal
// offers no screenshots at all). While it lives,
// WAYLAND_DISPLAY, DBUS_SESSION_BUS_ADDRESS, XDG_SESSION_TYPE and XDG_CURRENT_DESKTOP
// point at it and Qt's platform is "wayland"; make the application after start().
//
// start() must run before the process has any thread: it moves the process into a
// mount namespace of its own, where /tmp/out.png (the file the wlroots portal writes
// every screenshot to) is a file of this session's, so sessions side by side never
// read each other's pictures.
class PrivateSwaySession
{
public:
    struct Output
    {
        QPoint position; // in the desktop's logical pixels
        QImage picture;  // its size is the output's, in its own pixels
        int scale = 1;   // its logical size is the picture's divided by this
    };

    PrivateSwaySession();
    ~PrivateSwaySession();
    PrivateSwaySession(const PrivateSwaySession &) = delete;
    PrivateSwaySession &operator=(const PrivateSwaySession &) = delete;

    // withPortal false: the bus has no portal at all. False (see error()) when the
    // session could not be started.
    bool start(const QList<Output> &outputs, bool withPortal = true);
    QString error() const { return m_error; }

    // The output's name in Sway ("HEADLESS-1" for the first).
    static QString outputName(int index);

    // Starts a private session bus in `folder` (with the system's activatable services
    // or none) and answers its address, empty when it did not start.
    static QString startBus(QProcess &daemon, const QString &folder, bool withServices);

private:
    bool fail(const QString &error);
    QProcess *launch(const QString &program, const QStringList &arguments, const QProcessEnvironment &env);
    bool waitForPictures(const QList<Output> &outputs);
    bool busCall(const QStringList &arguments);

    QString m_error;
    QTemporaryDir m_dir;
    QString m_swayDir; // Sway runs as nobody: its folder is not under ours
    QString m_busAddress;
    std::vector<std::unique_ptr<QProcess>> m_processes; // stopped in reverse order
};

// The main() of a QtTest whose application shows in a session of these outputs, made
// before it; 1 when the session does not start.
template <typename Test>
int runTestInSwaySession(const QList<PrivateSwaySession::Output> &outputs, int argc, char **argv)
{
    PrivateSwaySession session;
    if (!session.start(outputs)) {
        std::fprintf(stderr, "No Wayland session: %s\n", qPrintable(session.error()));
        return 1;
    }
    QGuiApplication app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}
