// SPDX-License-Identifier: Apache-2.0
// The body loop of web-page sources.
//
// Each byte is a tag start, a line break, part of a two-byte character, the
// start of a character reference or a character. A character goes to the
// cluster buffer when the current style converts (or when it is Unicode
// Tibetan in a page from Unicode), to the Unicode-run buffer when it is
// Unicode Tibetan in a page in a transliteration, and otherwise to the Latin
// (up to 127) or wide buffer. In a page from Unicode a syllable is held
// together while tags arrive between its characters.
#include "engine/html/WebPageBody.h"

#include "engine/io/CodePages.h"
#include "engine/io/Utf8.h"

#include <cstring>

#include "engine/clusters/Flush.h"
#include "engine/html/CharacterReferences.h"
#include "engine/html/HtmlTags.h"
#include "engine/html/StyleSheets.h"
#include "engine/html/TagStyles.h"
#include "engine/output/Writers.h"

namespace brellin {

namespace {

inline constexpr int kShad = 0x0F0D;
// After this many characters on a line, a line feed goes to an RTF target
// at once, and to a web-page target inside the next tag it writes (before
// its ">", where a line break changes nothing a browser shows).
inline constexpr int kLineLength = 100;

bool isTibetan(int code) { return code >= 0x0F00 && code <= 0x0FCF; }

// A byte that can follow a lead byte as the second byte of a two-byte code.
bool isTrailByte(int b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }


class BodyLoop {
public:
    explicit BodyLoop(Conversion& c)
        : c_(c),
          in_(c.sourceFile),
          documentTarget_(c.targetFormat == FileFormat::WebPage || c.targetFormat == FileFormat::Rtf),
          webPage_(c.targetFormat == FileFormat::WebPage),
          unicodeSource_(c.sourceEncoding == EncodingId::Unicode),
          transliterationSource_(isTransliteration(c.sourceEncoding)),
          glyphSource_(encodingClass(c.sourceEncoding) == EncodingClass::GlyphFont),
          twoByteCodeSource_(c.sourceEncoding == EncodingId::Ty || c.sourceEncoding == EncodingId::Bzd),
          utf8Page_(c.sourceUtf8),
          singleBytePage_(pageOf(c, false)),
          doubleBytePage_(pageOf(c, true)),
          lastGlyphCode_(lastGlyphCodeOf(c.sourceEncoding)),
          windows1252_(findCodePage(1252)) {}

    // The highest code that is a glyph in a font of the encoding: a font of
    // 94 glyphs has them at 33-126, and a no-break space (160) or any other
    // character in its run stays what it is.
    static int lastGlyphCodeOf(EncodingId e) {
        const int glyphs = encodingInfo(e).glyphSlots.glyphsPerFont;
        return glyphs > 0 ? 32 + glyphs : 0xFFFF;
    }

    // The page's declared code page, when it is of the kind asked for (code
    // page 936 is read through the table the Chinese-system encodings use).
    static const CodePage* pageOf(const Conversion& c, bool doubleByte) {
        if (c.sourceUtf8 || c.sourceCodePage == 936) return nullptr;
        const CodePage* page = findCodePage(c.sourceCodePage);
        return page != nullptr && page->doubleByte() == doubleByte ? page : nullptr;
    }

    StatusCode run() {
        start();
        if (!pendingBodyTag()) return endOfSource();
        for (;;) {
            const int b = in_.get();
            if (b == ByteReader::kEndOfFile) return endOfSource();

            // A lone byte above 128 whose follower cannot be a second byte
            // is a character of its own: it never swallows markup.
            if (lead_ != 0 && b != '\r' && b != '\n' && !isTrailByte(b)) {
                const int lone = lead_;
                lead_ = 0;
                character(lone);
            }
            if (b == '<' && lead_ == 0) {
                if (!tag()) return endOfSource();
                continue;
            }
            if (b == '\r' || b == '\n') {
                lineBreak(b);
                continue;
            }
            previousBlankFromCr_ = false;
            int code = b;
            if (utf8Page_ && b >= 0x80) {
                // A UTF-8 page: its characters are read whole.
                in_.unget(b);
                code = readUtf8CodePoint(in_, c_.invalidSourceSequences);
                // A glyph byte of a symbol font written as its private-use character.
                if (glyphSource_ && code >= 0xF021 && code <= 0xF0FF) code -= 0xF000;
                character(code);
                continue;
            }
            if (lead_ != 0) {
                code = lead_ * 256 + b;
                lead_ = 0;
                character(code, true);
                continue;
            } else if (b >= 0x80 && singleBytePage_ != nullptr && pairsBytes()) {
                // A page in a single-byte charset (windows-1252 ...): each byte is a character.
                character(static_cast<int>(singleBytePage_->decodeByte(b)));
                continue;
            } else if (b > 128 && pairsBytes()) {
                lead_ = b;
                continue;
            } else if (b == '&') {
                const ReferenceRead r = readCharacterReference(c_, code);
                if (r == ReferenceRead::EndOfSource) return endOfSource();
                if (r == ReferenceRead::CarriedOver) continue;
            }
            character(code);
        }
    }

private:
    void start() {
        resetTagStyles(c_);
        c_.emptyBuffers();
        c_.pendingRtfLength = 0;
        c_.holdCluster = 0;
        c_.tagReader.heldClosingTag[0] = '\0';
        c_.heldTagCount = 0;
        c_.droppedSubSup = 0;
        c_.styleKind = 0;
    }

    // A page without a body tag: the head reader stopped at the body's first tag.
    bool pendingBodyTag() {
        const StatusCode s = static_cast<StatusCode>(c_.pendingBodyTag);
        c_.pendingBodyTag = 0;
        return s == 0 || handleTag(s, false);
    }

    // Two bytes above 128 form one code (code page 936) except where each
    // byte is a unit of its own: a glyph of a font encoding, or a letter of
    // a transliteration, in text set in a converting style.
    bool pairsBytes() const { return !(c_.currentStyle.convertRun == 1 && (glyphSource_ || transliterationSource_)); }

    bool pending() const {
        return c_.clusterLength > 0 || c_.latinLength > 0 || c_.wideLength > 0 || c_.unicodeRunLength > 0;
    }

    // A line break of the source. Between tags it goes to an RTF or
    // web-page target as it is; inside text it separates words as a blank
    // does (a line break inside a page's text is white space).
    void lineBreak(int b) {
        if (b == '\n' && previousBlankFromCr_) {
            previousBlankFromCr_ = false;
            return;
        }
        previousBlankFromCr_ = false;
        if (!pending()) {
            if (documentTarget_) c_.targetFile.put(b);
            lineLength_ = 0;
            return;
        }
        character(' ');
        previousBlankFromCr_ = b == '\r';
    }

    void appendCluster(int code, const char* size, const char* face) {
        if (c_.clusterLength >= kBufferCapacity) flushClusterAtBoundary(c_, flushCluster);
        HtmlClusterUnit& u = c_.htmlClusterBuffer[c_.clusterLength++];
        u.code = code;
        copyText(u.fontSize, kHtmlFontSizeBytes, size);
        copyText(u.fontFace, kHtmlFontFaceBytes, face);
    }
    // The same for the style in force: its size and face fields are at least
    // as long as the unit's, so they are copied in fixed moves (what follows
    // the NUL is never read) and cut as copyText cuts them.
    static_assert(kSizeTextBytes >= kHtmlFontSizeBytes && kFaceNameBytes >= kHtmlFontFaceBytes);
    void appendCluster(int code, const StyleRecord& style) {
        if (c_.clusterLength >= kBufferCapacity) flushClusterAtBoundary(c_, flushCluster);
        HtmlClusterUnit& u = c_.htmlClusterBuffer[c_.clusterLength++];
        u.code = code;
        std::memcpy(u.fontSize, style.sizeText, kHtmlFontSizeBytes);
        u.fontSize[kHtmlFontSizeBytes - 1] = '\0';
        std::memcpy(u.fontFace, style.faceName, kHtmlFontFaceBytes);
        u.fontFace[kHtmlFontFaceBytes - 1] = '\0';
    }

    void holdRule(int code) {
        if (unicodeSource_) c_.holdCluster = code == kShad ? 0 : 1;
    }

    // `pair`: the code is two bytes of the page (lead * 256 + trail), a code
    // page 936 character unless a converting style reads it as a code.
    void character(int code, bool pair = false) {
        const StyleRecord& style = c_.currentStyle;
        // A glyph byte above 127 of a legacy font, written by an editor as
        // the character it stands for in code page 1252 (LibreOffice writes
        // byte 0x8C as Œ), is that byte in a run of the source's font.
        if (glyphSource_ && style.convertRun == 1 && code >= 0x100 && !pair && windows1252_ != nullptr) {
            unsigned char bytes[2];
            if (windows1252_->encode(static_cast<char32_t>(code), bytes) == 1 && bytes[0] >= 0x80) code = bytes[0];
        }
        // In a converting style, only what the emitters can convert joins the
        // run; the rest is carried over as in any other style, so that it is
        // not lost: in a page from Unicode only Tibetan converts (a blank or
        // a Latin word inside a Tibetan span stays), a blank or control byte
        // is no glyph of a font encoding, and a character beyond one byte is
        // no letter of a transliteration (Unicode Tibetan in such a page goes
        // to the target unchanged).
        // A Bandrida or Tongyuan code in a page of another charset (UTF-8)
        // arrives as the character of code page 936 it stands for.
        if (twoByteCodeSource_ && style.convertRun == 1 && !pair && code >= 0x80 && code <= 0xFFFF &&
            c_.cp936 != nullptr) {
            const int codeOfCharacter = c_.cp936->unicodeToCp936[code];
            if (codeOfCharacter > 0xFF) {
                code = codeOfCharacter;
                pair = true;
            }
        }
        bool converts = style.convertRun == 1;
        if (unicodeSource_) converts = converts && isTibetan(code);
        else if (transliterationSource_) converts = converts && code <= 255;
        else converts = converts && code > ' ' && code <= lastGlyphCode_;
        if (converts) {
            flushUnicodeRunIfAny(c_);
            flushLatinBeforeTibetan(c_, code);
            flushWideIfAny(c_);
            writeHeldStyledTags(c_, true);
            appendCluster(code, style);
            if (transliterationSource_ && isTransliterationBreak(c_, code) == 1) flushClusterIfAny(c_);
            holdRule(code);
        } else if (isTibetan(code)) {
            if (transliterationSource_) {
                // Already Tibetan: goes to the target unchanged.
                flushClusterIfAny(c_);
                flushLatinIfAny(c_);
                flushWideIfAny(c_);
                writeHeldStyledTags(c_, false);
                if (c_.unicodeRunLength >= kBufferCapacity) flushUnicodeRun(c_);
                c_.unicodeRunBuffer[c_.unicodeRunLength++] = code;
            } else {
                flushLatinBeforeTibetan(c_, code);
                flushWideIfAny(c_);
                flushUnicodeRunIfAny(c_);
                writeHeldStyledTags(c_, true);
                appendCluster(code, "", "");
                holdRule(code);
            }
        } else {
            c_.holdCluster = 0;
            if (c_.heldTagCount > 0) {
                // The run of the held tags begins with text that is not
                // converted: they are written as they stood.
                flushClusterIfAny(c_);
                writeHeldStyledTags(c_, false);
            }
            if (code <= 127) {
                flushUnicodeRunIfAny(c_);
                flushWideIfAny(c_);
                flushClusterIfAny(c_);
                if (c_.latinLength >= kBufferCapacity) flushLatin(c_);
                c_.latinBuffer[c_.latinLength++] = code;
            } else {
                flushClusterIfAny(c_);
                flushLatinIfAny(c_);
                flushUnicodeRunIfAny(c_);
                if (pair) {
                    // Decoded here, by the page's double-byte charset (code
                    // page 936 when it declares none): the buffers carry code
                    // points. A pair the code page does not hold is kept as
                    // its two bytes.
                    int cp = 0;
                    if (doubleBytePage_ != nullptr)
                        cp = static_cast<int>(doubleBytePage_->decodePair((code >> 8) & 0xFF, code & 0xFF));
                    else if (c_.cp936 != nullptr)
                        cp = c_.cp936->cp936ToUnicode[code & 0xFFFF];
                    if (cp == 0) {
                        character((code >> 8) & 0xFF);
                        character(code & 0xFF);
                        return;
                    }
                    code = cp;
                }
                if (code <= 255) {
                    if (c_.latinLength >= kBufferCapacity) flushLatin(c_);
                    c_.latinBuffer[c_.latinLength++] = code;
                    return;
                }
                if (c_.wideLength >= kBufferCapacity) flushWide(c_);
                c_.wideBuffer[c_.wideLength++] = code;
            }
        }
        // Line length: a line feed after every hundred-odd characters keeps
        // the lines of RTF targets short; a web-page target gets its line
        // feed inside the next tag (never inside a syllable or a word).
        ++lineLength_;
        if (documentTarget_ && !webPage_ && lineLength_ > kLineLength) {
            lineLength_ = 0;
            c_.targetFile.put('\n');
        }
    }

    static bool isSubOrSup(const char* name) {
        return isNamed(name, "sub") || isNamed(name, "/sub") || isNamed(name, "sup") || isNamed(name, "/sup");
    }

    // A tag that is not a converting styled tag: while styled tags wait for
    // the first content of their run, an opening tag waits with them and a
    // closing tag ends the (empty) run, which writes them as they stood.
    void writeOrHold(StatusCode s) {
        if (c_.heldTagCount > 0) {
            if (s != kClosingTag && !c_.tagReader.tagWrittenWhileRead) {
                const int kind = c_.styleKind;
                c_.styleKind = 0;
                saveStyledTag(c_);
                c_.styleKind = kind;
                return;
            }
            writeHeldStyledTags(c_, false);
        }
        if (webPage_ && lineLength_ > kLineLength) {
            c_.tagReader.breakLine = 1;
            lineLength_ = 0;
        }
        writeTag(c_);
    }

    // The new style converts: the tag waits for the first content of its
    // run, which decides whether it is written with the target's font;
    // otherwise it is written now.
    void saveOrWrite(StatusCode s) {
        if (c_.currentStyle.convertRun == 1 && webPage_ && !c_.tagReader.tagWrittenWhileRead) {
            saveStyledTag(c_);
        } else {
            c_.styleKind = 0;
            writeOrHold(s);
        }
    }

    // A tag after its "<". False at the end of the source.
    bool tag() {
        // Sub and sup marks inside a Tibetan run are dropped (their closing
        // tags with them); around other text they stay.
        const bool inTibetanRun = c_.clusterLength > 0 || c_.holdCluster == 1;
        flushClusterIfAny(c_);  // a held syllable stays
        flushUnicodeRunIfAny(c_);
        flushLatinIfAny(c_);
        flushWideIfAny(c_);
        previousBlankFromCr_ = false;

        const StatusCode s = readTag(c_, in_);
        if (s == kEndOfFile) return false;
        return handleTag(s, inTibetanRun);
    }

    // The tag just read, of kind s.
    bool handleTag(StatusCode s, bool inTibetanRun) {
        TagReaderState& t = c_.tagReader;
        if (s != kCommentTag && s != kDoctypeTag && isLineBreakTag(c_) == 1 && !webPage_) {
            if (c_.latinLength >= kBufferCapacity) flushLatin(c_);
            c_.latinBuffer[c_.latinLength++] = '\n';
        }

        bool more = true;
        if (s == kCommentTag || s == kDoctypeTag) {
            writeHeldStyledTags(c_, false);
            more = (s == kCommentTag ? copyComment(c_) : copyDeclaration(c_)) != kEndOfFile;
        } else if (isSubOrSup(t.tagName) && s != kClosingTag && inTibetanRun) {
            ++c_.droppedSubSup;
        } else if (isSubOrSup(t.tagName) && s == kClosingTag && c_.droppedSubSup > 0) {
            --c_.droppedSubSup;
        } else if (t.tagWrittenWhileRead) {
            // A tag too long to hold went to the target as it was read.
            writeHeldStyledTags(c_, false);
        } else if (s == kTagWithAttributes) {
            if (resolveTagStyle(c_) == 1) {
                applyPendingStyle(c_);
                saveOrWrite(s);
            } else {
                writeOrHold(s);
            }
        } else if (s == kClosingTag) {
            writeOrHold(s);
            popStyle(c_);
        } else if (isStyleSelector(c_, t.tagName) == 1 && lookupStyleFace(c_, t.tagName, "") == 1) {
            c_.styleKind = 2;
            applyPendingStyle(c_);
            saveOrWrite(s);
        } else {
            writeOrHold(s);
        }

        // Every closing tag was written or dropped with its opening: none waits.
        t.heldClosingTag[0] = '\0';
        return more;
    }

    StatusCode endOfSource() {
        if (lead_ != 0) {  // a lone byte at the very end
            const int lone = lead_;
            lead_ = 0;
            character(lone);
        }
        c_.holdCluster = 0;
        flushUnicodeRunIfAny(c_);
        flushWideIfAny(c_);
        flushClusterIfAny(c_);
        flushLatinIfAny(c_);
        writeHeldStyledTags(c_, false);
        return kEndOfFile;
    }

    Conversion& c_;
    ByteReader& in_;
    const bool documentTarget_;
    const bool webPage_;
    const bool unicodeSource_;
    const bool transliterationSource_;
    const bool glyphSource_;
    const bool twoByteCodeSource_;
    const bool utf8Page_;
    const CodePage* singleBytePage_;
    const CodePage* doubleBytePage_;
    const int lastGlyphCode_;
    const CodePage* windows1252_;
    int lead_ = 0;  // a byte above 128 waiting for its second byte; 0 = none
    int lineLength_ = 0;
    bool previousBlankFromCr_ = false;
};

}  // namespace

StatusCode convertWebPageBody(Conversion& c) { return BodyLoop(c).run(); }

}  // namespace brellin
