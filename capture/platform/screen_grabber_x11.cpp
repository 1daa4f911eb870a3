#include "capture/platform/screen_grabber_x11.h"

#include "capture/platform/capture_service.h"
#include "capture/platform/display_connection_x11.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>

namespace Glintpane {

namespace {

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

bool hasNativeLayout(const XImage &source)
{
    return source.bits_per_pixel == 32 && source.red_mask == 0xff0000 && source.green_mask == 0xff00 &&
           source.blue_mask == 0xff &&
           source.byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
}

// The common case: the server's pixels are already 0x??RRGGBB words, used where they lie.
QImage wrap(XImage &source)
{
    return QImage(reinterpret_cast<uchar *>(source.data), source.width, source.height, source.bytes_per_line,
                  QImage::Format_RGB32);
}

// Other visuals (16-bit, 30-bit) are scaled channel by channel into an image of our own.
QImage converted(XImage &source)
{
    QImage image(source.width, source.height, QImage::Format_RGB32);
    if (image.isNull())
        throw CaptureError(
            QStringLiteral("Not enough memory for a %1x%2 image").arg(source.width).arg(source.height));
    const Channel red(source.red_mask), green(source.green_mask), blue(source.blue_mask);
    for (int y = 0; y < source.height; ++y) {
        auto *to = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < source.width; ++x) {
            const unsigned long pixel = XGetPixel(&source, x, y);
            to[x] = qRgb(red.value(pixel, source.red_mask), green.value(pixel, source.green_mask),
                         blue.value(pixel, source.blue_mask));
        }
    }
    return image;
}

} // namespace

struct ScreenGrabberX11::SharedSegment
{
    XShmSegmentInfo info{};
    size_t bytes = 0;
};

void ScreenGrabberX11::ImageDeleter::operator()(_XImage *image) const
{
    XDestroyImage(image);
}

ScreenGrabberX11::ScreenGrabberX11(DisplayConnectionX11 &connection, Method method)
    : m_connection(connection), m_method(method)
{
}

ScreenGrabberX11::~ScreenGrabberX11()
{
    m_image.reset();
    releaseSegment();
}

QImage ScreenGrabberX11::grab(const QRect &area)
{
    if (area.isEmpty() || !m_connection.rootArea().contains(area))
        throw CaptureError(QStringLiteral("The area %1,%2 %3x%4 is not on the screen")
                               .arg(area.x())
                               .arg(area.y())
                               .arg(area.width())
                               .arg(area.height()));
    m_image.reset();
    m_usedSharedMemory = m_method == Method::Automatic && !m_sharedUnavailable && grabShared(area);
    if (!m_usedSharedMemory)
        grabPlain(area);
    return hasNativeLayout(*m_image) ? wrap(*m_image) : converted(*m_image);
}

bool ScreenGrabberX11::grabShared(const QRect &area)
{
    Display *display = m_connection.display();
    if (!m_segment && !XShmQueryExtension(display)) {
        m_sharedUnavailable = true;
        return false;
    }
    const int screen = DefaultScreen(display);
    // Only a header: its pixels are the segment's, which outlives it.
    std::unique_ptr<_XImage, ImageDeleter> image(
        XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap,
                        nullptr, nullptr, area.width(), area.height()));
    if (!image)
        return false;
    if (!ensureSegment(static_cast<size_t>(image->bytes_per_line) * area.height()))
        return false;
    image->data = m_segment->info.shmaddr;
    image->obdata = reinterpret_cast<char *>(&m_segment->info);
    if (!XShmGetImage(display, m_connection.root(), image.get(), area.x(), area.y(), AllPlanes) ||
        !m_connection.succeeded()) {
        image->data = nullptr;
        return false;
    }
    m_image = std::move(image);
    return true;
}

bool ScreenGrabberX11::ensureSegment(size_t bytes)
{
    if (m_segment && m_segment->bytes >= bytes)
        return true;
    releaseSegment();
    auto segment = std::make_unique<SharedSegment>();
    segment->info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment->info.shmid < 0)
        return false;
    segment->info.shmaddr = static_cast<char *>(shmat(segment->info.shmid, nullptr, 0));
    // Marked for removal at once: the segment goes away when both sides detach,
    // even if this process dies in between.
    shmctl(segment->info.shmid, IPC_RMID, nullptr);
    if (segment->info.shmaddr == reinterpret_cast<char *>(-1))
        return false;
    segment->info.readOnly = False;
    segment->bytes = bytes;
    // A server on another computer refuses the attach; the plain request serves then,
    // and is not tried through shared memory again.
    if (!XShmAttach(m_connection.display(), &segment->info) || !m_connection.succeeded()) {
        shmdt(segment->info.shmaddr);
        m_sharedUnavailable = true;
        return false;
    }
    m_segment = std::move(segment);
    ++m_segmentsMade;
    return true;
}

void ScreenGrabberX11::releaseSegment()
{
    if (!m_segment)
        return;
    if (m_image && m_image->data == m_segment->info.shmaddr)
        m_image.reset();
    XShmDetach(m_connection.display(), &m_segment->info);
    m_connection.succeeded();
    shmdt(m_segment->info.shmaddr);
    m_segment.reset();
}

void ScreenGrabberX11::grabPlain(const QRect &area)
{
    m_image.reset(XGetImage(m_connection.display(), m_connection.root(), area.x(), area.y(),
                            static_cast<unsigned>(area.width()), static_cast<unsigned>(area.height()),
                            AllPlanes, ZPixmap));
    m_connection.checkErrors(QStringLiteral("The screen could not be read"));
    if (!m_image)
        throw CaptureError(QStringLiteral("The screen could not be read"));
}

} // namespace Glintpane
