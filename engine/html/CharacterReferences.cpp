// SPDX-License-Identifier: Apache-2.0
// Character references: the entity table and the reference reader.
#include "engine/html/CharacterReferences.h"

#include <cstring>
#include <optional>

#include "engine/clusters/Flush.h"
#include "engine/html/HtmlTags.h"
#include "engine/output/Writers.h"

namespace brellin {

namespace {

struct Entity {
    const char* name;
    int codePoint;
};

// The Latin-1 set (160 to 255), the special set, and "trade".
constexpr Entity kEntities[] = {
    {"nbsp", 160},   {"iexcl", 161},  {"cent", 162},   {"pound", 163},  {"curren", 164}, {"yen", 165},
    {"brvbar", 166}, {"sect", 167},   {"uml", 168},    {"copy", 169},   {"ordf", 170},   {"laquo", 171},
    {"not", 172},    {"shy", 173},    {"reg", 174},    {"macr", 175},   {"deg", 176},    {"plusmn", 177},
    {"sup2", 178},   {"sup3", 179},   {"acute", 180},  {"micro", 181},  {"para", 182},   {"middot", 183},
    {"cedil", 184},  {"sup1", 185},   {"ordm", 186},   {"raquo", 187},  {"frac14", 188}, {"frac12", 189},
    {"frac34", 190}, {"iquest", 191}, {"Agrave", 192}, {"Aacute", 193}, {"Acirc", 194},  {"Atilde", 195},
    {"Auml", 196},   {"Aring", 197},  {"AElig", 198},  {"Ccedil", 199}, {"Egrave", 200}, {"Eacute", 201},
    {"Ecirc", 202},  {"Euml", 203},   {"Igrave", 204}, {"Iacute", 205}, {"Icirc", 206},  {"Iuml", 207},
    {"ETH", 208},    {"Ntilde", 209}, {"Ograve", 210}, {"Oacute", 211}, {"Ocirc", 212},  {"Otilde", 213},
    {"Ouml", 214},   {"times", 215},  {"Oslash", 216}, {"Ugrave", 217}, {"Uacute", 218}, {"Ucirc", 219},
    {"Uuml", 220},   {"Yacute", 221}, {"THORN", 222},  {"szlig", 223},  {"agrave", 224}, {"aacute", 225},
    {"acirc", 226},  {"atilde", 227}, {"auml", 228},   {"aring", 229},  {"aelig", 230},  {"ccedil", 231},
    {"egrave", 232}, {"eacute", 233}, {"ecirc", 234},  {"euml", 235},   {"igrave", 236}, {"iacute", 237},
    {"icirc", 238},  {"iuml", 239},   {"eth", 240},    {"ntilde", 241}, {"ograve", 242}, {"oacute", 243},
    {"ocirc", 244},  {"otilde", 245}, {"ouml", 246},   {"divide", 247}, {"oslash", 248}, {"ugrave", 249},
    {"uacute", 250}, {"ucirc", 251},  {"uuml", 252},   {"yacute", 253}, {"thorn", 254},  {"yuml", 255},
    {"quot", 34},    {"amp", 38},     {"lt", 60},      {"gt", 62},      {"OElig", 338},  {"oelig", 339},
    {"Scaron", 352}, {"scaron", 353}, {"Yuml", 376},   {"circ", 710},   {"tilde", 732},  {"ensp", 8194},
    {"emsp", 8195},  {"thinsp", 8201}, {"zwnj", 8204}, {"zwj", 8205},   {"lrm", 8206},   {"rlm", 8207},
    {"ndash", 8211}, {"mdash", 8212}, {"lsquo", 8216}, {"rsquo", 8217}, {"sbquo", 8218}, {"ldquo", 8220},
    {"rdquo", 8221}, {"bdquo", 8222}, {"dagger", 8224}, {"Dagger", 8225}, {"permil", 8240}, {"lsaquo", 8249},
    {"rsaquo", 8250}, {"euro", 8364}, {"trade", 8482},
};
static_assert(sizeof kEntities / sizeof kEntities[0] == 129, "the entity table holds 129 names");

// Letters or digits of one reference.
inline constexpr int kReferenceBytes = 52;

inline bool isDigit(int b) { return b >= '0' && b <= '9'; }
inline bool isHexDigit(int b) { return isDigit(b) || (b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F'); }
inline bool isLetter(int b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }
inline int hexValue(int b) { return isDigit(b) ? b - '0' : (b | 0x20) - 'a' + 10; }

bool isCharacter(long value) { return value >= 1 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF); }

// Text of a reference going to the target as it stood. In a web-page target
// it is written straight after everything pending; in any other target it
// joins the Latin buffer as plain characters, never converted.
class CarriedText {
public:
    explicit CarriedText(Conversion& c) : c_(c), webPage_(c.targetFormat == FileFormat::WebPage) {
        releaseHeldCluster(c);
        flushClusterIfAny(c);
        flushUnicodeRunIfAny(c);
        flushWideIfAny(c);
        if (webPage_ && c.latinLength > 0) flushLatin(c);
    }
    void put(int b) {
        if (webPage_) {
            c_.targetFile.put(b);
            return;
        }
        if (c_.latinLength >= kBufferCapacity) flushLatin(c_);
        c_.latinBuffer[c_.latinLength++] = b;
    }
    void put(const char* text) {
        while (*text != '\0') put(static_cast<unsigned char>(*text++));
    }

private:
    Conversion& c_;
    bool webPage_;
};

ReferenceRead readNumber(Conversion& c, int& character) {
    ByteReader& in = c.sourceFile;
    int b = in.get();
    const bool hex = b == 'x' || b == 'X';
    const int marker = b;
    if (hex) b = in.get();
    char digits[kReferenceBytes];
    int count = 0;
    long value = 0;
    // More digits than the work buffer holds make no character: the text
    // goes out as it is read.
    std::optional<CarriedText> carried;
    while (hex ? isHexDigit(b) : isDigit(b)) {
        if (carried) {
            carried->put(b);
        } else if (count < kReferenceBytes - 1) {
            digits[count++] = static_cast<char>(b);
            if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + (hex ? hexValue(b) : b - '0');
        } else {
            digits[count] = '\0';
            carried.emplace(c);
            carried->put("&#");
            if (hex) carried->put(marker);
            carried->put(digits);
            carried->put(b);
        }
        b = in.get();
    }
    if (count == 0) {
        // Not a reference: "&" and the text after it, read again.
        in.unget(b);
        if (hex) in.unget(marker);
        in.unget('#');
        character = '&';
        return ReferenceRead::Character;
    }
    const bool semicolon = b == ';';
    if (!semicolon) in.unget(b);  // the end of the source stays the end
    if (!carried && isCharacter(value)) {
        character = static_cast<int>(value);
        return ReferenceRead::Character;
    }
    // A number that is no character: carried over as it stood.
    if (!carried) {
        digits[count] = '\0';
        carried.emplace(c);
        carried->put("&#");
        if (hex) carried->put(marker);
        carried->put(digits);
    }
    if (semicolon) carried->put(';');
    return ReferenceRead::CarriedOver;
}

}  // namespace

int entityCodePoint(const char* name) {
    for (const Entity& e : kEntities)
        if (std::strcmp(e.name, name) == 0) return e.codePoint;
    return -1;
}

ReferenceRead readCharacterReference(Conversion& c, int& character) {
    ByteReader& in = c.sourceFile;
    const int b = in.get();
    if (b == ByteReader::kEndOfFile) return ReferenceRead::EndOfSource;
    if (b == '#') return readNumber(c, character);
    if (!isLetter(b)) {
        in.unget(b);
        character = '&';
        return ReferenceRead::Character;
    }

    char name[kReferenceBytes];
    int length = 0;
    int next = b;
    while (isLetter(next) && length < kReferenceBytes - 1) {
        name[length++] = static_cast<char>(next);
        next = in.get();
    }
    name[length] = '\0';
    const bool longer = isLetter(next);  // more letters than any entity name has
    const bool known = !longer && entityCodePoint(name) >= 0;
    const bool copyAsItStands = c.targetFormat == FileFormat::WebPage && c.currentStyle.convertRun == 0;

    if (known && !copyAsItStands) {
        if (next != ';') in.unget(next);
        character = entityCodePoint(name);
        return ReferenceRead::Character;
    }
    // Copied as it stands, or a name the table does not hold: the text it was.
    CarriedText text(c);
    text.put('&');
    text.put(name);
    while (isLetter(next)) {
        text.put(next);
        next = in.get();
    }
    if (next == ';') text.put(';');
    else in.unget(next);  // read again: a "<" still begins a tag
    return ReferenceRead::CarriedOver;
}

}  // namespace brellin
