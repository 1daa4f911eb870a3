#pragma once

#include <QCoroTask>
#include <QList>
#include <QStringList>
#include <QUrl>

namespace Glintpane {

class Container;

// The image files named by dropped file URLs, in order: a folder is walked through
// all its sub-folders (links are not followed), taking every image file whose own
// name does not begin with "."; a dropped file is taken when it is an image. Anything
// that is not a local file is skipped with a warning. Reads the disk: run it off the
// event loop.
QStringList droppedImagePaths(const QList<QUrl> &urls);

// Copies the dropped images into the Gallery and tells the user how many were added;
// then closes the routes above the home shell and selects the Gallery. A drop from
// which no image is added ends with the generic error message. The walk and the copies
// run on worker threads.
QCoro::Task<void> addDroppedImages(Container &container, QList<QUrl> urls);

} // namespace Glintpane
