// SPDX-License-Identifier: Apache-2.0
// Every row of the shipped to-Unicode tables, through the engine: each mapped
// glyph of every font of a glyph-font encoding, set in an RTF document, and
// each mapped code of a Chinese-system encoding, set in a text, converts to
// the sequence its table row holds. One line per encoding.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Conversion.h"
#include "engine/tables/FontFamilies.h"
#include "support/TestSupport.h"

using namespace brellin;
using namespace brellin::test;

namespace {

// Loads each encoding's to-Unicode table and builds one document that holds every mapped glyph or
// code, each followed by "|". The document is converted once to Unicode text, and the result is
// split at "|" to compare piece by piece with the expected rows. Rows and document are built in
// the same order, so the i-th piece belongs to the i-th row. rowText turns a table record into
// code points. pieces splits the UTF-16 target. expectRows runs the conversion and names at most
// five wrong rows, followed by the total.
struct Row {
    std::string source;    // how the glyph or code is written in the document
    std::u16string want;   // the code points of its table row
};

// Reads the record four characters at a time, each group as a four-digit decimal number:
// "39043953" gives 3904 and then 3953. A trailing group shorter than four is dropped.
std::u16string rowText(const char* record) {
    std::u16string out;
    for (const char* p = record; p[0] && p[1] && p[2] && p[3]; p += 4)
        out.push_back(static_cast<char16_t>((p[0] - '0') * 1000 + (p[1] - '0') * 100 + (p[2] - '0') * 10 + (p[3] - '0')));
    return out;
}

// Returns null when the loader reports anything but kMappingTableLoaded; the tests turn that into
// an assertion naming the encoding.
std::unique_ptr<Conversion> loadRows(EncodingId e) {
    auto c = std::make_unique<Conversion>();
    c->sourceEncoding = e;
    c->TableDirectory = shippedTables();
    if (loadLegacyToUniTable(*c) != kMappingTableLoaded) return nullptr;
    return c;
}

// Splits a Unicode text target (byte order mark first) at "|".
std::vector<std::u16string> pieces(const std::string& bytes) {
    // Starts with one empty piece and opens a new one at each "|", so n separators give n + 1
    // pieces. The first two bytes (the mark) are skipped. Units are read low byte first, and a
    // last odd byte is ignored.
    std::vector<std::u16string> out(1);
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        char16_t u = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8));
        if (u == u'|') out.emplace_back();
        else out.back().push_back(u);
    }
    return out;
}

void expectRows(const std::vector<Row>& rows, const std::string& document, const char* encoding,
                const char* sourceExtension) {
    ASSERT_FALSE(rows.empty()) << encoding;
    ScratchDir dir;
    const std::string source = dir.file(std::string("rows") + sourceExtension);
    writeFile(source, document);
    ASSERT_EQ(runConversion(source, dir.file("out.txt"), encoding, "Unicode", "UnicodeTXT", shippedTables()),
              kConversionDone)
        << encoding;
    const std::vector<std::u16string> got = pieces(readFile(dir.file("out.txt")));
    // Every row is followed by "|", so the target holds one piece per row plus one after the last
    // separator. On a mismatch the pieces can no longer be paired with rows, so the test stops.
    ASSERT_EQ(got.size(), rows.size() + 1) << encoding;
    int wrong = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (got[i] == rows[i].want) continue;
        // Only the first five wrong rows are named; the check after the loop gives the total.
        if (++wrong <= 5) ADD_FAILURE() << encoding << " row for " << rows[i].source << " converts wrongly";
    }
    EXPECT_EQ(wrong, 0) << encoding << ": " << wrong << " of " << rows.size() << " rows";
}

// Braces and backslash are RTF syntax, so they are escaped to reach the reader as literal bytes.
// Every other code is written as its raw byte.
std::string rtfByte(int code) {
    if (code == '{' || code == '}' || code == '\\') return std::string("\\") + static_cast<char>(code);
    return std::string(1, static_cast<char>(code));
}

}  // namespace

// Font f of the family is declared as \f(f+1), after \f0. Each glyph is written as a switch to its
// font, the byte, a switch back to \f0, then "|".
TEST(ShippedTableRows, EveryMappedGlyphOfEveryFontConvertsToItsRow) {
    for (EncodingId e : {EncodingId::TMW, EncodingId::TM, EncodingId::LTibetan, EncodingId::OldSambhota,
                         EncodingId::NewSambhota, EncodingId::TCRCBodYig, EncodingId::Jamyang}) {
        const EncodingInfo& info = encodingInfo(e);
        auto table = loadRows(e);
        ASSERT_NE(table, nullptr) << info.shortName;
        std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}";
        for (int f = 0; f < info.familySize; ++f)
            rtf += "{\\f" + std::to_string(f + 1) + " " + familyFontName(e, f) + ";}";
        rtf += "}\n\\pard\\plain ";
        std::vector<Row> rows;
        // Codes run from 33 through glyphsPerFont slots, capped at 255. With 94 glyphs per font
        // that is 33 to 126.
        const int lastCode = std::min(255, 33 + info.glyphSlots.glyphsPerFont - 1);
        for (int f = 0; f < info.familySize; ++f) {
            // Fonts at or past twinOffset read the rows of font f - twinOffset. With twinOffset 5,
            // font 7 uses font 2's rows; an offset of 0 turns this off.
            const int base = info.glyphSlots.twinOffset > 0 && f >= info.glyphSlots.twinOffset
                                 ? f - info.glyphSlots.twinOffset
                                 : f;
            for (int code = 33; code <= lastCode; ++code) {
                // Row index is glyphsPerFont * base + code - 33. For example, 94 * 2 + 40 - 33 =
                // 195 for code 40 of base font 2. Missing or empty records get no row.
                const char* record = table->legacyToUni.record(info.glyphSlots.glyphsPerFont * base + code - 33);
                if (record == nullptr || record[0] == '\0') continue;
                rows.push_back({std::string(familyFontName(e, f)) + " " + std::to_string(code), rowText(record)});
                rtf += "\\f" + std::to_string(f + 1) + " " + rtfByte(code) + "\\f0 |";
                // Bare line ends are not text in RTF, so a newline every 40 rows leaves the pieces
                // unchanged.
                if (rows.size() % 40 == 0) rtf += "\n";
            }
        }
        rtf += "}";
        expectRows(rows, rtf, info.shortName, ".rtf");
    }
}

// Each table slot maps back to a two-byte code by the encoding's slot rule. For Bzd, slot 100
// gives (0xA6 + 1) * 256 + 0xA1 + 5 = 0xA7A6. Before the code is used, codeSlot must return the
// slot. NS is written as UTF-16 little-endian after its mark, the others as two bytes high first.
TEST(ShippedTableRows, EveryMappedCodeConvertsToItsRow) {
    for (EncodingId e : {EncodingId::NS, EncodingId::Ty, EncodingId::Bzd, EncodingId::Fz}) {
        const EncodingInfo& info = encodingInfo(e);
        auto table = loadRows(e);
        ASSERT_NE(table, nullptr) << info.shortName;
        std::vector<Row> rows;
        std::string document = e == EncodingId::NS ? "\xFF\xFE" : "";
        for (int slot = 0; slot < table->legacyToUni.recordCount; ++slot) {
            const char* record = table->legacyToUni.record(slot);
            if (record[0] == '\0') continue;
            int code = 0;
            switch (info.codeSlots) {
                case CodeSlotRule::NS: code = 0xF300 + slot; break;
                case CodeSlotRule::Ty: code = (0x81 + slot / 192) * 256 + 0x40 + slot % 192; break;
                case CodeSlotRule::Bzd: code = (0xA6 + slot / 95) * 256 + 0xA1 + slot % 95; break;
                case CodeSlotRule::Founder: code = (0xC0 + slot / 94) * 256 + 0x21 + slot % 94; break;
                // A slot rule with no case here stops the test.
                default: FAIL();
            }
            ASSERT_EQ(codeSlot(info.codeSlots, code), slot) << info.shortName;
            rows.push_back({std::to_string(code), rowText(record)});
            if (e == EncodingId::NS) {
                document += utf16le({static_cast<char32_t>(code), U'|'});
            } else {
                document += static_cast<char>(code >> 8);
                document += static_cast<char>(code & 0xFF);
                document += '|';
            }
        }
        expectRows(rows, document, info.shortName, ".txt");
    }
}
