#include "core/records/api_route.h"

namespace Glintpane {

namespace {

constexpr std::array<const char *, 9> kPaths{
    "/korvel/remote/info",   "/korvel/remote/hello",   "/korvel/remote/pair",
    "/korvel/remote/notify", "/korvel/remote/capture", "/korvel/remote/pre-upload",
    "/korvel/remote/upload", "/korvel/remote/cancel",  "/korvel/remote/show",
};
static_assert(kPaths.size() == EnumInfo<ApiRoute>::names.size());

} // namespace

QString apiRoutePath(ApiRoute route)
{
    return QString::fromLatin1(kPaths[static_cast<std::size_t>(enumIndex(route))]);
}

} // namespace Glintpane
