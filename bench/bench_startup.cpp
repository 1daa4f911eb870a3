// Start-up of the application against a bare Qt Quick Controls Material window, run
// alternately in the same run: the time from launch to the first frame the scene
// graph renders, and the resident memory 5 s after launch, on a fresh home (a first
// start, which makes the device's identity and shows the welcome pages) and on an
// existing one (its welcome done, so it shows the home shell). Needs an X display;
// run it under a private Xvfb inside a network namespace:
//   tests/run-in-netns.sh tests/support/run-test.sh display $PWD/build/bench/bench_startup [rounds]

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int MemoryAfterMs = 5000;

// The bare window: what any Qt Quick Controls application costs before its own code.
int runBareWindow(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(
        import QtQuick
        import QtQuick.Controls.Material
        ApplicationWindow {
            visible: true; width: 1000; height: 700
            Material.theme: Material.Light
            Button { anchors.centerIn: parent; text: "Capture" }
        })");
    return engine.rootObjects().isEmpty() ? 1 : app.exec();
}

qint64 residentBytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

struct Launch
{
    qint64 firstFrameMs = -1;
    qint64 residentBytes = -1;
};

// Launches the program with `home` as its home and data folders; the first frame shows
// as the scene graph's first "frame rendered" line.
Launch launch(const QString &program, const QStringList &arguments, const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *folder : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.insert(QString::fromLatin1(folder),
                           home + QLatin1Char('/') + QString::fromLatin1(folder));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("qt.scenegraph.time.renderloop=true"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    Launch result;
    QByteArray output;
    // A quiet spell in the output is no end of it: wait for the line until the memory
    // reading is due.
    while (result.firstFrameMs < 0 && clock.elapsed() < MemoryAfterMs &&
           process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(50);
        output += process.readAll();
        if (output.contains("frame rendered in"))
            result.firstFrameMs = clock.elapsed();
    }
    while (clock.elapsed() < MemoryAfterMs && process.state() == QProcess::Running) {
        process.waitForReadyRead(100);
        process.readAll();
    }
    result.residentBytes = residentBytes(process.processId());
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(2000);
    return result;
}

bool finishWelcome(const QString &home)
{
    QFile file(home + QStringLiteral("/XDG_DATA_HOME/Glintpane/settings.json"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonObject settings = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    if (settings.isEmpty())
        return false;
    settings.insert(QStringLiteral("welcome_completed"), true);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(QJsonDocument(settings).toJson()) > 0;
}

template <typename T> T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? T(-1) : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--bare")
        return runBareWindow(argc, argv);
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QString program = QStringLiteral(GLINTPANE_APP_PROGRAM);
    const QString self = QCoreApplication::applicationFilePath();

    QTemporaryDir existing;
    launch(program, {}, existing.path()); // makes the home that later starts find
    // A home in use has its welcome pages behind it: later starts show the home shell.
    if (!finishWelcome(existing.path())) {
        std::fprintf(stderr, "the first start left no settings to mark the welcome as done in\n");
        return 1;
    }
    std::map<QString, std::vector<qint64>> frames, memory;
    const auto note = [&](const QString &what, const Launch &launched) {
        if (launched.firstFrameMs >= 0)
            frames[what].push_back(launched.firstFrameMs);
        if (launched.residentBytes >= 0)
            memory[what].push_back(launched.residentBytes);
    };
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir fresh, bare;
        note(QStringLiteral("fresh"), launch(program, {}, fresh.path()));
        note(QStringLiteral("bare"), launch(self, {QStringLiteral("--bare")}, bare.path()));
        note(QStringLiteral("existing"), launch(program, {}, existing.path()));
        note(QStringLiteral("bare"), launch(self, {QStringLiteral("--bare")}, bare.path()));
    }

    const double bareMs = double(median(frames[QStringLiteral("bare")]));
    const double bareMiB = double(median(memory[QStringLiteral("bare")])) / (1 << 20);
    std::printf("%d rounds, medians\n", rounds);
    std::printf("  bare Material window: first frame %6.0f ms, memory %6.1f MiB\n", bareMs, bareMiB);
    for (const auto &[what, aim] :
         {std::pair{QStringLiteral("existing"), 1.2}, std::pair{QStringLiteral("fresh"), 1.4}}) {
        const double ms = double(median(frames[what]));
        const double mib = double(median(memory[what])) / (1 << 20);
        std::printf(
            "  app, %-8s home:    first frame %6.0f ms (%.2fx, aim %.1fx), memory %6.1f MiB (%.2fx, aim "
            "1.2x)\n",
            qPrintable(what), ms, ms / bareMs, aim, mib, mib / bareMiB);
    }
    return 0;
}
