#pragma once

namespace Glintpane {
class PairingRequestModel;
}

using namespace Glintpane;

class QQuickWindow;

// The view model of the pairing page that the window shows, or null while it shows none.
PairingRequestModel *shownPairingPage(QQuickWindow &window);
