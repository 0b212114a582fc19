#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Converter.h"
#include "engine/core/InstallPaths.h"
#include "engine/core/PathDrivers.h"
#include "engine/core/Setup.h"

namespace brellin {

namespace {

bool inClass(EncodingId e, EncodingClass k) { return encodingClass(e) == k; }
bool isTextFormat(FileFormat f) { return f == FileFormat::Text || f == FileFormat::UnicodeText; }

// The refusals of combinations the engine cannot convert, in their order.
StatusCode checkFormatRules(const Conversion& c) {
    if (inClass(c.sourceEncoding, EncodingClass::GlyphFont) && isTextFormat(c.sourceFormat)) return kWrongSourceFile;
    if (inClass(c.targetEncoding, EncodingClass::GlyphFont) && isTextFormat(c.targetFormat))
        return kWrongTargetFileFormat;
    if (inClass(c.sourceEncoding, EncodingClass::FounderHuaguang) && c.sourceFormat != FileFormat::Text)
        return kWrongSourceFile;
    if (inClass(c.targetEncoding, EncodingClass::FounderHuaguang) && c.targetFormat != FileFormat::Text)
        return kWrongTargetFileFormat;
    if ((c.sourceEncoding == EncodingId::Unicode || c.sourceEncoding == EncodingId::NS) &&
        c.sourceFormat == FileFormat::Text)
        return kWrongSourceFile;
    if ((c.targetEncoding == EncodingId::Unicode || c.targetEncoding == EncodingId::NS) &&
        c.targetFormat == FileFormat::Text)
        return kWrongTargetFileFormat;
    return kInitialized;
}

// The intermediate Unicode document of a two-pass conversion: a fresh file with
// a unique name, created exclusively in the temporary directory (never a fixed
// name in the current directory, which could be a user's file or a planted
// link), and removed on every way out.
class IntermediateFile {
public:
    IntermediateFile() {
        const char* dir = std::getenv("TMPDIR");
        std::string pattern = (dir != nullptr && *dir != '\0') ? dir : "/tmp";
        pattern += "/brellin-pass-XXXXXX";
        int fd = ::mkstemp(pattern.data());
        if (fd >= 0) {
            ::close(fd);
            path_ = pattern;
        }
    }
    ~IntermediateFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    IntermediateFile(const IntermediateFile&) = delete;
    IntermediateFile& operator=(const IntermediateFile&) = delete;
    bool ok() const { return !path_.empty(); }
    const char* path() const { return path_.c_str(); }

private:
    std::string path_;
};

StatusCode runTwoPasses(Conversion& c, const char* sourcePath, const char* targetPath,
                        const char* sourceEncodingName, const char* targetEncodingName,
                        const char* targetFormatName, const char* stylesheetPath) {
    closeConversionFiles(c);
    IntermediateFile intermediate;
    if (!intermediate.ok()) return kExceptionHappened;
    ++c.nesting;
    StatusCode status = convertDocument(c, sourcePath, intermediate.path(), sourceEncodingName, "Unicode",
                                        targetFormatName, stylesheetPath);
    if (status == kConversionDone) {
        status = convertDocument(c, intermediate.path(), targetPath, "Unicode", targetEncodingName, targetFormatName,
                                 stylesheetPath);
    }
    --c.nesting;
    return status;
}

StatusCode convertDocumentUnguarded(Conversion& c, const char* sourcePath, const char* targetPath,
                                    const char* sourceEncodingName, const char* targetEncodingName,
                                    const char* targetFormatName, const char* stylesheetPath) {
    StatusCode s = setUpConversion(c, sourcePath, targetPath, sourceEncodingName, targetEncodingName,
                                   targetFormatName);
    if (s == kNoSourceFile) return s;
    if (s != kInitialized) {
        closeConversionFiles(c);
        return s;
    }
    if (c.direction == Direction::Unset) {
        closeConversionFiles(c);
        return kUnknownDirection;
    }
    s = checkFormatRules(c);
    if (s != kInitialized) {
        closeConversionFiles(c);
        return s;
    }
    c.stylesheetPath = stylesheetPath != nullptr ? stylesheetPath : "null";

    s = buildCp936Tables(c);
    if (s != kCp936TablesReady) {
        closeConversionFiles(c);
        return s;
    }

    switch (c.direction) {
        case Direction::SameEncoding:
            if (c.sourceEncoding == EncodingId::Unicode) {
                closeConversionFiles(c);
                return c.sourceFormat == c.targetFormat ? kSameEncoding : kUseOfficeForThis;
            }
            if (inClass(c.sourceEncoding, EncodingClass::FounderHuaguang) || c.sourceFormat == c.targetFormat) {
                closeConversionFiles(c);
                return kSameEncoding;
            }
            return runTwoPasses(c, sourcePath, targetPath, sourceEncodingName, targetEncodingName, targetFormatName,
                                stylesheetPath);
        case Direction::LegacyToLegacy:
            return runTwoPasses(c, sourcePath, targetPath, sourceEncodingName, targetEncodingName, targetFormatName,
                                stylesheetPath);
        case Direction::UnicodeToLegacy:
        case Direction::LegacyToUnicode: {
            PathDriverFn driver = routePathDriver(c);
            StatusCode status = driver != nullptr ? driver(c) : kExceptionHappened;
            closeConversionFiles(c);
            // A run is done only when its whole target reached the disk and the
            // whole source could be read.
            if (status == kConversionDone && (c.targetWriteFailed || c.sourceReadFailed)) status = kExceptionHappened;
            return status;
        }
        case Direction::Unset: break;
    }
    closeConversionFiles(c);
    return kUnknownDirection;
}

}  // namespace

StatusCode convertDocument(Conversion& c, const char* sourcePath, const char* targetPath,
                           const char* sourceEncodingName, const char* targetEncodingName,
                           const char* targetFormatName, const char* stylesheetPath) {
    try {
        const StatusCode status = convertDocumentUnguarded(c, sourcePath, targetPath, sourceEncodingName,
                                                           targetEncodingName, targetFormatName, stylesheetPath);
        // The whole run (both passes of two) is done: say so when something
        // could not be kept as it was.
        if (status == kConversionDone && c.nesting == 0 &&
            (c.replacedCharacters > 0 || c.invalidSourceSequences > 0))
            return kDoneWithReplacements;
        return status;
    } catch (const std::bad_alloc&) {
        freeAllTables(c);
        closeConversionFiles(c);
        return kNotEnoughMemory;
    } catch (...) {
        freeAllTables(c);
        closeConversionFiles(c);
        return kExceptionHappened;
    }
}

std::string withTrailingSlash(const std::string& directory) {
    if (directory.empty()) return "./";
    if (directory.back() == '/') return directory;
    return directory + "/";
}

std::string findTableDirectory(const std::string& explicitDirectory) {
    if (!explicitDirectory.empty()) return withTrailingSlash(explicitDirectory);
    if (const char* env = std::getenv("BRELLIN_TABLES"); env != nullptr && *env != '\0')
        return withTrailingSlash(env);
    for (const std::string& data : installedDataDirectories()) {
        const std::string installed = withTrailingSlash(data + "/tables");
        struct stat info;
        if (::stat((installed + "CP936toUnicodeTable.TXT").c_str(), &info) == 0) return installed;
    }
    return "./";
}

StatusCode convert(const ConversionRequest& request, ConversionReport* report) {
    auto c = std::make_unique<Conversion>();
    c->TableDirectory = request.tableDirectory.empty() ? "./" : withTrailingSlash(request.tableDirectory);
    c->edition = request.edition;
    const StatusCode status = convertDocument(*c, request.sourcePath.c_str(), request.targetPath.c_str(),
                                              request.sourceEncoding.c_str(), request.targetEncoding.c_str(),
                                              request.targetFormat.c_str(), request.stylesheetPath.c_str());
    if (report != nullptr) {
        report->replacedCharacters = c->replacedCharacters;
        report->invalidSourceSequences = c->invalidSourceSequences;
    }
    return status;
}

}  // namespace brellin
