#include "core/state/listenable.h"

Listenable::~Listenable() = default;
