#include "capture/platform/row_deflater.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Glintpane {

namespace {

constexpr qsizetype Window = 32768;
constexpr int MaxMatch = 258;
// A match of three bytes pays only when its distance is short.
constexpr qsizetype FarForThree = 4096;
constexpr int HashBits = 14;
// Tokens per block: each block's codes follow what its part of the screen holds.
constexpr size_t BlockTokens = 16384;
// Below this length a match is held back one byte to see whether a longer one starts.
constexpr int LazyBelow = 8;
constexpr int LitLenSymbols = 286, DistanceSymbols = 30, LengthSymbols = 19;
constexpr int EndOfBlock = 256;
constexpr int MaxCodeBits = 15, MaxLengthCodeBits = 7;

constexpr std::array<quint16, 29> LengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<quint8, 29> LengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<quint16, 30> DistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<quint8, 30> DistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                  6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a block's header gives the lengths of the code-length code.
constexpr std::array<quint8, 19> LengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                11, 4,  12, 3, 13, 2, 14, 1, 15};

// A length's symbol (less 257), by the length less 3.
const std::array<quint8, 256> &lengthCodes()
{
    static const std::array<quint8, 256> codes = [] {
        std::array<quint8, 256> table{};
        for (int code = 0; code < 29; ++code) {
            for (int length = LengthBase[code]; length < LengthBase[code] + (1 << LengthExtra[code]);
                 ++length) {
                if (length <= MaxMatch)
                    table[length - 3] = static_cast<quint8>(code);
            }
        }
        table[MaxMatch - 3] = 28;
        return table;
    }();
    return codes;
}

inline int distanceCode(quint32 distance)
{
    const quint32 d = distance - 1;
    if (d < 4)
        return static_cast<int>(d);
    const int bits = 31 - __builtin_clz(d);
    return 2 * bits + static_cast<int>((d >> (bits - 1)) & 1);
}

inline quint32 load32(const unsigned char *at)
{
    quint32 value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

inline quint64 load64(const unsigned char *at)
{
    quint64 value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// How many bytes from a and b agree, past the first `known`, up to limit.
inline int matchLength(const unsigned char *a, const unsigned char *b, int known, int limit)
{
    int length = known;
    while (length + 8 <= limit) {
        const quint64 difference = load64(a + length) ^ load64(b + length);
        if (difference)
            return length + (__builtin_ctzll(difference) >> 3);
        length += 8;
    }
    while (length < limit && a[length] == b[length])
        ++length;
    return length;
}

// A literal is its byte; a match has the top bit, its length less 3 and distance less 1.
constexpr quint32 MatchFlag = 0x80000000u;

struct Block
{
    qsizetype begin = 0, end = 0; // the input bytes it covers
    std::array<quint32, LitLenSymbols> litLen{};
    std::array<quint32, DistanceSymbols> distance{};
};

// Code lengths for the symbols' frequencies, none longer than limit; every symbol that
// occurs gets a code, and there are at least two codes, so the code is complete.
template <size_t N> std::array<quint8, N> codeLengths(std::array<quint32, N> frequencies, int limit)
{
    std::array<quint8, N> lengths{};
    int used = 0;
    for (const quint32 f : frequencies)
        used += f > 0 ? 1 : 0;
    for (size_t i = 0; used < 2 && i < N; ++i) {
        if (frequencies[i] == 0) {
            frequencies[i] = 1;
            ++used;
        }
    }
    std::array<quint16, N> order{};
    int count = 0;
    for (size_t i = 0; i < N; ++i) {
        if (frequencies[i])
            order[count++] = static_cast<quint16>(i);
    }
    std::stable_sort(order.begin(), order.begin() + count,
                     [&](quint16 a, quint16 b) { return frequencies[a] < frequencies[b]; });
    // Moffat and Katajainen's in-place construction on the sorted frequencies: it leaves
    // each one's depth, the rarest deepest.
    std::array<quint32, N> a{};
    for (int i = 0; i < count; ++i)
        a[i] = frequencies[order[i]];
    {
        const int n = count;
        a[0] += a[1];
        int root = 0, leaf = 2;
        for (int next = 1; next < n - 1; ++next) {
            if (leaf >= n || a[root] < a[leaf]) {
                a[next] = a[root];
                a[root++] = static_cast<quint32>(next);
            } else {
                a[next] = a[leaf++];
            }
            if (leaf >= n || (root < next && a[root] < a[leaf])) {
                a[next] += a[root];
                a[root++] = static_cast<quint32>(next);
            } else {
                a[next] += a[leaf++];
            }
        }
        a[n - 2] = 0;
        for (int next = n - 3; next >= 0; --next)
            a[next] = a[a[next]] + 1;
        int available = 1, usedNodes = 0, depth = 0;
        root = n - 2;
        int next = n - 1;
        while (available > 0) {
            while (root >= 0 && a[root] == static_cast<quint32>(depth)) {
                ++usedNodes;
                --root;
            }
            while (available > usedNodes) {
                a[next--] = static_cast<quint32>(depth);
                --available;
            }
            available = 2 * usedNodes;
            ++depth;
            usedNodes = 0;
        }
    }
    // Too deep codes are cut to the limit, then codes are lengthened until the lengths
    // fit again (Kraft's sum back to one).
    std::array<int, 64> perLength{};
    for (int i = 0; i < count; ++i)
        ++perLength[std::min<quint32>(a[i], 63)];
    for (int length = limit + 1; length < 64; ++length) {
        perLength[limit] += perLength[length];
        perLength[length] = 0;
    }
    quint64 total = 0;
    for (int length = limit; length > 0; --length)
        total += quint64(perLength[length]) << (limit - length);
    while (total != (quint64(1) << limit)) {
        --perLength[limit];
        for (int length = limit - 1; length > 0; --length) {
            if (perLength[length]) {
                --perLength[length];
                perLength[length + 1] += 2;
                break;
            }
        }
        --total;
    }
    // The rarest symbols take the longest codes.
    int symbol = 0;
    for (int length = limit; length > 0; --length) {
        for (int k = 0; k < perLength[length]; ++k)
            lengths[order[symbol++]] = static_cast<quint8>(length);
    }
    return lengths;
}

// Canonical codes for the lengths, bit-reversed as deflate sends them.
template <size_t N> std::array<quint16, N> canonicalCodes(const std::array<quint8, N> &lengths)
{
    std::array<int, MaxCodeBits + 2> perLength{};
    for (const quint8 length : lengths)
        ++perLength[length];
    perLength[0] = 0;
    std::array<int, MaxCodeBits + 2> next{};
    int code = 0;
    for (int bits = 1; bits <= MaxCodeBits; ++bits) {
        code = (code + perLength[bits - 1]) << 1;
        next[bits] = code;
    }
    std::array<quint16, N> codes{};
    for (size_t i = 0; i < N; ++i) {
        const int length = lengths[i];
        if (!length)
            continue;
        int value = next[length]++, reversed = 0;
        for (int bit = 0; bit < length; ++bit, value >>= 1)
            reversed = (reversed << 1) | (value & 1);
        codes[i] = static_cast<quint16>(reversed);
    }
    return codes;
}

// Writes bits into a byte array, after what it holds; room is made block by block. A
// copy on the stack keeps its state in registers while a block is written.
class BitWriter
{
public:
    explicit BitWriter(QByteArray &out) : m_out(&out), m_length(out.size()) {}

    // Room for bytes more bytes.
    void reserve(qsizetype bytes)
    {
        if (m_out->size() < m_length + bytes + 8)
            m_out->resize(std::max(m_length + bytes + 8, m_out->size() + m_out->size() / 2));
        m_base = reinterpret_cast<unsigned char *>(m_out->data());
    }

    // bits is at most 56. Every call stores eight bytes and keeps fewer than eight bits
    // back, so it has no branch on how full the buffer is.
    void put(quint64 value, int bits)
    {
        m_buffer |= value << m_count;
        m_count += bits;
        const quint64 word = qToLittleEndian(m_buffer);
        std::memcpy(m_base + m_length, &word, 8);
        m_length += m_count >> 3;
        m_buffer >>= m_count & ~7;
        m_count &= 7;
    }

    // Pads to a byte boundary with zero bits: the last put() stored them already.
    void align()
    {
        if (m_count > 0)
            ++m_length;
        m_buffer = 0;
        m_count = 0;
    }

    // Bytes as they are, after align().
    void bytes(const unsigned char *data, qsizetype length)
    {
        std::memcpy(m_base + m_length, data, static_cast<size_t>(length));
        m_length += length;
    }

    void finish() { m_out->resize(m_length); }

private:
    QByteArray *m_out;
    unsigned char *m_base = nullptr;
    qsizetype m_length;
    quint64 m_buffer = 0;
    int m_count = 0;
};

// A run of code lengths as the header writes it: a length, or 16/17/18 with a count.
struct LengthToken
{
    quint8 symbol, extra;
};

std::vector<LengthToken> runLengths(const quint8 *lengths, int count)
{
    std::vector<LengthToken> tokens;
    for (int i = 0; i < count;) {
        const quint8 value = lengths[i];
        int run = 1;
        while (i + run < count && lengths[i + run] == value)
            ++run;
        i += run;
        if (value == 0) {
            while (run >= 11) {
                const int take = std::min(run, 138);
                tokens.push_back({18, static_cast<quint8>(take - 11)});
                run -= take;
            }
            if (run >= 3) {
                tokens.push_back({17, static_cast<quint8>(run - 3)});
                run = 0;
            }
        } else {
            tokens.push_back({value, 0});
            --run;
            while (run >= 3) {
                const int take = std::min(run, 6);
                tokens.push_back({16, static_cast<quint8>(take - 3)});
                run -= take;
            }
        }
        for (; run > 0; --run)
            tokens.push_back({value, 0});
    }
    return tokens;
}

int extraBitsOf(quint8 lengthSymbol)
{
    return lengthSymbol == 16 ? 2 : lengthSymbol == 17 ? 3 : lengthSymbol == 18 ? 7 : 0;
}

void writeStored(BitWriter &bits, const unsigned char *data, qsizetype size, bool final)
{
    qsizetype at = 0;
    do {
        const auto length = static_cast<quint16>(std::min<qsizetype>(size - at, 65535));
        const bool lastPiece = at + length == size;
        bits.put(final && lastPiece ? 1 : 0, 3);
        bits.align();
        const unsigned char header[] = {
            static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
            static_cast<unsigned char>(~length), static_cast<unsigned char>(~length >> 8)};
        bits.bytes(header, 4);
        bits.bytes(data + at, length);
        at += length;
    } while (at < size);
}

void writeBlock(BitWriter &writer, const Block &block, const quint32 *tokens, size_t tokenCount,
                const unsigned char *data, bool final)
{
    BitWriter bits = writer;
    std::array<quint32, LitLenSymbols> litLenFrequencies = block.litLen;
    litLenFrequencies[EndOfBlock] = 1;
    const auto litLenLengths = codeLengths(litLenFrequencies, MaxCodeBits);
    const auto distanceLengths = codeLengths(block.distance, MaxCodeBits);

    int litLenCount = LitLenSymbols;
    while (litLenCount > 257 && litLenLengths[litLenCount - 1] == 0)
        --litLenCount;
    int distanceCount = DistanceSymbols;
    while (distanceCount > 1 && distanceLengths[distanceCount - 1] == 0)
        --distanceCount;
    std::array<quint8, LitLenSymbols + DistanceSymbols> all{};
    std::copy_n(litLenLengths.begin(), litLenCount, all.begin());
    std::copy_n(distanceLengths.begin(), distanceCount, all.begin() + litLenCount);
    const std::vector<LengthToken> lengthTokens = runLengths(all.data(), litLenCount + distanceCount);
    std::array<quint32, LengthSymbols> lengthFrequencies{};
    for (const LengthToken &token : lengthTokens)
        ++lengthFrequencies[token.symbol];
    const auto lengthLengths = codeLengths(lengthFrequencies, MaxLengthCodeBits);
    int lengthCount = LengthSymbols;
    while (lengthCount > 4 && lengthLengths[LengthOrder[lengthCount - 1]] == 0)
        --lengthCount;

    // The block's size in bits, to compare with storing its bytes as they are.
    quint64 size = 3 + 5 + 5 + 4 + 3 * quint64(lengthCount);
    for (const LengthToken &token : lengthTokens)
        size += lengthLengths[token.symbol] + extraBitsOf(token.symbol);
    for (int s = 0; s < LitLenSymbols; ++s) {
        const quint32 f = s == EndOfBlock ? 1 : block.litLen[s];
        size += quint64(f) * (litLenLengths[s] + (s > EndOfBlock ? LengthExtra[s - 257] : 0));
    }
    for (int s = 0; s < DistanceSymbols; ++s)
        size += quint64(block.distance[s]) * (distanceLengths[s] + DistanceExtra[s]);
    const qsizetype raw = block.end - block.begin;
    const quint64 storedSize = 8 * quint64(raw + 5 * (raw / 65535 + 1)) + 10;
    if (size >= storedSize) {
        bits.reserve(raw + 5 * (raw / 65535 + 1) + 16);
        writeStored(bits, data + block.begin, raw, final);
        writer = bits;
        return;
    }
    bits.reserve(static_cast<qsizetype>(size / 8 + 16));

    const auto litLenCodes = canonicalCodes(litLenLengths);
    const auto distanceCodes = canonicalCodes(distanceLengths);
    const auto lengthCodesOfHeader = canonicalCodes(lengthLengths);
    bits.put(final ? 1 : 0, 1);
    bits.put(2, 2);
    bits.put(static_cast<quint32>(litLenCount - 257), 5);
    bits.put(static_cast<quint32>(distanceCount - 1), 5);
    bits.put(static_cast<quint32>(lengthCount - 4), 4);
    for (int i = 0; i < lengthCount; ++i)
        bits.put(lengthLengths[LengthOrder[i]], 3);
    for (const LengthToken &token : lengthTokens) {
        bits.put(lengthCodesOfHeader[token.symbol], lengthLengths[token.symbol]);
        if (const int extra = extraBitsOf(token.symbol))
            bits.put(token.extra, extra);
    }
    // Each length's code and extra bits as one value, so a match is one put().
    const auto &lengthTable = lengthCodes();
    std::array<quint32, 256> lengthValue;
    std::array<quint8, 256> lengthBits;
    for (int lengthLess3 = 0; lengthLess3 < 256; ++lengthLess3) {
        const int code = lengthTable[lengthLess3], symbol = 257 + code;
        lengthValue[lengthLess3] =
            litLenCodes[symbol] | (quint32(lengthLess3 + 3 - LengthBase[code]) << litLenLengths[symbol]);
        lengthBits[lengthLess3] = static_cast<quint8>(litLenLengths[symbol] + LengthExtra[code]);
    }
    for (const quint32 token : std::span(tokens, tokenCount)) {
        if (!(token & MatchFlag)) {
            bits.put(litLenCodes[token], litLenLengths[token]);
            continue;
        }
        const quint32 lengthLess3 = (token >> 15) & 0xff, distance = (token & 0x7fff) + 1;
        const int dcode = distanceCode(distance);
        const int bitsOfLength = lengthBits[lengthLess3];
        const quint64 distanceValue =
            distanceCodes[dcode] | (quint64(distance - DistanceBase[dcode]) << distanceLengths[dcode]);
        bits.put(lengthValue[lengthLess3] | (distanceValue << bitsOfLength),
                 bitsOfLength + distanceLengths[dcode] + DistanceExtra[dcode]);
    }
    bits.put(litLenCodes[EndOfBlock], litLenLengths[EndOfBlock]);
    writer = bits;
}

// Finds, for a place in the rows, the longest match among the places screens repeat at.
class MatchFinder
{
public:
    MatchFinder(const unsigned char *data, qsizetype size, qsizetype history, qsizetype rowBytes, int bpp)
        : m_data(data), m_size(size), m_history(history), m_head(size_t(1) << HashBits, -1)
    {
        // The places a screen's bytes most often repeat, nearest first: the pixel to the
        // left, the row above, and the rows above a pixel over, where a slanted edge or
        // a gradient's runs come again. A place that comes twice keeps its first slot and
        // the first place fills the free ones, so every find tries as many.
        int count = 0;
        for (const qsizetype d :
             {qsizetype(bpp), rowBytes, rowBytes - bpp, 2 * rowBytes - bpp, 2 * rowBytes}) {
            if (d > 0 && d <= Window &&
                std::find(m_distances.begin(), m_distances.begin() + count, d) == m_distances.begin() + count)
                m_distances[static_cast<size_t>(count++)] = d;
        }
        for (int k = count; k < Candidates; ++k)
            m_distances[static_cast<size_t>(k)] = m_distances[0];
        for (int k = 0; k < Places; ++k)
            m_farthest = std::max(m_farthest, m_distances[static_cast<size_t>(k)]);
    }

    struct Match
    {
        int length = 0;
        qsizetype distance = 0;
    };

    // The longest match at i (length 0 when none pays); i + 4 <= size. Remembers i.
    Match find(qsizetype i)
    {
        const unsigned char *here = m_data + i;
        const quint32 current = load32(here);
        const int limit = static_cast<int>(std::min<qsizetype>(MaxMatch, m_size - i));
        Match best;
        const auto extend = [&](qsizetype d, const unsigned char *there) {
            // Only a match longer than the best so far counts: its first byte past the
            // best's length must agree.
            if (best.length >= 4 && (best.length >= limit || here[best.length] != there[best.length]))
                return;
            const int length = matchLength(here, there, 4, limit);
            if (length > best.length) {
                best.length = length;
                best.distance = d;
            }
        };
        if (i + m_history >= m_farthest) {
            // Which places agree on four bytes and which on three, without a branch each:
            // on noisy rows those branches go either way.
            quint32 four = 0, three = 0;
            agreeing(here, current, four, three);
            for (quint32 bits = four; bits; bits &= bits - 1) {
                const qsizetype d = m_distances[static_cast<size_t>(__builtin_ctz(bits))];
                extend(d, here - d);
            }
            // Three bytes only at the fixed places, which are near.
            three &= (1u << Places) - 1;
            if (!best.length && three) {
                best.length = 3;
                best.distance = m_distances[static_cast<size_t>(__builtin_ctz(three))];
            }
        } else {
            // Near the start: only the places already behind.
            for (int k = 0; k < Candidates; ++k) {
                const qsizetype d = m_distances[static_cast<size_t>(k)];
                if (d <= i + m_history && load32(here - d) == current)
                    extend(d, here - d);
            }
        }
        const quint32 slot = hash(current);
        const qint32 earlier = m_head[slot];
        m_head[slot] = static_cast<qint32>(i);
        if (earlier >= 0 && i - earlier <= Window) {
            const quint32 difference = current ^ load32(m_data + earlier);
            if (difference == 0)
                extend(i - earlier, m_data + earlier);
            else if (!best.length && (difference & 0xffffffu) == 0 && i - earlier <= FarForThree)
                best = {3, i - earlier};
        }
        return best;
    }

    // Remembers the match taken at i, and the places inside it when it is short.
    void taken(qsizetype i, const Match &match)
    {
        // The distances of the last matches: a screen's structure repeats them. Each is
        // at most the place it was taken at, so it reaches back no further than a later
        // place can.
        if (match.distance != m_distances[Places]) {
            m_distances[Places + 1] = m_distances[Places];
            m_distances[Places] = match.distance;
        }
        if (match.length < LazyBelow) {
            for (qsizetype k = i + 1; k < i + match.length && k + 4 <= m_size; ++k)
                m_head[hash(load32(m_data + k))] = static_cast<qint32>(k);
        }
    }

private:
    // Bit k of four is set when the four bytes at here agree with those at distance k,
    // of three when their first three do.
    void agreeing(const unsigned char *here, quint32 current, quint32 &four, quint32 &three) const
    {
        const auto at = [&](int k) {
            return static_cast<int>(load32(here - m_distances[static_cast<size_t>(k)]));
        };
#if defined(__SSE2__)
        // Four places to a vector: a third of the scalar loop's instructions.
        static_assert(Candidates <= 8);
        const __m128i wanted = _mm_set1_epi32(static_cast<int>(current));
        const __m128i low = _mm_xor_si128(_mm_setr_epi32(at(0), at(1), at(2), at(3)), wanted);
        const __m128i high = _mm_xor_si128(_mm_setr_epi32(at(4), at(5), at(6), at(6)), wanted);
        const __m128i zero = _mm_setzero_si128(), threeBytes = _mm_set1_epi32(0xffffff);
        const auto bitsOf = [](__m128i equal) {
            return static_cast<quint32>(_mm_movemask_ps(_mm_castsi128_ps(equal)));
        };
        four = bitsOf(_mm_cmpeq_epi32(low, zero)) | bitsOf(_mm_cmpeq_epi32(high, zero)) << 4;
        three = bitsOf(_mm_cmpeq_epi32(_mm_and_si128(low, threeBytes), zero)) |
                bitsOf(_mm_cmpeq_epi32(_mm_and_si128(high, threeBytes), zero)) << 4;
        four &= (1u << Candidates) - 1;
#else
        for (int k = 0; k < Candidates; ++k) {
            const quint32 difference = current ^ static_cast<quint32>(at(k));
            four |= quint32(difference == 0) << k;
            three |= quint32((difference & 0xffffffu) == 0) << k;
        }
#endif
    }

    static quint32 hash(quint32 bytes)
    {
        return ((bytes & 0xffffffu) * 0x9e3779b1u) >> (32 - HashBits);
    }

    // The fixed places, then the last two matches' distances.
    static constexpr int Places = 5, Candidates = Places + 2;

    const unsigned char *m_data;
    qsizetype m_size;
    // How many bytes before m_data the stream already holds: the fixed places may
    // reach into them, the hashed place does not.
    qsizetype m_history;
    std::vector<qint32> m_head;
    std::array<qsizetype, Candidates> m_distances{};
    qsizetype m_farthest = 0;
};

} // namespace

void RowDeflater::append(const unsigned char *data, qsizetype size, qsizetype rowBytes, int bpp, bool last,
                         QByteArray &target, qsizetype history)
{
    MatchFinder finder(data, size, std::min(history, Window), rowBytes, bpp);
    BitWriter bits(target);
    // A block's tokens are written as soon as it is full: they stay in the cache. A
    // block may pass its size by the literals of a chain of held-back matches, each
    // longer than the one before, and the last bytes' literals.
    const std::unique_ptr<quint32[]> tokens(new quint32[BlockTokens + MaxMatch + 4]);
    size_t count = 0;
    Block block;
    const auto &lengthTable = lengthCodes();
    const auto literal = [&](qsizetype at) {
        tokens[count++] = data[at];
        ++block.litLen[data[at]];
    };

    qsizetype i = 0;
    MatchFinder::Match match;
    bool found = false;
    while (i + 4 <= size) {
        if (!found)
            match = finder.find(i);
        found = false;
        if (match.length < 3) {
            literal(i++);
        } else {
            // One place on may start a longer match: then this byte goes as it is.
            if (match.length < LazyBelow && i + 5 <= size) {
                const MatchFinder::Match next = finder.find(i + 1);
                if (next.length > match.length) {
                    literal(i++);
                    match = next;
                    found = true;
                    continue;
                }
            }
            tokens[count++] = MatchFlag | (quint32(match.length - 3) << 15) | quint32(match.distance - 1);
            ++block.litLen[257 + lengthTable[match.length - 3]];
            ++block.distance[distanceCode(static_cast<quint32>(match.distance))];
            finder.taken(i, match);
            i += match.length;
        }
        if (count >= BlockTokens) {
            block.end = i;
            writeBlock(bits, block, tokens.get(), count, data, false);
            count = 0;
            block = Block();
            block.begin = i;
        }
    }
    for (; i < size; ++i)
        literal(i);
    block.end = size;
    writeBlock(bits, block, tokens.get(), count, data, last);
    if (!last) {
        // An empty stored block brings the stream to a byte boundary.
        bits.reserve(16);
        writeStored(bits, data, 0, false);
    } else {
        bits.reserve(16);
        bits.align();
    }
    bits.finish();
}

} // namespace Glintpane
