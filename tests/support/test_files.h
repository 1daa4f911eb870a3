#pragma once

#include <QByteArray>
#include <QString>

// Files set up and read back by tests.

// Writes the bytes to a new or truncated file, creating its folders; fails the
// running test when it cannot.
void writeTestFile(const QString &path, const QByteArray &bytes);

// The file's bytes, or "<missing>" when it cannot be read.
QByteArray readTestFile(const QString &path);
