#include "ui/desktop/window_brightness_controller.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"

#include <QEvent>

namespace Glintpane {

WindowBrightnessController::WindowBrightnessController(QWindow &window, WindowFrameBrightness &frame,
                                                       ChosenBrightness chosen, QObject *parent)
    : QObject(parent), m_window(&window), m_frame(frame), m_chosen(std::move(chosen))
{
    window.installEventFilter(this);
}

void WindowBrightnessController::applyThemeBrightness()
{
    if (m_window)
        m_frame.apply(*m_window, m_chosen().value_or(platformBrightness()));
}

bool WindowBrightnessController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window &&
        (event->type() == QEvent::ThemeChange || event->type() == QEvent::ApplicationPaletteChange))
        onPlatformBrightnessChanged();
    return QObject::eventFilter(watched, event);
}

void WindowBrightnessController::onPlatformBrightnessChanged()
{
    try {
        if (m_window && !m_chosen())
            m_frame.apply(*m_window, platformBrightness());
    } catch (const std::exception &error) {
        Loggers::windowWatcher().warning(QStringLiteral("Failed to update window brightness"),
                                         QString::fromUtf8(error.what()));
    }
}

} // namespace Glintpane
