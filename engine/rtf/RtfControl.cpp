// The RTF control reader and the group stack.
//
// Each RTF pass reads the source one byte at a time and calls readRtfControl
// after every backslash; the reader consumes the control word, control symbol
// or hexadecimal escape that follows and leaves it in c.rtfControl. Words and
// parameters longer than their fields are read to their end, and the excess
// is skipped rather than stored.
#include "engine/rtf/RtfControl.h"

#include <climits>

namespace brellin {

namespace {

inline bool isLetter(int b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }
inline bool isDigit(int b) { return b >= '0' && b <= '9'; }

void clearControl(RtfControlState& r) {
    r.parameter = 0;
    r.hasParameter = 0;
    r.word[0] = '\0';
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

}  // namespace

StatusCode readRtfControl(Conversion& c) {
    RtfControlState& r = c.rtfControl;
    ByteReader& in = c.sourceFile;
    clearControl(r);

    int b = in.get();
    if (b == ByteReader::kEndOfFile) return kEndOfFile;

    if (isLetter(b)) {
        int length = 0;
        while (isLetter(b)) {
            if (length < kRtfWordBytes - 1) r.word[length++] = static_cast<char>(b);
            r.lastChar = b;
            b = in.get();
        }
        r.word[length] = '\0';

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
                r.lastChar = b;
                b = in.get();
            }
            r.parameterText[textLength] = '\0';
            r.parameter = finishParameter(magnitude, negative);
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
