#include "ui/desktop/window_frame_brightness.h"

#include <QGuiApplication>
#include <QPalette>

namespace Glintpane {

Brightness platformBrightness()
{
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? Brightness::dark
                                                                                : Brightness::light;
}

} // namespace Glintpane
