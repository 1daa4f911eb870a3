#pragma once

#include "ui/desktop/window_frame_brightness.h"

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <functional>
#include <optional>

namespace Glintpane {

// Keeps the window frame's light or dark look in line with the theme mode.
class WindowBrightnessController : public QObject
{
    Q_OBJECT

public:
    // The theme mode's brightness: light or dark, or nothing to follow the system.
    using ChosenBrightness = std::function<std::optional<Brightness>()>;

    WindowBrightnessController(QWindow &window, WindowFrameBrightness &frame, ChosenBrightness chosen,
                               QObject *parent = nullptr);

    // Applies the theme mode's brightness now: at start-up before the window is shown,
    // and after the user changes the theme mode.
    void applyThemeBrightness();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onPlatformBrightnessChanged();

    QPointer<QWindow> m_window;
    WindowFrameBrightness &m_frame;
    ChosenBrightness m_chosen;
};

} // namespace Glintpane
