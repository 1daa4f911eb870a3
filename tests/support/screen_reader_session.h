#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

// What Orca spoke, read from its debug file ("SPEECH OUTPUT: '...'" lines), by any
// process that sees the file. Orca writes the file in bursts, so a line may come some
// time after its cause: a reader waits for it.
class OrcaSpeechLog
{
public:
    explicit OrcaSpeechLog(QString path);

    // Waits until a line that contains `text` (case-sensitive) is spoken, reading on
    // from the line after the last one found: the line, or nothing on time-out.
    std::optional<QString> waitFor(const QString &text, int timeoutMs);
    // Every line spoken so far.
    QStringList spoken();

private:
    void read();

    QFile m_file;
    QByteArray m_pending;
    QStringList m_spoken;
    int m_next = 0;
};

// A desktop's accessibility stack for the display in DISPLAY, private to this process
// and the programs it starts after it: a session bus of its own, the AT-SPI bus on it,
// and, when asked, the Orca screen reader writing what it speaks to a debug file. Qt
// applications started after start() expose their views on it
// (QT_LINUX_ACCESSIBILITY_ALWAYS_ON). Everything it started ends with it.
class ScreenReaderSession
{
public:
    // `folder`: where the buses' and Orca's files go.
    explicit ScreenReaderSession(QString folder);
    ~ScreenReaderSession();
    ScreenReaderSession(const ScreenReaderSession &) = delete;
    ScreenReaderSession &operator=(const ScreenReaderSession &) = delete;

    // Starts the buses, then Orca when `withOrca`, and waits until Orca speaks; false,
    // with error(), when a part did not start. Blocks: call it before the application.
    bool start(bool withOrca);
    QString error() const { return m_error; }
    // Orca's debug file.
    QString speechLogPath() const;

    // Reads the control the keyboard is on, as the accessibility tree of the
    // applications named `application` says it ("role|name|state,..."; nothing when none
    // is focused), without blocking: `done` runs with it while `context` lives.
    static void readFocus(QObject *context, const QString &application,
                          std::function<void(std::optional<QString>)> done);

private:
    QString m_folder;
    QString m_error;
    QProcess m_bus;
    QProcess m_accessibilityBus;
    QProcess m_orca;
};
