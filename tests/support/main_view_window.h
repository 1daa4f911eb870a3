#pragma once

#include "support/memory_bool_store.h"
#include "ui/app/app_ui.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

#include <memory>

using namespace Glintpane;

// The application's main view as the views tests drive it: its own AppUi over a
// flag store in memory, loaded into a window.
struct MainViewWindow
{
    MemoryBoolStore store;
    std::unique_ptr<AppUi> ui;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;

    explicit MainViewWindow(bool welcomeDone);
    ~MainViewWindow();

    // The named item that is shown, else the first one of that name.
    QQuickItem *item(const QString &name) const;
    // A mouse click in the middle of the named item, once it has come to rest.
    bool click(const QString &name) const;
};

// An item that is shown: itself and every parent visible.
bool isShown(QQuickItem *item);

// The named item of a window that is shown, else the first one of that name.
QQuickItem *findViewItem(QQuickWindow *window, const QString &name);
// A mouse click in the middle of the window's named item, once it has come to rest.
bool clickViewItem(QQuickWindow *window, const QString &name);

// The window shown and holding the keyboard, as a person's window is.
bool activateViewWindow(QQuickWindow *window);
// Presses Tab until the named control has the keyboard focus, at most `limit` times.
bool tabToViewItem(QQuickWindow *window, const QString &name, int limit = 40);
// Every item Tab reaches from where the focus is, once round.
QList<QQuickItem *> viewTabChain(QQuickWindow *window);

// Whether the control wears its focus ring on screen: a pixel inside the ring's side
// has the ring's colour.
bool focusRingShown(QQuickWindow *window, QQuickItem *control);

// Records Qt's warnings (QML ones included) from install() on; the views tests fail
// on any of them.
namespace ViewWarnings {
// The Material style, the language tables and the recording; in initTestCase.
void install();
QStringList &recorded();
// Fails the current test when anything was recorded since the last call; in cleanup.
void verifyNone();
} // namespace ViewWarnings

// With GLINTPANE_VIEW_SHOTS set to a folder, saves a picture of the window there
// under the name, once transitions have settled (or at once, to see one mid-way);
// otherwise nothing.
void saveViewShot(const MainViewWindow &view, QString name, bool settled = true);
