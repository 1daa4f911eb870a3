#include "support/shown_pairing_page.h"

#include "ui/pages/pairing_request/pairing_request_model.h"

#include <QQuickItem>
#include <QQuickWindow>

using namespace Glintpane;

namespace {

PairingRequestModel *pairingModelIn(QQuickItem *item)
{
    if (auto *model = qobject_cast<PairingRequestModel *>(item->property("model").value<QObject *>()))
        return model;
    for (QQuickItem *child : item->childItems()) {
        if (PairingRequestModel *model = pairingModelIn(child))
            return model;
    }
    return nullptr;
}

} // namespace

PairingRequestModel *shownPairingPage(QQuickWindow &window)
{
    // The page is the item that holds the model.
    return pairingModelIn(window.contentItem());
}
