// SPDX-License-Identifier: Apache-2.0
#include "engine/core/PathDrivers.h"

#include "engine/clusters/Emitters.h"
#include "engine/clusters/Flush.h"
#include "engine/html/WebPageBody.h"
#include "engine/io/CodePages.h"
#include "engine/office/OfficePackage.h"
#include "engine/html/WebPageHead.h"
#include "engine/rtf/RtfHead.h"
#include "engine/rtf/RtfLoops.h"
#include "engine/tables/FontFamilies.h"
#include "engine/transliteration/TransliterationReaders.h"

namespace brellin {

namespace {

using LoopFn = StatusCode (*)(Conversion&);

// The source reading that runs before any table is loaded: nothing, the RTF head and font table,
// or the web-page head up to its body tag (see runPreparation).
enum class Preparation { None, RtfSteps, WebPageHead };

// Each value names an opening written before the reading loop. WebPage and the three RTF openings
// also get a closing after the loop, while UnicodeText, CopiedMark and ApplyBrkRules write only an
// opening or nothing.
enum class Frame {
    None,
    UnicodeText,       // FF FE
    CopiedMark,        // the source's own byte order mark, copied
    WebPage,           // <html><head></head><body> ... </body></html>
    LegacyRtf,         // target family fonts from 33 ... }
    LegacyRtfChinese,  // as LegacyRtf with \fcharset134 in each family entry
    UnicodeRtf,        // font 30 Microsoft Himalaya ... }
    ApplyBrkRules,     // "\ApplyBrkRules " after the copied RTF head; the loop copies the rest
};

// Bits of DriverPlan::tables and of the mask of loaded tables. loadTables loads them in this bit
// order, and freeLoadedTables frees by the same bits.
enum TableSet : unsigned {
    kUniToLegacy = 1u << 0,
    kVowels = 1u << 1,
    kTcrcCharts = 1u << 2,  // loaded only when the target is TCRCBodYig
    kUnicodeToAw = 1u << 3,
    kLegacyToUni = 1u << 4,
    kAwToUnicode = 1u << 5,
};

// One path driver as data: the steps of the shared driver sequence it uses.
struct DriverPlan {
    Preparation preparation;
    // A TableSet mask naming the loaders loadTables runs for the plan.
    unsigned tables;
    // Indexed by c.targetFormat. The plans spell out only the first four formats; the remaining
    // entries are value-initialized to Frame::None, the enumerator with value 0.
    Frame frames[kFileFormatCount];  // by target format: Text, Rtf, UnicodeText, WebPage
    bool unicodeTextSource;          // the source starts with a byte order mark to take off
    // A Unicode RTF target gets its opening before the web-page head is read.
    bool unicodeRtfBeforeHead;
    LoopFn loop;  // nullptr until the path's reading loop exists
};

// Short name for Frame::None, used to keep the plan rows short.
constexpr Frame N = Frame::None;

// Founder and Huaguang text from Unicode text: one flush of the empty cluster
// buffer, whose emitter converts the whole rest of the source itself.
StatusCode convertThroughEmptyFlush(Conversion& c) {
    // Cleared so flushCluster starts from an empty buffer whatever set-up left in it. The flush's
    // status is the loop status that runDriver checks for kEndOfFile.
    c.clusterLength = 0;
    return flushCluster(c);
}

// Loops arrive with their subsystems; a plan whose loop is still missing ends
// its run with 17 before touching the source or the target.
const DriverPlan kUnicodeTextToGlyphFont{
    Preparation::None, kUniToLegacy | kVowels | kTcrcCharts, {N, Frame::LegacyRtf, N, Frame::WebPage}, true, false,
    readUnicodeTextForGlyphs};
// Routing sends only Text targets here, so every frame is None and nothing surrounds the emitted
// codes. No vowel table is loaded for these targets.
const DriverPlan kUnicodeTextToFounderHuaguang{
    Preparation::None, kUniToLegacy, {N, N, N, N}, true, false, convertThroughEmptyFlush};
// A UnicodeText target is CopiedMark: the two bytes taken off the source become the target's mark
// instead of a fresh FF FE.
const DriverPlan kUnicodeTextToCodeNumber{
    Preparation::None, kUniToLegacy, {N, Frame::LegacyRtfChinese, Frame::CopiedMark, Frame::WebPage}, true, false,
    readUnicodeTextForCodes};
const DriverPlan kUnicodeTextToTransliteration{
    Preparation::None, kUnicodeToAw, {N, Frame::LegacyRtf, Frame::CopiedMark, Frame::WebPage}, true, false,
    readUnicodeTextForTransliteration};
// The RTF target slot is None, so the driver itself writes nothing before or after the loop for an
// RTF target. This differs from the Unicode-text-source plan, which writes a LegacyRtf opening.
const DriverPlan kRtfToGlyphFont{
    Preparation::RtfSteps, kUniToLegacy | kVowels | kTcrcCharts, {N, N, N, Frame::WebPage}, false, false, runRtfLoop};
const DriverPlan kRtfToCodeNumber{
    Preparation::RtfSteps, kUniToLegacy, {N, N, Frame::UnicodeText, Frame::WebPage}, false, false, runRtfLoop};
const DriverPlan kRtfToTransliteration{
    Preparation::RtfSteps, kUnicodeToAw, {N, N, Frame::UnicodeText, Frame::WebPage}, false, false, runRtfLoop};
// The web-page-source plans have no WebPage frame, so a page target gets no opening or closing
// from the driver.
const DriverPlan kWebPageToGlyphFont{
    Preparation::WebPageHead, kUniToLegacy | kVowels | kTcrcCharts, {N, Frame::LegacyRtf, N, N}, false, false,
    convertWebPageBody};
const DriverPlan kWebPageToCodeNumber{
    Preparation::WebPageHead, kUniToLegacy, {N, Frame::LegacyRtfChinese, Frame::UnicodeText, N}, false, false,
    convertWebPageBody};
const DriverPlan kWebPageToTransliteration{
    Preparation::WebPageHead, kUnicodeToAw, {N, Frame::LegacyRtf, Frame::UnicodeText, N}, false, false,
    convertWebPageBody};
const DriverPlan kFounderHuaguangTextToUnicode{
    Preparation::None, kLegacyToUni, {N, Frame::UnicodeRtf, Frame::UnicodeText, Frame::WebPage}, false, false,
    readFounderText};
const DriverPlan kCodeNumberTextToUnicode{
    Preparation::None, kLegacyToUni, {N, Frame::UnicodeRtf, Frame::UnicodeText, Frame::WebPage}, false, false,
    readCodeText};
const DriverPlan kCodeNumberUnicodeTextToUnicode{
    Preparation::None, kLegacyToUni, {N, Frame::UnicodeRtf, Frame::CopiedMark, Frame::WebPage}, true, false,
    readNsUnicodeText};
// An RTF target of an RTF source gets ApplyBrkRules, written after the source head has been read,
// rather than a new Unicode RTF opening.
const DriverPlan kRtfToUnicode{
    Preparation::RtfSteps, kLegacyToUni, {N, Frame::ApplyBrkRules, Frame::UnicodeText, Frame::WebPage}, false, false,
    runRtfLoop};
// One of the two plans with unicodeRtfBeforeHead set. For an RTF target, the opening goes out
// before readWebPageHead runs, and runDriver then skips it at the usual place.
const DriverPlan kWebPageToUnicode{
    Preparation::WebPageHead, kLegacyToUni, {N, Frame::UnicodeRtf, Frame::UnicodeText, N}, false, true,
    convertWebPageBody};
const DriverPlan kTransliterationRtfToUnicode{
    Preparation::RtfSteps, kAwToUnicode, {N, N, Frame::UnicodeText, Frame::WebPage}, false, false,
    runTransliterationRtfLoop};
const DriverPlan kTransliterationWebPageToUnicode{
    Preparation::WebPageHead, kAwToUnicode, {N, Frame::UnicodeRtf, Frame::UnicodeText, N}, false, true,
    convertWebPageBody};

void writeFrameOpening(Conversion& c, Frame frame) {
    switch (frame) {
        case Frame::UnicodeText:
            // This writes the UTF-16 little-endian byte order mark; a UTF-8 target gets no mark.
            if (!c.targetUtf8) {
                c.targetFile.put(0xFF);
                c.targetFile.put(0xFE);
            }
            break;
        case Frame::WebPage: writeWebPageOpening(c); break;
        case Frame::LegacyRtf: writeLegacyRtfOpening(c, false); break;
        case Frame::LegacyRtfChinese: writeLegacyRtfOpening(c, true); break;
        case Frame::UnicodeRtf: writeUnicodeRtfOpening(c); break;
        case Frame::ApplyBrkRules: c.targetFile.write("\\ApplyBrkRules "); break;
        case Frame::CopiedMark:  // written while the mark is taken off the source
        case Frame::None: break;
    }
}

// Only the page and RTF frames have a closing. The single '}' balances the '{' of "{\rtf1" written
// by the opening.
void writeFrameClosing(Conversion& c, Frame frame) {
    switch (frame) {
        case Frame::WebPage: writeWebPageClosing(c); break;
        case Frame::LegacyRtf:
        case Frame::LegacyRtfChinese:
        case Frame::UnicodeRtf: c.targetFile.put('}'); break;
        default: break;
    }
}

// Returns kInitialized when the preparation succeeds. Any other status ends the run, and runDriver
// passes it on unchanged.
StatusCode runPreparation(Conversion& c, const DriverPlan& plan) {
    switch (plan.preparation) {
        case Preparation::None: return kInitialized;
        case Preparation::RtfSteps: {
            // Each RTF step must succeed before the next. A bad opening gives kNotRtfFile, a
            // missing default font gives kNoDeff, and a font-table failure keeps the table
            // reader's own status.
            if (checkRtfOpening(c) != kThisIsRtfFile) return kNotRtfFile;
            StatusCode s = findDefaultFont(c);
            // kFontTablePresent is accepted as well as kGotTheDeff, so a head that reaches the
            // font table without a default font still goes on.
            if (s != kGotTheDeff && s != kFontTablePresent) return kNoDeff;
            s = readRtfFontTable(c);
            if (s != kFontTableProcessed) return s;
            return kInitialized;
        }
        case Preparation::WebPageHead:
            // Any result but the body tag is reported as kEndOfFile. runDriver returns that as is;
            // it does not become kConversionDone.
            return readWebPageHead(c) == kBodyTagFound ? kInitialized : kEndOfFile;
    }
    return kInitialized;
}

// Frees only the tables whose bits are set, so it can undo a partial load as well as a full one.
void freeLoadedTables(Conversion& c, unsigned loaded) {
    if (loaded & kUniToLegacy) freeUniToLegacyTable(c);
    if (loaded & kVowels) freeVowelTable(c);
    if (loaded & kUnicodeToAw) freeUnicodeToAwTable(c);
    if (loaded & kLegacyToUni) freeLegacyToUniTable(c);
    if (loaded & kAwToUnicode) freeAwToUnicodeTables(c);
}

// Loads the plan's tables in order; on a failure frees what was loaded and
// returns the loader's status. `loaded` receives the tables to free later.
StatusCode loadTables(Conversion& c, unsigned wanted, unsigned& loaded) {
    loaded = 0;
    struct Step {
        unsigned bit;
        StatusCode (*load)(Conversion&);
        StatusCode success;
    };
    // The steps run in this order. Each loader reports success with its own code: the two mapping
    // loaders share kMappingTableLoaded, and the TCRC charts use kVowelTableLoaded.
    const Step steps[] = {
        {kUniToLegacy, loadUniToLegacyTable, kMappingTableLoaded},
        {kVowels, loadVowelTable, kVowelTableLoaded},
        {kTcrcCharts, loadTcrcCharts, kVowelTableLoaded},
        {kUnicodeToAw, loadUnicodeToAwTable, kUnicodeToAwTableLoaded},
        {kLegacyToUni, loadLegacyToUniTable, kMappingTableLoaded},
        {kAwToUnicode, loadAwToUnicodeTables, kAwToUnicodeTableLoaded},
    };
    for (const Step& step : steps) {
        if (!(wanted & step.bit)) continue;
        // Every glyph-font plan asks for the TCRC charts, but they are loaded only for a
        // TCRCBodYig target. For other targets the step is skipped and its bit stays out of
        // `loaded`.
        if (step.bit == kTcrcCharts && c.targetEncoding != EncodingId::TCRCBodYig) continue;
        StatusCode s = step.load(c);
        // On the first failure the tables already loaded are freed and `loaded` is cleared,
        // leaving the caller nothing to free. For example, if kUniToLegacy and kVowels are wanted
        // and the vowel loader fails, the mapping table is freed and the vowel loader's status is
        // returned.
        if (s != step.success) {
            freeLoadedTables(c, loaded);
            loaded = 0;
            return s;
        }
        loaded |= step.bit;
    }
    return kInitialized;
}

// The shared driver sequence.
StatusCode runDriver(Conversion& c, const DriverPlan& plan) {
    if (plan.loop == nullptr) return kExceptionHappened;
    // c.targetFormat must be a real format index, because the frame lookup has no check for
    // FileFormat::None.
    const Frame frame = plan.frames[static_cast<int>(c.targetFormat)];

    bool openingWritten = false;
    // Only the web-page-to-Unicode plans take this branch, and only for an RTF target.
    // openingWritten stops the opening being written a second time below.
    if (plan.unicodeRtfBeforeHead && frame == Frame::UnicodeRtf) {
        writeUnicodeRtfOpening(c);
        openingWritten = true;
    }
    // Preparation reads the source head. On failure no table is loaded yet, so returning at once
    // leaves nothing to free.
    StatusCode s = runPreparation(c, plan);
    if (s != kInitialized) return s;

    unsigned loaded = 0;
    s = loadTables(c, plan.tables, loaded);
    // loadTables has already freed any partial load before returning a failure.
    if (s != kInitialized) return s;

    // The mark is consumed whatever the target frame is, so the loop starts at the first
    // character.
    if (plan.unicodeTextSource) {
        // UTF-16 starts with its byte order mark; set-up took a UTF-8 one off.
        int lo = c.sourceUtf8 ? -1 : c.sourceFile.get();
        int hi = c.sourceUtf8 ? -1 : c.sourceFile.get();
        // With CopiedMark and a UTF-16 target, the two bytes read are written back. When none were
        // read (a UTF-8 source leaves lo and hi at -1) or get returned a negative value, FF FE is
        // written instead. A UTF-8 target gets no mark either way.
        if (frame == Frame::CopiedMark && !c.targetUtf8) {
            c.targetFile.put(lo >= 0 ? lo : 0xFF);
            c.targetFile.put(hi >= 0 ? hi : 0xFE);
        }
    }
    // The opening is written after the mark, so a copied mark stays at the very start of the
    // target.
    if (!openingWritten) writeFrameOpening(c, frame);

    StatusCode loopStatus = plan.loop(c);

    // Closing and freeing happen whatever the loop returned.
    writeFrameClosing(c, frame);
    freeLoadedTables(c, loaded);
    // Only kEndOfFile counts as a finished loop and becomes kConversionDone; every other loop
    // status becomes kExceptionHappened.
    return loopStatus == kEndOfFile ? kConversionDone : kExceptionHappened;
}

}  // namespace

void writeLegacyRtfOpening(Conversion& c, bool chineseCharset) {
    ByteWriter& out = c.targetFile;
    // Matches the \ansicpg1252 written on the next line.
    c.targetCodePage = 1252;
    out.write("{\\rtf1\\ansi\\ansicpg1252\\uc0\\deff0");
    out.write("{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2 Times New Roman;}{\\f31\\fcharset134 ");
    out.write(kSongtiCp936);
    out.write(";}");
    const int size = familySize(c.targetEncoding);
    for (int i = 0; i < size; ++i) {
        out.write("{\\f");
        out.writeDecimal(33 + i);
        // With chineseCharset, each family font also carries \fcharset134, the RTF charset number
        // for GB2312.
        if (chineseCharset) out.write("\\fcharset134");
        out.put(' ');
        out.write(familyFontName(c.targetEncoding, i));
        out.write(";}");
    }
    // The font table closes here. The document group stays open for the '}' that writeFrameClosing
    // writes.
    out.write("}\\plain");
}

// Writes the same head, with the family fonts replaced by font 30, the Unicode Tibetan font.
void writeUnicodeRtfOpening(Conversion& c) {
    ByteWriter& out = c.targetFile;
    c.targetCodePage = 1252;
    out.write("{\\rtf1\\ansi\\ansicpg1252\\uc0\\deff0");
    out.write("{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2 Times New Roman;}{\\f31\\fcharset134 ");
    out.write(kSongtiCp936);
    out.write(";}{\\f30\\fnil\\fcharset0\\fprq2 ");
    // The font name is written without escaping, so it must be one that isUsableFontName accepts
    // (no ; { } or \).
    out.write(c.unicodeFont.c_str());
    out.write(";}}\\plain");
}

// A page Brellin writes says its charset: UTF-8, but GBK for the code-number
// encodings whose codes it writes as their two bytes (Bandrida, Tongyuan).
void writeWebPageOpening(Conversion& c) {
    // Founder and Huaguang belong to another class and NS is excluded by name, so only Bzd and Ty
    // targets qualify. A run in the other direction is declared UTF-8 even when the source is Bzd.
    const bool gbk = c.direction == Direction::UnicodeToLegacy &&
                     encodingClass(c.targetEncoding) == EncodingClass::CodeNumber && c.targetEncoding != EncodingId::NS;
    // The code page recorded for the target follows the charset declared in the page.
    c.targetCodePage = gbk ? 936 : kCodePageUtf8;
    c.targetFile.write(gbk ? "<html><head><meta charset=\"gbk\"></head><body>"
                           : "<html><head><meta charset=\"utf-8\"></head><body>");
}
void writeWebPageClosing(Conversion& c) { c.targetFile.write("</body></html>"); }

StatusCode unicodeTextToGlyphFont(Conversion& c) { return runDriver(c, kUnicodeTextToGlyphFont); }
StatusCode unicodeTextToFounderHuaguang(Conversion& c) { return runDriver(c, kUnicodeTextToFounderHuaguang); }
StatusCode unicodeTextToCodeNumber(Conversion& c) { return runDriver(c, kUnicodeTextToCodeNumber); }
StatusCode unicodeTextToTransliteration(Conversion& c) { return runDriver(c, kUnicodeTextToTransliteration); }
StatusCode rtfToGlyphFont(Conversion& c) { return runDriver(c, kRtfToGlyphFont); }
StatusCode rtfToCodeNumber(Conversion& c) { return runDriver(c, kRtfToCodeNumber); }
StatusCode rtfToTransliteration(Conversion& c) { return runDriver(c, kRtfToTransliteration); }
StatusCode webPageToGlyphFont(Conversion& c) { return runDriver(c, kWebPageToGlyphFont); }
StatusCode webPageToCodeNumber(Conversion& c) { return runDriver(c, kWebPageToCodeNumber); }
StatusCode webPageToTransliteration(Conversion& c) { return runDriver(c, kWebPageToTransliteration); }
StatusCode founderHuaguangTextToUnicode(Conversion& c) { return runDriver(c, kFounderHuaguangTextToUnicode); }
StatusCode codeNumberTextToUnicode(Conversion& c) { return runDriver(c, kCodeNumberTextToUnicode); }
StatusCode codeNumberUnicodeTextToUnicode(Conversion& c) { return runDriver(c, kCodeNumberUnicodeTextToUnicode); }
StatusCode rtfToUnicode(Conversion& c) { return runDriver(c, kRtfToUnicode); }
StatusCode webPageToUnicode(Conversion& c) { return runDriver(c, kWebPageToUnicode); }
StatusCode transliterationRtfToUnicode(Conversion& c) { return runDriver(c, kTransliterationRtfToUnicode); }
StatusCode transliterationWebPageToUnicode(Conversion& c) { return runDriver(c, kTransliterationWebPageToUnicode); }

// Picks the path driver for the run's formats, encodings and direction, or returns nullptr when no
// driver handles that combination.
PathDriverFn routePathDriver(const Conversion& c) {
    const FileFormat from = c.sourceFormat;
    const FileFormat to = c.targetFormat;
    // A package source converts only into the same package kind and only one way. Docx to Odt, a
    // SameEncoding run, or a Founder or Huaguang side all give nullptr.
    if (isPackageFormat(from)) {
        const EncodingClass legacy = encodingClass(c.direction == Direction::UnicodeToLegacy ? c.targetEncoding
                                                                                           : c.sourceEncoding);
        const bool oneWay = c.direction == Direction::UnicodeToLegacy || c.direction == Direction::LegacyToUnicode;
        // Every encoding with an RTF form converts packages (Founder and
        // Huaguang have none).
        return oneWay && from == to && legacy != EncodingClass::FounderHuaguang ? convertOfficePackage : nullptr;
    }
    // Toward a legacy encoding, the target's class decides. Glyph fonts write only RTF or web
    // pages, and Founder and Huaguang write only text, reusing the code-number drivers for RTF and
    // page sources. Code-number and transliteration targets accept any target format here and
    // leave the framing to the plan.
    if (c.direction == Direction::UnicodeToLegacy) {
        switch (encodingClass(c.targetEncoding)) {
            case EncodingClass::GlyphFont:
                if (to != FileFormat::Rtf && to != FileFormat::WebPage) return nullptr;
                if (from == FileFormat::UnicodeText) return unicodeTextToGlyphFont;
                if (from == FileFormat::Rtf) return rtfToGlyphFont;
                if (from == FileFormat::WebPage) return webPageToGlyphFont;
                return nullptr;
            case EncodingClass::FounderHuaguang:
                if (to != FileFormat::Text) return nullptr;
                if (from == FileFormat::UnicodeText) return unicodeTextToFounderHuaguang;
                if (from == FileFormat::Rtf) return rtfToCodeNumber;
                if (from == FileFormat::WebPage) return webPageToCodeNumber;
                return nullptr;
            case EncodingClass::CodeNumber:
                if (from == FileFormat::UnicodeText) return unicodeTextToCodeNumber;
                if (from == FileFormat::Rtf) return rtfToCodeNumber;
                if (from == FileFormat::WebPage) return webPageToCodeNumber;
                return nullptr;
            case EncodingClass::Transliteration:
                if (from == FileFormat::UnicodeText) return unicodeTextToTransliteration;
                if (from == FileFormat::Rtf) return rtfToTransliteration;
                if (from == FileFormat::WebPage) return webPageToTransliteration;
                return nullptr;
            case EncodingClass::Unicode: return nullptr;
        }
        return nullptr;
    }
    // Outside packages, no driver serves SameEncoding or LegacyToLegacy.
    if (c.direction != Direction::LegacyToUnicode) return nullptr;
    // From a legacy encoding, the source's class decides. Glyph-font and code-number sources in
    // RTF or web pages share rtfToUnicode and webPageToUnicode.
    switch (encodingClass(c.sourceEncoding)) {
        case EncodingClass::GlyphFont:
            if (from == FileFormat::Rtf) return rtfToUnicode;
            if (from == FileFormat::WebPage) return webPageToUnicode;
            return nullptr;
        case EncodingClass::FounderHuaguang:
            return from == FileFormat::Text ? founderHuaguangTextToUnicode : nullptr;
        case EncodingClass::CodeNumber:
            if (from == FileFormat::Text) return codeNumberTextToUnicode;
            if (from == FileFormat::UnicodeText) return codeNumberUnicodeTextToUnicode;
            if (from == FileFormat::Rtf) return rtfToUnicode;
            if (from == FileFormat::WebPage) return webPageToUnicode;
            return nullptr;
        case EncodingClass::Transliteration:
            // Transliteration is the only source class whose driver also depends on the target. A
            // Text or Unicode text source picks by target format, and a Text target gives nullptr.
            switch (from) {
                case FileFormat::Text:
                    if (to == FileFormat::UnicodeText) return transliterationTextToUnicodeText;
                    if (to == FileFormat::Rtf) return transliterationTextToRtf;
                    if (to == FileFormat::WebPage) return transliterationTextToWebPage;
                    return nullptr;
                case FileFormat::Utf8Text:  // set-up makes it UnicodeText
                case FileFormat::UnicodeText:
                    if (to == FileFormat::UnicodeText) return transliterationUnicodeTextToUnicodeText;
                    if (to == FileFormat::Rtf) return transliterationUnicodeTextToRtf;
                    if (to == FileFormat::WebPage) return transliterationUnicodeTextToWebPage;
                    return nullptr;
                case FileFormat::Rtf: return transliterationRtfToUnicode;
                case FileFormat::WebPage: return transliterationWebPageToUnicode;
                case FileFormat::Docx:  // routed above
                case FileFormat::Odt:
                case FileFormat::Doc:
                case FileFormat::None: return nullptr;
            }
            return nullptr;
        case EncodingClass::Unicode: return nullptr;
    }
    return nullptr;
}

// Finds the name by comparing function pointers one by one. The table covers all 24 drivers that
// routePathDriver can return, and a null or unknown pointer gives "".
const char* pathDriverName(PathDriverFn fn) {
    struct Named {
        PathDriverFn fn;
        const char* name;
    };
    static const Named kNames[] = {
        {unicodeTextToGlyphFont, "unicodeTextToGlyphFont"},
        {unicodeTextToFounderHuaguang, "unicodeTextToFounderHuaguang"},
        {unicodeTextToCodeNumber, "unicodeTextToCodeNumber"},
        {unicodeTextToTransliteration, "unicodeTextToTransliteration"},
        {rtfToGlyphFont, "rtfToGlyphFont"},
        {rtfToCodeNumber, "rtfToCodeNumber"},
        {rtfToTransliteration, "rtfToTransliteration"},
        {webPageToGlyphFont, "webPageToGlyphFont"},
        {webPageToCodeNumber, "webPageToCodeNumber"},
        {webPageToTransliteration, "webPageToTransliteration"},
        {founderHuaguangTextToUnicode, "founderHuaguangTextToUnicode"},
        {codeNumberTextToUnicode, "codeNumberTextToUnicode"},
        {codeNumberUnicodeTextToUnicode, "codeNumberUnicodeTextToUnicode"},
        {rtfToUnicode, "rtfToUnicode"},
        {webPageToUnicode, "webPageToUnicode"},
        {transliterationRtfToUnicode, "transliterationRtfToUnicode"},
        {transliterationWebPageToUnicode, "transliterationWebPageToUnicode"},
        {transliterationTextToUnicodeText, "transliterationTextToUnicodeText"},
        {transliterationTextToRtf, "transliterationTextToRtf"},
        {transliterationTextToWebPage, "transliterationTextToWebPage"},
        {transliterationUnicodeTextToUnicodeText, "transliterationUnicodeTextToUnicodeText"},
        {transliterationUnicodeTextToRtf, "transliterationUnicodeTextToRtf"},
        {transliterationUnicodeTextToWebPage, "transliterationUnicodeTextToWebPage"},
        {convertOfficePackage, "convertOfficePackage"},
    };
    for (const Named& n : kNames)
        if (n.fn == fn) return n.name;
    return "";
}

}  // namespace brellin
