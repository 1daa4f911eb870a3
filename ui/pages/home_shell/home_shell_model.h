#pragma once

#include "core/records/home_tab.h"
#include "ui/qml_shared_instance.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace Glintpane {

class ScreenServices;
class ViewTexts;

// The home shell: which destination is shown, whether the
// window is narrow (app bar, drawer and bottom bar) or wide (side navigation),
// and the server-error entry that offers to restart the server.
class HomeShellModel : public QObject, public QmlSharedInstance<HomeShellModel>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int currentTab READ currentTabIndex NOTIFY currentTabChanged)
    Q_PROPERTY(int bottomBarIndex READ bottomBarIndex NOTIFY currentTabChanged)
    Q_PROPERTY(bool narrow READ isNarrow NOTIFY narrowChanged)
    Q_PROPERTY(QVariantList destinations READ destinations CONSTANT)
    Q_PROPERTY(int serverErrorEntry READ serverErrorEntryIndex CONSTANT)
    Q_PROPERTY(bool serverErrorShown READ isServerErrorShown NOTIFY serverErrorShownChanged)

public:
    // Windows narrower than this get the narrow form.
    static constexpr qreal narrowBelowWidth = 700;
    // The side navigation's index of the server-error entry.
    static constexpr int serverErrorEntry = 5;
    int serverErrorEntryIndex() const { return serverErrorEntry; }

    using Operation = std::function<QCoro::Task<>()>;

    HomeShellModel(ScreenServices &services, const ViewTexts &texts, QObject *parent = nullptr);

    // The server's restart and the quick scan that follows a confirmed restart.
    void setServerOperations(Operation restartServer, Operation quickScan);
    // The start-up tasks have finished; before that a stopped server is not an error.
    void setStartupDone(bool done);
    void setServerRunning(bool running);

    HomeTab currentTab() const { return m_currentTab; }
    int currentTabIndex() const { return static_cast<int>(m_currentTab); }
    // The bottom bar holds only the first three destinations.
    int bottomBarIndex() const;
    bool isNarrow() const { return m_narrow; }
    bool isServerErrorShown() const { return m_startupDone && !m_serverRunning; }

    // The one way to change the destination; an index outside 0 to 4 is ignored.
    Q_INVOKABLE void selectHomeTab(int index);
    Q_INVOKABLE void setWindowWidth(qreal width);
    // A destination chosen in the side navigation (fromDrawer false) or in the
    // narrow layout's drawer; the drawer opens settings and about as pages of
    // their own, since the narrow form has no place for them.
    Q_INVOKABLE void onNavigationSelected(int index, bool fromDrawer);
    Q_INVOKABLE void pushStandalonePage(int index);
    Q_INVOKABLE void restartServerWithConfirm();
    // Ctrl+Q where the platform has it: the tray icon goes, the exit is announced, the
    // process ends.
    Q_INVOKABLE void quitApp();
    void setQuitOperation(std::function<void()> quit) { m_quit = std::move(quit); }
    // Linux only.
    Q_PROPERTY(bool quitShortcut READ hasQuitShortcut CONSTANT)
    static bool hasQuitShortcut();

    // {section, key, icon} of each destination: its label in the texts and its icon.
    static QVariantList destinations();

    static bool isNarrowWidth(qreal width);
    // The destination at a navigation index 0 to 4; nothing for any other index.
    static std::optional<HomeTab> homeTabAt(int index);
    // The page shown for a destination opened on its own.
    static QUrl standalonePageUrl(HomeTab tab);

Q_SIGNALS:
    void currentTabChanged();
    // For the home-tab slot, so other pages can follow the destination.
    void homeTabSelected(HomeTab tab);
    void narrowChanged();
    void serverErrorShownChanged();

private:
    QCoro::Task<> runRestartServerWithConfirm();
    void keepDestinationReachable();

    ScreenServices &m_services;
    const ViewTexts &m_texts;
    Operation m_restartServer;
    Operation m_quickScan;
    std::function<void()> m_quit;
    HomeTab m_currentTab = HomeTab::capture;
    bool m_narrow = false;
    bool m_startupDone = false;
    bool m_serverRunning = false;
};

} // namespace Glintpane
