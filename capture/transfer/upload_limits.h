#pragma once

#include <QList>
#include <QtGlobal>

namespace Glintpane {

struct Device;

// How many uploads of one session may run at once, and whether large files may use
// every one of them. Phones and tablets, and senders that are not desktops, get fewer.
struct UploadLimits
{
    int count = 3;
    bool allowLarge = false;

    bool operator==(const UploadLimits &) const = default;
};

// (4, large allowed) from a desktop to anything but a phone or tablet; (3, not) otherwise.
UploadLimits uploadLimits(const Device &target, bool senderIsDesktop);

// The number of workers for files of these declared sizes: one per file up to the
// limit, and at most two when a file of 64 MiB or more goes where large files are not
// allowed.
int uploadParallelism(const UploadLimits &limits, const QList<qint64> &declaredSizes);

// The block size in which a file of this declared size is read for its upload.
qint64 uploadChunkSize(qint64 declaredSize, bool allowLarge);

} // namespace Glintpane
