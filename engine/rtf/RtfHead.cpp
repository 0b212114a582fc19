// SPDX-License-Identifier: Apache-2.0
// The head of an RTF source: "{\rtf", the default font and the font table.
//
// The font table decides which RTF font numbers carry source-encoding text.
// With an RTF target the head is copied as it is read; in the font table the
// source family's entries are dropped and the target family's are added
// under numbers no kept entry uses.
#include "engine/output/Writers.h"
#include "engine/rtf/RtfHead.h"

#include "engine/io/CodePages.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/rtf/RtfControl.h"
#include "engine/tables/FontFamilies.h"

namespace brellin {

namespace {

// Longest entry text kept after its opening brace, the closing brace included.
constexpr int kMaxEntryChars = kFontEntryBytes - 2;

inline bool copying(const Conversion& c) { return c.targetFormat == FileFormat::Rtf; }

// Writes the token the control reader just read, as it stood in the source.
void writeControlToken(Conversion& c, StatusCode read) {
    if (!copying(c)) return;
    const RtfControlState& r = c.rtfControl;
    c.targetFile.put('\\');
    c.targetFile.write(r.word);
    if (r.hasParameter) c.targetFile.write(r.parameterText);
    if (read == kNonLatinCharacterCode) c.targetFile.write(r.hexText);
}

bool isLatinFamilyWord(const char* word) {
    static const char* const kWords[] = {"froman", "fswiss", "fmodern", "fdecor", "fscript"};
    for (const char* w : kWords)
        if (std::strcmp(word, w) == 0) return true;
    return false;
}

bool isLatinFontName(const char* name) {
    return std::strcmp(name, "Arial") == 0 || std::strcmp(name, "Times New Roman") == 0 ||
           std::strcmp(name, "MS Arial Unicode") == 0;
}

struct KeptFonts {
    int numbers[kKeptFontSlots];
    int count = 0;
    void add(int n) {
        if (count < kKeptFontSlots) numbers[count++] = n;
    }
    bool uses(int n) const { return std::find(numbers, numbers + count, n) != numbers + count; }
    bool usesAnyOf(int first, int size) const {
        for (int i = 0; i < count; ++i)
            if (numbers[i] >= first && static_cast<long long>(numbers[i]) - first < size) return true;
        return false;
    }
    // A block of `size` free numbers: past the highest kept number, or, when a
    // document declares a font number so high that nothing fits above it, the
    // lowest gap of that size from 1.
    int freeBlock(int size) const {
        const long long highest = count == 0 ? 0 : *std::max_element(numbers, numbers + count);
        if (highest + size <= INT_MAX) return static_cast<int>(highest + 1);
        int candidate = 1;
        for (bool moved = true; moved;) {
            moved = false;
            for (int i = 0; i < count; ++i) {
                if (numbers[i] >= candidate && numbers[i] - candidate < size) {
                    candidate = numbers[i] + 1;
                    moved = true;
                }
            }
        }
        return candidate;
    }
    int next() const { return freeBlock(1); }
};

// a + b, or -1 when the sum passes the largest font number.
int sumWithin(long long a, long long b) { return a + b > INT_MAX || a + b < 0 ? -1 : static_cast<int>(a + b); }

// Reads between entries: copies bytes to an RTF target until "{" or a
// backslash starts an entry (true) or "}" ends the table (false).
StatusCode readBetweenEntries(Conversion& c, bool& unbraced, bool& entryStarts) {
    for (;;) {
        int b = c.sourceFile.get();
        if (b == ByteReader::kEndOfFile) return kEndOfFile;
        if (b == '{') {
            entryStarts = true;
            return kFontTableProcessed;
        }
        if (b == '\\') {
            c.sourceFile.unget(b);
            unbraced = true;
            entryStarts = true;
            return kFontTableProcessed;
        }
        if (b == '}') {
            entryStarts = false;
            return kFontTableProcessed;
        }
        if (copying(c)) c.targetFile.put(b);
    }
}

void writeFamilyEntry(Conversion& c, int number, const char* name, bool chineseCharset) {
    c.targetFile.write("{\\f");
    c.targetFile.writeDecimal(number);
    if (chineseCharset) c.targetFile.write("\\fcharset134");
    c.targetFile.put(' ');
    c.targetFile.write(name);
    c.targetFile.write(";}");
}

// First number of the target family's entries, from the gaps between the
// kept numbers; a block that would meet a kept entry (a table not in
// ascending order) moves past the highest kept number.
int firstFreeBlock(const KeptFonts& kept, int m) {
    const int n = kept.count;
    const int* k = kept.numbers;
    int first;
    if (n == 0) {
        first = 1;
    } else if (n == 1) {
        first = sumWithin(k[0], m);
    } else {
        first = sumWithin(k[n - 1], m);
        for (int i = 1; i <= n - 2; ++i) {
            if (static_cast<long long>(k[i + 1]) - k[i] > m) {
                first = k[i] + 1;
                break;
            }
        }
    }
    if (first < 0 || sumWithin(first, m) < 0 || kept.usesAnyOf(first, m)) first = kept.freeBlock(m);
    return first;
}

// Number of the Unicode font of a transliteration source: three past a Latin
// font with room after it.
int transliterationUnicodeFontNumber(const Conversion& c, const KeptFonts& kept) {
    int number;
    const int count = c.latinFontCount < kLatinFontSlots ? c.latinFontCount : kLatinFontSlots;
    if (count == 0) {
        number = 3;
    } else {
        const auto& L = c.latinFontNumbers;
        number = sumWithin(L[count - 1], 3);
        for (int i = 0; i <= count - 2; ++i) {
            if (static_cast<long long>(L[i + 1]) - L[i] > 4) {
                number = sumWithin(L[i], 3);
                break;
            }
        }
    }
    if (number < 0 || kept.uses(number)) number = kept.next();
    return number;
}

void writeTargetFamily(Conversion& c, const KeptFonts& kept) {
    if (c.direction == Direction::UnicodeToLegacy) {
        const int m = familySize(c.targetEncoding);
        const int first = firstFreeBlock(kept, m);
        // The names of these families are Chinese, written in code page 936:
        // \fcharset134 says so (without it a word processor reads the NS
        // font's name as code page 1252 and no longer knows the font).
        const bool chinese = c.targetEncoding == EncodingId::Bzd || c.targetEncoding == EncodingId::Ty ||
                             c.targetEncoding == EncodingId::NS;
        c.firstTargetFontNumber = first;
        for (int j = 0; j < m && j < kFontNumberSlots; ++j) {
            writeFamilyEntry(c, first + j, familyFontName(c.targetEncoding, j), chinese);
            c.targetFontNumbers[j] = first + j;
        }
    } else if (c.direction == Direction::LegacyToUnicode) {
        int number;
        if (isTransliteration(c.sourceEncoding)) {
            number = transliterationUnicodeFontNumber(c, kept);
        } else if (c.sourceFontNumbers[0] >= 0) {
            number = c.sourceFontNumbers[0];
        } else if (c.matchedSourceFontCount > 0) {
            // No entry for the family's first font: take the number of another
            // dropped family entry, which no kept entry uses.
            number = c.matchedSourceFonts[0];
            if (kept.uses(number)) number = kept.next();
        } else {
            number = kept.next();
        }
        writeFamilyEntry(c, number, targetFontName(c), false);
        c.targetFontNumbers[0] = number;
        c.firstTargetFontNumber = number;
    }
}

}  // namespace

StatusCode checkRtfOpening(Conversion& c) {
    c.documentUnicodeSkip = 1;
    c.documentCodePage = 1252;
    if (c.targetFormat == FileFormat::Rtf) c.targetCodePage = 1252;  // RTF's code page when the head names none
    int b = c.sourceFile.get();
    if (b == ByteReader::kEndOfFile) return kEmptySourceFile;
    if (b != '{') return kNotRtfFile;
    b = c.sourceFile.get();
    if (b == ByteReader::kEndOfFile) return kEndOfFile;
    if (b != '\\') return kNotRtfFile;
    if (readRtfControl(c) != kControlWord || std::strcmp(c.rtfControl.word, "rtf") != 0) return kNotRtfFile;
    if (copying(c)) {
        c.targetFile.put('{');
        writeControlToken(c, kControlWord);
    }
    return kThisIsRtfFile;
}

StatusCode findDefaultFont(Conversion& c) {
    c.fontTableSeen = 0;
    for (;;) {
        int b = c.sourceFile.get();
        if (b == ByteReader::kEndOfFile) return kEndOfFile;
        if (b != '\\') {
            if (copying(c)) c.targetFile.put(b);
            continue;
        }
        StatusCode read = readRtfControl(c);
        writeControlToken(c, read);
        if (read != kControlWord) continue;
        if (std::strcmp(c.rtfControl.word, "uc") == 0) c.documentUnicodeSkip = clampUnicodeSkip(c.rtfControl.parameter);
        // The document's code page: an RTF target copies this head, so
        // carried-over characters are written for it.
        if (std::strcmp(c.rtfControl.word, "ansicpg") == 0 && c.rtfControl.hasParameter) {
            c.documentCodePage = c.rtfControl.parameter;
            if (c.targetFormat == FileFormat::Rtf) c.targetCodePage = c.rtfControl.parameter;
        }
        if (std::strcmp(c.rtfControl.word, "deff") == 0) {
            if (!c.rtfControl.hasParameter) return kNoDeff;
            c.defaultFontNumber = c.rtfControl.parameter;
            c.defaultFontSize = 16;
            c.defaultInSourceFont = isTransliteration(c.sourceEncoding) ? 1 : 0;
            return kGotTheDeff;
        }
        if (std::strcmp(c.rtfControl.word, "fonttbl") == 0) {
            c.fontTableSeen = 1;
            return kFontTablePresent;
        }
    }
}

FontEntryInfo analyseFontEntry(Conversion& c, const char* entry) {
    FontEntryInfo info;
    int nameLength = 0;
    bool inName = false;
    bool latinMark = false;
    int depth = 0;
    auto addToName = [&](char ch) {
        if (nameLength < kFontNameBytes - 1) info.name[nameLength++] = ch;
    };
    for (const char* p = entry; *p != '\0'; ++p) {
        const char ch = *p;
        if (ch == '\\') {
            StatusCode s = parseRtfControl(c, p + 1);
            if (s == kEndOfBuffer) break;
            if (s == kControlWord) {
                if (std::strcmp(c.rtfControl.word, "f") == 0) info.number = c.rtfControl.parameter;
                else if (std::strcmp(c.rtfControl.word, "fcharset") == 0) info.charset = c.rtfControl.parameter;
                else if (isLatinFamilyWord(c.rtfControl.word)) latinMark = true;
            }
            // The scan goes on after the backslash: the word's letters and
            // digits meet the rules below like any other characters.
        } else if (ch == ' ') {
            if (p[1] == '\\') continue;
            if (inName) addToName(ch);
            else if (depth == 1) {
                inName = true;
                nameLength = 0;
            }
        } else if (ch == '}') {
            --depth;
            if (depth == 1) {
                nameLength = 0;
                inName = true;
            }
        } else if (ch == ';') {
            if (inName) break;
        } else if (ch == '{') {
            ++depth;
            if (inName) break;
        } else if (inName) {
            addToName(ch);
        }
    }
    info.name[nameLength] = '\0';
    info.latin = latinMark || isLatinFontName(info.name);
    return info;
}

StatusCode readRtfFontTable(Conversion& c) {
    KeptFonts kept;
    dropSourceFontLookup(c);
    std::fill(std::begin(c.fontCodePageOfNumber), std::end(c.fontCodePageOfNumber), int16_t{0});
    c.latinFontCount = 0;
    c.matchedSourceFontCount = 0;
    c.latinFontNumbers[0] = 0;
    bool unbraced = false;
    const bool transliterationSource = isTransliteration(c.sourceEncoding);

    if (c.fontTableSeen == 0) {
        for (;;) {
            int b = c.sourceFile.get();
            if (b == ByteReader::kEndOfFile) return kEndOfFile;
            if (b != '\\') {
                if (copying(c)) c.targetFile.put(b);
                continue;
            }
            StatusCode read = readRtfControl(c);
            writeControlToken(c, read);
            if (read == kControlWord && std::strcmp(c.rtfControl.word, "fonttbl") == 0) break;
        }
    }

    bool entryStarts = false;
    StatusCode s = readBetweenEntries(c, unbraced, entryStarts);
    if (s != kFontTableProcessed) return s;

    char entry[kFontEntryBytes];
    while (entryStarts) {
        // Collect one entry.
        int length = 0;
        entry[length++] = '{';
        int depth = 1;
        bool ended = false;
        int pending = -1;  // first byte past the stored text of an over-long entry
        while (!ended) {
            int b = c.sourceFile.get();
            if (b == ByteReader::kEndOfFile) return kEndOfFile;
            if (length >= kMaxEntryChars && !(b == '}' && depth == 1)) {
                pending = b;
                break;
            }
            entry[length++] = static_cast<char>(b);
            if (b == '{') ++depth;
            else if (b == '}') ended = --depth == 0;
            else if (b == ';' && unbraced) ended = true;
        }
        const bool overLong = pending >= 0;
        const int storedLength = length;
        if (entry[length - 1] != '}' || overLong) entry[length++] = '}';
        entry[length] = '\0';

        const FontEntryInfo info = analyseFontEntry(c, entry);
        // The code page of the font's text, when its character set names one.
        if (info.number >= 0 && info.number < kFontLookupNumbers && info.charset >= 0)
            c.fontCodePageOfNumber[info.number] = static_cast<int16_t>(codePageOfRtfCharset(info.charset));
        bool keep = true;
        if (transliterationSource) {
            if (c.latinFontCount < kLatinFontSlots && info.latin) {
                c.latinFontNumbers[c.latinFontCount] = info.number;
                c.sourceFontNumbers[c.latinFontCount] = info.number;
                ++c.latinFontCount;
            }
        } else {
            if (c.latinFontCount < kLatinFontSlots && info.latin) c.latinFontNumbers[c.latinFontCount++] = info.number;
            const int k = matchFamilyFont(c.sourceEncoding, info.name);
            if (k >= 0) {
                if (c.matchedSourceFontCount < kMatchedFontSlots) {
                    c.matchedSourceFonts[c.matchedSourceFontCount] = info.number;
                    c.matchedSourceFontIndex[c.matchedSourceFontCount] = k;
                    ++c.matchedSourceFontCount;
                }
                if (k < kFontNumberSlots) c.sourceFontNumbers[k] = info.number;
                keep = false;
            }
        }
        if (keep) kept.add(info.number);

        const bool write = keep && copying(c);
        if (!overLong) {
            if (write) c.targetFile.write(entry, static_cast<std::size_t>(length));
        } else {
            // The rest of an entry longer than the entry text is copied
            // through (kept entry) or skipped (dropped entry) to its end.
            if (write) c.targetFile.write(entry, static_cast<std::size_t>(storedLength));
            int b = pending;
            for (;;) {
                if (write) c.targetFile.put(b);
                if (b == '{') ++depth;
                else if (b == '}' && --depth == 0) break;
                else if (b == ';' && unbraced) {
                    if (write) c.targetFile.put('}');
                    break;
                }
                b = c.sourceFile.get();
                if (b == ByteReader::kEndOfFile) return kEndOfFile;
            }
        }

        s = readBetweenEntries(c, unbraced, entryStarts);
        if (s != kFontTableProcessed) return s;
    }

    if (!copying(c)) return kFontTableProcessed;
    writeTargetFamily(c, kept);
    c.targetFile.put('}');
    return kFontTableProcessed;
}

int scanSourceFontNumber(const Conversion& c, int n) {
    const int size = std::min(familySize(c.sourceEncoding), kFontNumberSlots);
    for (int i = 0; i < size; ++i)
        if (c.sourceFontNumbers[i] == n) return 1;
    for (int i = 0; i < c.matchedSourceFontCount; ++i)
        if (c.matchedSourceFonts[i] == n) return 1;
    return 0;
}

int isLatinFontNumber(const Conversion& c, int n) {
    const int count = std::min(c.latinFontCount, kLatinFontSlots);
    for (int i = 0; i < count; ++i)
        if (c.latinFontNumbers[i] == n) return 1;
    return 0;
}

int scanSourceFontIndex(const Conversion& c, int fontNumber) {
    const int size = std::min(familySize(c.sourceEncoding), kFontNumberSlots);
    for (int i = 0; i < size; ++i)
        if (c.sourceFontNumbers[i] == fontNumber) return i;
    for (int i = 0; i < c.matchedSourceFontCount; ++i)
        if (c.matchedSourceFonts[i] == fontNumber) return c.matchedSourceFontIndex[i];
    return 0;
}

void buildSourceFontLookup(Conversion& c) {
    std::fill(std::begin(c.sourceFontOfNumber), std::end(c.sourceFontOfNumber), int16_t{-1});
    auto set = [&c](int n, int k) {
        if (n >= 0 && n < kFontLookupNumbers) c.sourceFontOfNumber[n] = static_cast<int16_t>(k);
    };
    // Filled in the reverse order of the scans above, so that the entry a
    // scan finds first is the one written last: the matched entries, then
    // the family positions, each list from its end.
    for (int i = std::min(c.matchedSourceFontCount, kMatchedFontSlots) - 1; i >= 0; --i)
        set(c.matchedSourceFonts[i], c.matchedSourceFontIndex[i]);
    for (int i = std::min(familySize(c.sourceEncoding), kFontNumberSlots) - 1; i >= 0; --i)
        set(c.sourceFontNumbers[i], i);
    c.sourceFontLookupBuilt = true;
}

void dropSourceFontLookup(Conversion& c) { c.sourceFontLookupBuilt = false; }

}  // namespace brellin
