#include "capture/platform/png_encoder.h"

#include "capture/platform/capture_service.h"
#include "capture/platform/row_deflater.h"

#include <QThread>
#include <QThreadPool>
#include <QtEndian>

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <latch>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Glintpane {

namespace {

constexpr char Signature[] = "\x89PNG\r\n\x1a\n";
// zlib's header for a 32 KiB window and a fast level (FCHECK makes it divisible by 31).
constexpr char ZlibHeader[] = {0x78, 0x01};
// A strip's compressed bytes must fit one chunk (at most 2^31 - 1 bytes); deflate never
// grows data by more than a few bytes per 16 KiB, so raw strips of this size are safe.
constexpr qsizetype MaxStripBytes = qsizetype(1) << 30;
// Rows are filtered and handed to deflate in batches of about this many bytes.
constexpr qsizetype BatchBytes = 64 * 1024;
constexpr size_t LevelBufferBytes = ISAL_DEF_LVL2_DEFAULT;
static_assert(PngEncoder::CompressionLevel == 2, "LevelBufferBytes is sized for level 2");

// How the pixels are written; the values are the PNG colour types.
enum class Layout : char { Grey = 0, Rgb = 2, Palette = 3 };

// How the rows are filtered, cheapest first: every row unfiltered, every row against the
// row above, or each row by the filter that leaves the smallest bytes.
enum class Filtering : char { None, Up, Adaptive };

// Palette rows are a third of RGB's bytes and screens of few colours repeat a lot: on
// indices that compress well, libdeflate at this level finds far more than ISA-L does.
constexpr int PaletteLevel = 3;

int bytesPerPixel(Layout layout)
{
    return layout == Layout::Rgb ? 3 : 1;
}

QThreadPool &encoderPool()
{
    // A pool of its own: its tasks never wait on anything, so a strip always finds a
    // thread, whatever else the application's global pool is busy with.
    static QThreadPool *pool = [] {
        auto *created = new QThreadPool;
        created->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        return created;
    }();
    return *pool;
}

// Runs work(0) .. work(count - 1) on the pool and the calling thread; rethrows the first
// exception once every started task has ended.
template <typename Work> void runInParallel(int count, const Work &work)
{
    std::atomic<int> next{0};
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto drain = [&] {
        for (int index = next++; index < count; index = next++) {
            try {
                work(index);
            } catch (...) {
                std::lock_guard lock(failureMutex);
                if (!failure)
                    failure = std::current_exception();
            }
        }
    };
    const int helpers = std::min(count - 1, encoderPool().maxThreadCount());
    std::latch finished(helpers);
    for (int i = 0; i < helpers; ++i) {
        encoderPool().start([&] {
            drain();
            finished.count_down();
        });
    }
    drain();
    finished.wait();
    if (failure)
        std::rethrow_exception(failure);
}

// Rows [first, end) of strip `index` of `strips`: even shares, where they do not divide
// some strips get one more.
std::pair<int, int> stripRows(int height, int index, int strips)
{
    return {static_cast<int>(qint64(height) * index / strips),
            static_cast<int>(qint64(height) * (index + 1) / strips)};
}

// A set of at most 256 colours (0x00RRGGBB) and each one's palette index, by open
// addressing in twice that many slots.
class ColourTable
{
public:
    static constexpr int MaxColours = 256;

    ColourTable() { m_keys.fill(Empty); }

    // False when the colour would be the 257th.
    bool insert(quint32 colour)
    {
        for (quint32 slot = hash(colour);; slot = (slot + 1) % Slots) {
            if (m_keys[slot] == colour)
                return true;
            if (m_keys[slot] == Empty) {
                if (m_count == MaxColours)
                    return false;
                m_keys[slot] = colour;
                m_index[slot] = static_cast<unsigned char>(m_count++);
                return true;
            }
        }
    }

    // The index of a colour known to be in the set.
    unsigned char indexOf(quint32 colour) const
    {
        quint32 slot = hash(colour);
        while (m_keys[slot] != colour)
            slot = (slot + 1) % Slots;
        return m_index[slot];
    }

    std::vector<quint32> colours() const
    {
        std::vector<quint32> found;
        for (const quint32 key : m_keys) {
            if (key != Empty)
                found.push_back(key);
        }
        return found;
    }

private:
    static constexpr quint32 Slots = 2 * MaxColours;
    // Never a colour: the top byte of every key is zero.
    static constexpr quint32 Empty = 0xffffffffu;

    static quint32 hash(quint32 colour) { return (colour * 0x9e3779b1u) >> 23; }

    std::array<quint32, Slots> m_keys{};
    std::array<unsigned char, Slots> m_index{};
    int m_count = 0;
};

// What a strip's pixels allow.
struct Survey
{
    bool grey = true;
    bool fewColours = true;
    ColourTable colours;
};

void surveyRows(const QImage &image, int firstRow, int endRow, Survey &survey)
{
    quint32 previous = 0xffffffffu; // no colour
    const int width = image.width();
    for (int y = firstRow; y < endRow; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const quint32 colour = row[x] & 0xffffffu;
            // Screens are mostly runs of one colour: skip the table for a repeat.
            if (colour == previous)
                continue;
            previous = colour;
            if (survey.grey && (colour >> 16 != (colour & 0xff) || ((colour >> 8) & 0xff) != (colour & 0xff)))
                survey.grey = false;
            if (survey.fewColours && !survey.colours.insert(colour))
                survey.fewColours = false;
            if (!survey.grey && !survey.fewColours)
                return;
        }
    }
}

// The palette of every strip's colours, sorted so that the file does not depend on the
// order the strips were surveyed in; empty when there are more than 256.
std::vector<quint32> mergePalette(const std::vector<Survey> &surveys)
{
    ColourTable all;
    for (const Survey &survey : surveys) {
        if (!survey.fewColours)
            return {};
        for (const quint32 colour : survey.colours.colours()) {
            if (!all.insert(colour))
                return {};
        }
    }
    std::vector<quint32> palette = all.colours();
    std::sort(palette.begin(), palette.end());
    return palette;
}

#if defined(__x86_64__)
// Four pixels at a time: one byte shuffle turns 16 bytes of BGRA into 12 of RGB. Each
// store writes 16 bytes, the last 4 of which the next store overwrites.
__attribute__((target("ssse3"))) int packRgbVector(const QRgb *row, int width, unsigned char *target)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    int x = 0;
    for (; x + 6 <= width; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(target + 3 * x), _mm_shuffle_epi8(pixels, order));
    }
    return x;
}
#endif

// How many of the row's first pixels the fastest packing at hand wrote as RGB.
int packRgbFast(const QRgb *row, int width, unsigned char *target)
{
#if defined(__x86_64__)
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3)
        return packRgbVector(row, width, target);
#endif
    Q_UNUSED(row);
    Q_UNUSED(width);
    Q_UNUSED(target);
    return 0;
}

// The row's samples in the file's layout.
void packRow(const QRgb *row, int width, Layout layout, const ColourTable &palette, unsigned char *target)
{
    switch (layout) {
    case Layout::Grey:
        for (int x = 0; x < width; ++x)
            target[x] = static_cast<unsigned char>(row[x]);
        break;
    case Layout::Rgb:
        for (int x = packRgbFast(row, width, target); x < width; ++x) {
            const QRgb pixel = row[x];
            target[3 * x] = static_cast<unsigned char>(pixel >> 16);
            target[3 * x + 1] = static_cast<unsigned char>(pixel >> 8);
            target[3 * x + 2] = static_cast<unsigned char>(pixel);
        }
        break;
    case Layout::Palette: {
        quint32 previous = row[0] & 0xffffffu;
        unsigned char index = palette.indexOf(previous);
        for (int x = 0; x < width; ++x) {
            const quint32 colour = row[x] & 0xffffffu;
            if (colour != previous) {
                previous = colour;
                index = palette.indexOf(colour);
            }
            target[x] = index;
        }
        break;
    }
    }
}

// How far a filtered byte is from zero, read as a signed value: the rows' filters are
// chosen by the smallest sum of these.
inline quint16 distanceFromZero(unsigned char byte)
{
    const qint16 value = static_cast<signed char>(byte);
    return static_cast<quint16>(value < 0 ? -value : value);
}

inline qint16 absolute16(int value)
{
    return static_cast<qint16>(value < 0 ? -value : value);
}

// Bytes [0, count) of a row past its first pixel (row[-bpp] is the left neighbour):
// the four filters' bytes and the five sums, none filter first.
// Built for AVX2 too, picked at load time on computers that have it: twice as wide.
__attribute__((target_clones("avx2", "default"))) std::array<quint16, 5>
filterPiece(const unsigned char *__restrict row, const unsigned char *__restrict above, qsizetype count,
            qsizetype bpp, unsigned char *__restrict sub, unsigned char *__restrict up,
            unsigned char *__restrict average, unsigned char *__restrict paeth)
{
    quint16 none = 0, left = 0, vertical = 0, mean = 0, predicted = 0;
    for (qsizetype i = 0; i < count; ++i) {
        // 16 bits hold every value here, and twice as many of them fit a vector.
        const qint16 x = row[i], a = row[i - bpp], b = above[i], c = above[i - bpp];
        const qint16 pa = absolute16(b - c), pb = absolute16(a - c), pc = absolute16(a + b - 2 * c);
        const qint16 nearest = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        const auto s = static_cast<unsigned char>(x - a), u = static_cast<unsigned char>(x - b),
                   m = static_cast<unsigned char>(x - ((a + b) >> 1)),
                   p = static_cast<unsigned char>(x - nearest);
        sub[i] = s;
        up[i] = u;
        average[i] = m;
        paeth[i] = p;
        none += distanceFromZero(static_cast<unsigned char>(x));
        left += distanceFromZero(s);
        vertical += distanceFromZero(u);
        mean += distanceFromZero(m);
        predicted += distanceFromZero(p);
    }
    return {none, left, vertical, mean, predicted};
}

// Filters rows of one layout; keeps the candidates of the row being filtered.
class RowFilter
{
public:
    RowFilter(qsizetype rowBytes, int bpp)
        : m_rowBytes(rowBytes), m_bpp(bpp), m_candidates(static_cast<size_t>(4 * rowBytes)),
          m_zeros(static_cast<size_t>(rowBytes))
    {
    }

    // Writes the filter type and the filtered row to target (1 + rowBytes bytes). above
    // is the previous row, or null for the image's first.
    void filter(const unsigned char *row, const unsigned char *above, Filtering filtering,
                unsigned char *target)
    {
        if (filtering == Filtering::None || (filtering == Filtering::Up && !above)) {
            target[0] = 0;
            std::memcpy(target + 1, row, static_cast<size_t>(m_rowBytes));
            return;
        }
        if (filtering == Filtering::Up) {
            target[0] = 2;
            subtract(row, above, m_rowBytes, target + 1);
            return;
        }
        if (!above)
            above = m_zeros.data();
        const qsizetype n = m_rowBytes, bpp = m_bpp;
        unsigned char *sub = m_candidates.data(), *up = sub + n, *average = up + n, *paeth = average + n;
        // The first pixel has nothing on its left: Paeth then predicts from above.
        for (qsizetype i = 0; i < bpp; ++i) {
            sub[i] = row[i];
            up[i] = static_cast<unsigned char>(row[i] - above[i]);
            average[i] = static_cast<unsigned char>(row[i] - (above[i] >> 1));
            paeth[i] = up[i];
        }
        std::array<quint64, 5> sums{};
        for (qsizetype i = 0; i < bpp; ++i) {
            sums[0] += distanceFromZero(row[i]);
            sums[1] += distanceFromZero(sub[i]);
            sums[2] += distanceFromZero(up[i]);
            sums[3] += distanceFromZero(average[i]);
            sums[4] += distanceFromZero(paeth[i]);
        }
        // Pieces short enough that their sums fit 16 bits: the compiler keeps twice as
        // many of them in a vector register.
        constexpr qsizetype Piece = 256;
        for (qsizetype begin = bpp; begin < n; begin += Piece) {
            const auto piece = filterPiece(row + begin, above + begin, std::min(Piece, n - begin), bpp,
                                           sub + begin, up + begin, average + begin, paeth + begin);
            for (size_t k = 0; k < sums.size(); ++k)
                sums[k] += piece[k];
        }
        // Ties go to the simpler filter, as in libpng.
        const unsigned char *candidates[] = {row, sub, up, average, paeth};
        unsigned char best = 0;
        for (unsigned char type = 1; type <= 4; ++type) {
            if (sums[type] < sums[best])
                best = type;
        }
        target[0] = best;
        std::memcpy(target + 1, candidates[best], static_cast<size_t>(n));
    }

private:
    __attribute__((target_clones("avx2", "default"))) static void
    subtract(const unsigned char *__restrict row, const unsigned char *__restrict above, qsizetype count,
             unsigned char *__restrict target)
    {
        for (qsizetype i = 0; i < count; ++i)
            target[i] = static_cast<unsigned char>(row[i] - above[i]);
    }

    qsizetype m_rowBytes;
    int m_bpp;
    std::vector<unsigned char> m_candidates;
    std::vector<unsigned char> m_zeros;
};

void appendBigEndian(QByteArray &target, quint32 value)
{
    const quint32 big = qToBigEndian(value);
    target.append(reinterpret_cast<const char *>(&big), sizeof big);
}

// Turns chunk.mid(4) (type and data, after four bytes kept for the length) into a
// whole chunk: the length in front, the CRC behind.
void closeChunk(QByteArray &chunk)
{
    const auto dataLength = static_cast<quint32>(chunk.size() - 8);
    qToBigEndian(dataLength, chunk.data());
    // The same CRC-32 as zlib's and PNG's, a few times faster.
    const quint32 crc = crc32_gzip_refl(0, reinterpret_cast<const unsigned char *>(chunk.constData() + 4),
                                        static_cast<quint64>(chunk.size() - 4));
    appendBigEndian(chunk, crc);
}

QByteArray openChunk(const char *type)
{
    QByteArray chunk(4, '\0');
    chunk.append(type, 4);
    return chunk;
}

QByteArray headerChunk(QSize size, Layout layout)
{
    QByteArray chunk = openChunk("IHDR");
    appendBigEndian(chunk, static_cast<quint32>(size.width()));
    appendBigEndian(chunk, static_cast<quint32>(size.height()));
    // 8 bits per sample, the colour type, deflate, adaptive filtering, no interlace.
    chunk.append(char(8));
    chunk.append(static_cast<char>(layout));
    chunk.append("\x00\x00\x00", 3);
    closeChunk(chunk);
    return chunk;
}

QByteArray paletteChunk(const std::vector<quint32> &palette)
{
    QByteArray chunk = openChunk("PLTE");
    for (const quint32 colour : palette) {
        chunk.append(static_cast<char>(colour >> 16));
        chunk.append(static_cast<char>(colour >> 8));
        chunk.append(static_cast<char>(colour));
    }
    closeChunk(chunk);
    return chunk;
}

// One strip's rows as an IDAT chunk of deflate data, and the Adler-32 of the filtered
// bytes it compressed.
struct Strip
{
    QByteArray chunk;
    quint32 adler = 1;
    qsizetype rawBytes = 0;
};

// Raw deflate into a growing chunk. A strip that is not the last ends on a full flush:
// an empty stored block that ends on a byte boundary and is not final, so the next
// strip's deflate data follows it as one stream.
class StripDeflater
{
public:
    StripDeflater(QByteArray &target, qsizetype expectedBytes, bool last) : m_target(target), m_last(last)
    {
        isal_deflate_init(m_stream);
        m_stream->level = PngEncoder::CompressionLevel;
        // One per thread, kept: ISA-L sets up what it needs of it (has_level_buf_init), and
        // a fresh one for every strip and sample cost zeroing and page faults.
        thread_local const std::unique_ptr<unsigned char[]> levelBuffer(new unsigned char[LevelBufferBytes]);
        m_stream->level_buf = levelBuffer.get();
        m_stream->level_buf_size = static_cast<uint32_t>(LevelBufferBytes);
        m_stream->gzip_flag = IGZIP_DEFLATE;
        m_written = m_target.size();
        m_target.resize(m_written + expectedBytes + 1024);
    }

    // Compresses bytes; the final call of the strip flushes (or ends the stream).
    void feed(const unsigned char *bytes, qsizetype length, bool final)
    {
        m_stream->next_in = const_cast<unsigned char *>(bytes);
        m_stream->avail_in = static_cast<uint32_t>(length);
        m_stream->flush = final && !m_last ? FULL_FLUSH : NO_FLUSH;
        m_stream->end_of_stream = final && m_last ? 1 : 0;
        for (;;) {
            if (m_target.size() - m_written < 1024)
                m_target.resize(m_target.size() * 2);
            auto *start = reinterpret_cast<unsigned char *>(m_target.data() + m_written);
            const auto room =
                static_cast<uint32_t>(std::min<qsizetype>(m_target.size() - m_written, 1 << 30));
            m_stream->next_out = start;
            m_stream->avail_out = room;
            if (isal_deflate(m_stream) != COMP_OK)
                throw CaptureError(QStringLiteral("PNG encoding failed: the compressor stopped"));
            m_written += room - m_stream->avail_out;
            // With room left over, everything given so far has been written out.
            const bool done = m_stream->avail_in == 0 && m_stream->avail_out > 0 &&
                              (!final || !m_last || m_stream->internal_state.state == ZSTATE_END);
            if (done)
                return;
        }
    }

    void finish() { m_target.resize(m_written); }

private:
    QByteArray &m_target;
    // Some 100 KiB of state and buffers: on the heap, not on a pool thread's stack, one
    // per thread, which strips and samples use one after another; isal_deflate_init()
    // sets it up each time.
    isal_zstream *m_stream = threadStream();

    static isal_zstream *threadStream()
    {
        thread_local const std::unique_ptr<isal_zstream> stream(new isal_zstream);
        return stream.get();
    }
    qsizetype m_written = 0;
    bool m_last;
};

// What compresses a strip's filtered bytes: ISA-L on batches of rows, the fastest; or
// the whole strip at once, by libdeflate or by the row deflater, for bytes that they
// compress far better.
enum class Compressor : char { Isal, Libdeflate, Rows };

struct Plan
{
    Layout layout = Layout::Rgb;
    const ColourTable *palette = nullptr;
    Filtering filtering = Filtering::Adaptive;
    Compressor compressor = Compressor::Isal;
};

// Turns a whole raw deflate stream into one that goes on, as a full flush leaves it: the
// final block loses its final mark, and an empty stored block brings the stream to a
// byte boundary. The blocks are walked by zlib's inflater, which stops at each one's end
// and tells how many bits of the last byte it left unused.
void continueStream(QByteArray &chunk, qsizetype start)
{
    const auto *data = reinterpret_cast<unsigned char *>(chunk.data() + start);
    const auto length = static_cast<uInt>(chunk.size() - start);
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK)
        throw CaptureError(QStringLiteral("PNG encoding failed: no memory to check the compressed data"));
    z.next_in = const_cast<unsigned char *>(data);
    z.avail_in = length;
    std::vector<unsigned char> scratch(64 * 1024);
    const auto bitsRead = [&] { return qint64(length - z.avail_in) * 8 - (z.data_type & 7); };
    // Between blocks, inflate() tells whether the block it ended was the final one.
    constexpr int BetweenBlocks = 128, FinalBlock = 64;
    qint64 lastBlock = 0, end = -1;
    while (end < 0) {
        z.next_out = scratch.data();
        z.avail_out = static_cast<uInt>(scratch.size());
        if (inflate(&z, Z_BLOCK) != Z_OK)
            break;
        if ((z.data_type & BetweenBlocks) && (z.data_type & FinalBlock))
            end = bitsRead();
        else if (z.data_type & BetweenBlocks)
            lastBlock = bitsRead();
    }
    const bool whole = end >= 0 && z.avail_in == 0 && (z.data_type & 63) < 8;
    inflateEnd(&z);
    auto *bytes = reinterpret_cast<unsigned char *>(chunk.data() + start);
    if (!whole || !(bytes[lastBlock / 8] & (1u << (lastBlock % 8))))
        throw CaptureError(QStringLiteral("PNG encoding failed: the compressor wrote a broken stream"));
    bytes[lastBlock / 8] &= static_cast<unsigned char>(~(1u << (lastBlock % 8)));
    const int unused = static_cast<int>(qint64(length) * 8 - end);
    bytes[length - 1] &= static_cast<unsigned char>((1u << (8 - unused)) - 1);
    // The stored block's three header bits, all zero, fit the unused bits or spill into
    // one more byte; then its length 0 and that length's complement.
    if (unused < 3)
        chunk.append('\0');
    chunk.append("\x00\x00\xff\xff", 4);
}

// The strip's filtered bytes compressed whole by libdeflate, made to go on unless last.
void deflateWhole(QByteArray &chunk, const unsigned char *raw, qsizetype rawBytes, bool last)
{
    // One per thread, kept: its tables are large, and a fresh one costs page faults.
    thread_local const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)>
        compressor(libdeflate_alloc_compressor(PaletteLevel), libdeflate_free_compressor);
    if (!compressor)
        throw CaptureError(QStringLiteral("PNG encoding failed: no memory for the compressor"));
    const qsizetype start = chunk.size();
    const auto size = static_cast<size_t>(rawBytes);
    const size_t bound = libdeflate_deflate_compress_bound(compressor.get(), size);
    chunk.resize(start + static_cast<qsizetype>(bound));
    const size_t written =
        libdeflate_deflate_compress(compressor.get(), raw, size, chunk.data() + start, bound);
    if (written == 0)
        throw CaptureError(QStringLiteral("PNG encoding failed: the compressor stopped"));
    chunk.resize(start + static_cast<qsizetype>(written));
    if (!last)
        continueStream(chunk, start);
}

// followsStrip: the rows before firstRow are in the stream already, as the strip of the
// file before this one wrote them (a sample's band has no strip before it).
Strip encodeStrip(const QImage &image, Plan plan, int firstRow, int endRow, bool first, bool last,
                  bool followsStrip = false)
{
    const int width = image.width();
    const int bpp = bytesPerPixel(plan.layout);
    const qsizetype rowBytes = qsizetype(width) * bpp;
    const qsizetype filteredBytes = 1 + rowBytes;
    const bool whole = plan.compressor != Compressor::Isal;
    // libdeflate and the row deflater take the strip in one piece.
    const int batchRows =
        whole ? endRow - firstRow : static_cast<int>(std::max<qsizetype>(1, BatchBytes / filteredBytes));

    Strip strip;
    strip.rawBytes = filteredBytes * (endRow - firstRow);
    strip.chunk = openChunk("IDAT");
    if (first)
        strip.chunk.append(ZlibHeader, sizeof ZlibHeader);
    std::optional<StripDeflater> deflater;
    if (!whole)
        deflater.emplace(strip.chunk, strip.rawBytes / 2, last);

    RowFilter filter(rowBytes, bpp);
    std::vector<unsigned char> current(static_cast<size_t>(rowBytes)), above(static_cast<size_t>(rowBytes));
    static const ColourTable noPalette;
    const ColourTable &palette = plan.palette ? *plan.palette : noPalette;
    const auto pack = [&](int y, std::vector<unsigned char> &target) {
        packRow(reinterpret_cast<const QRgb *>(image.constScanLine(y)), width, plan.layout, palette,
                target.data());
    };
    // An unfiltered row is packed in place, after its filter byte: no copy.
    const auto packUnfiltered = [&](int y, unsigned char *target) {
        target[0] = 0;
        packRow(reinterpret_cast<const QRgb *>(image.constScanLine(y)), width, plan.layout, palette,
                target + 1);
    };
    // The strip's first row is filtered against the last row of the strip before.
    if (firstRow > 0 && plan.filtering != Filtering::None)
        pack(firstRow - 1, above);

    // The row deflater's matches may reach into the two rows before the strip, which
    // the stream holds already, as the strip before wrote them: unfiltered.
    const int historyRows =
        followsStrip && plan.compressor == Compressor::Rows && plan.filtering == Filtering::None
            ? std::min(firstRow, 2)
            : 0;
    const qsizetype historyBytes = filteredBytes * historyRows;
    // Every byte is written before it is read: no zeros first.
    const qsizetype batchBytes = filteredBytes * batchRows;
    const std::unique_ptr<unsigned char[]> batch(
        new unsigned char[static_cast<size_t>(historyBytes + batchBytes)]);
    for (int i = 0; i < historyRows; ++i)
        packUnfiltered(firstRow - historyRows + i, batch.get() + i * filteredBytes);
    unsigned char *const rows = batch.get() + historyBytes;
    for (int y = firstRow; y < endRow;) {
        const int count = std::min(batchRows, endRow - y);
        for (int i = 0; i < count; ++i, ++y) {
            unsigned char *const target = rows + i * filteredBytes;
            if (plan.filtering == Filtering::None) {
                packUnfiltered(y, target);
                continue;
            }
            pack(y, current);
            filter.filter(current.data(), y > 0 ? above.data() : nullptr, plan.filtering, target);
            std::swap(current, above);
        }
        const qsizetype length = count * filteredBytes;
        strip.adler = isal_adler32(strip.adler, rows, static_cast<quint64>(length));
        if (deflater)
            deflater->feed(rows, length, y == endRow);
        else if (plan.compressor == Compressor::Rows)
            RowDeflater::append(rows, length, filteredBytes, bpp, last, strip.chunk, historyBytes);
        else
            deflateWhole(strip.chunk, rows, length, last);
    }
    if (deflater)
        deflater->finish();
    closeChunk(strip.chunk);
    return strip;
}

// What a trial on a sample of the rows found: a few bands spread over the image, each
// compressed as a strip is.
struct Trial
{
    // The compressed bytes of the sample with each filtering, in RGB or grey, by ISA-L.
    std::array<qsizetype, 3> filtered{};
    // The same rows unfiltered, by the row deflater; tried only on rows that ISA-L finds
    // highly compressible and that no palette holds, else left at -1.
    qsizetype rows = -1;
    // The same rows as palette indices, and their bytes before compression.
    qsizetype indexed = 0, indexedRaw = 0;
    // How many times the sample's rows the image has.
    double scale = 1;
};

constexpr Filtering Filterings[] = {Filtering::None, Filtering::Up, Filtering::Adaptive};

Trial runTrial(const QImage &image, Layout layout, const ColourTable *palette)
{
    constexpr int Bands = 3, BandRows = 8;
    constexpr int Count = std::size(Filterings);
    const int height = image.height();
    const int bands = height >= 2 * Bands * BandRows ? Bands : 1;
    // Each filtering, and the palette indices if there is a palette.
    const int tasks = Count + (palette ? 1 : 0);
    const auto bandRows = [&](int band) {
        const int first = bands == 1 ? 0 : height * (band + 1) / (Bands + 1) - BandRows / 2;
        return std::pair{first, bands == 1 ? height : first + BandRows};
    };
    std::vector<std::atomic<qsizetype>> sizes(static_cast<size_t>(tasks + 1));
    runInParallel(tasks * bands, [&](int task) {
        const int band = task / tasks, kind = task % tasks;
        const auto [first, end] = bandRows(band);
        const Plan plan = kind < Count ? Plan{layout, nullptr, Filterings[kind]}
                                       : Plan{Layout::Palette, palette, Filtering::None};
        sizes[static_cast<size_t>(kind)] += encodeStrip(image, plan, first, end, false, false).chunk.size();
    });
    Trial trial;
    for (int i = 0; i < Count; ++i)
        trial.filtered[static_cast<size_t>(i)] = sizes[static_cast<size_t>(i)];
    const int rows = bands == 1 ? height : Bands * BandRows;
    // The row deflater costs much more than ISA-L on bytes it cannot match (a photo's
    // noise), and a palette's indices are a third of RGB's bytes: it is tried only on
    // RGB or grey rows that ISA-L already brings below a quarter.
    const qsizetype sampleRaw = qsizetype(rows) * (1 + qsizetype(image.width()) * bytesPerPixel(layout));
    if (!palette && trial.filtered[0] * 4 < sampleRaw) {
        runInParallel(bands, [&](int band) {
            const auto [first, end] = bandRows(band);
            const Plan plan{layout, nullptr, Filtering::None, Compressor::Rows};
            sizes[static_cast<size_t>(tasks)] +=
                encodeStrip(image, plan, first, end, false, false).chunk.size();
        });
        trial.rows = sizes[static_cast<size_t>(tasks)];
    }
    if (palette) {
        trial.indexed = sizes[Count];
        trial.indexedRaw = qsizetype(rows) * (1 + image.width());
    }
    trial.scale = static_cast<double>(height) / rows;
    return trial;
}

// The filtering whose sample came out smallest. Screens of flat colours and gradients
// compress best unfiltered (their rows repeat the rows above, shifted), photos filtered.
// Adaptive filtering costs about as much CPU as compressing the rows: it must save more
// than 5 % to be chosen, a cheaper fixed filter more than 2 %.
int bestFiltering(const Trial &trial)
{
    int best = 0;
    for (size_t i = 1; i < trial.filtered.size(); ++i) {
        const double margin = Filterings[i] == Filtering::Adaptive ? 0.95 : 0.98;
        if (static_cast<double>(trial.filtered[i]) < margin * static_cast<double>(trial.filtered[best]))
            best = static_cast<int>(i);
    }
    return best;
}

// How RGB or grey rows are best written. The row deflater costs about three times
// ISA-L's CPU on a screen's rows: it must save more than 10 % to be chosen.
Plan bestPlan(const Trial &trial, Layout layout)
{
    const int best = bestFiltering(trial);
    if (trial.rows >= 0 && static_cast<double>(trial.rows) <
                               0.9 * static_cast<double>(trial.filtered[static_cast<size_t>(best)]))
        return {layout, nullptr, Filtering::None, Compressor::Rows};
    return {layout, nullptr, Filterings[best]};
}

// The sample's compressed bytes with that plan.
qsizetype sampleBytes(const Trial &trial, const Plan &plan)
{
    if (plan.compressor == Compressor::Rows)
        return trial.rows;
    const auto *at = std::find(std::begin(Filterings), std::end(Filterings), plan.filtering);
    return trial.filtered[static_cast<size_t>(at - std::begin(Filterings))];
}

// The whole file in one layout.
QByteArrayList encodeAs(const QImage &image, int strips, const Plan &plan,
                        const std::vector<quint32> &palette)
{
    const Layout layout = plan.layout;
    std::vector<Strip> encoded(static_cast<size_t>(strips));
    runInParallel(strips, [&](int index) {
        const auto [firstRow, endRow] = stripRows(image.height(), index, strips);
        encoded[static_cast<size_t>(index)] =
            encodeStrip(image, plan, firstRow, endRow, index == 0, index == strips - 1, true);
    });

    QByteArrayList pieces;
    pieces.reserve(strips + 3);
    QByteArray head = QByteArray(Signature, sizeof Signature - 1) + headerChunk(image.size(), layout);
    if (layout == Layout::Palette)
        head += paletteChunk(palette);
    pieces.append(std::move(head));
    uLong adler = 1;
    for (Strip &strip : encoded) {
        adler = adler32_combine(adler, strip.adler, static_cast<z_off_t>(strip.rawBytes));
        pieces.append(std::move(strip.chunk));
    }
    // The zlib stream's checksum, over every strip's filtered bytes, in a chunk of its own.
    QByteArray checksum = openChunk("IDAT");
    appendBigEndian(checksum, static_cast<quint32>(adler));
    closeChunk(checksum);
    pieces.append(std::move(checksum));
    QByteArray end = openChunk("IEND");
    closeChunk(end);
    pieces.append(std::move(end));
    return pieces;
}

qsizetype totalSize(const QByteArrayList &pieces)
{
    qsizetype size = 0;
    for (const QByteArray &piece : pieces)
        size += piece.size();
    return size;
}

} // namespace

int PngEncoder::stripCount(QSize size)
{
    const qsizetype raw = (1 + qsizetype(size.width()) * 3) * size.height();
    const int byCores = std::max(1, QThread::idealThreadCount());
    const auto byWorth = static_cast<int>(std::max<qsizetype>(1, raw / MinStripBytes));
    const auto bySize = static_cast<int>((raw + MaxStripBytes - 1) / MaxStripBytes);
    return std::max(std::min(byCores, byWorth), bySize);
}

QByteArrayList PngEncoder::encode(const QImage &image, int strips)
{
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        throw CaptureError(QStringLiteral("PNG encoding needs 32-bit pixels"));
    if (image.isNull())
        throw CaptureError(QStringLiteral("There is no image to write"));
    strips = std::clamp(strips, 1, image.height());

    std::vector<Survey> surveys(static_cast<size_t>(strips));
    runInParallel(strips, [&](int index) {
        const auto [firstRow, endRow] = stripRows(image.height(), index, strips);
        surveyRows(image, firstRow, endRow, surveys[static_cast<size_t>(index)]);
    });
    const bool grey = std::all_of(surveys.begin(), surveys.end(), [](const Survey &s) { return s.grey; });
    const Layout layout = grey ? Layout::Grey : Layout::Rgb;
    const std::vector<quint32> palette = grey ? std::vector<quint32>() : mergePalette(surveys);
    if (palette.empty()) {
        const Trial trial = runTrial(image, layout, nullptr);
        return encodeAs(image, strips, bestPlan(trial, layout), {});
    }
    ColourTable paletteIndex;
    for (const quint32 colour : palette)
        paletteIndex.insert(colour);
    const Trial trial = runTrial(image, Layout::Rgb, &paletteIndex);
    // libdeflate finds far more in indices that compress well, for little CPU; on noisy
    // ones it costs many times ISA-L's time for next to nothing.
    const Compressor compressor =
        trial.indexed * 4 < trial.indexedRaw ? Compressor::Libdeflate : Compressor::Isal;
    QByteArrayList indexed =
        encodeAs(image, strips, {Layout::Palette, &paletteIndex, Filtering::None, compressor}, palette);
    // A palette holds a third of the bytes, but RGB's filters can win on smooth shades.
    // Only when the sample says RGB may come out smaller is the whole image tried in RGB
    // too, and the smaller file kept.
    const Plan rgbPlan = bestPlan(trial, Layout::Rgb);
    const auto paletteBytes = static_cast<double>(12 + 3 * palette.size());
    if (static_cast<double>(sampleBytes(trial, rgbPlan)) * trial.scale >=
        static_cast<double>(trial.indexed) * trial.scale + paletteBytes)
        return indexed;
    QByteArrayList rgb = encodeAs(image, strips, rgbPlan, {});
    return totalSize(indexed) <= totalSize(rgb) ? indexed : rgb;
}

} // namespace Glintpane
