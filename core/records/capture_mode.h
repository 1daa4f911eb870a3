#pragma once

#include "core/records/enum_info.h"

#include <QObject>

namespace Glintpane {

// The namespace gives the type its meta-object, so that views read its values by name.
namespace CaptureModes {
Q_NAMESPACE

// What a capture takes: a whole monitor, or the active window.
enum class CaptureMode {
    screen,
    window,
};
Q_ENUM_NS(CaptureMode)

} // namespace CaptureModes

using CaptureModes::CaptureMode;

template <> struct EnumInfo<CaptureMode>
{
    static constexpr const char *typeName = "CaptureMode";
    static constexpr std::array names{"screen", "window"};
};

// The mode as the setting "capture_mode" and a request's "captureMode" hold it: 1 is a
// window, and any other number a screen, as a peer that sends one means it.
constexpr CaptureMode captureModeOfNumber(qint64 number)
{
    return number == 1 ? CaptureMode::window : CaptureMode::screen;
}

constexpr qint64 captureModeNumber(CaptureMode mode)
{
    return mode == CaptureMode::window ? 1 : 0;
}

} // namespace Glintpane
