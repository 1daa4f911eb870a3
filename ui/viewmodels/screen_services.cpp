#include "ui/viewmodels/screen_services.h"

#include "ui/viewmodels/app_navigator.h"
#include "ui/viewmodels/view_texts.h"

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

QCoro::Task<QVariant> ScreenServices::pushPage(const QUrl &page, const QVariantMap &properties)
{
    return m_navigator.pushPage(page, properties);
}

QCoro::Task<QVariant> ScreenServices::showAppSheet(const QUrl &sheet, const QVariantMap &properties)
{
    return m_navigator.showAppSheet(sheet, properties);
}

QCoro::Task<QVariant> ScreenServices::showDialog(const QUrl &dialog, const QVariantMap &properties)
{
    return m_navigator.showDialog(dialog, properties);
}

QCoro::Task<bool> ScreenServices::showConfirmSheet(const QString &title, const QString &message,
                                                   const QString &actionLabel, bool destructive)
{
    const QVariant result = co_await m_navigator.showAppSheet(viewUrl(QStringLiteral("ConfirmSheet.qml")),
                                                              {{QStringLiteral("title"), title},
                                                               {QStringLiteral("message"), message},
                                                               {QStringLiteral("actionLabel"), actionLabel},
                                                               {QStringLiteral("destructive"), destructive}});
    co_return result.typeId() == QMetaType::Bool &&result.toBool();
}

QCoro::Task<std::optional<bool>> ScreenServices::showYesNoDialog(const QString &title, const QString &message)
{
    const QVariant result = co_await m_navigator.showDialog(
        viewUrl(QStringLiteral("YesNoDialog.qml")),
        {{QStringLiteral("title"), title}, {QStringLiteral("message"), message}});
    if (result.typeId() != QMetaType::Bool)
        co_return std::nullopt;
    co_return result.toBool();
}

QCoro::Task<std::optional<QString>> ScreenServices::showAliasDialog(const QString &title,
                                                                    const QString &currentName)
{
    const QVariant result = co_await m_navigator.showDialog(
        viewUrl(QStringLiteral("AliasDialog.qml")),
        {{QStringLiteral("title"), title}, {QStringLiteral("currentName"), currentName}});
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
