#pragma once

#include <functional>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

namespace Glintpane {

class Container;
class ScreenServices;
class ViewTexts;
struct LogEntry;

// The network log and info page (one per page): the network log with Copy and
// Clear, what this installation looks like on the network with Copy, and Reset of all
// application data after its warning.
class NetworkInfoModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings page")
    // {prefix, text}: "[09:05:03] " and the line, oldest first.
    Q_PROPERTY(QVariantList logLines READ logLines NOTIFY changed)
    // {label, value} in the page's order.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)

public:
    // `restartApp` ends the application after a reset and starts it anew, so that
    // nothing it still holds in memory outlives the reset.
    NetworkInfoModel(Container &container, ScreenServices &services, const ViewTexts &texts,
                     QObject *parent = nullptr, std::function<void()> restartApp = {});

    QVariantList logLines() const;
    QVariantList entries() const;

    // The lines as copied: "[time] text", joined by line breaks.
    QString logText() const;
    static QString logText(const QList<LogEntry> &entries);
    // The blocks of the info tab: label, line break, value; blank lines between.
    QString infoText() const;
    QString commandLine() const;
    QString settingsText() const;

    Q_INVOKABLE void copyLog();
    Q_INVOKABLE void clearLog();
    Q_INVOKABLE void copyInfo();
    Q_INVOKABLE void reset();
    QCoro::Task<void> confirmReset();

    static QString logTime(const LogEntry &entry);

Q_SIGNALS:
    void changed();

private:
    QList<std::pair<QString, QString>> infoBlocks() const;
    void copy(const QString &text);

    Container &m_container;
    ScreenServices &m_services;
    const ViewTexts &m_texts;
    std::function<void()> m_restartApp;
};

} // namespace Glintpane
