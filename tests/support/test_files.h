#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

// Files set up and read back by tests.

// Writes the bytes to a new or truncated file, creating its folders; fails the
// running test when it cannot.
void writeTestFile(const QString &path, const QByteArray &bytes);

// The file's bytes, or "<missing>" when it cannot be read.
QByteArray readTestFile(const QString &path);

// Saves a 320 x 180 picture of one colour (its format from the name), creating its
// folders; fails the running test when it cannot.
void saveTestImage(const QString &path, const QColor &colour);
