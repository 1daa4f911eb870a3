#include "ui/desktop/window_frame_brightness.h"

#include <QGuiApplication>
#include <QPalette>

Brightness platformBrightness()
{
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? Brightness::dark
                                                                                : Brightness::light;
}
