#include "net/routes/route_replies.h"

#include "net/routes/json_reply.h"

namespace Glintpane {

HttpResponse RouteReply::response() const
{
    return jsonReply(status, QString::fromLatin1(message));
}

} // namespace Glintpane
