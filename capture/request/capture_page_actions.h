#pragma once

#include "core/records/capture_target.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace Glintpane {

class CaptureService;
class Container;
class ReservedCaptureName;

// What the capture page does on this computer: the mode tab it shows, the first-frame
// scan, and the capture of this computer into its own Gallery. One lives for the whole
// run, so the chosen tab survives leaving and reopening the page; it starts from the
// stored mode, so opening the page never overwrites what the user chose last time.
class CapturePageActions
{
public:
    struct Options
    {
        // How long the window is given to vanish before this computer is captured.
        std::chrono::milliseconds hideDelay{500};
    };

    CapturePageActions(Container &container, std::shared_ptr<CaptureService> captureService);
    CapturePageActions(Container &container, std::shared_ptr<CaptureService> captureService, Options options);

    // The tab the page opens on: the stored mode at start, then the one the user chose.
    CaptureMode rememberedCaptureMode() const { return m_rememberedCaptureMode; }
    // A mode tab was chosen: remembered, and stored as "capture_mode".
    QCoro::Task<void> selectCaptureMode(CaptureMode mode);
    // After the page's first frame: a quick scan (unless a scan runs, not awaited), and
    // the stored mode made the tab that the page shows.
    QCoro::Task<void> onCapturePageFirstFrame();

    // Captures this computer's card target (the page's mode tab, its monitor choice, none:
    // the first, and its cursor option) into a new file of the Gallery and adds it
    // there. A shown window is hidden while the capture runs and shown again afterwards,
    // whatever happened. Tells the user while `pageShown` says that the page is still
    // there. Never fails.
    QCoro::Task<void> captureThisDevice(CaptureTarget target, std::function<bool()> pageShown);

private:
    // False when the item could not be stored (the file is then not the Gallery's).
    QCoro::Task<bool> addToGallery(const ReservedCaptureName *name, QString temporary, QDateTime time);
    void showCapture(const std::function<bool()> &pageShown);

    Container &m_container;
    std::shared_ptr<CaptureService> m_captureService;
    Options m_options;
    CaptureMode m_rememberedCaptureMode;
};

} // namespace Glintpane
