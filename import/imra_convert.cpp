// The extra ship's files made from the PlayStation donors: the pixel cells
// and colours, the weapon data, and the select screen's pictures decoded from
// the disc's compressed blocks.
#include <optional>
#include <stdexcept>
#include <utility>

#include "import/imra_ship.h"
#include "import/ps_disc_reader.h"

namespace ps_disc::detail {
namespace {

constexpr std::size_t block_limit = 8192;
const char* const bad_block = "Invalid PS1 texture block.";

std::uint16_t le16(std::span<const unsigned char> data, std::size_t at) {
    if (at + 2 > data.size()) throw std::runtime_error(wrong_disc);
    return static_cast<std::uint16_t>(data[at] | data[at + 1] << 8);
}

std::uint32_t le32(std::span<const unsigned char> data, std::size_t at) {
    return le16(data, at) | static_cast<std::uint32_t>(le16(data, at + 2)) << 16;
}

// The bytes of one block's code stream, each looked up in the block's
// expansion table: a key gives its pair's first byte now and the second as
// the very next symbol.
class Symbols {
public:
    Symbols(std::span<const unsigned char> data, std::size_t at) : bytes(data), next(at) {}

    void expand(unsigned char key, unsigned char first, unsigned char second) { table[key] = std::pair{first, second}; }
    unsigned char symbol() {
        if (waiting) return *std::exchange(waiting, std::nullopt);
        const unsigned char byte = raw();
        if (!table[byte]) return byte;
        waiting = table[byte]->second;
        return table[byte]->first;
    }
    // Where the next block begins: after the last byte read; a second
    // symbol still waiting is dropped with its block.
    std::size_t position() const { return next; }

private:
    unsigned char raw() {
        if (next >= bytes.size()) throw std::runtime_error(bad_block);
        return bytes[next++];
    }

    std::span<const unsigned char> bytes;
    std::size_t next;
    std::array<std::optional<std::pair<unsigned char, unsigned char>>, 256> table{};
    std::optional<unsigned char> waiting;
};

}  // namespace

bool filled(const FileData& row) {
    if (row.size == 0 || row.sha1.size() != 40) return false;
    for (const char c : row.sha1) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

bool digest_matches(std::string_view actual, std::string_view expected) {
    return filled(FileData{1, expected}) && actual == expected;
}

Bytes texture(std::span<const unsigned char> data, std::size_t position, std::size_t wanted) {
    Bytes out;
    for (;;) {
        if (position >= data.size()) throw std::runtime_error(bad_block);
        const unsigned char kind = data[position];
        if (kind != 's' && kind != 't') throw std::runtime_error("Unexpected PS1 texture encoding.");
        // A 't' block opens with its expansion table: a count, the keys, then
        // one pair per key; a repeated key takes its last pair.
        std::size_t code_stream = position + 1;
        const std::size_t count = kind == 't' && position + 1 < data.size() ? data[position + 1] : 0;
        if (kind == 't') {
            code_stream = position + 2 + 3 * count;
            if (code_stream > data.size()) throw std::runtime_error(bad_block);
        }
        Symbols in(data, code_stream);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t pair = position + 2 + count + 2 * i;
            in.expand(data[position + 2 + i], data[pair], data[pair + 1]);
        }
        const std::size_t block_start = out.size();
        for (;;) {
            const unsigned char code = in.symbol();
            if (code == 0) break;
            if (code <= 0x7D) {
                for (int i = 0; i < code; ++i) out.push_back(in.symbol());
            } else if (code == 0x7E) {
                const std::size_t run = std::size_t{in.symbol()} + 4;
                out.insert(out.end(), run, in.symbol());
            } else if (code == 0x7F) {
                std::size_t run = in.symbol();
                run += 256 * std::size_t{in.symbol()};
                out.insert(out.end(), run, in.symbol());
            } else {
                const std::size_t length = ((code >> 3) & 15) + 3;
                const std::size_t distance = std::size_t{code & 7u} * 256 + in.symbol() + 1;
                for (std::size_t i = 0; i < length; ++i) {
                    const std::size_t end = out.size();
                    // Before this block's own output there is nothing to repeat.
                    out.push_back(end - block_start >= distance ? out[end - distance] : 0);
                }
            }
            if (out.size() - block_start > block_limit) throw std::runtime_error(bad_block);
        }
        if (out.size() == block_start) throw std::runtime_error("Empty PS1 texture block.");
        if (out.size() >= wanted) return out;
        position = in.position();
    }
}

void append_colour(Bytes& out, std::span<const unsigned char> data, std::size_t offset) {
    const std::uint16_t c = le16(data, offset);
    out.push_back(static_cast<unsigned char>((c >> 8) | 0x80));
    out.push_back(static_cast<unsigned char>(c & 0xFF));
}

Bytes build_imra(std::span<const unsigned char> d1) {
    Bytes out(pixel_bytes, 0);
    for (std::size_t i = 0; i < cell_count; ++i) {
        const std::size_t record = 44 + 16 * i;
        const std::uint32_t source = le32(d1, record);
        const std::int32_t w = le16(d1, record + 8);
        const std::int32_t h = le16(d1, record + 10);
        const std::int32_t x = static_cast<std::int16_t>(le16(d1, record + 12));
        const std::int32_t y = static_cast<std::int16_t>(le16(d1, record + 14));
        if (h == 0) continue;
        // An odd spare row goes above the drawing, an odd spare column to its right.
        const std::int64_t j = 1600 * static_cast<std::int64_t>(i) + x + (40 - w) / 2 + 40 * (y + (41 - h) / 2);
        for (std::int64_t r = 0; r < h; ++r) {
            for (std::int64_t k = 0; k < w; ++k) {
                const std::uint64_t at = source + (static_cast<std::uint64_t>(r * w + k) >> 1);
                const std::int64_t to = j + 40 * r + k;
                if (at >= d1.size() || to < 0 || to >= static_cast<std::int64_t>(pixel_bytes)) {
                    throw std::runtime_error(wrong_disc);
                }
                // The pixel's own column picks the half, even where a row
                // begins in the middle of a byte.
                const unsigned char byte = d1[at];
                out[static_cast<std::size_t>(to)] = static_cast<unsigned char>(k % 2 == 0 ? byte & 0x0F : byte >> 4);
            }
        }
    }
    for (std::size_t offset = 14; offset <= 42; offset += 2) append_colour(out, d1, offset);
    return out;
}

Bytes build_web(std::span<const unsigned char> d2) {
    if (d2.size() < 3816) throw std::runtime_error(wrong_disc);
    Bytes out;
    for (std::size_t at = 0xA90; at <= 0xAF8; at += 4)
        out.insert(out.end(), {d2[at + 3], d2[at + 2], d2[at + 1], d2[at]});
    for (std::size_t at = 0xEC4; at <= 0xEE6; at += 2) out.insert(out.end(), {d2[at + 1], d2[at]});
    for (std::size_t at = 0xCA8; at <= 0xCB6; at += 2) append_colour(out, d2, at);
    return out;
}

Bytes build_select(std::span<const unsigned char> d3, std::span<const unsigned char> select_block) {
    const Bytes t1 = texture(d3, 35940, 16000);
    const Bytes t2 = texture(d3, 101108, 28384);
    const Bytes t3 = texture(d3, 112556, 30816);
    Bytes out;
    for (const Bytes* t : {&t1, &t2}) {
        out.insert(out.end(), t->begin() + 20, t->begin() + 532);
        out.insert(out.end(), t->begin() + 544, t->end());
    }
    out.insert(out.end(), 320, 0);
    for (std::size_t row = 0; row < 32; ++row) {
        for (std::size_t i = 0; i < 72; ++i) {
            const unsigned char b = t3[26722 + 128 * row + i];
            out.push_back(b & 0x0F);
            out.push_back(b >> 4);
        }
    }
    out.insert(out.end(), select_block.begin(), select_block.end());
    out.insert(out.end(), t3.begin() + 20, t3.begin() + 52);
    return out;
}

}  // namespace ps_disc::detail
