#pragma once

#include <QStringList>

namespace Glintpane {

// Before the application object, so before any GL context: where the GL shader disk
// caches would be written (Mesa's and Qt's own, under the cache folder) on a disk
// without room for them, both are turned off. Mesa sizes its index as a sparse file and
// writes it through a mapping, so on a full disk the first draw dies with SIGBUS before
// a window shows; Qt's cache only fails softly, but has nothing to keep there either.
// Answers what it turned off and why, for the log once there is one.
QStringList turnOffShaderDiskCachesWithoutRoom();

} // namespace Glintpane
