#include "ui/desktop/window_frame_brightness_windows.h"

#include <QWindow>

#include <dwmapi.h>
#include <windows.h>

#include <stdexcept>

namespace Glintpane {

void WindowFrameBrightnessWindows::apply(QWindow &window, Brightness brightness)
{
    // DWMWA_USE_IMMERSIVE_DARK_MODE; older SDKs do not name it.
    constexpr DWORD immersiveDarkMode = 20;
    const BOOL dark = brightness == Brightness::dark ? TRUE : FALSE;
    const HRESULT result =
        DwmSetWindowAttribute(reinterpret_cast<HWND>(window.winId()), immersiveDarkMode, &dark, sizeof(dark));
    if (FAILED(result))
        throw std::runtime_error("DwmSetWindowAttribute failed");
}

} // namespace Glintpane
