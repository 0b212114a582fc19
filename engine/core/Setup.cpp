// SPDX-License-Identifier: Apache-2.0
#include "engine/core/Setup.h"

#include "engine/core/RunFiles.h"

#include <cstring>
#include <sys/stat.h>

#include "engine/html/PageCharset.h"
#include "engine/io/CodePages.h"
#include "engine/io/Utf8.h"
#include "engine/office/OfficePackage.h"

namespace brellin {

namespace {

bool isBlankOrControl(int b) { return b >= 0x00 && b <= 0x20; }

// Text without a byte order mark is UTF-8 when its encoding reads nothing
// else from text (Unicode and NS text is UTF-16 or UTF-8), or when a
// transliteration source's first block is UTF-8 with characters above ASCII
// (ALA-LC with its Unicode letters); 8-bit text otherwise.
bool firstBlockIsUtf8(Conversion& c) {
    const uint8_t* begin = c.sourceFile.blockBegin();
    const uint8_t* end = c.sourceFile.blockEnd();
    bool multiByte = false;
    return begin != nullptr && end > begin &&
           looksLikeUtf8(begin, static_cast<std::size_t>(end - begin), multiByte) && multiByte;
}

bool isUtf8Text(Conversion& c) {
    const EncodingId e = c.sourceEncoding;
    if (e == EncodingId::Unicode || e == EncodingId::NS) return true;
    return isTransliteration(e) && firstBlockIsUtf8(c);
}

StatusCode sniffSourceFormat(Conversion& c) {
    ByteReader& in = c.sourceFile;
    int b[5];
    for (int i = 0; i < 5; ++i) {
        b[i] = in.get();
        if (b[i] < 0) return kEmptySourceFile;
    }
    for (int i = 4; i >= 0; --i) in.unget(b[i]);

    // The rows are tried on the first byte alone: once it is one of the
    // leading bytes below, a failed match of the following bytes gives Text.
    switch (b[0]) {
        case '{':
            c.sourceFormat = (b[1] == '\\' && (b[2] == 'r' || b[2] == 'R') && (b[3] == 't' || b[3] == 'T'))
                                 ? FileFormat::Rtf
                                 : FileFormat::Text;
            return kInitialized;
        case 0xFF:
            c.sourceFormat = b[1] == 0xFE ? FileFormat::UnicodeText : FileFormat::Text;
            return kInitialized;
        case 0xFE:
            if (b[1] == 0xFF) return kUnicodeBigEndianSource;
            c.sourceFormat = FileFormat::Text;
            return kInitialized;
        case 0xEF:
            if (b[1] == 0xBB && b[2] == 0xBF) {
                // UTF-8 with a byte order mark: Unicode text; the mark is taken off here.
                for (int i = 0; i < 3; ++i) in.get();
                c.sourceFormat = FileFormat::UnicodeText;
                c.sourceUtf8 = true;
                return kInitialized;
            }
            c.sourceFormat = FileFormat::Text;
            return kInitialized;
        case 0xD0:
            // A compound file (Word 97-2003): read through LibreOffice.
            if (b[1] == 0xCF && b[2] == 0x11 && b[3] == 0xE0) {
                c.sourceFormat = FileFormat::Doc;
                return kInitialized;
            }
            break;
        case 'P':
            // A ZIP package: a Word or OpenDocument document, told apart by
            // its first entry; the package itself is checked when it is read.
            if (b[1] == 'K' && b[2] == 3 && b[3] == 4) {
                const uint8_t* begin = c.sourceFile.blockBegin();
                const uint8_t* end = c.sourceFile.blockEnd();
                c.sourceFormat = begin != nullptr && end > begin
                                     ? sniffPackageFormat(begin, static_cast<std::size_t>(end - begin))
                                     : FileFormat::Docx;
                return kInitialized;
            }
            break;
        case '<':
            // An XHTML page starts with its XML declaration (<?xml).
            c.sourceFormat = (b[1] == '!' || b[1] == 'h' || b[1] == 'H' || (b[1] == '?' && b[2] == 'x' && b[3] == 'm' &&
                                                                             b[4] == 'l'))
                                 ? FileFormat::WebPage
                                 : FileFormat::Text;
            // A page is read in the charset it declares; one that declares none
            // is UTF-8 when its first block is UTF-8 with characters above
            // ASCII, and otherwise code page 936, whose bytes pair.
            if (c.sourceFormat == FileFormat::WebPage) {
                const uint8_t* begin = c.sourceFile.blockBegin();
                const uint8_t* end = c.sourceFile.blockEnd();
                const PageCharset declared =
                    begin != nullptr && end > begin ? findDeclaredCharset(begin, static_cast<std::size_t>(end - begin))
                                                    : PageCharset{};
                c.sourceCharsetDeclared = declared.declared;
                c.sourceCodePage = declared.codePage;
                c.sourceUtf8 = declared.declared ? declared.codePage == kCodePageUtf8 : firstBlockIsUtf8(c);
            }
            return kInitialized;
        default:
            break;
    }
    if (isUtf8Text(c)) {
        c.sourceFormat = FileFormat::UnicodeText;
        c.sourceUtf8 = true;
        return kInitialized;
    }
    if (isBlankOrControl(b[0])) {
        // Leading blanks and line breaks of a plain-text source are not converted.
        int byte;
        do {
            byte = in.get();
            if (byte < 0) return kEmptySourceFile;
        } while (isBlankOrControl(byte));
        in.unget(byte);
    }
    c.sourceFormat = FileFormat::Text;
    return kInitialized;
}

}  // namespace

StatusCode setUpConversion(Conversion& c, const char* sourcePath, const char* targetPath,
                           const char* sourceEncodingName, const char* targetEncodingName,
                           const char* targetFormatName) {
    c.direction = Direction::Unset;
    c.sourceEncoding = EncodingId::None;
    c.targetEncoding = EncodingId::None;
    c.sourceFormat = FileFormat::None;
    c.targetFormat = FileFormat::None;
    c.targetWriteFailed = false;
    c.sourceReadFailed = false;
    c.sourceUtf8 = false;
    c.targetUtf8 = false;
    c.targetHeldCr = false;
    c.targetCodePage = 0;
    c.sourceCharsetDeclared = false;
    c.sourceCodePage = 0;

    // The target is not opened here: it is created only once every refusal
    // has been decided (see the router).
    struct stat sourceInfo;
    if (!openSourceFile(c, sourcePath, sourceInfo)) return kNoSourceFile;
    if (targetPath == nullptr) return kNoTargetFile;
    if (c.memoryTarget == nullptr && targetIsSourceFile(sourceInfo, targetPath)) return kSameSourceAndTarget;

    for (int i = 0; i < kEncodingCount; ++i) {
        if (sourceEncodingName != nullptr && std::strcmp(sourceEncodingName, kEncodings[i].shortName) == 0)
            c.sourceEncoding = static_cast<EncodingId>(i);
        if (targetEncodingName != nullptr && std::strcmp(targetEncodingName, kEncodings[i].shortName) == 0)
            c.targetEncoding = static_cast<EncodingId>(i);
    }
    if (c.sourceEncoding == EncodingId::None) return kWrongSourceEncodingName;
    if (c.targetEncoding == EncodingId::None) return kWrongTargetEncodingName;

    if (c.sourceEncoding == EncodingId::Unicode) {
        c.direction = c.targetEncoding == EncodingId::Unicode ? Direction::SameEncoding : Direction::UnicodeToLegacy;
    } else if (c.targetEncoding == EncodingId::Unicode) {
        c.direction = Direction::LegacyToUnicode;
    } else {
        c.direction = c.targetEncoding == c.sourceEncoding ? Direction::SameEncoding : Direction::LegacyToLegacy;
    }

    c.targetFormat = findFileFormat(targetFormatName);
    if (c.targetFormat == FileFormat::None) return kWrongTargetFormatName;
    if (c.targetFormat == FileFormat::Utf8Text) {
        c.targetFormat = FileFormat::UnicodeText;
        c.targetUtf8 = true;
    }
    if (c.targetEncoding == EncodingId::Unicode && c.targetFormat == FileFormat::Text)
        c.targetFormat = FileFormat::UnicodeText;

    StatusCode sniffed = sniffSourceFormat(c);
    if (sniffed != kInitialized) return sniffed;

    c.sourceFontNumbers.fill(-1);
    c.targetFontNumbers.fill(-1);
    return kInitialized;
}

int closeConversionFiles(Conversion& c) {
    if (c.sourceFile.isOpen()) {
        if (c.sourceFile.readError()) c.sourceReadFailed = true;
        c.sourceFile.close();
    }
    if (c.targetFile.isOpen()) {
        if (!c.targetFile.close()) c.targetWriteFailed = true;
    }
    return 0;
}

}  // namespace brellin
