#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWindow>

#include <functional>

namespace Glintpane {

class TrayService;

// The menu labels in the current language (the tray section of the texts).
struct TrayMenuTexts
{
    QString showApp;
    QString quit;
    // The language's direction.
    Qt::LayoutDirection direction = Qt::LeftToRight;
};

// Builds the tray icon with its menu and answers its clicks: a left click brings the
// window forward or hides it again, the menu shows the window or quits.
class TrayController : public QObject
{
    Q_OBJECT

public:
    using TextsSource = std::function<TrayMenuTexts()>;
    using QuitApp = std::function<void()>;

    TrayController(TrayService &tray, QWindow *window, TextsSource texts, QuitApp quitApp,
                   QObject *parent = nullptr);

    // Replaces the icon and its menu with the current language's texts. Failures are
    // logged on "TrayHelper" and never reach the caller; steps done before stay done.
    void initTray();

    void onTrayIconMouseDown();
    void onTrayMenuItemClick(const QString &key);

    // The icon asset of this platform, as a resource path.
    static QString trayIconAsset();

private:
    TrayService &m_tray;
    QPointer<QWindow> m_window;
    TextsSource m_texts;
    QuitApp m_quitApp;
};

} // namespace Glintpane
