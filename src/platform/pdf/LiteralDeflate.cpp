#include "platform/pdf/LiteralDeflate_p.h"

#include <QtEndian>

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pdf::detail {

namespace {

constexpr int kLiteralCodes = 257;  // the bytes and the end of the block; no lengths are used
constexpr int kDistanceCodes = 2;   // none is used; two codes of one bit make a complete code
constexpr int kLengthCodes = 19;    // the alphabet the code lengths are written in
constexpr int kMaxLiteralBits = 15;
constexpr int kMaxLengthBits = 7;
constexpr int kEndOfBlock = 256;

// The order the code-length alphabet's own lengths are written in.
constexpr std::array<int, kLengthCodes> kLengthOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Huffman code lengths for `count` symbols of the given frequencies, none longer than `limit`: symbols
// of frequency zero get no code. When the tree grows too deep the frequencies are evened out (halved,
// keeping each above zero) and the tree made again, until it fits. At least two symbols get a code, so
// the code is complete, as every reader accepts.
std::vector<uint8_t> huffmanLengths(std::vector<uint32_t> frequencies, int limit)
{
    const int count = int(frequencies.size());
    int used = int(std::count_if(frequencies.begin(), frequencies.end(), [](uint32_t f) { return f > 0; }));
    for (int s = 0; s < count && used < 2; ++s) {
        if (frequencies[size_t(s)] == 0) {
            frequencies[size_t(s)] = 1;
            ++used;
        }
    }
    std::vector<uint8_t> lengths(size_t(count), 0);
    for (;;) {
        std::vector<int> leaves;
        for (int s = 0; s < count; ++s) {
            if (frequencies[size_t(s)] > 0)
                leaves.push_back(s);
        }
        std::stable_sort(leaves.begin(), leaves.end(),
                         [&](int a, int b) { return frequencies[size_t(a)] < frequencies[size_t(b)]; });
        // Nodes 0..n-1 are the leaves in rising weight; the joined nodes follow in the order made, which
        // is also rising weight: the lightest two are always at the front of one of the two runs.
        const size_t n = leaves.size();
        std::vector<uint64_t> weight(2 * n - 1);
        std::vector<size_t> parent(2 * n - 1, 0);
        for (size_t i = 0; i < n; ++i)
            weight[i] = frequencies[size_t(leaves[i])];
        size_t nextLeaf = 0;
        size_t nextJoined = n;
        const auto lightest = [&](size_t made) {
            if (nextLeaf < n && (nextJoined >= made || weight[nextLeaf] <= weight[nextJoined]))
                return nextLeaf++;
            return nextJoined++;
        };
        for (size_t made = n; made < 2 * n - 1; ++made) {
            const size_t a = lightest(made);
            const size_t b = lightest(made);
            weight[made] = weight[a] + weight[b];
            parent[a] = made;
            parent[b] = made;
        }
        // Depths from the root down: a node's parent was made after it.
        std::vector<int> depth(2 * n - 1, 0);
        int deepest = 0;
        for (size_t i = 2 * n - 1; i-- > 0;) {
            if (i != 2 * n - 2)
                depth[i] = depth[parent[i]] + 1;
            if (i < n)
                deepest = std::max(deepest, depth[i]);
        }
        if (deepest <= limit) {
            for (size_t i = 0; i < n; ++i)
                lengths[size_t(leaves[i])] = uint8_t(depth[i]);
            return lengths;
        }
        for (uint32_t &f : frequencies) {
            if (f > 0)
                f = (f >> 1) | 1;
        }
    }
}

// The canonical codes of the lengths, bit-reversed, since deflate sends a code's first bit first into
// a stream read from each byte's lowest bit.
std::vector<uint16_t> canonicalCodes(const std::vector<uint8_t> &lengths)
{
    std::array<int, kMaxLiteralBits + 1> perLength{};
    for (uint8_t length : lengths)
        ++perLength[length];
    perLength[0] = 0;
    std::array<int, kMaxLiteralBits + 2> next{};
    for (int bits = 1, code = 0; bits <= kMaxLiteralBits; ++bits) {
        code = (code + perLength[size_t(bits - 1)]) << 1;
        next[size_t(bits)] = code;
    }
    std::vector<uint16_t> codes(lengths.size(), 0);
    for (size_t s = 0; s < lengths.size(); ++s) {
        const int bits = lengths[s];
        if (bits == 0)
            continue;
        const int code = next[size_t(bits)]++;
        int reversed = 0;
        for (int i = 0; i < bits; ++i)
            reversed |= ((code >> i) & 1) << (bits - 1 - i);
        codes[s] = uint16_t(reversed);
    }
    return codes;
}

// A code length or a run of them, as the code-length alphabet writes it.
struct LengthSymbol {
    uint8_t symbol;
    uint8_t extra;  // the value of its extra bits
};

constexpr int extraBits(int symbol)
{
    return symbol == 16 ? 2 : symbol == 17 ? 3 : symbol == 18 ? 7 : 0;
}

// Appends the lengths, with runs of zeros and of repeats shortened.
void appendRuns(std::vector<LengthSymbol> &out, const uint8_t *lengths, int count)
{
    for (int i = 0; i < count;) {
        const uint8_t length = lengths[i];
        int run = 1;
        while (i + run < count && lengths[i + run] == length)
            ++run;
        i += run;
        if (length == 0) {
            while (run >= 11) {
                const int taken = std::min(run, 138);
                out.push_back({18, uint8_t(taken - 11)});
                run -= taken;
            }
            if (run >= 3) {
                out.push_back({17, uint8_t(run - 3)});
                run = 0;
            }
        } else {
            out.push_back({length, 0});
            --run;
            while (run >= 3) {
                const int taken = std::min(run, 6);
                out.push_back({16, uint8_t(taken - 3)});
                run -= taken;
            }
        }
        for (; run > 0; --run)
            out.push_back({length, 0});
    }
}

// Writes bits from each byte's lowest bit up, as deflate reads them, into room made beforehand.
class BitWriter {
public:
    explicit BitWriter(char *out) : m_out(reinterpret_cast<unsigned char *>(out)) {}

    void put(uint32_t bits, int count)
    {
        m_buffer |= uint64_t(bits) << m_count;
        m_count += count;
        if (m_count >= 32)
            flushWord();
    }
    // Two codes of at most 15 bits, each given as its bits with its length in the upper half: fewer
    // than 32 bits wait before, so both fit the buffer before it is emptied.
    void putPair(uint32_t first, uint32_t second)
    {
        m_buffer |= uint64_t(first & 0xffff) << m_count;
        m_count += int(first >> 16);
        m_buffer |= uint64_t(second & 0xffff) << m_count;
        m_count += int(second >> 16);
        if (m_count >= 32)
            flushWord();
    }
    // Four codes of at most 14 bits, given as putPair takes them, and the whole bytes then written out
    // (flushBytes). Fewer than 8 bits may wait before (as flushBytes leaves them), so that all four fit
    // the buffer: at most 7 + 4 * 14 bits.
    void putFour(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    {
        Q_ASSERT(m_count < 8);
        m_buffer |= uint64_t(a & 0xffff) << m_count;
        m_count += int(a >> 16);
        m_buffer |= uint64_t(b & 0xffff) << m_count;
        m_count += int(b >> 16);
        m_buffer |= uint64_t(c & 0xffff) << m_count;
        m_count += int(c >> 16);
        m_buffer |= uint64_t(d & 0xffff) << m_count;
        m_count += int(d >> 16);
        flushBytes();
    }
    // Writes out the whole bytes held, leaving fewer than 8 bits. Bytes are written eight at once and
    // the output moved on by those complete: room for seven more must follow the output's end.
    void flushBytes()
    {
        qToUnaligned(qToLittleEndian(m_buffer), m_out);
        const int whole = m_count & ~7;
        m_out += whole / 8;
        // Fewer than 64 bits are held, so `whole` is below 64.
        m_buffer >>= whole;
        m_count -= whole;
    }
    // The bits put, up to the end of their last byte; returns the end.
    char *finish()
    {
        for (; m_count > 0; m_count -= 8) {
            *m_out++ = static_cast<unsigned char>(m_buffer);
            m_buffer >>= 8;
        }
        m_count = 0;
        return reinterpret_cast<char *>(m_out);
    }

private:
    void flushWord()
    {
        qToUnaligned(qToLittleEndian(quint32(m_buffer)), m_out);
        m_out += 4;
        m_buffer >>= 32;
        m_count -= 32;
    }

    unsigned char *m_out;
    uint64_t m_buffer = 0;
    int m_count = 0;
};

}  // namespace

QByteArray literalDeflated(const char *data, qsizetype size)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    const size_t length = size_t(std::max<qsizetype>(0, size));

    // Four counts read in turn, so that runs of one byte do not wait on one counter.
    std::array<std::array<uint32_t, 256>, 4> counted{};
    size_t i = 0;
    for (; i + 4 <= length; i += 4) {
        ++counted[0][bytes[i]];
        ++counted[1][bytes[i + 1]];
        ++counted[2][bytes[i + 2]];
        ++counted[3][bytes[i + 3]];
    }
    for (; i < length; ++i)
        ++counted[0][bytes[i]];
    std::vector<uint32_t> frequencies(kLiteralCodes, 0);
    for (int b = 0; b < 256; ++b) {
        // Capped, so the counts of data of any length fit.
        const uint64_t total = uint64_t(counted[0][size_t(b)]) + counted[1][size_t(b)] + counted[2][size_t(b)] +
                               counted[3][size_t(b)];
        frequencies[size_t(b)] = uint32_t(std::min<uint64_t>(total, UINT32_MAX / 2));
    }
    frequencies[kEndOfBlock] = 1;
    const std::vector<uint8_t> literalLengths = huffmanLengths(frequencies, kMaxLiteralBits);
    const std::vector<uint16_t> literalCodes = canonicalCodes(literalLengths);

    std::vector<LengthSymbol> runs;
    appendRuns(runs, literalLengths.data(), kLiteralCodes);
    const std::array<uint8_t, kDistanceCodes> distanceLengths = {1, 1};
    appendRuns(runs, distanceLengths.data(), kDistanceCodes);
    std::vector<uint32_t> runFrequencies(kLengthCodes, 0);
    for (const LengthSymbol &run : runs)
        ++runFrequencies[run.symbol];
    const std::vector<uint8_t> runLengths = huffmanLengths(runFrequencies, kMaxLengthBits);
    const std::vector<uint16_t> runCodes = canonicalCodes(runLengths);
    int lengthsWritten = kLengthCodes;
    while (lengthsWritten > 4 && runLengths[size_t(kLengthOrder[size_t(lengthsWritten - 1)])] == 0)
        --lengthsWritten;

    // Room for the most it can take: every byte's code at its longest, the block's head and the zlib frame.
    QByteArray out(qsizetype(length / 8 * kMaxLiteralBits + 1024), Qt::Uninitialized);
    char *p = out.data();
    // zlib header: deflate with a 32 KB window, the fastest level; the pair is a multiple of 31.
    *p++ = char(0x78);
    *p++ = char(0x01);
    BitWriter bits(p);
    bits.put(1, 1);  // the last block
    bits.put(2, 2);  // with Huffman codes of its own
    bits.put(kLiteralCodes - 257, 5);
    bits.put(kDistanceCodes - 1, 5);
    bits.put(uint32_t(lengthsWritten - 4), 4);
    for (int k = 0; k < lengthsWritten; ++k)
        bits.put(runLengths[size_t(kLengthOrder[size_t(k)])], 3);
    for (const LengthSymbol &run : runs) {
        bits.put(runCodes[run.symbol], runLengths[run.symbol]);
        if (const int extra = extraBits(run.symbol))
            bits.put(run.extra, extra);
    }
    // A byte's code and its length side by side: one lookup a byte.
    std::array<uint32_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[size_t(b)] = uint32_t(literalCodes[size_t(b)]) | (uint32_t(literalLengths[size_t(b)]) << 16);
    size_t k = 0;
    // Four codes a check of the buffer when they fit it together, as they do unless some byte is rare
    // enough to get a code of the longest length.
    const uint8_t longest = *std::max_element(literalLengths.begin(), literalLengths.begin() + 256);
    if (longest <= 14) {
        // The block's head may have left up to 31 bits waiting: down to fewer than 8 first.
        bits.flushBytes();
        for (; k + 4 <= length; k += 4)
            bits.putFour(table[bytes[k]], table[bytes[k + 1]], table[bytes[k + 2]], table[bytes[k + 3]]);
    }
    for (; k + 2 <= length; k += 2)
        bits.putPair(table[bytes[k]], table[bytes[k + 1]]);
    for (; k < length; ++k) {
        const uint32_t entry = table[bytes[k]];
        bits.put(entry & 0xffff, int(entry >> 16));
    }
    bits.put(literalCodes[kEndOfBlock], literalLengths[kEndOfBlock]);
    p = bits.finish();
    const uint32_t adler = libdeflate_adler32(1, data, length);
    for (int shift = 24; shift >= 0; shift -= 8)
        *p++ = char((adler >> shift) & 0xff);
    out.resize(p - out.data());
    out.squeeze();
    return out;
}

}  // namespace pdf::detail
