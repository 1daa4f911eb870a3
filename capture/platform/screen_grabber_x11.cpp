#include "capture/platform/screen_grabber_x11.h"

#include "capture/platform/capture_error.h"
#include "capture/platform/display_connection_x11.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <memory>

namespace {

struct ImageDeleter
{
    void operator()(XImage *image) const { XDestroyImage(image); }
};
using ImagePtr = std::unique_ptr<XImage, ImageDeleter>;

// Scales one colour channel of a pixel value, described by its mask, to 8 bits.
struct Channel
{
    explicit Channel(unsigned long mask)
        : shift(mask ? std::countr_zero(mask) : 0), max(mask ? mask >> shift : 1)
    {
    }
    int value(unsigned long pixel, unsigned long mask) const
    {
        return static_cast<int>(((pixel & mask) >> shift) * 255 / max);
    }
    int shift;
    unsigned long max;
};

QImage toImage(const XImage &source)
{
    QImage image(source.width, source.height, QImage::Format_RGB32);
    if (image.isNull())
        throw CaptureError(
            QStringLiteral("Not enough memory for a %1x%2 image").arg(source.width).arg(source.height));
    const bool nativeLayout =
        source.bits_per_pixel == 32 && source.red_mask == 0xff0000 && source.green_mask == 0xff00 &&
        source.blue_mask == 0xff &&
        source.byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
    if (nativeLayout) {
        // The common case: the server's pixels are already 0x??RRGGBB words.
        for (int y = 0; y < source.height; ++y) {
            const auto *from = reinterpret_cast<const quint32 *>(source.data + y * source.bytes_per_line);
            auto *to = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < source.width; ++x)
                to[x] = from[x] | 0xff000000u;
        }
        return image;
    }
    const Channel red(source.red_mask), green(source.green_mask), blue(source.blue_mask);
    auto &readable = const_cast<XImage &>(source);
    for (int y = 0; y < source.height; ++y) {
        auto *to = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < source.width; ++x) {
            const unsigned long pixel = XGetPixel(&readable, x, y);
            to[x] = qRgb(red.value(pixel, source.red_mask), green.value(pixel, source.green_mask),
                         blue.value(pixel, source.blue_mask));
        }
    }
    return image;
}

} // namespace

ScreenGrabberX11::ScreenGrabberX11(DisplayConnectionX11 &connection, Method method)
    : m_connection(connection), m_method(method)
{
}

QImage ScreenGrabberX11::grab(const QRect &area)
{
    if (area.isEmpty() || !m_connection.rootArea().contains(area))
        throw CaptureError(QStringLiteral("The area %1,%2 %3x%4 is not on the screen")
                               .arg(area.x())
                               .arg(area.y())
                               .arg(area.width())
                               .arg(area.height()));
    QImage image;
    m_usedSharedMemory = m_method == Method::Automatic && grabShared(area, image);
    return m_usedSharedMemory ? image : grabPlain(area);
}

bool ScreenGrabberX11::grabShared(const QRect &area, QImage &result)
{
    Display *display = m_connection.display();
    if (!XShmQueryExtension(display))
        return false;
    const int screen = DefaultScreen(display);
    XShmSegmentInfo segment{};
    ImagePtr image(XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                                   ZPixmap, nullptr, &segment, area.width(), area.height()));
    if (!image)
        return false;
    segment.shmid =
        shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * area.height(), IPC_CREAT | 0600);
    if (segment.shmid < 0)
        return false;
    segment.shmaddr = static_cast<char *>(shmat(segment.shmid, nullptr, 0));
    // Marked for removal at once: the segment goes away when both sides detach,
    // even if this process dies in between.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (segment.shmaddr == reinterpret_cast<char *>(-1))
        return false;
    image->data = segment.shmaddr;
    segment.readOnly = False;

    // A server on another computer refuses the attach; the plain request serves then.
    bool ok = XShmAttach(display, &segment) && m_connection.succeeded();
    if (ok) {
        ok = XShmGetImage(display, m_connection.root(), image.get(), area.x(), area.y(), AllPlanes) &&
             m_connection.succeeded();
        if (ok)
            result = toImage(*image);
        XShmDetach(display, &segment);
        m_connection.succeeded();
    }
    image->data = nullptr;
    shmdt(segment.shmaddr);
    return ok;
}

QImage ScreenGrabberX11::grabPlain(const QRect &area)
{
    ImagePtr image(XGetImage(m_connection.display(), m_connection.root(), area.x(), area.y(),
                             static_cast<unsigned>(area.width()), static_cast<unsigned>(area.height()),
                             AllPlanes, ZPixmap));
    m_connection.checkErrors(QStringLiteral("The screen could not be read"));
    if (!image)
        throw CaptureError(QStringLiteral("The screen could not be read"));
    return toImage(*image);
}
