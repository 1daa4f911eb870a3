#pragma once

#include "ui/pages/network_info/network_info_entry_list_model.h"
#include "ui/pages/network_info/network_log_list_model.h"

#include <functional>

#include <QObject>
#include <QString>
#include <QStringList>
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
    // The log's lines, oldest first.
    Q_PROPERTY(NetworkLogListModel *logLines READ logLines CONSTANT)
    // The info tab's blocks in the page's order.
    Q_PROPERTY(NetworkInfoEntryListModel *entries READ entries CONSTANT)

public:
    // `restartApp` ends the application after a reset and starts it anew, so that
    // nothing it still holds in memory outlives the reset.
    NetworkInfoModel(Container &container, ScreenServices &services, const ViewTexts &texts,
                     QObject *parent = nullptr, std::function<void()> restartApp = {});

    NetworkLogListModel *logLines() { return &m_logLines; }
    NetworkInfoEntryListModel *entries() { return &m_entries; }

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

    static QString logTime(const LogEntry &entry) { return NetworkLogListModel::logTime(entry); }

private:
    QList<NetworkInfoEntry> infoBlocks() const;
    void refresh();
    void copy(const QString &text);

    Container &m_container;
    ScreenServices &m_services;
    const ViewTexts &m_texts;
    std::function<void()> m_restartApp;
    NetworkLogListModel m_logLines;
    NetworkInfoEntryListModel m_entries;
};

} // namespace Glintpane
