#pragma once

#include <QDateTime>
#include <QString>

namespace Glintpane {

class Container;
class GalleryNotifier;

// The name of a screenshot taken at `time`, promised in the Gallery folder while the
// capture is taken, sent and perhaps kept: Screenshot_date_time.png, or that name with
// "-2", "-3" ... when something lies there, a gallery item owns the name (also one whose
// file is gone) or another capture holds it. Nothing is created in the folder: a capture
// that is kept is written elsewhere and moved in whole (keepCaptureFile). The promise
// ends with this object. Throws FileSystemError (no free name, no folder).
class ReservedCaptureName
{
public:
    ReservedCaptureName(Container &container, const QDateTime &time);
    ~ReservedCaptureName();
    ReservedCaptureName(const ReservedCaptureName &) = delete;
    ReservedCaptureName &operator=(const ReservedCaptureName &) = delete;

    const QString &path() const { return m_path; }
    QString fileName() const;

private:
    GalleryNotifier &m_gallery;
    QString m_path;
};

// Moves the whole capture at `temporary` into the Gallery folder under the reserved name
// (or, should a file have appeared there, the next free one) and gives the path it got.
// Throws FileSystemError; the temporary file then stays for the caller to delete.
QString keepCaptureFile(Container &container, const ReservedCaptureName &name, const QString &temporary);

} // namespace Glintpane
