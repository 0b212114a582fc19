// SPDX-License-Identifier: Apache-2.0
// Loaders of the transliteration tables: the Unicode-to-AW letter table for
// transliteration targets, and the letter table with the syllable list for
// transliteration sources.
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Conversion.h"
#include "engine/tables/TableFiles.h"
#include "engine/tables/Tables.h"
#include "engine/transliteration/WordMemo.h"

namespace brellin {

StatusCode loadUnicodeToAwTable(Conversion& c) {
    freeUnicodeToAwTable(c);
    std::string contents;
    if (!readWholeFile(c.TableDirectory + "Unicode2AW.tbl", contents)) return kNoUnicodeToAwTable;

    UnicodeToAwTable& t = c.unicodeToAw;
    std::memset(t.cells, 0, sizeof t.cells);
    // Line r (empty lines included) is the row of U+0F00 + r; each TAB-ended
    // field is the spelling of one scheme. Text after the last TAB is ignored.
    int row = 0;
    for (std::string_view line : splitLines(contents, 99)) {
        if (row >= kAwRows) break;
        std::size_t start = 0;
        int field = 0;
        for (std::size_t tab = line.find('\t'); tab != std::string_view::npos && field < kAwSchemes;
             tab = line.find('\t', start)) {
            std::string_view text = line.substr(start, tab - start);
            if (text.size() > kAwCellBytes - 1) text = text.substr(0, kAwCellBytes - 1);
            std::memcpy(t.cells[row][field], text.data(), text.size());
            t.cells[row][field][text.size()] = '\0';
            start = tab + 1;
            ++field;
        }
        ++row;
    }
    t.loaded = true;
    return kUnicodeToAwTableLoaded;
}

StatusCode freeUnicodeToAwTable(Conversion& c) {
    c.unicodeToAw.loaded = false;
    if (c.unicodeToAw.freeSpellings != nullptr) c.unicodeToAw.freeSpellings(c.unicodeToAw.spellings);
    c.unicodeToAw.spellings = nullptr;
    return kMemoryFreed;
}

namespace {
constexpr const char* kEnglishWordsTable = "EnglishWords.tbl";
}  // namespace

StatusCode loadAwToUnicodeTables(Conversion& c) {
    freeAwToUnicodeTables(c);
    const EncodingInfo& info = encodingInfo(c.sourceEncoding);
    std::string keyFile;
    if (info.toUnicodeTable == nullptr || info.syllableTable == nullptr ||
        !readWholeFile(c.TableDirectory + info.toUnicodeTable, keyFile))
        return kNoAwToUnicodeTable;
    std::string syllableFile;
    if (!readWholeFile(c.TableDirectory + info.syllableTable, syllableFile)) return kNoSyllableTable;

    AwTables& t = c.aw;
    // Answers found with other tables no longer hold.
    freeWordMemo(t.memo);
    t.memo = nullptr;
    // calloc: the two direct-indexed tables are large and mostly empty; the
    // pages a run never touches are never committed.
    t.keys = static_cast<int32_t*>(std::calloc(kAwKeySpace, sizeof(int32_t)));
    t.syllableIndex = static_cast<int32_t*>(std::calloc(kAwKeySpace, sizeof(int32_t)));
    t.syllables = static_cast<char(*)[kSyllableBytes]>(std::calloc(kMaxSyllables, kSyllableBytes));
    if (t.keys == nullptr || t.syllableIndex == nullptr || t.syllables == nullptr) {
        freeAwToUnicodeTables(c);
        return kNotEnoughMemory;
    }

    // Letter table: key, TAB, hexadecimal code point. The first line for a key wins.
    for (std::string_view line : splitLines(keyFile, 99, true)) {
        std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) continue;
        std::string_view key = line.substr(0, tab);
        std::string_view value = line.substr(tab + 1);
        if (key.empty() || value.empty()) continue;
        if (key.size() > kMaxAwKeyLength) key = key.substr(0, kMaxAwKeyLength);
        if (value.size() > kMaxAwValueLength) value = value.substr(0, kMaxAwValueLength);
        char valueText[kMaxAwValueLength + 1];
        std::memcpy(valueText, value.data(), value.size());
        valueText[value.size()] = '\0';
        const int codePoint = hexTextToInt(valueText);
        int cell;
        if (key.size() == 1) cell = awKeyCell(0, 0, letterIndex(key[0]));
        else if (key.size() == 2) cell = awKeyCell(0, letterIndex(key[0]), letterIndex(key[1]));
        else cell = awKeyCell(letterIndex(key[0]), letterIndex(key[1]), letterIndex(key[2]));
        if (t.keys[cell] == 0) t.keys[cell] = codePoint;
    }

    // Syllable list, in file order. Each syllable is indexed under its first
    // one, two and three characters (left-aligned), so that a look-up finds the
    // first syllable with any such beginning.
    for (std::string_view line : splitLines(syllableFile, std::string_view::npos, true)) {
        if (line.empty()) continue;
        if (t.syllableCount >= kMaxSyllables) break;
        if (line.size() > kSyllableBytes - 1) line = line.substr(0, kSyllableBytes - 1);
        char* entry = t.syllables[t.syllableCount];
        std::memcpy(entry, line.data(), line.size());
        entry[line.size()] = '\0';
        const int reference = ++t.syllableCount;
        const int i1 = letterIndex(line[0]);
        const int i2 = line.size() > 1 ? letterIndex(line[1]) : 0;
        const int i3 = line.size() > 2 ? letterIndex(line[2]) : 0;
        const int cells[3] = {awKeyCell(i1, 0, 0), awKeyCell(i1, i2, 0), awKeyCell(i1, i2, i3)};
        const int prefixes = line.size() < 3 ? static_cast<int>(line.size()) : 3;
        for (int p = 0; p < prefixes; ++p)
            if (t.syllableIndex[cells[p]] == 0) t.syllableIndex[cells[p]] = reference;
    }

    // The English words, in the order of the file (sorted byte by byte). The
    // list is optional: without it no word counts as English.
    std::string englishFile;
    if (readWholeFile(c.TableDirectory + kEnglishWordsTable, englishFile)) {
        std::size_t lines = 0;
        for (std::string_view line : splitLines(englishFile, std::string_view::npos, true)) lines += line.empty() ? 0 : 1;
        if (lines > 0) {
            t.englishWords = static_cast<char(*)[kSyllableBytes]>(std::calloc(lines, kSyllableBytes));
            if (t.englishWords == nullptr) {
                freeAwToUnicodeTables(c);
                return kNotEnoughMemory;
            }
            for (std::string_view line : splitLines(englishFile, std::string_view::npos, true)) {
                if (line.empty() || line.size() > kSyllableBytes - 1) continue;
                std::memcpy(t.englishWords[t.englishCount], line.data(), line.size());
                t.englishWords[t.englishCount++][line.size()] = '\0';
            }
        }
    }
    return kAwToUnicodeTableLoaded;
}

StatusCode freeAwToUnicodeTables(Conversion& c) {
    AwTables& t = c.aw;
    std::free(t.keys);
    std::free(t.syllableIndex);
    std::free(t.syllables);
    std::free(t.englishWords);
    t.englishWords = nullptr;
    t.englishCount = 0;
    t.previousWord = 0;
    freeWordMemo(t.memo);
    t.memo = nullptr;
    t.keys = nullptr;
    t.syllableIndex = nullptr;
    t.syllables = nullptr;
    t.syllableCount = 0;
    return kMemoryFreed;
}

}  // namespace brellin
