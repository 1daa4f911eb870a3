#include "net/routes/notify_route.h"

#include "core/services/user_interface_services.h"
#include "core/texts/text_lookup.h"
#include "net/routes/read_record_body.h"
#include "net/routes/route_replies.h"
#include "net/server/paired_device_lookup.h"
#include "net/server/server_service.h"

#include <QTimer>

namespace Glintpane {

QCoro::Task<HttpResponse> handleNotify(ServerService &service, HttpRequest &request)
{
    std::variant<NotifyDto, HttpResponse> body = co_await readRecordBody<NotifyDto>(request);
    if (const HttpResponse *refusal = std::get_if<HttpResponse>(&body))
        co_return *refusal;
    const NotifyDto *notification = &std::get<NotifyDto>(body);
    service.addLog(QStringLiteral("[TCP] Received /NOTIFY:") + QString::number(notification->code) +
                   QStringLiteral(" from ") + request.peerAddress());
    const std::optional<FavoriteDevice> favorite =
        pairedSender(service.container(), request, notification->pairId);
    if (!favorite)
        co_return kUnpairedDevices.response();
    Container *container = &service.container();
    QTimer::singleShot(0, &service, [container, notification = *notification, favorite = *favorite] {
        showNotifyError(*container, notification, favorite);
    });
    co_return kOk.response();
}

void showNotifyError(Container &container, const NotifyDto &notification, const FavoriteDevice &favorite)
{
    const std::shared_ptr<UserInterfaceServices> ui = container.read(uiServicesProvider);
    if (notification.code != -1 || !ui->hasNavigatorContext())
        return;
    const QString name = favorite.editedAlias.value_or(favorite.alias);
    ui->showErrorSnackBar(
        currentTranslations().text(QStringLiteral("errors.captureFailed"), {{"name", name}}));
}

} // namespace Glintpane
