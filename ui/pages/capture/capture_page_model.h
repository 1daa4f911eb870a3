#pragma once

#include "ui/pages/capture/capture_card_list_model.h"
#include "ui/pages/capture/capture_device_lists.h"
#include "ui/pages/capture/capture_page_provider.h"
#include "ui/pages/capture/device_type_filter_list_model.h"
#include "ui/qml_shared_instance.h"

#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace Glintpane {

class CapturePageActions;
class Container;

// The capture page: the mode tab, the cards of the found
// devices and of this computer, the placeholder, the hidden section, the type filter,
// the scans and the quick options. The found devices' cards are list models whose rows
// change one by one; this computer's card is a map with the roles of those rows
// (`key`, `name`, `paired`, `modelText`, `info`, `icon`, `hasMonitor`, `monitor`,
// `hasProgress`, `progress`, `target`). A tap hands back the card's target. Each
// property reports its own changes, and only when it changed.
class CapturePageModel : public QObject, public QmlSharedInstance<CapturePageModel>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(CaptureMode mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(CaptureCardListModel *shownCards READ shownCards CONSTANT)
    Q_PROPERTY(CaptureCardListModel *hiddenCards READ hiddenCards CONSTANT)
    Q_PROPERTY(bool desktop READ isDesktop NOTIFY desktopChanged)
    Q_PROPERTY(QVariantMap thisDeviceCard READ thisDeviceCard NOTIFY thisDeviceCardChanged)
    Q_PROPERTY(bool thisDeviceHidden READ isThisDeviceHidden NOTIFY filterChanged)
    Q_PROPERTY(bool placeholderShown READ isPlaceholderShown NOTIFY placeholderChanged)
    Q_PROPERTY(bool placeholderAnimated READ isPlaceholderAnimated NOTIFY placeholderChanged)
    Q_PROPERTY(bool hiddenExpanded READ isHiddenExpanded NOTIFY hiddenExpandedChanged)
    Q_PROPERTY(DeviceTypeFilterListModel *filterItems READ filterItems CONSTANT)
    Q_PROPERTY(bool includeCursor READ includeCursor NOTIFY optionsChanged)
    Q_PROPERTY(bool previewCaptures READ previewCaptures NOTIFY optionsChanged)

public:
    // Where "Need help?" leads.
    static inline const QUrl guideUrl{QStringLiteral("https://glintpane.app/guide")};

    struct Wiring
    {
        Container &container;
        std::shared_ptr<CapturePageActions> actions;
        // Windows, macOS or Linux: the page offers this computer's card.
        bool desktop = true;
        // Opens a web page in the browser.
        std::function<void(QUrl)> openUrl;
    };

    explicit CapturePageModel(QObject *parent);
    ~CapturePageModel() override;

    // Follows the container from now on; before, the page lists nothing.
    void attach(Wiring wiring);

    CaptureMode mode() const;
    bool scanning() const { return m_model.scanning; }
    bool refreshing() const { return m_refreshing; }
    CaptureCardListModel *shownCards() { return &m_shownCards; }
    CaptureCardListModel *hiddenCards() { return &m_hiddenCards; }
    bool isDesktop() const { return m_wiring && m_wiring->desktop; }
    QVariantMap thisDeviceCard() const { return m_thisDeviceCard; }
    bool isThisDeviceHidden() const { return m_model.hiddenDeviceTypes.contains(DeviceType::thisDevice); }
    bool isPlaceholderShown() const { return m_placeholderShown; }
    bool isPlaceholderAnimated() const { return m_placeholderAnimated; }
    bool isHiddenExpanded() const { return m_hiddenExpanded; }
    DeviceTypeFilterListModel *filterItems() { return &m_filterItems; }
    bool includeCursor() const;
    bool previewCaptures() const;
    const CaptureDeviceLists &model() const { return m_model; }

    // After the page's first frame: a quick scan unless one runs, and the tab stored.
    Q_INVOKABLE void firstFrame();
    Q_INVOKABLE void selectMode(CaptureMode mode);
    // A tap on a card, with the card's target: a found device is captured (or asked to
    // pair), this computer (a target without a device) captured into its Gallery.
    Q_INVOKABLE void tapCard(CaptureTarget target);
    // A tap on a card's monitor chip: the next monitor, stored for a saved device and
    // kept by the page for this computer.
    Q_INVOKABLE void tapMonitor(const CaptureTarget &target);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void toggleHidden();
    // Shows a hidden type or hides a shown one.
    Q_INVOKABLE void toggleType(DeviceType type);
    Q_INVOKABLE void openHelp();
    Q_INVOKABLE void setIncludeCursor(bool on);
    Q_INVOKABLE void setPreviewCaptures(bool on);

Q_SIGNALS:
    void modeChanged();
    void scanningChanged();
    void desktopChanged();
    void thisDeviceCardChanged();
    void filterChanged();
    void placeholderChanged();
    void refreshingChanged();
    void hiddenExpandedChanged();
    void optionsChanged();

private:
    void update();
    void updateFilterItems();
    CaptureCard peerCard(const Device &device) const;
    QCoro::Task<void> runRefresh();

    std::optional<Wiring> m_wiring;
    CaptureDeviceLists m_model;
    CapturePageSettings m_settings;
    CaptureCardListModel m_shownCards;
    CaptureCardListModel m_hiddenCards;
    DeviceTypeFilterListModel m_filterItems;
    QVariantMap m_thisDeviceCard;
    std::optional<Device> m_thisDevice;
    std::optional<qint64> m_thisDeviceMonitor;
    int m_previousEntryCount = 0;
    bool m_placeholderShown = true;
    bool m_placeholderAnimated = false;
    bool m_hiddenExpanded = false;
    bool m_refreshing = false;
};

} // namespace Glintpane
