#pragma once

#include "ui/services/snack_bar_host.h"

#include <QMarginsF>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <QCoroTask>

#include <optional>

namespace Glintpane {

class AppNavigator;
class ViewTexts;

// The messages, sheets, dialogs and routes that code without a page of its own
// (the server's pairing prompt, capture notices, start-up notices) and the view
// models use to talk to the user.
class ScreenServices
{
public:
    ScreenServices(AppNavigator &navigator, SnackBarHost &snackBars, const ViewTexts &texts);

    void showErrorSnackBar(const QString &message, std::optional<SnackBarAction> action = std::nullopt,
                           std::optional<QMarginsF> margin = std::nullopt);
    void showInfoSnackBar(const QString &message, std::optional<SnackBarAction> action = std::nullopt,
                          std::optional<QMarginsF> margin = std::nullopt);
    void hideSnackBar();
    // "Failed to add images to Gallery".
    void showGenericErrorSnackBar();

    void popRoute(const QVariant &result = {});
    void popToFirstRoute();
    // Closes only the route that shows `model` (see AppNavigator::closeRouteOf).
    void closeRouteOf(const QObject *model, const QVariant &result = {});
    // Whether a page, dialog or sheet is open over the root page.
    bool hasOpenRoutes() const;
    QCoro::Task<QVariant> pushPage(QUrl page, QVariantMap properties = {});
    QCoro::Task<QVariant> showAppSheet(QUrl sheet, QVariantMap properties = {});
    QCoro::Task<QVariant> showDialog(QUrl dialog, QVariantMap properties = {});

    // True only when the action button was pressed; a dismissed sheet gives false.
    QCoro::Task<bool> showConfirmSheet(QString title, QString message, QString actionLabel, bool destructive);
    // True for "OK", false for "Cancel", nothing when dismissed.
    QCoro::Task<std::optional<bool>> showYesNoDialog(QString title, QString message);

    // The new name without surrounding white space (possibly empty), nothing when
    // cancelled or dismissed.
    QCoro::Task<std::optional<QString>> showAliasDialog(QString title, QString currentName);

    static QUrl viewUrl(const QString &fileName);
    // The properties of a view over one view model: {model}.
    static QVariantMap modelProperties(QObject *model);

private:
    AppNavigator &m_navigator;
    SnackBarHost &m_snackBars;
    const ViewTexts &m_texts;
};

} // namespace Glintpane
