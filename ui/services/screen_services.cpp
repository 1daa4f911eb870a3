#include "ui/services/screen_services.h"

#include "ui/services/app_navigator.h"
#include "ui/services/view_texts.h"

namespace Glintpane {

ScreenServices::ScreenServices(AppNavigator &navigator, SnackBarHost &snackBars, const ViewTexts &texts)
    : m_navigator(navigator), m_snackBars(snackBars), m_texts(texts)
{
}

void ScreenServices::showErrorSnackBar(const QString &message, std::optional<SnackBarAction> action,
                                       std::optional<QMarginsF> margin)
{
    m_snackBars.showError(message, std::move(action), margin);
}

void ScreenServices::hideSnackBar()
{
    m_snackBars.dismiss();
}

void ScreenServices::showInfoSnackBar(const QString &message, std::optional<SnackBarAction> action,
                                      std::optional<QMarginsF> margin)
{
    m_snackBars.showInfo(message, std::move(action), margin);
}

void ScreenServices::showGenericErrorSnackBar()
{
    showErrorSnackBar(m_texts.text(QStringLiteral("errors.failedToAddImages")));
}

void ScreenServices::popRoute(const QVariant &result)
{
    m_navigator.pop(result);
}

void ScreenServices::popToFirstRoute()
{
    m_navigator.popToFirst();
}

void ScreenServices::closeRouteOf(const QObject *model, const QVariant &result)
{
    m_navigator.closeRouteOf(model, result);
}

bool ScreenServices::hasOpenRoutes() const
{
    return m_navigator.depth() > 0;
}

QCoro::Task<QVariant> ScreenServices::pushPage(QUrl page, QVariantMap properties)
{
    return m_navigator.pushPage(page, properties);
}

QCoro::Task<QVariant> ScreenServices::showAppSheet(QUrl sheet, QVariantMap properties)
{
    return m_navigator.showAppSheet(sheet, properties);
}

QCoro::Task<QVariant> ScreenServices::showDialog(QUrl dialog, QVariantMap properties)
{
    return m_navigator.showDialog(dialog, properties);
}

QCoro::Task<bool> ScreenServices::showConfirmSheet(QString title, QString message, QString actionLabel,
                                                   bool destructive)
{
    const QUrl confirmSheet = viewUrl(QStringLiteral("ConfirmSheet.qml"));
    const QVariantMap properties{{QStringLiteral("title"), title},
                                 {QStringLiteral("message"), message},
                                 {QStringLiteral("actionLabel"), actionLabel},
                                 {QStringLiteral("destructive"), destructive}};
    const QVariant result = co_await m_navigator.showAppSheet(confirmSheet, properties);
    co_return result.typeId() == QMetaType::Bool &&result.toBool();
}

QCoro::Task<std::optional<bool>> ScreenServices::showYesNoDialog(QString title, QString message)
{
    const QUrl yesNoDialog = viewUrl(QStringLiteral("YesNoDialog.qml"));
    const QVariantMap properties{{QStringLiteral("title"), title}, {QStringLiteral("message"), message}};
    const QVariant result = co_await m_navigator.showDialog(yesNoDialog, properties);
    if (result.typeId() != QMetaType::Bool)
        co_return std::nullopt;
    co_return result.toBool();
}

QCoro::Task<std::optional<QString>> ScreenServices::showAliasDialog(QString title, QString currentName)
{
    const QUrl aliasDialog = viewUrl(QStringLiteral("AliasDialog.qml"));
    const QVariantMap properties{{QStringLiteral("title"), title},
                                 {QStringLiteral("currentName"), currentName}};
    const QVariant result = co_await m_navigator.showDialog(aliasDialog, properties);
    if (result.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return result.toString();
}

QVariantMap ScreenServices::modelProperties(QObject *model)
{
    return {{QStringLiteral("model"), QVariant::fromValue(model)}};
}

QUrl ScreenServices::viewUrl(const QString &fileName)
{
    return QUrl(QStringLiteral("qrc:/Glintpane/Ui/") + fileName);
}

} // namespace Glintpane
