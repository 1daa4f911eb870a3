#pragma once

// What the fuzz targets share: the stop on a broken rule, the application that Qt's
// plugins need, a folder for files, and the pieces a stream is cut into.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QTemporaryDir>

#include <algorithm>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace FuzzSupport {

inline void require(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Qt's plugins (the image readers, the TLS backend) are found through the
// application's library paths.
inline void makeApplication(const char *name)
{
    static int argc = 1;
    static char *argv[] = {const_cast<char *>(name), nullptr};
    static QCoreApplication application(argc, argv);
}

// In memory where the machine offers it: the targets write a file or more each input.
inline QString scratchPath(const QString &name)
{
    static QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                                    ? QStringLiteral("/dev/shm/glintpane-fuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/glintpane-fuzz-XXXXXX"));
    return folder.filePath(name);
}

// Piece sizes drawn from the input, as the socket might deliver it: 1 to 97 bytes from
// every seventh byte, at most 16 sizes taken in turn.
inline QList<qsizetype> drawnPieces(const uint8_t *data, size_t size)
{
    QList<qsizetype> pieces;
    for (size_t i = 0; i < size && pieces.size() < 16; i += 7)
        pieces.append(1 + data[i] % 97);
    if (pieces.isEmpty())
        pieces.append(1);
    return pieces;
}

// Stops when reading the stream `how` (in pieces, byte by byte) saw other events than
// reading it whole; `what` names the reading.
inline void requireSame(const QList<QByteArray> &split, const QList<QByteArray> &whole, const char *what,
                        const char *how)
{
    if (split == whole)
        return;
    std::fprintf(stderr, "%s %s differs from %s in one piece\n", what, how, what);
    for (const auto &[events, name] : {std::pair{&whole, "whole"}, std::pair{&split, how}}) {
        for (const QByteArray &event : *events)
            std::fprintf(stderr, "  %s: %s\n", name, event.constData());
    }
    std::abort();
}

// Reads the input as a stream three ways, in one piece, byte by byte and in drawn
// pieces, and stops when the events of the three differ. `read` takes the stream and
// the piece sizes, used in turn.
template <typename Read>
void requireSameInPieces(const uint8_t *data, size_t size, Read read, const char *what)
{
    const QByteArrayView stream(data, qsizetype(size));
    const QList<QByteArray> whole = read(stream, QList<qsizetype>{std::max<qsizetype>(stream.size(), 1)});
    requireSame(read(stream, QList<qsizetype>{1}), whole, what, "byte by byte");
    requireSame(read(stream, drawnPieces(data, size)), whole, what, "in pieces");
}

} // namespace FuzzSupport
