#pragma once

#include "core/records/favorite_device.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace Glintpane {

class ScreenServices;

// What the pairing request page calls outside the views.
struct PairingOperations
{
    // UpdateFavoriteDeviceAction: completes once the list is stored.
    std::function<QCoro::Task<void>(FavoriteDevice)> saveFavorite;
    // Hands the answer to the pending pairing; only its first answer counts. True when
    // the waiting request took it.
    std::function<bool(bool approved)> respondToPairRequest;
    // The saved entry with this fingerprint, if any.
    std::function<std::optional<FavoriteDevice>(QString fingerprint)> savedFavorite;
    // Puts the saved list back as it was for this fingerprint: the earlier entry, or none.
    std::function<QCoro::Task<void>(QString fingerprint, std::optional<FavoriteDevice> earlier)>
        restoreFavorite;
    // The other saved device that a device of this name would be taken for
    // (lookAlikeSavedDevice), if any.
    std::function<std::optional<FavoriteDevice>(QString name, QString fingerprint)> lookAlike;
};

// The page of an incoming pairing request (`PairingRequest` in QML, one per page):
// who asks, the entry that approving saves, and the answer. Every way out of the page
// answers: Approve yes, Decline and any other close (back arrow, Escape, a return to
// the first route) no.
class PairingRequestModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the server's pairing prompt")
    Q_PROPERTY(QString name READ name NOTIFY candidateChanged)
    Q_PROPERTY(QString ip READ ip NOTIFY candidateChanged)
    Q_PROPERTY(QString deviceTypeIcon READ deviceTypeIcon NOTIFY candidateChanged)
    Q_PROPERTY(QString lookAlikeName READ lookAlikeName NOTIFY candidateChanged)

public:
    PairingRequestModel(FavoriteDevice candidate, PairingOperations operations, ScreenServices &screen,
                        QObject *parent = nullptr);

    const FavoriteDevice &candidate() const { return m_candidate; }
    // `editedAlias`, else `alias`.
    QString name() const;
    QString ip() const { return m_candidate.ip; }
    QString deviceTypeIcon() const;
    // When the name shown reads like that of another saved device: that device's name
    // (its edited name first), which the page shows as the one this request is not.
    // Empty otherwise.
    QString lookAlikeName() const;
    bool isDisplayed() const { return m_displayed; }

    Q_INVOKABLE void approve();
    Q_INVOKABLE void decline();
    Q_INVOKABLE void editCandidate();

    // Saves the candidate and waits for it, answers yes, then, while the page is still
    // shown, closes it and says "Paired with {name}". When no request waits for the
    // answer any more, the save is undone and the page says so instead.
    QCoro::Task<void> approvePairRequest();
    void declinePairRequest();
    // The device edit dialog on the candidate: what it returns is what Approve saves;
    // cancelling changes nothing.
    QCoro::Task<void> editPairCandidate();

    // The page has closed, whichever way; a request not answered yet is declined.
    void pageClosed();

Q_SIGNALS:
    void candidateChanged();

private:
    bool respond(bool approved);
    QCoro::Task<void> undoSave(FavoriteDevice saved, std::optional<FavoriteDevice> earlier);

    FavoriteDevice m_candidate;
    PairingOperations m_operations;
    ScreenServices &m_screen;
    bool m_displayed = true;
    // Approve or Decline was pressed: the buttons answer once.
    bool m_answered = false;
    bool m_responded = false;
};

} // namespace Glintpane
