/*
 * Checks a TrueType font's tables, following the offsets, counts and glyph numbers in them to see
 * that they stay in range. CheckFontFile limits the size, loads the bytes and passes them to
 * CheckFontData, which runs one FontCheck over them. The checks go in a fixed order because later
 * ones use what earlier ones stored: table positions first, then the glyph count and formats, then
 * the character map, outlines and kerning. The first failure leaves its reason and stops the rest.
 */
#include "host/platform/FontFile.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "host/platform/Storage.h"

namespace host {
namespace {

// A file of exactly 67108864 bytes still passes, as the test is for larger ones.
constexpr std::size_t kMaxFontBytes = 64u << 20;

// Big-endian reads that say whether they lie inside the font.
class FontBytes {
public:
    explicit FontBytes(std::string_view bytes)
        : bytes_(bytes) {}
    std::size_t size() const { return bytes_.size(); }
    bool Has(std::size_t at, std::size_t count) const {
        // Compares by subtraction because at + count could wrap round for a huge count. With 100
        // bytes, 8 bytes at 96 fail since 4 remain.
        return at <= bytes_.size() && count <= bytes_.size() - at;
    }
    // The reads do no range check, so Has must have covered the bytes first. The cast keeps a byte
    // such as 0xFF from being sign-extended.
    std::uint32_t U8(std::size_t at) const { return static_cast<unsigned char>(bytes_[at]); }
    std::uint32_t U16(std::size_t at) const { return U8(at) << 8 | U8(at + 1); }
    std::int32_t S16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
    std::uint32_t U32(std::size_t at) const { return U16(at) << 16 | U16(at + 2); }
    std::string_view Tag(std::size_t at) const { return bytes_.substr(at, 4); }

private:
    std::string_view bytes_;
};

// An offset of 0 means the table is absent; Directory refuses a known table that claims offset 0,
// so the two cannot be confused.
struct Tables {
    std::size_t cmap = 0, loca = 0, head = 0, glyf = 0, hhea = 0, hmtx = 0, kern = 0, gpos = 0, maxp = 0;
    std::size_t glyfLength = 0, hmtxLength = 0, kernLength = 0, gposLength = 0;
};

class FontCheck {
public:
    explicit FontCheck(std::string_view bytes)
        : f_(bytes) {}

    bool Run(std::string& error) {
        // Order matters: Head reads through the offsets Directory found, and the later checks need
        // the glyph count and location format from Head.
        if (!Directory() || !Head() || !CharacterMap() || !Glyphs() || !Kerning()) {
            error = why_;
            return false;
        }
        return true;
    }

private:
    // Returns false in every case, so a check can be written as condition || Fail(reason).
    bool Fail(std::string why) {
        why_ = std::move(why);
        return false;
    }

    // The table directory: the rasteriser takes the first table of each name.
    bool Directory() {
        if (!f_.Has(0, 12)) return Fail("not a font: too short");
        const std::uint32_t version = f_.U32(0);
        if (version != 0x00010000 && f_.Tag(0) != "true")
            return Fail(f_.Tag(0) == "OTTO" ? "not a TrueType font: its outlines are CFF"
                                            : "not a TrueType font");
        const std::uint32_t count = f_.U16(4);
        // A 12-byte header is followed by 16-byte records, with the tag at 0, the offset at 8 and
        // the length at 12.
        if (!f_.Has(12, 16 * std::size_t{count})) return Fail("cut short in its table directory");
        // The test comes before the decrement, so the unsigned index ends after record 0 without
        // wrapping.
        for (std::uint32_t i = count; i-- > 0;) {
            const std::size_t record = 12 + 16 * std::size_t{i};
            const std::size_t offset = f_.U32(record + 8), length = f_.U32(record + 12);
            const std::string_view tag = f_.Tag(record);
            auto take = [&](std::size_t& at, std::size_t* tableLength = nullptr) {
                at = offset;
                if (tableLength) *tableLength = length;
            };
            if (tag == "cmap" || tag == "loca" || tag == "head" || tag == "glyf" || tag == "hhea" ||
                tag == "hmtx" || tag == "kern" || tag == "GPOS" || tag == "maxp") {
                // Applies to repeated records too, even one whose place an earlier record of the
                // same name then takes.
                if (offset == 0 || !f_.Has(offset, length))
                    return Fail("table " + std::string(tag) + " lies outside the file");
            }
            // Taken from the last record to the first, so the first of a name wins.
            if (tag == "cmap") take(t_.cmap);
            if (tag == "loca") take(t_.loca);
            if (tag == "head") take(t_.head);
            if (tag == "glyf") take(t_.glyf, &t_.glyfLength);
            if (tag == "hhea") take(t_.hhea);
            if (tag == "hmtx") take(t_.hmtx, &t_.hmtxLength);
            if (tag == "kern") take(t_.kern, &t_.kernLength);
            if (tag == "GPOS") take(t_.gpos, &t_.gposLength);
            if (tag == "maxp") take(t_.maxp);
        }
        // kern and GPOS are not listed, as a font may do without kerning.
        for (auto [at, name] : {std::pair{t_.cmap, "cmap"},
                                {t_.loca, "loca"},
                                {t_.head, "head"},
                                {t_.glyf, "glyf"},
                                {t_.hhea, "hhea"},
                                {t_.hmtx, "hmtx"},
                                {t_.maxp, "maxp"}})
            if (at == 0) return Fail(std::string("no ") + name + " table");
        return true;
    }

    // Sizes the other tables are read with.
    bool Head() {
        // These lengths cover the fields read below, such as the two bytes at head + 50 and at
        // hhea + 34.
        if (!f_.Has(t_.head, 54) || !f_.Has(t_.hhea, 36) || !f_.Has(t_.maxp, 6))
            return Fail("its head, hhea or maxp table is cut short");
        locaFormat_ = f_.U16(t_.head + 50);
        if (locaFormat_ > 1) return Fail("unknown glyph location format");
        glyphs_ = f_.U16(t_.maxp + 4);
        if (glyphs_ == 0) return Fail("no glyphs");
        longMetrics_ = f_.U16(t_.hhea + 34);
        if (longMetrics_ == 0 || longMetrics_ > glyphs_) return Fail("bad count of horizontal metrics");
        // The first glyphs have four bytes of metrics and the rest two: 100 glyphs with 40 long
        // metrics need 160 + 120 = 280 bytes. The test above keeps the subtraction from going
        // below zero.
        if (std::size_t{4} * longMetrics_ + std::size_t{2} * (glyphs_ - longMetrics_) > t_.hmtxLength)
            return Fail("its hmtx table is cut short");
        return true;
    }

    bool Glyph(std::uint32_t glyph) {
        return glyph < glyphs_ || Fail("its character map names a missing glyph");
    }

    // The subtable the rasteriser picks (the last Unicode one) and every glyph it can give.
    bool CharacterMap() {
        const std::size_t cmap = t_.cmap;
        if (!f_.Has(cmap, 4)) return Fail("its cmap table is cut short");
        const std::uint32_t count = f_.U16(cmap + 2);
        if (!f_.Has(cmap + 4, 8 * std::size_t{count})) return Fail("its cmap table is cut short");
        std::size_t map = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t record = cmap + 4 + 8 * std::size_t{i};
            const std::uint32_t platform = f_.U16(record), encoding = f_.U16(record + 2);
            // A later match overwrites an earlier one. The offset in the record counts from the
            // start of cmap, not of the file.
            if ((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0)
                map = cmap + f_.U32(record + 4);
        }
        if (map == 0) return Fail("no Unicode character map");
        if (!f_.Has(map, 4)) return Fail("its character map lies outside the file");
        switch (f_.U16(map)) {
        case 0: {
            const std::size_t bytes = f_.U16(map + 2);
            // The stated length includes the six header bytes, so a smaller one is refused; what
            // follows is one glyph number per byte.
            if (bytes < 6 || !f_.Has(map, bytes)) return Fail("its character map is cut short");
            for (std::size_t at = map + 6; at < map + bytes; ++at)
                if (!Glyph(f_.U8(at))) return false;
            return true;
        }
        case 4:
            return Format4(map);
        case 6: {
            if (!f_.Has(map, 10)) return Fail("its character map is cut short");
            const std::size_t entries = f_.U16(map + 8);
            if (!f_.Has(map + 10, 2 * entries)) return Fail("its character map is cut short");
            for (std::size_t i = 0; i < entries; ++i)
                if (!Glyph(f_.U16(map + 10 + 2 * i))) return false;
            return true;
        }
        case 12:
        case 13: {
            if (!f_.Has(map, 16)) return Fail("its character map is cut short");
            const std::size_t groups = f_.U32(map + 12);
            // Dividing the room left avoids multiplying a 32-bit count read from the file. With 40
            // bytes after the header, at most 3 groups of 12 fit.
            if (groups > (f_.size() - map - 16) / 12) return Fail("its character map is cut short");
            for (std::size_t i = 0; i < groups; ++i) {
                const std::size_t group = map + 16 + 12 * i;
                const std::uint32_t first = f_.U32(group), last = f_.U32(group + 4),
                                    glyph = f_.U32(group + 8);
                if (last < first) return Fail("its character map has a reversed range");
                // Format 12 counts glyphs up through the range, while 13 gives the whole range one
                // glyph, so testing the highest is enough. Characters 65 to 90 from glyph 36 reach
                // glyph 61. The sum is made in 64 bits, since in 32 it could wrap to a small,
                // valid-looking number.
                const std::uint64_t highest =
                    f_.U16(map) == 12 ? std::uint64_t{glyph} + (last - first) : glyph;
                if (highest >= glyphs_) return Fail("its character map names a missing glyph");
            }
            return true;
        }
        default:
            return Fail("its character map is of a kind the rasteriser does not read");
        }
    }

    // The segment map: its binary search runs on the header's own search numbers, so they must be
    // the ones the segment count gives.
    bool Format4(std::size_t map) {
        if (!f_.Has(map, 14)) return Fail("its character map is cut short");
        // The header holds twice the segment count. A segment takes eight bytes spread over four
        // arrays, and two bytes of padding follow the first array.
        const std::uint32_t segments = f_.U16(map + 6) / 2;
        if (segments == 0 || !f_.Has(map + 14, 8 * std::size_t{segments} + 2))
            return Fail("its character map is cut short");
        std::uint32_t power = 1, log = 0;
        // Finds the largest power of two not above the segment count. For 39 segments that is 32
        // with log 5, so the header must hold 64, 5 and 78 - 64 = 14.
        while (power * 2 <= segments) {
            power *= 2;
            ++log;
        }
        if (f_.U16(map + 8) != 2 * power || f_.U16(map + 10) != log ||
            f_.U16(map + 12) != 2 * segments - 2 * power)
            return Fail("its character map has wrong search numbers");
        const std::size_t ends = map + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                          offsets = deltas + 2 * segments;
        std::uint32_t previousEnd = 0;
        for (std::uint32_t i = 0; i < segments; ++i) {
            const std::uint32_t end = f_.U16(ends + 2 * i), start = f_.U16(starts + 2 * i);
            const std::uint32_t delta = f_.U16(deltas + 2 * i), offset = f_.U16(offsets + 2 * i);
            // Ends must rise strictly, because a binary search over them relies on their order.
            if (start > end || (i > 0 && end <= previousEnd))
                return Fail("its character map is out of order");
            previousEnd = end;
            // The counter is wider than 16 bits, so a segment ending at 0xFFFF can finish; a
            // 16-bit one would wrap to 0 and loop for good.
            for (std::uint32_t c = start; c <= end; ++c) {
                std::uint32_t glyph;
                if (offset == 0) {
                    // The sum wraps at 65536, which lets delta act as a negative step: character
                    // 65 with delta 65506 gives glyph 35.
                    glyph = (c + delta) & 0xFFFF;
                } else {
                    // The offset counts from its own slot in the offsets array, not from the start
                    // of the map. For segment 2, offset 10 and the fourth character, the glyph is
                    // read at offsets + 4 + 10 + 6.
                    const std::size_t at = offsets + 2 * i + offset + 2 * (c - start);
                    if (!f_.Has(at, 2)) return Fail("its character map points outside the file");
                    glyph = f_.U16(at);
                }
                // 0 is the missing-character glyph, which every font has.
                if (!Glyph(glyph)) return false;
            }
        }
        // With the last end at 0xFFFF, a search for a 16-bit character finds a segment whose end
        // is not below it.
        if (previousEnd != 0xFFFF) return Fail("its character map does not end at U+FFFF");
        return true;
    }

    // Where glyph `g`'s outline lies in the glyf table: [begin, end).
    bool Location(std::uint32_t g, std::size_t& begin, std::size_t& end) {
        if (locaFormat_ == 0) {
            // The short format stores half the offset, so an entry of 300 means byte 600; the long
            // format stores it whole.
            begin = 2 * std::size_t{f_.U16(t_.loca + 2 * g)};
            end = 2 * std::size_t{f_.U16(t_.loca + 2 * g + 2)};
        } else {
            begin = f_.U32(t_.loca + 4 * g);
            end = f_.U32(t_.loca + 4 * g + 4);
        }
        // Tested while both are still relative to glyf; the table's own start is added afterwards.
        if (begin > end || end > t_.glyfLength)
            return Fail("glyph " + std::to_string(g) + " lies outside its table");
        begin += t_.glyf;
        end += t_.glyf;
        return true;
    }

    // Every glyph's outline, read as the rasteriser reads it, inside the glyph's own bytes.
    bool Glyphs() {
        // There is one entry more than there are glyphs, since a glyph ends where the next entry
        // begins and the last glyph needs an end too.
        if (!f_.Has(t_.loca, (locaFormat_ == 0 ? 2 : 4) * (std::size_t{glyphs_} + 1)))
            return Fail("its loca table is cut short");
        parts_.assign(glyphs_, {});
        for (std::uint32_t g = 0; g < glyphs_; ++g) {
            std::size_t begin, end;
            if (!Location(g, begin, end)) return false;
            // Equal offsets mean a glyph without an outline, such as a space.
            if (begin == end) continue;
            const std::string glyph = "glyph " + std::to_string(g);
            // The outline header is ten bytes: the contour count, then four 16-bit bounds.
            if (end - begin < 10) return Fail(glyph + " is cut short");
            const std::int32_t contours = f_.S16(begin);
            std::size_t at = begin + 10;
            if (contours > 0) {
                // Room for the last point number of each contour and for the instruction length
                // that is read right after them.
                if (at + 2 * std::size_t(contours) + 2 > end) return Fail(glyph + " is cut short");
                std::uint32_t previous = 0;
                for (std::int32_t c = 0; c < contours; ++c) {
                    const std::uint32_t last = f_.U16(at + 2 * std::size_t(c));
                    if (c > 0 && last <= previous) return Fail(glyph + " has its contours out of order");
                    previous = last;
                }
                // Contours name their last point and must rise, so the final one gives the total:
                // ends of 3 and 7 make 8 points.
                const std::size_t points = std::size_t{previous} + 1;
                at += 2 * std::size_t(contours);
                // A length that runs past the glyph is caught by the flag loop, which tests the
                // position before it reads and runs at least once.
                at += 2 + f_.U16(at); // instructions
                std::vector<std::uint8_t> flags;
                flags.reserve(points);
                while (flags.size() < points) {
                    if (at >= end) return Fail(glyph + " is cut short");
                    const std::uint8_t flag = static_cast<std::uint8_t>(f_.U8(at++));
                    std::size_t repeat = 1;
                    // Bit 8 says that the next byte counts extra copies of this flag, so a 5 there
                    // covers six points. Copies beyond the point count are dropped.
                    if (flag & 8) {
                        if (at >= end) return Fail(glyph + " is cut short");
                        repeat += f_.U8(at++);
                    }
                    for (std::size_t r = 0; r < repeat && flags.size() < points; ++r)
                        flags.push_back(flag);
                }
                for (int axis = 0; axis < 2; ++axis) {
                    const std::uint8_t shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
                    for (std::uint8_t flag : flags)
                        at += (flag & shortBit) ? 1 : (flag & sameBit) ? 0 : 2;
                }
                // Summing coordinate sizes reads no bytes, so one test after both axes is enough.
                if (at > end) return Fail(glyph + " is cut short");
            } else if (contours < 0) {
                for (bool more = true; more;) {
                    if (at + 4 > end) return Fail(glyph + " is cut short");
                    const std::uint32_t flags = f_.U16(at), part = f_.U16(at + 2);
                    // Bit 1 makes the two placement values 16-bit instead of 8-bit. The next line
                    // adds the scale: one value, two, or a full matrix of four, at two bytes each.
                    at += 4 + ((flags & 1) ? 4 : 2);
                    at += (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
                    if (at > end) return Fail(glyph + " is cut short");
                    // Parts placed by matching points are not read by the rasteriser.
                    if (!(flags & 2)) return Fail(glyph + " places a part by matching points");
                    if (part >= glyphs_) return Fail(glyph + " is made of a missing glyph");
                    // Kept for the walk after this loop, since a part may have a higher number
                    // than the glyph that uses it and is not checked yet.
                    parts_[g].push_back(part);
                    more = flags & 32;
                }
            }
        }
        // The rasteriser follows a composite's parts recursively: no cycle, and not too deep.
        state_.assign(glyphs_, 0);
        for (std::uint32_t g = 0; g < glyphs_; ++g)
            if (!Acyclic(g, 0)) return false;
        return true;
    }

    bool Acyclic(std::uint32_t g, int depth) {
        // State 0 is unvisited, 1 is on the path being followed and 2 is done. If glyph 5 uses 7
        // and 7 uses 5, the walk meets 5 again in state 1 and fails. A part shared by several
        // glyphs is walked once.
        if (state_[g] == 2) return true;
        if (state_[g] == 1 || depth > 16) return Fail("glyph " + std::to_string(g) + " is made of itself");
        state_[g] = 1;
        for (std::uint32_t part : parts_[g])
            if (!Acyclic(part, depth + 1)) return false;
        state_[g] = 2;
        return true;
    }

    // The kerning the rasteriser reads: the GPOS pair adjustments when there is a GPOS table,
    // else the kern table.
    bool Kerning() {
        if (t_.gpos) return PairPositions();
        if (!t_.kern) return true;
        const std::size_t kern = t_.kern;
        if (!f_.Has(kern, 4)) return Fail("its kern table is cut short");
        if (f_.U16(kern + 2) < 1) return true;
        if (!f_.Has(kern, 12)) return Fail("its kern table is cut short");
        if (f_.U16(kern + 8) != 1) return true;
        // Pairs start 18 bytes into the table and take six bytes apiece, two glyph numbers and a
        // value, so 100 pairs need 600 bytes.
        if (!f_.Has(kern + 18, 6 * std::size_t{f_.U16(kern + 10)}))
            return Fail("its kern table is cut short");
        return true;
    }

    bool In(std::size_t at, std::size_t count) {
        return f_.Has(at, count) || Fail("its GPOS table points outside the file");
    }

    // The highest coverage index a coverage table gives, or -1 for none.
    bool Coverage(std::size_t table, long& highest) {
        highest = -1;
        if (!In(table, 4)) return false;
        const std::size_t count = f_.U16(table + 2);
        switch (f_.U16(table)) {
        case 1:
            if (!In(table + 4, 2 * count)) return false;
            // A plain list uses a glyph's position as its index, so five glyphs give a highest
            // index of 4.
            highest = static_cast<long>(count) - 1;
            return true;
        case 2:
            if (!In(table + 4, 6 * count)) return false;
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t range = table + 4 + 6 * i;
                const long first = f_.U16(range), last = f_.U16(range + 2), start = f_.U16(range + 4);
                // Indexes rise from start along the range: glyphs 20 to 29 starting at 5 reach 14.
                // A reversed range gives none and is skipped.
                if (last >= first) highest = std::max(highest, start + last - first);
            }
            return true;
        default:
            return true; // not read
        }
    }

    bool ClassDefinition(std::size_t table) {
        if (!In(table, 4)) return false;
        switch (f_.U16(table)) {
        case 1:
            // Format 1 has a class for each glyph in a run, counted at + 4; format 2 below has
            // six-byte ranges, counted at + 2.
            return In(table, 6) && In(table + 6, 2 * std::size_t{f_.U16(table + 4)});
        case 2:
            return In(table + 4, 6 * std::size_t{f_.U16(table + 2)});
        default:
            return true;
        }
    }

    bool PairPositions() {
        const std::size_t gpos = t_.gpos;
        if (!In(gpos, 4)) return false;
        if (f_.U16(gpos) != 1 || f_.U16(gpos + 2) != 0) return true; // not read
        if (!In(gpos, 10)) return false;
        const std::size_t list = gpos + f_.U16(gpos + 8);
        if (!In(list, 2)) return false;
        const std::size_t lookups = f_.U16(list);
        if (!In(list + 2, 2 * lookups)) return false;
        for (std::size_t i = 0; i < lookups; ++i) {
            // Offsets are nested: a lookup counts from the list, a subtable from its lookup, and
            // coverage, pair sets and classes from the subtable.
            const std::size_t lookup = list + f_.U16(list + 2 + 2 * i);
            if (!In(lookup, 6)) return false;
            // Type 2 is pair adjustment; lookups of other types are passed over without a check.
            if (f_.U16(lookup) != 2) continue;
            const std::size_t subtables = f_.U16(lookup + 4);
            if (!In(lookup + 6, 2 * subtables)) return false;
            for (std::size_t s = 0; s < subtables; ++s) {
                const std::size_t table = lookup + f_.U16(lookup + 6 + 2 * s);
                if (!In(table, 8)) return false;
                long highest = -1;
                if (!Coverage(table + f_.U16(table + 2), highest)) return false;
                if (highest < 0) continue;
                // Formats 4 and 0 mean one 16-bit advance for the first glyph and nothing for the
                // second. The record sizes below depend on that.
                if (f_.U16(table + 4) != 4 || f_.U16(table + 6) != 0) continue; // not read
                if (f_.U16(table) == 1) {
                    // The pair set's offset is read before its index is compared with the count.
                    if (!In(table + 10, 2 * std::size_t(highest) + 2)) return false;
                    // Sets beyond the coverage cannot be reached: with 3 sets and a highest index
                    // of 1, two are checked.
                    const std::size_t sets =
                        std::min<std::size_t>(f_.U16(table + 8), std::size_t(highest) + 1);
                    for (std::size_t p = 0; p < sets; ++p) {
                        const std::size_t set = table + f_.U16(table + 10 + 2 * p);
                        // A set is a pair count followed by four-byte records, the second glyph
                        // and the advance.
                        if (!In(set, 2) || !In(set + 2, 4 * std::size_t{f_.U16(set)})) return false;
                    }
                } else if (f_.U16(table) == 2) {
                    if (!In(table, 16) || !ClassDefinition(table + f_.U16(table + 8)) ||
                        !ClassDefinition(table + f_.U16(table + 10)))
                        return false;
                    // The advances form a grid of first classes by second classes at two bytes a
                    // cell, so 10 by 12 classes need 240 bytes.
                    if (!In(table + 16, 2 * std::size_t{f_.U16(table + 12)} * f_.U16(table + 14)))
                        return false;
                }
            }
        }
        return true;
    }

    FontBytes f_;
    Tables t_;
    std::string why_;
    std::uint32_t locaFormat_ = 0, glyphs_ = 0, longMetrics_ = 0;
    std::vector<std::vector<std::uint32_t>> parts_;
    std::vector<std::uint8_t> state_;
};

} // namespace

bool CheckFontData(std::string_view font, std::string& error) {
    if (font.empty()) {
        error = "empty";
        return false;
    }
    // The checker holds a view of the bytes, not a copy, so they must stay alive until Run
    // returns; the reason is copied out.
    FontCheck check(font);
    return check.Run(error);
}

bool CheckFontFile(const std::string& path, std::string& error) {
    std::string bytes, why;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // The size is asked first, so an oversized file is not loaded. If the size cannot be read, the
    // file goes on to ReadFile, whose reason is reported if it fails too.
    if (!ec && size > kMaxFontBytes) {
        error = path + ": the interface font is larger than 64 MiB";
        return false;
    }
    if (!Storage::ReadFile(path, bytes, &why)) {
        error = path + ": the interface font cannot be read: " + why;
        return false;
    }
    if (!CheckFontData(bytes, why)) {
        error = path + ": the interface font cannot be used: " + why;
        return false;
    }
    return true;
}

} // namespace host
