// SPDX-License-Identifier: Apache-2.0
// Loaders of the tables of the glyph-font and Chinese-system encodings: the
// from-Unicode trie, the to-Unicode records, the vowel table and the TCRC charts.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>

#include "engine/core/Conversion.h"
#include "engine/tables/TableFiles.h"
#include "engine/tables/Tables.h"
#include "engine/clusters/RenderedRecords.h"

namespace brellin {

namespace {

// A blank glyph byte marks a slot that no table value has filled yet; every "first value wins"
// check below compares against it.
constexpr uint8_t kUnsetGlyph = ' ';

// Resets a trie node to empty. The code text becomes the blank-then-NUL form that codeTextUnset
// recognises, the font is 0, the glyph and every variant are unset, and all links are zero. A zero
// link means "no child" because node 0 is the root and is never anyone's child.
void initNode(StackNode& node) {
    node.codeText[0] = ' ';
    node.codeText[1] = '\0';
    node.codeText[2] = '\0';
    node.codeText[3] = '\0';
    node.fontIndex = 0;
    node.glyph = kUnsetGlyph;
    for (GlyphChoice& v : node.variants) {
        v.fontIndex = 0;
        v.glyph = kUnsetGlyph;
    }
    std::memset(node.links, 0, sizeof node.links);
}

// Matches exactly what initNode and the reset of the single records write, so it is true only
// before a value has been stored.
bool codeTextUnset(const char* codeText) { return codeText[0] == ' ' && codeText[1] == '\0'; }

// Stores a code as two bytes, high then low, followed by a NUL. For example, v = 45217 (0xB0A1)
// gives codeText[0] = 0xB0 and codeText[1] = 0xA1.
void setCodeText(char* codeText, long v) {
    codeText[0] = static_cast<char>((v / 256) & 0xFF);
    codeText[1] = static_cast<char>(v % 256);
    codeText[2] = '\0';
}

// Plain concatenation, so TableDirectory must already end with a path separator.
std::string tablePath(const Conversion& c, const char* fileName) { return c.TableDirectory + fileName; }

// Tables loaded earlier in this process, kept while sharing is on (a batch
// converts many files with the same tables): a later run takes the loaded
// table, read-only, instead of reading and parsing its file again. Keyed by
// the file's path, identity, size and times and by what the parse depends
// on (the target encoding), so that a table file that changed is read again.
std::atomic<bool> g_sharing{false};
// Guards g_shared; every look-up and insertion happens under it.
std::mutex g_cacheMutex;
// One kept table. `block` owns the malloc'd memory through a shared_ptr whose deleter calls free,
// so it outlives its eviction for as long as any conversion still points at it. The single records
// are copied by value because each conversion holds its own copy.
struct SharedTable {
    std::string key;
    std::shared_ptr<const void> block;                       // the nodes or the vowel records
    SingleGlyphRecord singles[kSingleRecordCount] = {};      // of a trie
    int nodeCount = 0;                                       // of a trie
};
// At most kSharedTables entries. A look-up does not reorder them, so the oldest kept table is
// dropped first, whether or not it was used recently.
std::deque<SharedTable> g_shared;
constexpr std::size_t kSharedTables = 8;

// Returns an empty key when sharing is off or the path is not a regular file. An empty key turns
// off both findShared and keepShared for that load. The encoding is part of the key because the
// same file parses differently for different targets, for example L-Tibetan against Tibetan
// Machine Web.
std::string sharingKey(const std::string& path, EncodingId encoding) {
    if (!g_sharing.load(std::memory_order_relaxed)) return {};
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    return path + '\n' + std::to_string(static_cast<int>(encoding)) + ' ' + std::to_string(info.st_dev) + ' ' +
           std::to_string(info.st_ino) + ' ' + std::to_string(info.st_size) + ' ' +
           std::to_string(info.st_mtim.tv_sec) + '.' + std::to_string(info.st_mtim.tv_nsec) + ' ' +
           std::to_string(info.st_ctim.tv_sec) + '.' + std::to_string(info.st_ctim.tv_nsec);
}

// The table kept under `key`, copied out; false when none is.
bool findShared(const std::string& key, SharedTable& out) {
    // An empty key never matches, which is how a load with sharing off skips the cache.
    if (key.empty()) return false;
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    for (const SharedTable& t : g_shared) {
        if (t.key != key) continue;
        // Copying the entry copies the shared_ptr, so the block stays alive even if it is evicted
        // right after the lock is released.
        out = t;
        return true;
    }
    return false;
}

// When two loads of the same file race, the entry kept first stays. The later block is not kept,
// but it still lives in its own conversion through that conversion's shared_ptr.
void keepShared(SharedTable table) {
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    for (const SharedTable& kept : g_shared)
        if (kept.key == table.key) return;
    // Eviction releases only the cache's reference; conversions still holding the block keep it.
    if (g_shared.size() >= kSharedTables) g_shared.pop_front();
    g_shared.push_back(std::move(table));
}

}  // namespace

// Switches sharing for the parsed tables here and for the remembered usable table files together.
// Switching off empties the cache, but tables already handed out stay valid until their
// conversions free them.
void shareLoadedTables(bool on) {
    g_sharing.store(on, std::memory_order_relaxed);
    rememberUsableTableFiles(on);
    if (!on) {
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        g_shared.clear();
    }
}

// Frees any earlier trie first, so a failed load leaves none. It then either adopts a kept block
// or parses the target encoding's from-Unicode file as a stream of decimal tokens. Without a table
// name or a readable file it returns kNoTableFile.
StatusCode loadUniToLegacyTable(Conversion& c) {
    freeUniToLegacyTable(c);
    const EncodingInfo& info = encodingInfo(c.targetEncoding);
    if (info.fromUnicodeTable == nullptr) return kNoTableFile;
    const std::string path = tablePath(c, info.fromUnicodeTable);
    const std::string key = sharingKey(path, c.targetEncoding);
    UniToLegacyTable& t = c.uniToLegacy;
    SharedTable shared;
    if (findShared(key, shared)) {
        t.sharedNodes = shared.block;
        // The adopted nodes may be shared with other conversions, so the cast away from const must
        // never be used to write through them.
        t.nodes = static_cast<StackNode*>(const_cast<void*>(shared.block.get()));
        t.nodeCount = shared.nodeCount;
        std::memcpy(t.singles, shared.singles, sizeof t.singles);
        return kMappingTableLoaded;
    }
    std::string contents;
    if (!readWholeFile(path, contents)) return kNoTableFile;

    // The full capacity is allocated once and never grows. Only nodes below nodeCount are
    // initialised.
    t.nodes = static_cast<StackNode*>(std::malloc(sizeof(StackNode) * kMaxStackNodes));
    if (t.nodes == nullptr) return kNotEnoughMemory;
    initNode(t.nodes[0]);
    t.nodeCount = 1;
    // A fontIndex of -1 marks a single record that no value has filled.
    for (SingleGlyphRecord& r : t.singles) {
        r.codeText[0] = ' ';
        r.codeText[1] = r.codeText[2] = r.codeText[3] = '\0';
        r.fontIndex = -1;
        r.glyph = kUnsetGlyph;
    }

    const EncodingClass cls = info.encodingClass;
    const bool lTibetan = c.targetEncoding == EncodingId::LTibetan;
    const bool tmw = c.targetEncoding == EncodingId::TMW;

    // The current position: a trie node, a single record, or nowhere (a key
    // sequence that needed a node beyond the capacity; its value is dropped).
    enum class At { Node, Single, Nowhere } at = At::Node;
    int node = 0;
    int single = 0;

    forEachDecimalToken(contents, [&](long v) {
        // A code in the trie range steps one level down from the current node, creating the child
        // if needed. After a single record, such a code starts a new key sequence from the root.
        if (v >= kTrieFirstCode && v <= kTrieLastCode) {
            if (at == At::Single) {
                at = At::Node;
                node = 0;
            }
            // The remaining codes of a sequence that overflowed the capacity are skipped until its
            // value token arrives.
            if (at == At::Nowhere) return;
            uint16_t& link = t.nodes[node].links[v - kTrieFirstCode];
            if (link == 0) {
                // With the capacity used up, the sequence is abandoned rather than overwriting an
                // existing node.
                if (t.nodeCount >= kMaxStackNodes) {
                    at = At::Nowhere;
                    return;
                }
                initNode(t.nodes[t.nodeCount]);
                // Node indices are stored in 16-bit links, so kMaxStackNodes must fit in uint16_t.
                link = static_cast<uint16_t>(t.nodeCount++);
            }
            node = link;
            return;
        }
        if (v >= kSingleRecordFirst && v < kSingleRecordFirst + kSingleRecordCount) {
            at = At::Single;
            single = static_cast<int>(v - kSingleRecordFirst);
            return;
        }
        // A value for the current position; the first value given wins.
        if (at == At::Nowhere) {
            // The dropped value ends the overflowing sequence; the next key starts at the root
            // again.
            at = At::Node;
            node = 0;
            return;
        }
        if (cls == EncodingClass::GlyphFont) {
            // The glyph is the second byte of the value. For L-Tibetan, bits 4 to 7 hold the
            // variant and bits 0 to 3 the font. For example, v = 16675 (0x4123) gives glyph 0x41,
            // variant 2 and font 3.
            const uint8_t glyph = static_cast<uint8_t>((v / 256) & 0xFF);
            if (lTibetan) {
                const int variant = static_cast<int>((v / 16) % 16);
                const int font = static_cast<int>(v % 16);
                if (at == At::Node) {
                    if (variant >= 0 && variant < kLTibetanVariants) {
                        GlyphChoice& slot = t.nodes[node].variants[variant];
                        // Each variant slot keeps its first value independently of the others.
                        if (slot.glyph == kUnsetGlyph) slot = {font, glyph};
                    }
                } else {
                    // Single records have no variants, so for L-Tibetan the variant bits are
                    // ignored here.
                    SingleGlyphRecord& r = t.singles[single];
                    if (r.glyph == kUnsetGlyph) {
                        r.glyph = glyph;
                        r.fontIndex = font;
                    }
                }
            } else {
                // The low byte is read as a signed font index, so v = 0x41FF yields glyph 0x41
                // with font -1.
                const int font = static_cast<int8_t>(v & 0xFF);
                if (at == At::Node) {
                    StackNode& n = t.nodes[node];
                    if (n.glyph == kUnsetGlyph) {
                        n.glyph = glyph;
                        n.fontIndex = font;
                    }
                } else {
                    SingleGlyphRecord& r = t.singles[single];
                    // Tibetan Machine Web lists its digits more than once; the last wins.
                    const bool digit = single >= 0x20 && single <= 0x29;
                    if (r.glyph == kUnsetGlyph || (tmw && digit)) {
                        r.glyph = glyph;
                        r.fontIndex = font;
                    }
                }
            }
        } else if (cls == EncodingClass::FounderHuaguang || cls == EncodingClass::CodeNumber) {
            // Code-text encodings store the value as two code bytes, keeping the first one given.
            // Values for any other class store nothing.
            char* codeText = at == At::Node ? t.nodes[node].codeText : t.singles[single].codeText;
            if (codeTextUnset(codeText)) setCodeText(codeText, v);
        }
        // A node value ends its key sequence, so the next trie code starts from the root. After a
        // single value the position stays on that record, and further values only matter for the
        // digit case above.
        if (at == At::Node) node = 0;
    });
    if (!key.empty()) {
        // From here on the nodes belong to the shared_ptr, so freeUniToLegacyTable must reset it
        // rather than call free. Without a key, the raw malloc'd pointer stays owned by the
        // conversion.
        t.sharedNodes = std::shared_ptr<const void>(t.nodes, [](const void* p) { std::free(const_cast<void*>(p)); });
        shared.key = key;
        shared.block = t.sharedNodes;
        shared.nodeCount = t.nodeCount;
        std::memcpy(shared.singles, t.singles, sizeof t.singles);
        // keepShared may discard this entry if the key is already kept; this conversion still uses
        // its own block.
        keepShared(std::move(shared));
    }
    return kMappingTableLoaded;
}

// A shared block is freed only when its last holder resets; a block that was never shared is freed
// directly. The single records are left as they are.
StatusCode freeUniToLegacyTable(Conversion& c) {
    if (c.uniToLegacy.sharedNodes) c.uniToLegacy.sharedNodes.reset();
    else std::free(c.uniToLegacy.nodes);
    c.uniToLegacy.nodes = nullptr;
    c.uniToLegacy.nodeCount = 0;
    return kMemoryFreed;
}

// Reads the source encoding's to-Unicode file into fixed-size text records. It returns
// kNoTableFile when there is no table, no positive record count or no readable file. Because the
// old table is freed first, a failure leaves an empty one.
StatusCode loadLegacyToUniTable(Conversion& c) {
    freeLegacyToUniTable(c);
    const EncodingInfo& info = encodingInfo(c.sourceEncoding);
    std::string contents;
    if (info.toUnicodeTable == nullptr || info.toUnicodeRecords <= 0 ||
        !readWholeFile(tablePath(c, info.toUnicodeTable), contents))
        return kNoTableFile;

    LegacyToUniTable& t = c.legacyToUni;
    // Renderings of other records no longer hold.
    freeRenderedRecords(t.rendered);
    t.rendered = nullptr;
    freeCodeRecordMemo(t.codeMemo);
    t.codeMemo = nullptr;
    // calloc makes every record start as an empty string, so a record the file never mentions
    // reads as empty. These records are never shared.
    t.records = static_cast<char(*)[kRecordBytes]>(std::calloc(static_cast<std::size_t>(info.toUnicodeRecords),
                                                                kRecordBytes));
    if (t.records == nullptr) return kNotEnoughMemory;
    t.recordCount = info.toUnicodeRecords;

    // A value token in the Tibetan range is collected. Any other token is a key: it first flushes
    // the collected values into the previous key's record, then picks its own record slot. A key
    // outside 0..0xFFFF gets slot -1, so its values are dropped.
    if (info.encodingClass == EncodingClass::CodeNumber) {
        // Keys are codes, values code points U+0F00..U+0FCF; the values that
        // follow a key fill its record as four-digit decimal groups.
        long pending[kMaxPendingCodeValues];
        int pendingCount = 0;
        int current = 0;  // values before the first key go to record 0
        auto writePending = [&]() {
            // codeSlotByFormula does not check its range, so a slot outside the table silently
            // drops its values.
            if (current >= 0 && current < t.recordCount) {
                char* rec = t.records[current];
                int len = 0;
                // Each value takes four decimal digits, and the loop stops while there is still
                // room for the NUL. For example, the values 3904 and 3953 give "39043953".
                for (int i = 0; i < pendingCount && len + 4 < kRecordBytes; ++i) {
                    long v = pending[i];
                    rec[len++] = static_cast<char>('0' + (v / 1000) % 10);
                    rec[len++] = static_cast<char>('0' + (v / 100) % 10);
                    rec[len++] = static_cast<char>('0' + (v / 10) % 10);
                    rec[len++] = static_cast<char>('0' + v % 10);
                }
                // A key without values leaves its record untouched. A repeated key overwrites its
                // record from the start.
                if (pendingCount > 0) rec[len] = '\0';
            }
            pendingCount = 0;
        };
        forEachDecimalToken(contents, [&](long v) {
            if (v >= 0x0F00 && v <= 0x0FCF) {
                // Values beyond kMaxPendingCodeValues for one key are dropped.
                if (pendingCount < kMaxPendingCodeValues) pending[pendingCount++] = v;
                return;
            }
            writePending();
            current = (v >= 0 && v <= 0xFFFF) ? codeSlotByFormula(info.codeSlots, static_cast<int>(v)) : -1;
        });
        // Flushes the last key, whose values no following key would write.
        writePending();
    } else {
        // Every blank ends a record; the bytes since the previous blank are its
        // text. Bytes after the last blank belong to no record.
        int record = 0;
        int len = 0;
        for (char ch : contents) {
            // Text beyond recordCount records is ignored.
            if (record >= t.recordCount) break;
            if (ch == ' ') {
                t.records[record][len] = '\0';
                ++record;
                len = 0;
                continue;
            }
            // Overlong text is cut to kRecordBytes - 1 bytes so that the NUL always fits.
            if (len < kRecordBytes - 1) t.records[record][len++] = ch;
        }
        // For example, "ab  cd x" gives "ab", then "" (two blanks in a row make an empty record),
        // then "cd". The trailing "x" is copied into record 3 but is cleared here.
        if (record < t.recordCount) t.records[record][0] = '\0';
    }
    return kMappingTableLoaded;
}

// The records are never shared, so they are always freed directly, along with the renderings and
// memo derived from them.
StatusCode freeLegacyToUniTable(Conversion& c) {
    std::free(c.legacyToUni.records);
    freeRenderedRecords(c.legacyToUni.rendered);
    c.legacyToUni.rendered = nullptr;
    freeCodeRecordMemo(c.legacyToUni.codeMemo);
    c.legacyToUni.codeMemo = nullptr;
    c.legacyToUni.records = nullptr;
    c.legacyToUni.recordCount = 0;
    return kMemoryFreed;
}

// Four targets need no file and report success. So does an encoding without a vowel table. Only an
// unreadable file gives kNoVowelTable. Kept blocks are shared as with the trie.
StatusCode loadVowelTable(Conversion& c) {
    freeVowelTable(c);
    switch (c.targetEncoding) {
        case EncodingId::LTibetan:
        case EncodingId::NewSambhota:
        case EncodingId::TCRCBodYig:
        case EncodingId::Jamyang: return kVowelTableLoaded;  // these targets choose vowels by rule
        default: break;
    }
    const EncodingInfo& info = encodingInfo(c.targetEncoding);
    if (info.vowelTable == nullptr) return kVowelTableLoaded;
    const std::string path = tablePath(c, info.vowelTable);
    const std::string key = sharingKey(path, c.targetEncoding);
    VowelTable& t = c.vowels;
    SharedTable shared;
    if (findShared(key, shared)) {
        t.sharedRecords = shared.block;
        t.records = static_cast<VowelPair(*)[kVowelPairs]>(const_cast<void*>(shared.block.get()));
        return kVowelTableLoaded;
    }
    std::string contents;
    if (!readWholeFile(path, contents)) return kNoVowelTable;

    // Every pair starts as {-1, -1}, which means no vowel glyph is given.
    t.records = static_cast<VowelPair(*)[kVowelPairs]>(std::malloc(sizeof(VowelPair) * kVowelPairs * kVowelRecords));
    if (t.records == nullptr) return kNotEnoughMemory;
    for (int r = 0; r < kVowelRecords; ++r)
        for (VowelPair& p : t.records[r]) p = {-1, -1};

    // A field "F,G" names glyph G of the F-th font of the family (F from 1).
    // Returns false for a field without a number after its comma.
    auto parseField = [](std::string_view field, long& font, long& glyph) {
        std::size_t comma = field.find(',');
        // For example, "3,65" gives font 3 and glyph 65, while "3," fails. ",5" parses with font
        // 0, which the range checks below then reject.
        if (field.empty() || comma == std::string_view::npos || comma + 1 >= field.size()) return false;
        font = leadingDecimal(field.substr(0, comma));
        glyph = leadingDecimal(field.substr(comma + 1));
        return true;
    };

    for (std::string_view line : splitLines(contents, 99)) {
        if (line.empty() || line == "\r") continue;
        std::size_t start = 0;
        int fieldNumber = 0;
        int record = -1;
        // Only fields followed by a TAB are read; any text after a line's last TAB is ignored.
        for (std::size_t tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t', start)) {
            std::string_view field = line.substr(start, tab - start);
            start = tab + 1;
            long font = 0, glyph = 0;
            const bool parsed = parseField(field, font, glyph);
            if (fieldNumber == 0) {
                // The first field is the record key, and an invalid key skips the whole line. For
                // example, "2,10" selects record (2 - 1) * 256 + 10 = 266.
                if (!parsed || font < 1 || font > 11 || glyph < 0 || glyph > 255) break;
                record = static_cast<int>((font - 1) * 256 + glyph);
            } else if (parsed && font >= 1 && font <= 11 && glyph >= 0 && glyph <= 255) {
                // Later fields fill the pair at fieldNumber - 1 with a font counted from 0. An
                // invalid field leaves its pair at {-1, -1}.
                t.records[record][fieldNumber - 1] = {static_cast<int32_t>(font - 1), static_cast<int32_t>(glyph)};
            }
            // At most kVowelPairs pairs are read after the key.
            if (++fieldNumber > kVowelPairs) break;
        }
    }
    if (!key.empty()) {
        t.sharedRecords = std::shared_ptr<const void>(t.records, [](const void* p) { std::free(const_cast<void*>(p)); });
        shared.key = key;
        shared.block = t.sharedRecords;
        keepShared(std::move(shared));
    }
    return kVowelTableLoaded;
}

// Follows the same ownership rule as freeUniToLegacyTable.
StatusCode freeVowelTable(Conversion& c) {
    if (c.vowels.sharedRecords) c.vowels.sharedRecords.reset();
    else std::free(c.vowels.records);
    c.vowels.records = nullptr;
    return kMemoryFreed;
}

// Reads two fixed chart files; a failure on either returns kNoVowelTable. If only the consonant
// chart fails, the vowel chart has already been filled. These charts are not shared or cached.
StatusCode loadTcrcCharts(Conversion& c) {
    TcrcCharts& charts = c.tcrc;
    std::string contents;
    if (!readWholeFile(tablePath(c, "TCRCvowelChart.tbl"), contents)) return kNoVowelTable;

    // Cells that no line mentions read as 0.
    std::memset(charts.vowelChart, 0, sizeof charts.vowelChart);
    for (std::string_view line : splitLines(contents, 199)) {
        std::vector<std::string_view> fields;
        std::size_t start = 0;
        for (std::size_t tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t', start)) {
            fields.push_back(line.substr(start, tab - start));
            start = tab + 1;
        }
        const std::size_t tabs = fields.size();  // every stored field is followed by a TAB
        if (tabs < 2) continue;
        const long row = leadingDecimal(fields[0]);
        if (row < 0 || row >= kTcrcVowelRows) continue;
        // Column 0 is never written, because field 0 is the row number.
        for (std::size_t i = 1; i < tabs && i < kTcrcVowelColumns; ++i)
            charts.vowelChart[row][i] = static_cast<int>(leadingDecimal(fields[i]));
    }

    if (!readWholeFile(tablePath(c, "TCRCconstantChart.tbl"), contents)) return kNoVowelTable;
    std::memset(charts.consonantChart, 0, sizeof charts.consonantChart);
    const std::vector<std::string_view> lines = splitLines(contents, 199);
    if (lines.empty()) return kNoVowelTable;

    // Header: the subjoined consonant of each column pair, fields 1 .. n-1.
    std::vector<long> header;
    {
        // As with the vowel chart, only header fields followed by a TAB count. header[j] names the
        // column for the pair j of each row.
        std::vector<std::string_view> fields;
        std::size_t start = 0;
        std::string_view line = lines[0];
        for (std::size_t tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t', start)) {
            fields.push_back(line.substr(start, tab - start));
            start = tab + 1;
        }
        for (std::size_t i = 1; i < fields.size(); ++i) header.push_back(leadingDecimal(fields[i]));
    }

    int cellsStored = 0;
    for (std::size_t l = 1; l < lines.size(); ++l) {
        std::string_view line = lines[l];
        std::vector<std::string_view> fields;
        std::size_t start = 0;
        std::size_t separators = 0;
        // Data rows split on both TABs and commas, and unlike the header they keep the text after
        // the last separator as a field.
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\t' || line[i] == ',') {
                fields.push_back(line.substr(start, i - start));
                start = i + 1;
                ++separators;
            }
        }
        fields.push_back(line.substr(start));
        if (separators == 0) continue;
        // Rows count from 0x0F40 and columns from 0x0F90, the consonant and subjoined-consonant
        // codes of the Tibetan block. A row key of 3904 is row 0, and a header value of 3984 is
        // column 0.
        const long row = leadingDecimal(fields[0]) - 0x0F40;
        if (row < 0 || row >= kTcrcConsonants) continue;
        // Pair j reads fields 2j+1 and 2j+2. Requiring 2j+1 < separators ensures both exist, since
        // a line has separators + 1 fields.
        for (std::size_t j = 0; 2 * j + 1 < separators && j < header.size(); ++j) {
            const long column = header[j] - 0x0F90;
            if (column < 0 || column >= kTcrcConsonants) continue;
            charts.consonantChart[row][column][0] = static_cast<int>(leadingDecimal(fields[2 * j + 1]));
            charts.consonantChart[row][column][1] = static_cast<int>(leadingDecimal(fields[2 * j + 2]));
            ++cellsStored;
        }
    }
    // A consonant chart that stores no cell is treated as missing.
    if (cellsStored == 0) return kNoVowelTable;
    return kVowelTableLoaded;
}

}  // namespace brellin
