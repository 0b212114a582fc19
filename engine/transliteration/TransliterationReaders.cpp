// SPDX-License-Identifier: Apache-2.0
// Readers of transliterated 8-bit text and Unicode text. Each does a whole
// path's work: loads the scheme's letter table and syllable list, writes the
// target's frame, sorts the source into the pending buffers (transliteration
// letters to the cluster buffer, whose flush classifies and converts the
// words), flushes, frees the tables and returns 18.
#include "engine/transliteration/TransliterationReaders.h"

#include <cstddef>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/clusters/Emitters.h"
#include "engine/clusters/Flush.h"
#include "engine/core/PathDrivers.h"
#include "engine/io/Utf8.h"
#include "engine/output/CarriedText.h"
#include "engine/output/Writers.h"
#include "engine/transliteration/AlaLcLetters.h"

namespace brellin {

namespace {

// The web-page and RTF readers start a new line in the target once every
// this many source characters, to keep the lines of the target short.
constexpr int kLineBreakInterval = 51;

// The single-byte diacritics and marks of ALA-LC (and the bytes the letter
// index knows besides printable ASCII).
bool isDiacriticByte(int b) {
    switch (b) {
        case 0xA7: case 0xE2: case 0xE4: case 0xE5: case 0xE7: case 0xEF: case 0xF2: case 0xF4: case 0xF6: return true;
        default: return false;
    }
}

// The characters isTransliterationBreak can answer 1 for; asking only for
// these keeps the call off the path of every letter.
struct BreakCharacters {
    bool is[128] = {};
    constexpr BreakCharacters() {
        for (char ch : {',', ';', '?', '!', ':', ')', ']', '}', '/', ' '}) is[static_cast<unsigned char>(ch)] = true;
    }
};
constexpr BreakCharacters kBreakCharacters;

inline bool mayBreakRun(int ch) { return ch >= 0 && ch < 128 && kBreakCharacters.is[ch]; }

// The bytes of a word that a reader only stores: letters, digits, the
// apostrophe and the signs inside EWTS and ACIP syllables ("+", ".", "-").
// Never a blank here (a blank can end a run, or start a double blank: the
// reader's letter loop takes a blank only after a letter), nor a character
// that may end a run; other punctuation keeps the byte-by-byte path, where a
// rule for it belongs.
struct PlainRunBytes {
    bool is[256] = {};
    constexpr PlainRunBytes() {
        for (int b = 'a'; b <= 'z'; ++b) is[b] = true;
        for (int b = 'A'; b <= 'Z'; ++b) is[b] = true;
        for (int b = '0'; b <= '9'; ++b) is[b] = true;
        for (char ch : {'\'', '+', '.', '-'}) is[static_cast<unsigned char>(ch)] = !kBreakCharacters.is[static_cast<unsigned char>(ch)];
    }
};
constexpr PlainRunBytes kPlainRunBytes;

#if defined(__SSE2__)
// The letter loop's rule for sixteen bytes at once: how many of them, from
// the first, are each a byte of kPlainRunBytes or a blank after neither a
// blank nor "." (`before` is the byte before the first). All sixteen are
// stored (room for them is the caller's); only that many count.
int takeSixteen(const uint8_t* bytes, int before, uint8_t* store) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    // A byte from low to high: moved so that low becomes -128, it is below
    // -128 + the range's size (the sum wraps, as a byte does).
    auto within = [](__m128i x, int low, int high) {
        return _mm_cmplt_epi8(_mm_add_epi8(x, _mm_set1_epi8(static_cast<char>(static_cast<unsigned char>(0x80 - low)))),
                              _mm_set1_epi8(static_cast<char>(-128 + (high - low + 1))));
    };
    // Capitals become small letters when 0x20 is set; no other byte becomes one.
    const __m128i letter = within(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
    const __m128i plain = _mm_or_si128(_mm_or_si128(letter, _mm_or_si128(within(v, '0', '9'), within(v, '-', '.'))),
                                       _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\'')), _mm_cmpeq_epi8(v, _mm_set1_epi8('+'))));
    const __m128i blank = _mm_cmpeq_epi8(v, _mm_set1_epi8(' '));
    const __m128i previous = _mm_or_si128(_mm_slli_si128(v, 1), _mm_cvtsi32_si128(before & 0xFF));
    const __m128i afterBlankOrDot =
        _mm_or_si128(_mm_cmpeq_epi8(previous, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(previous, _mm_set1_epi8('.')));
    const unsigned taken = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(plain, _mm_andnot_si128(afterBlankOrDot, blank))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(store), v);
    return __builtin_ctz(~taken);  // the first byte not taken; 16 when all are
}
#endif

bool isLetterOrApostrophe(int b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '\''; }

void appendToCluster(Conversion& c, int code) {
    if (c.clusterLength >= kBufferCapacity) flushClusterAtBoundary(c, flushCluster);
    c.clusterBuffer[c.clusterLength].code = code;
    c.clusterBuffer[c.clusterLength].fontKey = 0;
    ++c.clusterLength;
}

// The 8-bit text reader keeps its run as bytes (clusterAsBytes); its bytes
// are below 256, so a unit and its byte say the same. The boundary flush of
// a full buffer reads and moves units: the run is made units for it, and
// what it keeps becomes bytes again.
void flushByteClusterAtBoundary(Conversion& c) {
    for (int i = 0; i < c.clusterLength; ++i) c.clusterBuffer[i] = ClusterUnit{c.clusterBytes[i], 0};
    c.clusterAsBytes = false;
    flushClusterAtBoundary(c, flushCluster);
    for (int i = 0; i < c.clusterLength; ++i) c.clusterBytes[i] = static_cast<uint8_t>(c.clusterBuffer[i].code);
    c.clusterAsBytes = true;
}

void appendByteToCluster(Conversion& c, int b) {
    if (c.clusterLength >= kBufferCapacity) flushByteClusterAtBoundary(c);
    c.clusterBytes[c.clusterLength++] = static_cast<uint8_t>(b);
}

// isTransliterationBreak for a run kept as bytes, asked for a byte of
// kBreakCharacters just stored: each ends the run, a blank only after ".".
bool byteBreaksRun(const Conversion& c, int b) {
    return b != ' ' || (c.clusterLength > 1 && c.clusterBytes[c.clusterLength - 2] == '.');
}

StatusCode loadTables(Conversion& c) {
    const StatusCode s = loadAwToUnicodeTables(c);
    return s;
}

// ---- 8-bit text

StatusCode readTransliterationText(Conversion& c) {
    const FileFormat target = c.targetFormat;
    const bool breakLines = target == FileFormat::WebPage || target == FileFormat::Rtf;
    // ALA-LC writes its diacritics as single bytes before their letter; in an
    // ALA-LC source they are letters, not the lead bytes of Chinese characters.
    const bool diacriticLetters = c.sourceEncoding == EncodingId::LCWylie;
    ByteWriter& out = c.targetFile;
    auto carryLatin = [&](int b) {
        flushClusterIfAny(c);
        flushWideIfAny(c);
        if (c.latinLength >= kBufferCapacity) flushLatin(c);
        c.latinBuffer[c.latinLength++] = b;
    };

    c.emptyBuffers();
    c.clusterAsBytes = true;
    // The cluster flush hands this reader's runs to emitTransliterationToUnicode.
    const bool toUnicode = c.direction != Direction::UnicodeToLegacy && encodingClass(c.sourceEncoding) == EncodingClass::Transliteration;
    int previous = -1;
    int lead = -1;  // pending first byte of a two-byte character
    long count = 0;
    for (int b = c.sourceFile.get(); b != ByteReader::kEndOfFile; b = c.sourceFile.get()) {
        ++count;
        if (breakLines && count % kLineBreakInterval == 0) out.put('\n');

        if (lead >= 0) {
            const int first = lead;
            lead = -1;
            // A code page 936 character, decoded here: the buffers carry code points.
            const int cp = b >= 0x40 && c.cp936 != nullptr ? c.cp936->cp936ToUnicode[first * 256 + b] : 0;
            if (cp != 0) {
                flushLatinIfAny(c);
                if (c.wideLength >= kBufferCapacity) flushWide(c);
                c.wideBuffer[c.wideLength++] = cp;
                previous = b;
                continue;
            }
            // Not a character of the code page: the byte is a character of its
            // own, and this byte is read afresh.
            carryLatin(first);
        }

        if ((b >= 32 && b <= 126) || (diacriticLetters && isDiacriticByte(b))) {
            flushWideIfAny(c);
            flushLatinIfAny(c);
            appendByteToCluster(c, b);
            if (mayBreakRun(b) && byteBreaksRun(c, b)) {
                // flushCluster's work for this reader's runs, without its choice of emitter.
                if (toUnicode) {
                    c.convertedUnits += c.clusterLength;
                    emitTransliterationToUnicode(c);
                    c.clusterLength = 0;
                } else {
                    flushCluster(c);
                }
            }
            if (b == ' ' && previous == ' ') flushCluster(c);
            // The letters of words that follow, and the single blanks between
            // them: each is only stored (what the branch above does for such a
            // byte), without the tests of the loop. The byte before each is in
            // the cluster buffer, or was flushed with it, so a blank that
            // follows neither "." nor another blank neither ends the run nor
            // doubles a blank.
            // The Latin and wide buffers are empty now, and a cluster buffer
            // with room takes them without a flush; the line breaks of an RTF
            // or web-page target (one per kLineBreakInterval bytes read) come
            // at once, since storing writes nothing.
            {
                std::size_t available = 0;
                const uint8_t* bytes = c.sourceFile.available(available);
                const std::size_t room = static_cast<std::size_t>(kBufferCapacity - c.clusterLength);
                const std::size_t most = available < room ? available : room;
                uint8_t* unit = c.clusterBytes + c.clusterLength;
                const uint8_t* next = bytes;
                const uint8_t* const stop = bytes + most;
                bool stopped = false;  // a byte the loop does not take was met
#if defined(__SSE2__)
                while (stop - next >= 16) {
                    const int taken = takeSixteen(next, next == bytes ? b : next[-1], unit);
                    next += taken;
                    unit += taken;
                    if (taken < 16) {
                        stopped = true;
                        break;
                    }
                }
#endif
                while (!stopped && next != stop) {
                    const int ch = *next;
                    if (!kPlainRunBytes.is[ch]) {
                        const int last = next == bytes ? b : next[-1];
                        if (ch != ' ' || last == ' ' || last == '.') break;
                    }
                    *unit++ = static_cast<uint8_t>(ch);
                    ++next;
                }
                const std::size_t taken = static_cast<std::size_t>(next - bytes);
                if (taken > 0) {
                    c.sourceFile.skip(taken);
                    c.clusterLength += static_cast<int>(taken);
                    if (breakLines) {
                        const long breaks = (count + static_cast<long>(taken)) / kLineBreakInterval -
                                            count / kLineBreakInterval;
                        for (long k = 0; k < breaks; ++k) out.put('\n');
                    }
                    count += static_cast<long>(taken);
                    b = bytes[taken - 1];
                }
            }
        } else if (b < 32) {
            flushWideIfAny(c);
            // A line break closes the syllable that ends the line.
            if (b == '\n' && previous >= 0 && isLetterOrApostrophe(previous)) appendByteToCluster(c, ' ');
            flushClusterIfAny(c);
            if (c.latinLength >= kBufferCapacity) flushLatin(c);
            c.latinBuffer[c.latinLength++] = b;
        } else if (b >= 129) {
            flushLatinIfAny(c);
            flushClusterIfAny(c);
            lead = b;
        } else if (b == 0x80) {
            // Code page 936's euro sign.
            flushLatinIfAny(c);
            flushClusterIfAny(c);
            if (c.wideLength >= kBufferCapacity) flushWide(c);
            c.wideBuffer[c.wideLength++] = 0x20AC;
        } else {
            carryLatin(b);
        }
        previous = b;
    }
    if (lead >= 0) carryLatin(lead);
    flushClusterIfAny(c);
    c.clusterAsBytes = false;
    flushLatinIfAny(c);
    flushWideIfAny(c);
    return kEndOfFile;
}

StatusCode runTextReader(Conversion& c) {
    const StatusCode s = loadTables(c);
    if (s != kAwToUnicodeTableLoaded) return s;
    switch (c.targetFormat) {
        case FileFormat::Utf8Text:  // set-up makes it UnicodeText
        case FileFormat::UnicodeText:
            if (!c.targetUtf8) {
                c.targetFile.put(0xFF);
                c.targetFile.put(0xFE);
            }
            break;
        case FileFormat::WebPage: writeWebPageOpening(c); break;
        case FileFormat::Rtf: writeUnicodeRtfOpening(c); break;
        default: break;
    }
    readTransliterationText(c);
    if (c.targetFormat == FileFormat::WebPage) writeWebPageClosing(c);
    if (c.targetFormat == FileFormat::Rtf) c.targetFile.put('}');
    freeAwToUnicodeTables(c);
    return kConversionDone;
}

// ---- Unicode text

bool isTransliterationUnit(uint32_t u) { return (u >= 32 && u <= 126) || isDiacriticByte(static_cast<int>(u)); }

void appendTransliterationUnit(Conversion& c, int u) {
    appendToCluster(c, u);
    if (mayBreakRun(u) && isTransliterationBreak(c, u)) flushCluster(c);
}

// The next character of a Unicode-text source as the readers take it: an
// ALA-LC letter written in Unicode (ś, or s and U+0301; ʼ) becomes the
// scheme's letters as the engine holds them (0xE2 's'; '\''). A combining
// mark after a letter puts its diacritic byte in front of that letter in the
// cluster buffer, and the character returned is then -2 (nothing more to do).
// ALA-LC's diacritic bytes stand for marks inside the engine; the same
// Latin-1 letters met in a Unicode source (â ä å ç ï ò ô §) are letters of
// their own and are carried over: flagged so.
constexpr int kLiteralLatin = 0x40000000;

int readSourceCharacter(Conversion& c, int pendingLetters[2], int& pendingCount) {
    if (pendingCount > 0) return pendingLetters[--pendingCount];
    const int u = readUnicodeTextCodePoint(c.sourceFile, c.sourceUtf8, c.invalidSourceSequences);
    if (u < 0x80) return u;
    if (isDiacriticByte(u)) return u | kLiteralLatin;
    if (c.sourceEncoding != EncodingId::LCWylie) return u;
    int diacritic = 0, base = 0;
    if (splitAlaLcLetter(static_cast<uint32_t>(u), diacritic, base)) {
        pendingLetters[0] = base;
        pendingCount = 1;
        return diacritic;
    }
    if (const int letter = alaLcLetterOfModifier(static_cast<uint32_t>(u)); letter != 0) return letter;
    diacritic = alaLcDiacriticOfMark(static_cast<uint32_t>(u));
    if (diacritic != 0 && c.clusterLength > 0) {
        ClusterUnit* units = c.clusterBuffer;
        const int last = c.clusterLength - 1;
        if (diacritic == 0xF4) return diacritic;  // the ring below is the vowel after its letter
        // Any other mark goes in front of the unit before it: its letter, or
        // the vocalic ring of r̥̄ (0xE5 0xF4).
        const int at = last;
        if (c.clusterLength < kBufferCapacity) {
            for (int i = c.clusterLength; i > at; --i) units[i] = units[i - 1];
            units[at].code = diacritic;
            ++c.clusterLength;
            return -2;
        }
    }
    return u;
}

// Unicode-text target: transliteration goes to the cluster buffer, every
// other character is written unchanged.
void readUnicodeTextToUnicodeText(Conversion& c) {
    int pending[2];
    int pendingCount = 0;
    for (int u = readSourceCharacter(c, pending, pendingCount); u != -1; u = readSourceCharacter(c, pending, pendingCount)) {
        if (u == -2) continue;
        const bool literal = (u & kLiteralLatin) != 0;
        u &= ~kLiteralLatin;
        if (!literal && isTransliterationUnit(static_cast<uint32_t>(u))) {
            appendTransliterationUnit(c, u);
            continue;
        }
        flushClusterIfAny(c);
        writeUnicodeTextChar(c, static_cast<uint32_t>(u));
    }
    flushClusterIfAny(c);
}

// Web-page and RTF targets: Unicode Tibetan already in the source goes to the
// Unicode-run buffer, other wide characters to the wide buffer, line breaks
// become "<br>" or "\par".
void readUnicodeTextToMarkup(Conversion& c) {
    ByteWriter& out = c.targetFile;
    const bool webPage = c.targetFormat == FileFormat::WebPage;
    long count = 0;
    int previous = 0;
    int pending[2];
    int pendingCount = 0;
    for (int u = readSourceCharacter(c, pending, pendingCount); u != -1;
         u = readSourceCharacter(c, pending, pendingCount)) {
        if (u == -2) continue;
        const bool literal = (u & kLiteralLatin) != 0;
        u &= ~kLiteralLatin;
        ++count;
        if (count % kLineBreakInterval == 0) out.put('\n');
        if (u >= 0x0F00 && u <= 0x0FFF) {
            flushClusterIfAny(c);
            flushWideIfAny(c);
            flushLatinIfAny(c);
            if (c.unicodeRunLength >= kBufferCapacity) flushUnicodeRun(c);
            c.unicodeRunBuffer[c.unicodeRunLength++] = u;
            previous = u;
            continue;
        }
        if (u >= 256) {
            flushClusterIfAny(c);
            flushUnicodeRunIfAny(c);
            flushLatinIfAny(c);
            if (c.wideLength >= kBufferCapacity) flushWide(c);
            c.wideBuffer[c.wideLength++] = u;
            previous = u;
            continue;
        }
        // Pending wide characters and Unicode Tibetan go out before any character below 256.
        flushWideIfAny(c);
        flushUnicodeRunIfAny(c);
        if (!literal && isTransliterationUnit(static_cast<uint32_t>(u))) {
            flushLatinIfAny(c);
            appendTransliterationUnit(c, u);
            previous = u;
            continue;
        }
        flushClusterIfAny(c);
        if (u == '\r' || u == '\n') {
            flushLatinIfAny(c);
            // One line break per CR LF pair, and one for every other CR or LF,
            // so that blank lines between paragraphs stay.
            const bool secondOfPair = u == '\n' && previous == '\r';
            if (!secondOfPair) out.write(webPage ? "<br>" : "\\par ");
            if (webPage) out.put(u);
            previous = u;
            continue;
        }
        // Other characters below 256 (tab, é ...) are encoded by the Latin flush.
        if (c.latinLength >= kBufferCapacity) flushLatin(c);
        c.latinBuffer[c.latinLength++] = u;
        previous = u;
    }
    flushClusterIfAny(c);
    flushLatinIfAny(c);
    flushWideIfAny(c);
    flushUnicodeRunIfAny(c);
}

StatusCode runUnicodeTextReader(Conversion& c) {
    // The web-page head is written before the tables are loaded.
    if (c.targetFormat == FileFormat::WebPage) writeWebPageOpening(c);
    const StatusCode s = loadTables(c);
    if (s != kAwToUnicodeTableLoaded) return s;

    // UTF-16 starts with its byte order mark (set-up took a UTF-8 one off).
    if (!c.sourceUtf8) {
        c.sourceFile.get();
        if (c.targetFormat == FileFormat::Rtf && c.sourceFile.get() < 0) {
            // Fewer than two bytes: no byte order mark, nothing to convert.
            freeAwToUnicodeTables(c);
            return kEndOfFile;
        }
        if (c.targetFormat != FileFormat::Rtf) c.sourceFile.get();
    }
    c.emptyBuffers();
    if (c.targetFormat == FileFormat::UnicodeText) {
        if (!c.targetUtf8) {
            c.targetFile.put(0xFF);
            c.targetFile.put(0xFE);
        }
        readUnicodeTextToUnicodeText(c);
    } else {
        if (c.targetFormat == FileFormat::Rtf) writeUnicodeRtfOpening(c);
        readUnicodeTextToMarkup(c);
        if (c.targetFormat == FileFormat::WebPage) writeWebPageClosing(c);
        if (c.targetFormat == FileFormat::Rtf) c.targetFile.put('}');
    }
    freeAwToUnicodeTables(c);
    return kConversionDone;
}

}  // namespace

StatusCode transliterationTextToUnicodeText(Conversion& c) { return runTextReader(c); }
StatusCode transliterationTextToWebPage(Conversion& c) { return runTextReader(c); }
StatusCode transliterationTextToRtf(Conversion& c) { return runTextReader(c); }
StatusCode transliterationUnicodeTextToUnicodeText(Conversion& c) { return runUnicodeTextReader(c); }
StatusCode transliterationUnicodeTextToWebPage(Conversion& c) { return runUnicodeTextReader(c); }
StatusCode transliterationUnicodeTextToRtf(Conversion& c) { return runUnicodeTextReader(c); }

}  // namespace brellin
