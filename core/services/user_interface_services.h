#pragma once

#include "core/records/favorite_device.h"
#include "core/records/home_tab.h"
#include "core/records/one_answer_channel.h"
#include "core/services/image_viewer_args.h"
#include "core/services/snack_bar_action.h"
#include "core/state/container.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Glintpane {

// What the main window looks like right now.
struct WindowState
{
    bool visible = false;
    bool minimized = false;
    bool focused = false;
};

// What the core, the networking and the captures ask of the user interface. Code that
// runs outside any view (timers, server routes, services) shows snack bars, sheets and
// pages only while `hasNavigatorContext` is true; before the root view is built it is
// false and such callers show nothing.
class UserInterfaceServices
{
public:
    virtual ~UserInterfaceServices() = default;

    // Whether the global navigator's context exists and is mounted.
    virtual bool hasNavigatorContext() const = 0;

    // Each hides the snack bar being shown and returns at once. Errors stay 10 seconds,
    // information 4 seconds; a close icon is shown when no action is given.
    virtual void showErrorSnackBar(const QString &message, std::optional<SnackBarAction> action) = 0;
    virtual void showInfoSnackBar(const QString &message, std::optional<SnackBarAction> action) = 0;
    void showErrorSnackBar(const QString &message) { showErrorSnackBar(message, std::nullopt); }
    void showInfoSnackBar(const QString &message) { showInfoSnackBar(message, std::nullopt); }
    // The error snack bar with the generic error text of the current language.
    virtual void showGenericErrorSnackBar() = 0;

    // Closes the top route of the global navigator.
    virtual void popRoute() = 0;
    // Closes every route above the first: open dialogs, sheets and pushed pages go.
    virtual void popToFirstRoute() = 0;
    // Whether a dialog, sheet or pushed page is open above the first route.
    virtual bool hasOpenRoutes() const = 0;
    // Whether everything open above the first route could be closed now without the
    // user losing anything: nothing is open, or only an image viewer with no file
    // operation of its own under way.
    virtual bool canCloseOpenRoutes() const = 0;
    // Switches the home page to a destination.
    virtual void selectHomeTab(HomeTab tab) = 0;

    // A confirmation sheet; true only when its action button closed it.
    virtual QCoro::Task<bool> showConfirmSheet(QString title, QString message, QString actionLabel,
                                               bool destructive) = 0;
    // A dialog with Cancel (false) and OK (true); nothing when it was dismissed.
    virtual QCoro::Task<std::optional<bool>> showYesNoDialog(QString title, QString message) = 0;
    // Pushes the approval page of an incoming pairing request and completes when the page
    // has closed; the page's buttons answer the request themselves. The page closes by
    // itself when the request is withdrawn (its requester has gone).
    virtual QCoro::Task<void> showPairingRequestPage(FavoriteDevice candidate,
                                                     std::shared_ptr<OneAnswerChannel> request) = 0;
    // Opens the image viewer over the current route; returns at once.
    virtual void showImageViewer(ImageViewerArgs args) = 0;

    // Restores a minimised main window, shows it and gives it the focus.
    virtual QCoro::Task<void> showAppWindow() = 0;
    virtual QCoro::Task<void> hideAppWindow() = 0;
    virtual WindowState windowState() const = 0;
};

// The user-interface services; the user interface gives its own at creation, and
// without it nothing is shown (SilentUserInterfaceServices).
extern const ValueSlot<std::shared_ptr<UserInterfaceServices>> uiServicesProvider;

} // namespace Glintpane
