#include "engine/core/Setup.h"

#include "engine/core/RunFiles.h"

#include <cstring>
#include <sys/stat.h>

namespace brellin {

namespace {

bool isBlankOrControl(int b) { return b >= 0x00 && b <= 0x20; }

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
            if (b[1] == 0xBB && b[2] == 0xBF) return kUtf8Source;
            c.sourceFormat = FileFormat::Text;
            return kInitialized;
        case '<':
            c.sourceFormat = (b[1] == '!' || b[1] == 'h' || b[1] == 'H') ? FileFormat::WebPage : FileFormat::Text;
            return kInitialized;
        default:
            break;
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

    // The target is not opened here: it is created only once every refusal
    // has been decided (see the router).
    struct stat sourceInfo;
    if (!openSourceFile(c, sourcePath, sourceInfo)) return kNoSourceFile;
    if (targetPath == nullptr) return kNoTargetFile;
    if (targetIsSourceFile(sourceInfo, targetPath)) return kSameSourceAndTarget;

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
