#pragma once

#include <QString>

namespace Glintpane {

// Pure operations on file names. Names that peers give pass through safeRelativePath
// before they touch the file system, so no name can leave the folder it is saved in
// or name a device.

// One path segment made safe on every platform: characters that Windows forbids and
// control characters become "_", trailing dots and spaces go, a reserved device name
// (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any extension) gets a "_" in front, and an
// empty result is "_". Never empty.
QString sanitizeFileName(const QString &segment);

// A peer's file name as a relative path: "/" or "\" separate folders, every segment is
// sanitised, "." and ".." segments are dropped, and a leading separator becomes a "_"
// folder of its own. Segments are joined with "/"; "file" when nothing remains.
QString safeRelativePath(const QString &peerFileName);

// The name with "-n" before its lower-cased extension; a trailing "-digits" of the base
// is replaced, not extended: photo-7.png with 3 gives photo-3.png.
QString numberedName(const QString &name, int n);

// base.extension, or the base alone when the extension is empty.
QString joinExtension(const QString &base, const QString &extension);

// The path below the folder in the form gallery items store it (sub-folders separated
// by "\"), or the path unchanged when it does not lie below the folder.
QString relativeToFolder(const QString &path, const QString &folder);

// The folder and a relative part joined with the platform's separator.
QString joinPath(const QString &folder, const QString &relative);

} // namespace Glintpane
