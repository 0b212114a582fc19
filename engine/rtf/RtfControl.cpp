// SPDX-License-Identifier: Apache-2.0
// The RTF control reader and the group stack.
//
// Each RTF pass reads the source one byte at a time and calls readRtfControl
// after every backslash; the reader consumes the control word, control symbol
// or hexadecimal escape that follows and leaves it in c.rtfControl. Words and
// parameters longer than their fields are read to their end, and the excess
// is skipped rather than stored.
#include "engine/rtf/RtfControl.h"

#include <array>
#include <climits>
#include <cstring>
#include <string_view>

namespace brellin {

namespace {

inline bool isLetter(int b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }
inline bool isDigit(int b) { return b >= '0' && b <= '9'; }

void clearControl(RtfControlState& r) {
    r.parameter = 0;
    r.hasParameter = 0;
    r.word[0] = '\0';
    r.kind = RtfWord::None;
    r.parameterText[0] = '\0';
}

// Accumulates one decimal digit, saturating instead of overflowing.
inline long long addDigit(long long value, int digit) {
    if (value > (static_cast<long long>(INT_MAX) + 1) / 10) return static_cast<long long>(INT_MAX) + 1;
    value = value * 10 + digit;
    return value > static_cast<long long>(INT_MAX) + 1 ? static_cast<long long>(INT_MAX) + 1 : value;
}

inline int finishParameter(long long magnitude, bool negative) {
    if (negative) return static_cast<int>(-magnitude);  // INT_MIN at most
    return magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
}

// The known words, each in its own slot of a small table: the slot is a
// hash of the first two letters, the last two letters and the length, chosen so
// that no two known words share one (the table is not built otherwise).
struct KnownWord {
    std::string_view name;
    RtfWord kind;
};
constexpr KnownWord kKnownWords[] = {
    {"af", RtfWord::Af}, {"annotation", RtfWord::Annotation}, {"atnauthor", RtfWord::Atnauthor},
    {"atnicn", RtfWord::Atnicn}, {"atnid", RtfWord::Atnid}, {"atnref", RtfWord::Atnref},
    {"atntime", RtfWord::Atntime}, {"atrfend", RtfWord::Atrfend}, {"atrfstart", RtfWord::Atrfstart},
    {"bullet", RtfWord::Bullet}, {"colorschememapping", RtfWord::Colorschememapping},
    {"colortbl", RtfWord::Colortbl}, {"datastore", RtfWord::Datastore}, {"dbch", RtfWord::Dbch},
    {"dn", RtfWord::Dn}, {"emdash", RtfWord::Emdash}, {"endash", RtfWord::Endash}, {"f", RtfWord::F},
    {"field", RtfWord::Field}, {"filetbl", RtfWord::Filetbl}, {"fldrslt", RtfWord::Fldrslt},
    {"footnote", RtfWord::Footnote}, {"fs", RtfWord::Fs}, {"hich", RtfWord::Hich}, {"info", RtfWord::Info},
    {"ldblquote", RtfWord::Ldblquote}, {"line", RtfWord::Line}, {"listtable", RtfWord::Listtable},
    {"loch", RtfWord::Loch}, {"lquote", RtfWord::Lquote}, {"lsdlocked", RtfWord::Lsdlocked},
    {"lsdlockedexcept", RtfWord::Lsdlockedexcept}, {"nonshppict", RtfWord::Nonshppict}, {"par", RtfWord::Par},
    {"pard", RtfWord::Pard}, {"plain", RtfWord::Plain}, {"rdblquote", RtfWord::Rdblquote},
    {"revtbl", RtfWord::Revtbl}, {"rquote", RtfWord::Rquote}, {"shp", RtfWord::Shp}, {"shppict", RtfWord::Shppict},
    {"stylesheet", RtfWord::Stylesheet}, {"themedata", RtfWord::Themedata}, {"u", RtfWord::U}, {"uc", RtfWord::Uc},
    {"up", RtfWord::Up}, {"v", RtfWord::V}, {"xmlopen", RtfWord::Xmlopen}, {"fldinst", RtfWord::Fldinst},
    {"pict", RtfWord::Pict}, {"objdata", RtfWord::Objdata}, {"datafield", RtfWord::Datafield},
    {"listoverridetable", RtfWord::Listoverridetable}, {"shpinst", RtfWord::Shpinst}, {"tab", RtfWord::Tab},
    {"cell", RtfWord::Cell}, {"nestcell", RtfWord::Nestcell}, {"row", RtfWord::Row},
    {"nestrow", RtfWord::Nestrow}, {"sect", RtfWord::Sect}, {"page", RtfWord::Page},
};
constexpr unsigned kWordSlots = 256;
constexpr int kLongestKnownWord = 18;  // "colorschememapping"

constexpr unsigned wordSlot(const char* word, int length) {
    const auto at = [word](int i) { return static_cast<unsigned>(static_cast<unsigned char>(word[i])); };
    // The last two letters tell apart words such as "fldinst" and "fldrslt".
    const unsigned beforeLast = length >= 2 ? at(length - 2) : 0;
    return (at(0) + at(1) * 9 + at(length - 1) * 22 + beforeLast * 29 + static_cast<unsigned>(length)) % kWordSlots;
}

constexpr auto kWordTable = [] {
    std::array<KnownWord, kWordSlots> slots{};
    for (const KnownWord& k : kKnownWords) {
        const int length = static_cast<int>(k.name.size());
        if (length > kLongestKnownWord) throw "a known word is longer than kLongestKnownWord";
        // A word of one letter has its NUL terminator as its second character.
        char text[kLongestKnownWord + 1] = {};
        for (int i = 0; i < length; ++i) text[i] = k.name[i];
        KnownWord& slot = slots[wordSlot(text, length)];
        if (!slot.name.empty()) throw "two known words share a slot: change wordSlot";
        slot = k;
    }
    return slots;
}();

// Inline in the readers: every control word of a document goes through it.
inline RtfWord kindOfWord(const char* word, int length) {
    if (length == 1) {  // \u and \f, the most frequent words of all, without the table
        switch (word[0]) {
            case 'u': return RtfWord::U;
            case 'f': return RtfWord::F;
            case 'v': return RtfWord::V;
            default: return RtfWord::Other;
        }
    }
    if (length <= 0 || length > kLongestKnownWord) return RtfWord::Other;
    const KnownWord& k = kWordTable[wordSlot(word, length)];
    if (static_cast<int>(k.name.size()) != length) return RtfWord::Other;
    for (int i = 0; i < length; ++i)
        if (word[i] != k.name[i]) return RtfWord::Other;
    return k.kind;
}

}  // namespace

RtfWord classifyRtfWord(const char* word, int length) { return kindOfWord(word, length); }

StatusCode readRtfControl(Conversion& c) {
    RtfControlState& r = c.rtfControl;
    ByteReader& in = c.sourceFile;
    // A font change ("f" and one to three digits, then a byte that is not a
    // digit) is most of a glyph document's control words: taken straight
    // from the reader's buffer, with the record the general path leaves.
    {
        std::size_t count = 0;
        const uint8_t* p = in.available(count);
        if (count >= 5 && p[0] == 'f' && isDigit(p[1])) {
            int n = 1;
            int value = 0;
            while (n < 4 && isDigit(p[n])) {
                r.parameterText[n - 1] = static_cast<char>(p[n]);
                value = value * 10 + (p[n] - '0');
                ++n;
            }
            if (!isDigit(p[n])) {
                r.parameterText[n - 1] = '\0';
                r.word[0] = 'f';
                r.word[1] = '\0';
                r.kind = RtfWord::F;
                r.hasParameter = 1;
                r.parameter = value;
                r.lastChar = p[n - 1];
                // The delimiter: a blank belongs to the word (an RTF target copies it).
                in.skip(static_cast<std::size_t>(n) + (p[n] == ' ' && c.targetFormat != FileFormat::Rtf ? 1 : 0));
                return kControlWord;
            }
        }
    }
    clearControl(r);

    int b = in.get();
    if (b == ByteReader::kEndOfFile) return kEndOfFile;

    if (isLetter(b)) {
        int length = 0;
        int last = b;
        while (isLetter(b)) {
            if (length < kRtfWordBytes - 1) r.word[length++] = static_cast<char>(b);
            last = b;
            b = in.get();
        }
        r.word[length] = '\0';
        r.kind = kindOfWord(r.word, length);
        r.lastChar = last;

        bool negative = false;
        if (b == '-') {
            negative = true;
            b = in.get();
            if (b == ByteReader::kEndOfFile) return kEndOfFile;
        }
        if (isDigit(b)) {
            r.hasParameter = 1;
            int textLength = 0;
            if (negative) r.parameterText[textLength++] = '-';
            long long magnitude = 0;
            while (isDigit(b)) {
                if (textLength < kRtfParameterBytes - 1) r.parameterText[textLength++] = static_cast<char>(b);
                magnitude = addDigit(magnitude, b - '0');
                last = b;
                b = in.get();
            }
            r.parameterText[textLength] = '\0';
            r.parameter = finishParameter(magnitude, negative);
            r.lastChar = last;
        }
        // The byte that ended the token is its delimiter. A blank belongs to
        // the control word and is dropped, except that an RTF target copies it.
        if (b != ByteReader::kEndOfFile && !(b == ' ' && c.targetFormat != FileFormat::Rtf)) in.unget(b);
        return kControlWord;
    }

    r.word[0] = static_cast<char>(b);
    r.word[1] = '\0';
    r.lastChar = b;
    if (b == '*') return kSpecialControlWord;
    if (b == '\'') {
        int length = 0;
        while (length < 2) {
            int h = in.get();
            if (h == ByteReader::kEndOfFile) return kEndOfFile;
            if (!isLetter(h) && !isDigit(h)) {
                in.unget(h);
                break;
            }
            r.hexText[length++] = static_cast<char>(h);
        }
        if (length > 0) {
            r.hexText[length] = '\0';
            r.hexLength = length;
            return kNonLatinCharacterCode;
        }
        return kControlSymbol;
    }
    return kControlSymbol;
}

StatusCode parseRtfControl(Conversion& c, const char* text) {
    RtfControlState& r = c.rtfControl;
    clearControl(r);
    const char* p = text;
    if (*p == '\0') return kEndOfBuffer;

    if (isLetter(static_cast<unsigned char>(*p))) {
        int length = 0;
        while (isLetter(static_cast<unsigned char>(*p))) {
            if (length < kRtfWordBytes - 1) r.word[length++] = *p;
            ++p;
        }
        r.word[length] = '\0';
        r.kind = kindOfWord(r.word, length);
        bool negative = false;
        if (*p == '-') {
            negative = true;
            ++p;
            if (*p == '\0') return kEndOfBuffer;
        }
        if (isDigit(static_cast<unsigned char>(*p))) {
            r.hasParameter = 1;
            int textLength = 0;
            if (negative) r.parameterText[textLength++] = '-';
            long long magnitude = 0;
            while (isDigit(static_cast<unsigned char>(*p))) {
                if (textLength < kRtfParameterBytes - 1) r.parameterText[textLength++] = *p;
                magnitude = addDigit(magnitude, *p - '0');
                ++p;
            }
            r.parameterText[textLength] = '\0';
            r.parameter = finishParameter(magnitude, negative);
        }
        return kControlWord;
    }

    r.word[0] = *p;
    r.word[1] = '\0';
    return *p == '*' ? kSpecialControlWord : kControlSymbol;
}

int skipRtfDelimiter(Conversion& c) {
    // Looked at in the reader's buffer when it is there (after every font change).
    std::size_t count = 0;
    const uint8_t* p = c.sourceFile.available(count);
    if (count > 0) {
        if (*p == ' ') c.sourceFile.skip(1);
        return 1;
    }
    int b = c.sourceFile.get();
    if (b == ByteReader::kEndOfFile) return kEndOfFile;
    if (b != ' ') c.sourceFile.unget(b);
    return 1;
}

StatusCode pushRtfGroup(Conversion& c) {
    if (c.rtfGroupTop >= kRtfGroupCapacity) return kStackFull;
    c.rtfGroupStack[c.rtfGroupTop++] = c.currentRtfGroup;
    return kPushed;
}

StatusCode popRtfGroup(Conversion& c) {
    if (c.rtfGroupTop <= 0) return kNothingOnStack;
    c.currentRtfGroup = c.rtfGroupStack[--c.rtfGroupTop];
    return kPopped;
}

}  // namespace brellin
