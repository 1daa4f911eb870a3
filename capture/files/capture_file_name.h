#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>

// prefix_YYYY-MM-DD_hh.mm.ss.extension from the time's calendar fields in its own time
// zone: Screenshot_2026-03-04_09.05.03.png.
QString timestampedFileName(const QString &prefix, const QString &extension,
                            const QDateTime &time = QDateTime::currentDateTime());

// The name of a screenshot taken at `time`.
QString captureFileName(const QDateTime &time);

// Creates the file for a screenshot taken at `time` in the Gallery folder and gives its
// path: the capture's name, or "-2", "-3" ... when it is taken (by a file, or by a
// path in `taken`, the files of the gallery items). Two captures in the same second
// get two files. Throws FileSystemError (see uniqueFilePath).
QString reserveCaptureFile(const QString &galleryFolder, const QDateTime &time, const QSet<QString> &taken);
