// SPDX-License-Identifier: Apache-2.0
#include "engine/io/Utf8.h"
#include "engine/office/RunConverter.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

#include "engine/clusters/Flush.h"
#include "engine/io/CodePages.h"
#include "engine/tables/Cp936.h"
#include "engine/rtf/RtfHead.h"
#include "engine/tables/FontFamilies.h"
#include "engine/tables/Tables.h"

namespace brellin {

namespace {

// Windows-1252 characters of the bytes 0x80..0x9F; 0 where the code page
// has none (those glyph bytes are stored as U+F0xx, as for a symbol font).
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace


std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char b = *p;
        char32_t cp;
        int extra;
        if (b < 0x80) cp = b, extra = 0;
        else if ((b & 0xE0) == 0xC0) cp = b & 0x1F, extra = 1;
        else if ((b & 0xF0) == 0xE0) cp = b & 0x0F, extra = 2;
        else if ((b & 0xF8) == 0xF0) cp = b & 0x07, extra = 3;
        else cp = 0xFFFD, extra = 0;
        ++p;
        for (int i = 0; i < extra && p < end && (*p & 0xC0) == 0x80; ++i, ++p) cp = (cp << 6) | (*p & 0x3F);
        out += cp;
    }
    return out;
}

char32_t RunConverter::characterOfGlyphByte(int byte) {
    byte &= 0xFF;
    if (byte >= 0x80 && byte <= 0x9F) {
        const char16_t ch = kWindows1252High[byte - 0x80];
        return ch != 0 ? ch : static_cast<char32_t>(0xF000 + byte);
    }
    if (byte < 0x20) return static_cast<char32_t>(0xF000 + byte);
    return static_cast<char32_t>(byte);
}

int RunConverter::glyphByteOfCharacter(char32_t ch) {
    if (ch >= 0xF000 && ch <= 0xF0FF) return static_cast<int>(ch - 0xF000);
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<int>(ch);
    for (int i = 0; i < 32; ++i)
        if (kWindows1252High[i] != 0 && kWindows1252High[i] == ch) return 0x80 + i;
    return -1;
}

std::string RunConverter::packageFontName(EncodingId encoding, int fontIndex) {
    const char* name = familyFontName(encoding, fontIndex);
    std::string out;
    const CodePage* page = nullptr;
    for (const char* p = name; *p != '\0'; ++p) {
        const int b = static_cast<unsigned char>(*p);
        if (b < 0x80) {
            out += static_cast<char>(b);
            continue;
        }
        if (page == nullptr) page = findCodePage(936);
        const int trail = static_cast<unsigned char>(p[1]);
        const char32_t ch = page != nullptr && trail != 0 ? page->decodePair(b, trail) : 0;
        if (ch == 0) return name;  // not code page 936 after all
        appendUtf8(out, ch);
        ++p;
    }
    return out;
}

RunConverter::RunConverter(const Conversion& run) : scratch_(std::make_unique<Conversion>()) {
    Conversion& s = *scratch_;
    s.sourceEncoding = run.sourceEncoding;
    s.targetEncoding = run.targetEncoding;
    s.direction = run.direction;
    s.TableDirectory = run.TableDirectory;
    s.edition = run.edition;
    s.cp936 = run.cp936;
    s.sourceFontNumbers.fill(-1);
    s.targetFontNumbers.fill(-1);
    if (s.direction == Direction::LegacyToUnicode) {
        // The emitter writes UTF-8. Glyph units carry their font's place in
        // the family as their font number. Bandrida and Tongyuan codes are
        // code page 936 codes as in an RTF source; National Standard Extended
        // codes and transliteration letters come from Unicode text, as in a
        // Unicode-text source.
        const EncodingClass source = encodingClass(s.sourceEncoding);
        const bool fromUnicodeText = source == EncodingClass::Transliteration || s.sourceEncoding == EncodingId::NS;
        s.sourceFormat = fromUnicodeText ? FileFormat::UnicodeText : FileFormat::Rtf;
        s.targetFormat = FileFormat::UnicodeText;
        s.targetUtf8 = true;
        const int size = std::min(familySize(s.sourceEncoding), kFontNumberSlots);
        for (int i = 0; i < size; ++i) s.sourceFontNumbers[i] = i;
        buildSourceFontLookup(s);
    } else if (encodingClass(s.targetEncoding) == EncodingClass::Transliteration) {
        // Unicode in, the scheme's letters out as UTF-8 (ALA-LC's diacritics
        // as Unicode letters, as every target but 8-bit text holds them).
        s.sourceFormat = FileFormat::UnicodeText;
        s.targetFormat = FileFormat::UnicodeText;
        s.targetUtf8 = true;
    } else {
        // Unicode in, glyphs or codes out in RTF notation under fonts
        // numbered 33 on.
        s.sourceFormat = FileFormat::UnicodeText;
        s.targetFormat = FileFormat::Rtf;
    }
    const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (sink >= 0) s.targetFile.adopt(sink, false);
}

RunConverter::~RunConverter() = default;

StatusCode RunConverter::loadTables() {
    Conversion& s = *scratch_;
    if (s.direction == Direction::LegacyToUnicode) {
        if (encodingClass(s.sourceEncoding) != EncodingClass::Transliteration) return loadLegacyToUniTable(s);
        const StatusCode status = loadAwToUnicodeTables(s);
        return status == kAwToUnicodeTableLoaded ? kMappingTableLoaded : status;
    }
    if (encodingClass(s.targetEncoding) == EncodingClass::Transliteration) {
        const StatusCode status = loadUnicodeToAwTable(s);
        return status == kUnicodeToAwTableLoaded ? kMappingTableLoaded : status;
    }
    StatusCode status = loadUniToLegacyTable(s);
    if (status != kMappingTableLoaded) return status;
    if (encodingInfo(s.targetEncoding).vowelTable != nullptr) {
        status = loadVowelTable(s);
        if (status != kVowelTableLoaded) return status;
    }
    if (s.targetEncoding == EncodingId::TCRCBodYig) {
        status = loadTcrcCharts(s);
        if (status != kVowelTableLoaded) return status;
    }
    return kMappingTableLoaded;
}

bool RunConverter::pending() const { return scratch_->clusterLength > 0; }
int64_t RunConverter::convertedUnits() const { return scratch_->convertedUnits; }
int64_t RunConverter::replacedCharacters() const { return scratch_->replacedCharacters; }

void RunConverter::addGlyph(int code, int fontIndex) {
    Conversion& s = *scratch_;
    if (s.clusterLength >= kBufferCapacity) failed_ = !emit() || failed_;
    s.clusterBuffer[s.clusterLength++] = ClusterUnit{code, fontIndex};
}

void RunConverter::addCodePoint(int code) { addGlyph(code, 0); }

// Runs the emitter over the buffer (a full one up to its last syllable
// boundary) and reads its output back.
bool RunConverter::emit() {
    Conversion& s = *scratch_;
    ByteWriter& w = s.targetFile;
    w.discardBuffered();
    const std::size_t before = w.bytesWritten();
    if (s.clusterLength >= kBufferCapacity) flushClusterAtBoundary(s, flushCluster);
    else flushCluster(s);
    const std::size_t count = w.bytesWritten() - before;
    const uint8_t* bytes = w.lastWritten(count);
    if (bytes == nullptr) return false;

    std::vector<ConvertedPiece>& out = collected_;
    if (s.direction == Direction::LegacyToUnicode) {
        readUnicode(bytes, count, encodingClass(s.sourceEncoding) == EncodingClass::Transliteration);
        return true;
    }
    switch (encodingClass(s.targetEncoding)) {
        case EncodingClass::Transliteration: readUnicode(bytes, count, false); return true;
        case EncodingClass::CodeNumber: readCodes(bytes, count); return true;
        default: break;
    }
    // RTF notation of the glyph emitter: "\fsN " (the size of a frame it did
    // not write: ignored), "\fN " a font switch, "\\" "\{" "\}" escaped
    // bytes, any other byte a glyph.
    int font = out.empty() ? 0 : std::max(out.back().fontIndex, 0);
    for (std::size_t i = 0; i < count;) {
        int byte = bytes[i];
        if (byte == '\\' && i + 1 < count && bytes[i + 1] == 'f') {
            std::size_t j = i + 2;
            const bool size = j < count && bytes[j] == 's';
            if (size) ++j;
            int number = 0;
            while (j < count && bytes[j] >= '0' && bytes[j] <= '9') number = number * 10 + (bytes[j++] - '0');
            if (j < count && bytes[j] == ' ') ++j;
            if (!size) font = number - 33;
            i = j;
            continue;
        }
        if (byte == '\\' && i + 1 < count) byte = bytes[++i];
        ++i;
        if (out.empty() || out.back().fontIndex != font) out.push_back({font, {}});
        appendUtf8(out.back().text, characterOfGlyphByte(byte));
    }
    return true;
}

// UTF-8 output. To Unicode: all of it Unicode text, but for a
// transliteration source, whose words that are not Tibetan stay in the run's
// own font (blanks go with the text before them). From Unicode to a
// transliteration: the scheme's first font (Arial, as in RTF).
void RunConverter::readUnicode(const uint8_t* bytes, std::size_t count, bool splitWords) {
    std::vector<ConvertedPiece>& out = collected_;
    const std::string text(reinterpret_cast<const char*>(bytes), count);
    if (!splitWords) {
        const int font = scratch_->direction == Direction::LegacyToUnicode ? -1 : 0;
        if (out.empty() || out.back().fontIndex != font) out.push_back({font, {}});
        out.back().text += text;
        return;
    }
    for (char32_t ch : decodeUtf8(text)) {
        int font = ch >= 0x0F00 && ch <= 0x0FFF ? -1 : -2;
        if ((ch == ' ' || ch == 0xA0) && !out.empty()) font = out.back().fontIndex;
        if (out.empty() || out.back().fontIndex != font) out.push_back({font, {}});
        appendUtf8(out.back().text, ch);
    }
}

// RTF notation of the code emitter: "\fN " and "\fsN " (the run's font, the
// first of the family), a code as two hexadecimal escapes, "\uN " a code
// point National Standard Extended keeps as Unicode, a blank for a code the
// table leaves unset. Bandrida and Tongyuan codes are characters of code
// page 936 (their fonts draw them as Tibetan): the package holds the Unicode
// character of the code, as a word processor holds the text of an RTF font
// of character set 134. National Standard Extended codes are private-use
// code points and stay themselves.
void RunConverter::readCodes(const uint8_t* bytes, std::size_t count) {
    std::vector<ConvertedPiece>& out = collected_;
    const bool ns = scratch_->targetEncoding == EncodingId::NS;
    const Cp936Tables* cp936 = scratch_->cp936;
    if (out.empty() || out.back().fontIndex != 0) out.push_back({0, {}});
    std::string& text = out.back().text;
    int lead = -1;
    auto hex = [](int h) { return h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : 0; };
    for (std::size_t i = 0; i < count;) {
        const int b = bytes[i];
        if (b != '\\' || i + 1 >= count) {
            appendUtf8(text, static_cast<char32_t>(b));
            ++i;
            continue;
        }
        const int next = bytes[i + 1];
        if (next == '\'' && i + 3 < count) {
            const int byte = hex(bytes[i + 2]) * 16 + hex(bytes[i + 3]);
            i += 4;
            if (lead < 0) {
                lead = byte;
                continue;
            }
            const int code = lead * 256 + byte;
            lead = -1;
            char32_t ch = ns ? static_cast<char32_t>(code) : 0;
            if (!ns && cp936 != nullptr) ch = cp936->cp936ToUnicode[code & 0xFFFF];
            if (ch != 0) {
                appendUtf8(text, ch);
            } else {  // no character of the code page: its two bytes
                appendUtf8(text, static_cast<char32_t>(code >> 8));
                appendUtf8(text, static_cast<char32_t>(code & 0xFF));
            }
            continue;
        }
        if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) {
            std::size_t j = i + 1;
            std::string word;
            while (j < count && ((bytes[j] >= 'a' && bytes[j] <= 'z') || (bytes[j] >= 'A' && bytes[j] <= 'Z')))
                word += static_cast<char>(bytes[j++]);
            const bool negative = j < count && bytes[j] == '-';
            if (negative) ++j;
            long number = 0;
            while (j < count && bytes[j] >= '0' && bytes[j] <= '9' && number < 0x110000) number = number * 10 + (bytes[j++] - '0');
            if (j < count && bytes[j] == ' ') ++j;
            if (negative) number = 65536 - number;
            if (word == "u" && number > 0) appendUtf8(text, static_cast<char32_t>(number));
            i = j;
            continue;
        }
        appendUtf8(text, static_cast<char32_t>(next));  // an escaped markup character
        i += 2;
    }
}

bool RunConverter::convert(std::vector<ConvertedPiece>& out) {
    bool ok = !failed_;
    failed_ = false;
    while (scratch_->clusterLength > 0 && ok) ok = emit();
    for (ConvertedPiece& piece : collected_) {
        if (!out.empty() && out.back().fontIndex == piece.fontIndex) out.back().text += piece.text;
        else out.push_back(std::move(piece));
    }
    collected_.clear();
    return ok;
}

}  // namespace brellin
