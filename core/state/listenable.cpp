#include "core/state/listenable.h"

namespace Glintpane {

Listenable::~Listenable() = default;

} // namespace Glintpane
