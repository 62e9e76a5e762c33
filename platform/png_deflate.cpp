/*
 * A deflate encoder for filter-0 image rows, wrapped as a zlib stream. deflate_rows goes row by
 * row: a row equal to the previous one becomes matches at distance line through Encoder::repeat,
 * and any other row goes through Encoder::scan. scan greedily tries the pixel to the left, the
 * pixel above and a one-slot hash of four-byte prefixes. Tokens and symbol counts pile up until
 * about BLOCK_TOKENS. flush then builds length-limited Huffman codes, computes the block's exact
 * size and writes a dynamic block, or stored blocks when those are no larger. The Adler-32 is
 * combined row by row and appended last.
 */
#include "platform/png_deflate.h"

#include <zlib.h>  // adler32, adler32_combine

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int LITERAL_SYMBOLS = 286;  // 0..255 bytes, 256 end of block, 257..285 lengths
constexpr int END_OF_BLOCK = 256;
constexpr int DISTANCE_SYMBOLS = 30;
constexpr int LENGTH_SYMBOLS = 19;  // of the code that codes the code lengths
constexpr int MAX_BITS = 15;
constexpr int MAX_LENGTH_BITS = 7;
constexpr std::size_t WINDOW = 32768;
constexpr std::size_t MIN_MATCH = 3;
constexpr std::size_t MAX_MATCH = 258;
constexpr std::size_t MAX_STORED = 65535;
constexpr int HASH_BITS = 15;
constexpr std::size_t BLOCK_TOKENS = std::size_t{1} << 16;
// How far past BLOCK_TOKENS a block may go before it is checked: the matches
// of a repeated row (at most WINDOW long), or the last bytes of a row.
constexpr std::size_t TOKENS_OVER = WINDOW / MAX_MATCH + 2;

constexpr std::array<std::uint16_t, 29> LENGTH_BASE = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> LENGTH_EXTRA = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> DISTANCE_BASE = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                                         33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                                         1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
// The order in which the lengths of the code-length code are sent.
constexpr std::array<std::uint8_t, LENGTH_SYMBOLS> LENGTH_ORDER = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                   11, 4,  12, 3, 13, 2, 14, 1, 15};

// Length 3..258 -> its symbol less 257.
const std::array<std::uint8_t, MAX_MATCH + 1> LENGTH_SYMBOL = [] {
    std::array<std::uint8_t, MAX_MATCH + 1> t{};
    for (std::size_t s = 0; s < LENGTH_BASE.size(); ++s) {
        // Each symbol covers its base up to the next base less one, and 258 stands alone. Length
        // 11 maps to 8 (symbol 265, one extra bit); 258 maps to 28 (symbol 285).
        const std::size_t last = s + 1 < LENGTH_BASE.size() ? LENGTH_BASE[s + 1] - 1u : MAX_MATCH;
        for (std::size_t len = LENGTH_BASE[s]; len <= last; ++len) t[len] = static_cast<std::uint8_t>(s);
    }
    return t;
}();

// Distance less one (0..32767) -> its symbol; symbol s >= 2 has s / 2 - 1 extra bits.
int distance_symbol(std::uint32_t d) {
    if (d < 4) return static_cast<int>(d);
    const int top = 31 - __builtin_clz(d);
    // There are two symbols per power of two, told apart by the bit below the top one. For d = 6
    // (distance 7), top is 2 and that bit is 1, giving symbol 5, whose base is 7.
    return 2 * top + static_cast<int>((d >> (top - 1)) & 1);
}

int distance_extra(int symbol) { return symbol < 4 ? 0 : symbol / 2 - 1; }

// Extra bits of a symbol of the code-length code: 16, 17 and 18 repeat.
int repeat_bits(int symbol) {
    switch (symbol) {
    case 16: return 2;
    case 17: return 3;
    case 18: return 7;
    default: return 0;
    }
}

std::uint32_t load32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint64_t load64(const std::uint8_t* p) {
    return static_cast<std::uint64_t>(load32(p)) | static_cast<std::uint64_t>(load32(p + 4)) << 32;
}

// How far a[] and b[] agree, knowing the first `have` bytes do, up to `limit`.
inline __attribute__((always_inline)) std::size_t extend(const std::uint8_t* a, const std::uint8_t* b, std::size_t have,
                                                         std::size_t limit) {
    std::size_t n = have;
    // Whole 8-byte steps are taken only while they end within limit, so no byte past limit is
    // read.
    while (n + 8 <= limit) {
        const std::uint64_t x = load64(a + n) ^ load64(b + n);
        // load64 is little-endian, so the lowest set bit of the XOR lies in the first differing
        // byte, and its index divided by 8 is that byte's offset.
        if (x) return n + static_cast<std::size_t>(__builtin_ctzll(x) / 8);
        n += 8;
    }
    while (n < limit && a[n] == b[n]) ++n;
    return n;
}

}  // namespace

void huffman_code_lengths(const std::uint32_t* count, int n, int max_bits, std::uint8_t* lengths) {
    std::array<std::uint64_t, LITERAL_SYMBOLS> weight_of{};
    std::array<int, LITERAL_SYMBOLS> symbols{};
    int used = 0;
    for (int s = 0; s < n; ++s) {
        weight_of[s] = count[s];
        if (count[s]) symbols[used++] = s;
        lengths[s] = 0;
    }
    // With fewer than two used symbols, the lowest-numbered unused ones get weight 1. If only
    // symbol 65 was counted, symbol 0 joins it and both get one-bit codes.
    for (int s = 0; used < 2; ++s)  // a lone symbol still needs a one-bit code
        if (!weight_of[s]) weight_of[s] = 1, symbols[used++] = s;
    std::sort(symbols.begin(), symbols.begin() + used,
              [&](int a, int b) { return weight_of[a] != weight_of[b] ? weight_of[a] < weight_of[b] : a < b; });

    // Leaves 0..used-1 in rising weight, inner nodes after them: the inner
    // nodes come out in rising weight too, so two queues make the tree.
    std::array<std::uint64_t, 2 * LITERAL_SYMBOLS> weight{};
    std::array<int, 2 * LITERAL_SYMBOLS> parent{};
    for (int i = 0; i < used; ++i) weight[i] = weight_of[symbols[i]];
    int leaf = 0, inner = used, next = used;
    const auto lightest = [&] {
        // Ties go to the leaf, and an inner node is taken only once one exists (inner < next).
        if (leaf < used && (inner == next || weight[leaf] <= weight[inner])) return leaf++;
        return inner++;
    };
    for (; next < 2 * used - 1; ++next) {
        const int a = lightest(), b = lightest();
        weight[next] = weight[a] + weight[b];
        parent[a] = parent[b] = next;
    }
    std::array<int, 2 * LITERAL_SYMBOLS> depth{};
    std::array<int, 33> at_length{};
    // A parent always has a higher index than its children, and the root (2 * used - 2) has depth
    // 0. Going downward therefore sets each parent's depth before its children. Depths are capped
    // at 32 for the table.
    for (int i = 2 * used - 3; i >= 0; --i) {
        depth[i] = depth[parent[i]] + 1;
        if (i < used) ++at_length[std::min(depth[i], 32)];
    }

    // Too long codes become max_bits long; then, while the code is
    // over-full, one code of max_bits goes and a shorter one becomes two
    // one bit longer.
    for (int len = max_bits + 1; len <= 32; ++len) at_length[max_bits] += at_length[len], at_length[len] = 0;
    std::uint32_t kraft = 0;
    // Each code weighs 2^(max_bits - len) units. A complete code sums to exactly 2^max_bits; more
    // means codes collide.
    for (int len = 1; len <= max_bits; ++len) kraft += static_cast<std::uint32_t>(at_length[len]) << (max_bits - len);
    while (kraft > (1u << max_bits)) {
        // Each pass removes exactly one unit. One max_bits code is dropped, and one shorter code
        // of length len becomes two of len + 1, which keeps its units and the total number of
        // codes.
        --at_length[max_bits];
        for (int len = max_bits - 1; len > 0; --len)
            if (at_length[len]) {
                --at_length[len];
                at_length[len + 1] += 2;
                break;
            }
        --kraft;
    }
    // The rarest symbols get the longest codes.
    int i = 0;
    for (int len = max_bits; len > 0; --len)
        for (int k = 0; k < at_length[len]; ++k) lengths[symbols[i++]] = static_cast<std::uint8_t>(len);
}

namespace {

// Canonical codes for `lengths`, bit-reversed as deflate sends them.
void huffman_codes(const std::uint8_t* lengths, int n, std::uint16_t* codes) {
    std::array<int, MAX_BITS + 1> at_length{};
    for (int s = 0; s < n; ++s) ++at_length[lengths[s]];
    at_length[0] = 0;
    std::array<std::uint32_t, MAX_BITS + 2> next{};
    // Canonical first code of each length: it follows the codes of the shorter lengths, doubled.
    // Zero-length symbols were removed from the count, so they take no code.
    for (int len = 1; len <= MAX_BITS; ++len) next[len] = (next[len - 1] + at_length[len - 1]) << 1;
    for (int s = 0; s < n; ++s) {
        const int len = lengths[s];
        if (!len) continue;
        const std::uint32_t code = next[len]++;
        std::uint32_t reversed = 0;
        // Deflate sends Huffman codes top bit first while BitWriter sends the lowest bit first,
        // hence the reversal: code 110 of length 3 becomes 011.
        for (int b = 0; b < len; ++b) reversed |= ((code >> b) & 1) << (len - 1 - b);
        codes[s] = static_cast<std::uint16_t>(reversed);
    }
}

// Writes bits, first bit lowest, into a byte vector. It is a small value:
// the hot loops work on a copy in registers and hand it back.
class BitWriter {
  public:
    explicit BitWriter(Bytes& out) : out_(&out), next_(out.data() + out.size()) {}

    // Room for `bits` more bits.
    void reserve(std::uint64_t bits) {
        const std::size_t at = static_cast<std::size_t>(next_ - out_->data());
        // Leaves 16 bytes of slack because put writes whole 4-byte words and align adds partial
        // bytes; put itself never checks bounds.
        out_->resize(std::max(out_->size(), at + static_cast<std::size_t>(bits / 8) + 16));
        next_ = out_->data() + at;
    }
    // Up to 32 bits.
    void put(std::uint32_t value, int bits) {
        // count_ is below 32 on entry and value has at most 32 bits, so the 64-bit buffer cannot
        // overflow. Each full word goes out little-endian.
        buffer_ |= static_cast<std::uint64_t>(value) << count_;
        count_ += bits;
        if (count_ >= 32) {
            const auto word = static_cast<std::uint32_t>(buffer_);
            next_[0] = static_cast<std::uint8_t>(word);
            next_[1] = static_cast<std::uint8_t>(word >> 8);
            next_[2] = static_cast<std::uint8_t>(word >> 16);
            next_[3] = static_cast<std::uint8_t>(word >> 24);
            next_ += 4;
            buffer_ >>= 32;
            count_ -= 32;
        }
    }
    // Pads with zero bits to a whole byte and writes out what is buffered.
    void align() {
        for (; count_ > 0; count_ -= 8) *next_++ = static_cast<std::uint8_t>(buffer_), buffer_ >>= 8;
        count_ = 0;
        buffer_ = 0;
    }
    void bytes(const std::uint8_t* p, std::size_t n) {
        if (n == 0) return;  // an empty stored block: `p` may be null
        // Correct only when the bit buffer is empty, as it is after align and the 32-bit put in
        // write_stored.
        std::memcpy(next_, p, n);
        next_ += n;
    }
    void finish() {
        align();
        out_->resize(static_cast<std::size_t>(next_ - out_->data()));
    }

  private:
    Bytes* out_;
    std::uint8_t* next_;
    std::uint64_t buffer_ = 0;
    int count_ = 0;
};

class Encoder {
  public:
    Encoder(const std::uint8_t* data, std::size_t size, Bytes& out)
        : data_(data),
          size_(size),
          bits_(out),
          head_(std::size_t{1} << HASH_BITS, 0),
          tokens_(new std::uint32_t[BLOCK_TOKENS + TOKENS_OVER]) {}

    void literal(std::uint8_t byte) {
        tokens_[ntokens_++] = byte;
        ++literals_[byte];
    }
    void match(std::size_t length, std::size_t distance) {
        // The length sits in the high half and distance - 1 in the low 16 bits. Since the length
        // is at least 3, every match token is above 255 and never looks like a literal.
        tokens_[ntokens_++] = static_cast<std::uint32_t>(length << 16 | (distance - 1));
        ++literals_[257 + LENGTH_SYMBOL[length]];
        ++distances_[distance_symbol(static_cast<std::uint32_t>(distance - 1))];
    }
    // The `line` bytes at `row`, a copy of the `line` bytes before them
    // (3 <= line <= WINDOW).
    void repeat(std::size_t row, std::size_t line) {
        for (std::size_t left = line; left > 0;) {
            std::size_t n = std::min(left, MAX_MATCH);
            // Keeps the tail from being 1 or 2 bytes, which no match can code: a remainder of 260
            // becomes 257, then 3.
            if (left - n > 0 && left - n < MIN_MATCH) n = left - MIN_MATCH;
            match(n, line);
            left -= n;
        }
        // The check runs only after the whole row, hence the TOKENS_OVER spare slots: a row of
        // WINDOW bytes adds 128 matches.
        if (ntokens_ >= BLOCK_TOKENS) flush(row + line, false);
    }

    // Greedy matching of the bytes [from, to).
    void scan(std::size_t from, std::size_t to, std::size_t line, std::size_t pixel) {
        // head_ holds 32-bit positions, so the hash is used only while every position fits.
        const bool hashing = size_ < 0xFFFFFFFFu;
        const bool left = pixel >= 1 && pixel <= WINDOW;
        const bool above = line <= WINDOW && line != pixel;
        std::size_t p = from;
        while (p + 4 <= to) {
            const std::uint32_t here = load32(data_ + p);
            // Matches stop at `to`, so none runs past the row's end, though they may reach back
            // into earlier rows.
            const std::size_t limit = std::min(to - p, MAX_MATCH);
            std::size_t best = 0, distance = 0;
            // The left candidate needs only 3 equal bytes, since a pixel may be 3 bytes; the row
            // above and the hash need 4.
            if (left && p >= pixel && ((load32(data_ + p - pixel) ^ here) & 0xFFFFFF) == 0) {
                best = extend(data_ + p, data_ + p - pixel, 3, limit);
                distance = pixel;
            }
            if (above && p >= line && load32(data_ + p - line) == here) {
                const std::size_t len = extend(data_ + p, data_ + p - line, 4, limit);
                if (len > best) best = len, distance = line;
            }
            if (hashing) {
                // Multiplicative hash of the four bytes, keeping its top HASH_BITS bits. Each slot
                // holds only the latest position.
                std::uint32_t& slot = head_[(here * 0x9E3779B1u) >> (32 - HASH_BITS)];
                const std::size_t c = slot;
                slot = static_cast<std::uint32_t>(p);
                // Unwritten slots hold 0 and hashes collide, so the bytes are compared before use.
                // c < p and the WINDOW bound keep the distance within 1..32768.
                if (c < p && p - c <= WINDOW && load32(data_ + c) == here) {
                    const std::size_t len = extend(data_ + p, data_ + c, 4, limit);
                    if (len > best) best = len, distance = p - c;
                }
            }
            if (best >= MIN_MATCH) {
                match(best, distance);
                p += best;
            } else {
                literal(data_[p]);
                ++p;
            }
            if (ntokens_ >= BLOCK_TOKENS) flush(p, false);
        }
        // The last 1..3 bytes cannot be loaded as four and go out as literals.
        for (; p < to; ++p) literal(data_[p]);
        if (ntokens_ >= BLOCK_TOKENS) flush(to, false);
    }

    // Writes the tokens of the bytes up to `end` as a block.
    void flush(std::size_t end, bool last);

  private:
    std::uint64_t stored_bits(std::size_t bytes) const {
        // Each stored block costs 3 header bits, up to 7 padding bits and 32 bits of LEN and NLEN,
        // and an empty range still takes one block. For 70000 bytes that is 2 blocks: 84 + 560000
        // bits.
        const std::uint64_t blocks = bytes == 0 ? 1 : (bytes + MAX_STORED - 1) / MAX_STORED;
        return blocks * (3 + 7 + 32) + 8 * static_cast<std::uint64_t>(bytes);
    }
    void write_stored(std::size_t end, bool last);

    const std::uint8_t* data_;
    std::size_t size_;
    BitWriter bits_;
    std::vector<std::uint32_t> head_;          // four bytes' hash -> where they last began
    std::unique_ptr<std::uint32_t[]> tokens_;  // the first ntokens_ are this block's
    std::size_t ntokens_ = 0;
    std::array<std::uint32_t, LITERAL_SYMBOLS> literals_{};
    std::array<std::uint32_t, DISTANCE_SYMBOLS> distances_{};
    std::size_t done_ = 0;  // bytes already written as blocks
};

void Encoder::write_stored(std::size_t end, bool last) {
    // Stored blocks copy the raw bytes [done_, end) in pieces of at most 65535; the tokens are not
    // used.
    std::size_t p = done_;
    // The do-while writes one block even for an empty range, so a final flush of nothing still
    // carries the last-block bit.
    do {
        const std::size_t n = std::min(end - p, MAX_STORED);
        bits_.reserve(64 + 8 * n);
        bits_.put(last && p + n == end ? 1 : 0, 1);
        bits_.put(0, 2);
        bits_.align();
        // LEN and its complement NLEN, both little-endian, go out in one 32-bit put. After align,
        // this put leaves the bit buffer empty, so bytes() can follow directly.
        bits_.put(static_cast<std::uint32_t>(n | (~n & 0xFFFF) << 16), 32);
        bits_.bytes(data_ + p, n);
        p += n;
    } while (p < end);
}

void Encoder::flush(std::size_t end, bool last) {
    // End of block occurs once per block and needs a code.
    literals_[END_OF_BLOCK] = 1;
    std::array<std::uint8_t, LITERAL_SYMBOLS> literal_length{};
    std::array<std::uint8_t, DISTANCE_SYMBOLS> distance_length{};
    huffman_code_lengths(literals_.data(), LITERAL_SYMBOLS, MAX_BITS, literal_length.data());
    huffman_code_lengths(distances_.data(), DISTANCE_SYMBOLS, MAX_BITS, distance_length.data());

    // Trailing unused lengths are not sent, but at least 257 literal/length and 1 distance lengths
    // remain, matching the hlit - 257 and hdist - 1 header fields.
    int hlit = LITERAL_SYMBOLS, hdist = DISTANCE_SYMBOLS;
    while (hlit > 257 && !literal_length[hlit - 1]) --hlit;
    while (hdist > 1 && !distance_length[hdist - 1]) --hdist;

    // The code lengths, run-length coded: 16 repeats the last 3..6 times,
    // 17 and 18 give 3..10 and 11..138 zeros.
    std::array<std::uint8_t, LITERAL_SYMBOLS + DISTANCE_SYMBOLS> all{};
    std::copy_n(literal_length.begin(), hlit, all.begin());
    std::copy_n(distance_length.begin(), hdist, all.begin() + hlit);
    const int total = hlit + hdist;
    std::array<std::uint8_t, LITERAL_SYMBOLS + DISTANCE_SYMBOLS> rle{}, rle_extra{};
    std::array<std::uint32_t, LENGTH_SYMBOLS> rle_count{};
    int runs = 0;
    for (int i = 0; i < total;) {
        const std::uint8_t len = all[i];
        int same = 1;
        while (i + same < total && all[i + same] == len) ++same;
        i += same;
        if (len == 0) {
            // Zero runs use 18 for 11..138 and then 17 for a remaining 3..10, so 150 zeros become
            // 18 (138) and 18 (12).
            for (; same >= 11; same -= std::min(same, 138))
                rle[runs] = 18, rle_extra[runs++] = static_cast<std::uint8_t>(std::min(same, 138) - 11);
            if (same >= 3) rle[runs] = 17, rle_extra[runs++] = static_cast<std::uint8_t>(same - 3), same = 0;
        } else {
            rle[runs++] = len, --same;
            // A nonzero length is sent once, then repeated by 16 in steps of up to 6. Twenty 8s
            // become 8, three 16s of 6 each, and one more 8.
            for (; same >= 3; same -= std::min(same, 6))
                rle[runs] = 16, rle_extra[runs++] = static_cast<std::uint8_t>(std::min(same, 6) - 3);
        }
        for (; same > 0; --same) rle[runs++] = len;
    }
    for (int r = 0; r < runs; ++r) ++rle_count[rle[r]];
    std::array<std::uint8_t, LENGTH_SYMBOLS> rle_length{};
    // The code-length code is limited to 7 bits because its lengths are sent in 3-bit fields.
    huffman_code_lengths(rle_count.data(), LENGTH_SYMBOLS, MAX_LENGTH_BITS, rle_length.data());
    int hclen = LENGTH_SYMBOLS;
    while (hclen > 4 && !rle_length[LENGTH_ORDER[hclen - 1]]) --hclen;

    // Exact size of the dynamic block: the header, the code-length lengths, the coded lengths with
    // their repeat bits, and every token with its extra bits.
    std::uint64_t bits = 3 + 5 + 5 + 4 + 3 * static_cast<std::uint64_t>(hclen);
    for (int s = 0; s < LENGTH_SYMBOLS; ++s)
        bits += static_cast<std::uint64_t>(rle_count[s]) * (rle_length[s] + repeat_bits(s));
    for (int s = 0; s < LITERAL_SYMBOLS; ++s)
        bits += static_cast<std::uint64_t>(literals_[s]) *
                (literal_length[s] + (s > END_OF_BLOCK ? LENGTH_EXTRA[s - 257] : 0));
    for (int s = 0; s < DISTANCE_SYMBOLS; ++s)
        bits += static_cast<std::uint64_t>(distances_[s]) * (distance_length[s] + distance_extra(s));

    // On a tie the stored form is chosen.
    if (stored_bits(end - done_) <= bits) {
        write_stored(end, last);
    } else {
        std::array<std::uint16_t, LITERAL_SYMBOLS> literal_code{};
        std::array<std::uint16_t, DISTANCE_SYMBOLS> distance_code{};
        std::array<std::uint16_t, LENGTH_SYMBOLS> rle_code{};
        huffman_codes(literal_length.data(), LITERAL_SYMBOLS, literal_code.data());
        huffman_codes(distance_length.data(), DISTANCE_SYMBOLS, distance_code.data());
        huffman_codes(rle_length.data(), LENGTH_SYMBOLS, rle_code.data());

        bits_.reserve(bits);
        // The block is written through a copy of the writer that is put back afterwards. bits_ was
        // first reserved for the whole size, since put does not check room.
        BitWriter w = bits_;
        w.put(last ? 1 : 0, 1);
        w.put(2, 2);  // dynamic Huffman codes
        w.put(static_cast<std::uint32_t>(hlit - 257), 5);
        w.put(static_cast<std::uint32_t>(hdist - 1), 5);
        w.put(static_cast<std::uint32_t>(hclen - 4), 4);
        for (int i = 0; i < hclen; ++i) w.put(rle_length[LENGTH_ORDER[i]], 3);
        for (int r = 0; r < runs; ++r) {
            const int s = rle[r];
            w.put(rle_code[s], rle_length[s]);
            if (s >= 16) w.put(rle_extra[r], repeat_bits(s));
        }
        for (std::size_t i = 0; i < ntokens_; ++i) {
            const std::uint32_t token = tokens_[i];
            if (token < 256) {
                w.put(literal_code[token], literal_length[token]);
                continue;
            }
            const std::uint32_t length = token >> 16, d = token & 0xFFFF;
            const int ls = LENGTH_SYMBOL[length], ds = distance_symbol(d);
            const int lbits = literal_length[257 + ls], dbits = distance_length[ds];
            // Code and extra bits go in one put: at most 15 + 5 bits for a length and 15 + 13 for
            // a distance, within put's 32.
            w.put(literal_code[257 + ls] | (length - LENGTH_BASE[ls]) << lbits, lbits + LENGTH_EXTRA[ls]);
            // d is distance - 1, so d + 1 - base is the distance's extra value.
            w.put(distance_code[ds] | (d + 1 - DISTANCE_BASE[ds]) << dbits, dbits + distance_extra(ds));
        }
        w.put(literal_code[END_OF_BLOCK], literal_length[END_OF_BLOCK]);
        bits_ = w;
    }
    ntokens_ = 0;
    literals_.fill(0);
    distances_.fill(0);
    done_ = end;
    if (last) bits_.finish();
}

// zlib's Adler-32 of any number of bytes.
std::uint32_t adler_of(const std::uint8_t* p, std::size_t n) {
    uLong adler = adler32(0, nullptr, 0);
    for (std::size_t done = 0; done < n;) {
        // adler32 takes a uInt length, so large inputs go in parts of 1 GiB.
        const std::size_t part = std::min<std::size_t>(n - done, std::size_t{1} << 30);
        adler = adler32(adler, p + done, static_cast<uInt>(part));
        done += part;
    }
    return static_cast<std::uint32_t>(adler);
}

}  // namespace

void deflate_rows(const std::uint8_t* data, std::size_t size, std::size_t line, std::size_t pixel, Bytes& out) {
    out.push_back(0x78);  // deflate, 32 KiB window
    // 0x7801 is a multiple of 31, as the zlib header check requires.
    out.push_back(0x01);  // fastest; the header's check bits
    line = std::max<std::size_t>(line, 1);
    std::uint32_t adler = 1, row_adler = 1;
    {
        Encoder encoder(data, size, out);
        for (std::size_t row = 0; row < size; row += line) {
            const std::size_t n = std::min(size - row, line);
            // A row equal to the one before becomes matches at distance line without scanning.
            // row_adler still holds the Adler-32 of that identical earlier row.
            if (row >= line && n == line && line >= MIN_MATCH && line <= WINDOW &&
                std::memcmp(data + row, data + row - line, line) == 0) {
                encoder.repeat(row, line);
            } else {
                row_adler = adler_of(data + row, n);
                encoder.scan(row, row + n, line, pixel);
            }
            // The running checksum is extended by each row's Adler-32 over its n bytes.
            adler = static_cast<std::uint32_t>(adler32_combine(adler, row_adler, static_cast<z_off_t>(n)));
        }
        // Writes the last-block bit and trims out. The Encoder holds a pointer into out's storage,
        // so its scope closes before the checksum is pushed.
        encoder.flush(size, true);
    }
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(adler >> s));
}
