#pragma once

class PairingRequestModel;
class QQuickWindow;

// The view model of the pairing page that the window shows, or null while it shows none.
PairingRequestModel *shownPairingPage(QQuickWindow &window);
