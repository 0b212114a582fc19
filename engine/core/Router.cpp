// SPDX-License-Identifier: Apache-2.0
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "engine/core/Converter.h"
#include "engine/core/InstallPaths.h"
#include "engine/core/PathDrivers.h"
#include "engine/core/RunFiles.h"
#include "engine/core/Setup.h"
#include "engine/io/TargetFile.h"
#include "engine/io/TempFiles.h"
#include "engine/tables/TableFiles.h"

namespace brellin {

namespace {

bool inClass(EncodingId e, EncodingClass k) { return encodingClass(e) == k; }
bool isTextFormat(FileFormat f) { return f == FileFormat::Text || f == FileFormat::UnicodeText; }

// The refusals of combinations the engine cannot convert, in their order.
StatusCode checkFormatRules(Conversion& c) {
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
    // A Word or OpenDocument document is converted into a document of its
    // own kind: the package keeps everything that is not converted text.
    if ((isPackageFormat(c.sourceFormat) || isPackageFormat(c.targetFormat)) && c.sourceFormat != c.targetFormat) {
        // "a docx", "an odt": the article goes by the sound of the name.
        const std::string kind = fileFormatInfo(isPackageFormat(c.sourceFormat) ? c.sourceFormat : c.targetFormat).engineName;
        const std::string article = kind.empty() || std::string("aeiou").find(kind[0]) == std::string::npos ? "a " : "an ";
        c.failureReason = isPackageFormat(c.sourceFormat)
                              ? article + kind + " source is converted into " + article + kind + " target only"
                              : article + kind + " target is made from " + article + kind + " source only";
        return kWrongTargetFileFormat;
    }
    if (isPackageFormat(c.sourceFormat)) {
        const EncodingId legacy = c.direction == Direction::UnicodeToLegacy ? c.targetEncoding : c.sourceEncoding;
        if (inClass(legacy, EncodingClass::FounderHuaguang)) {
            c.failureReason = std::string(fileFormatInfo(c.sourceFormat).engineName) +
                              " documents are converted between Unicode and the encodings with an RTF form";
            return kWrongTargetFileFormat;
        }
    }
    return kInitialized;
}

// A run over memory (source or target) keeps its intermediate document in
// memory instead: the first pass writes it there and the second reads it
// where it is, so no file is created at all.
StatusCode runTwoPassesInMemory(Conversion& c, const char* sourcePath, const char* targetPath,
                                const char* sourceEncodingName, const char* targetEncodingName,
                                const char* targetFormatName, const char* stylesheetPath) {
    closeConversionFiles(c);
    MemoryBytes intermediate;
    MemoryBytes* const finalTarget = c.memoryTarget;
    ++c.nesting;
    c.targetIsIntermediate = true;
    c.memoryTarget = &intermediate;
    StatusCode status = convertDocument(c, sourcePath, "intermediate document", sourceEncodingName, "Unicode",
                                        targetFormatName, stylesheetPath);
    c.targetIsIntermediate = false;
    c.memoryTarget = finalTarget;
    if (status == kConversionDone) {
        const bool sourceInMemory = c.sourceInMemory;
        const uint8_t* const source = c.memorySource;
        const std::size_t sourceSize = c.memorySourceSize;
        c.sourceInMemory = true;
        c.memorySource = intermediate.data;
        c.memorySourceSize = intermediate.size;
        status = convertDocument(c, "intermediate document", targetPath, "Unicode", targetEncodingName,
                                 targetFormatName, stylesheetPath);
        c.sourceInMemory = sourceInMemory;
        c.memorySource = source;
        c.memorySourceSize = sourceSize;
    }
    --c.nesting;
    return status;
}

// The intermediate Unicode document of a two-pass conversion is a fresh file
// with a unique name, created exclusively in the temporary folder (never a
// fixed name in the current folder, which could be a user's file or a planted
// link), listed for removal on signals and removed on every way out.
StatusCode runTwoPasses(Conversion& c, const char* sourcePath, const char* targetPath,
                        const char* sourceEncodingName, const char* targetEncodingName,
                        const char* targetFormatName, const char* stylesheetPath) {
    if (c.sourceInMemory || c.memoryTarget != nullptr)
        return runTwoPassesInMemory(c, sourcePath, targetPath, sourceEncodingName, targetEncodingName,
                                    targetFormatName, stylesheetPath);
    closeConversionFiles(c);
    TempFile intermediate;
    const std::string folder = temporaryFolder();
    if (!intermediate.create(folder, "brellin-pass-")) {
        c.failureReason = "cannot create a temporary file in " + folder + ": " + std::strerror(errno);
        return kExceptionHappened;
    }
    ::close(intermediate.takeDescriptor());
    ++c.nesting;
    c.targetIsIntermediate = true;
    StatusCode status = convertDocument(c, sourcePath, intermediate.path().c_str(), sourceEncodingName, "Unicode",
                                        targetFormatName, stylesheetPath);
    c.targetIsIntermediate = false;
    if (status == kConversionDone) {
        status = convertDocument(c, intermediate.path().c_str(), targetPath, "Unicode", targetEncodingName,
                                 targetFormatName, stylesheetPath);
    }
    --c.nesting;
    return status;
}

// Opens what the run writes into: the run's own intermediate file directly,
// any other target through a temporary file that replaces it on success.
StatusCode openTarget(Conversion& c, TargetFile& target, const char* targetPath, bool intermediate) {
    if (c.memoryTarget != nullptr) return c.targetFile.openMemory() ? kInitialized : kNotEnoughMemory;
    int fd;
    if (intermediate) {
        do fd = ::open(targetPath, O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
        while (fd < 0 && errno == EINTR);
        if (fd < 0) c.failureReason = std::string("cannot write ") + targetPath + ": " + std::strerror(errno);
    } else {
        fd = target.open(targetPath);
        if (fd < 0) c.failureReason = target.problem();
    }
    if (fd < 0) return kNoTargetFile;
    if (!c.targetFile.adopt(fd, target.replacesTarget() && c.pendingTarget == nullptr)) return kNotEnoughMemory;
    return kInitialized;
}

std::string readableName(const char* path, const char* streamName) {
    return path != nullptr && path[0] == '-' && path[1] == '\0' ? std::string(streamName) : std::string(path);
}

// Runs the routed driver into the opened target and puts the result in the
// target's place when, and only when, the whole run succeeded: every byte of
// the source read, every byte of the target written and on the disk.
StatusCode runDriverIntoTarget(Conversion& c, TargetFile& target, const char* sourcePath, const char* targetPath,
                               bool intermediateTarget) {
    PathDriverFn driver = routePathDriver(c);
    StatusCode status = driver != nullptr ? driver(c) : kExceptionHappened;
    closeConversionFiles(c);
    if (status != kConversionDone) return status;
    if (c.sourceReadFailed) {
        c.failureReason = "cannot read the source " + readableName(sourcePath, "standard input") + ": " +
                          std::strerror(c.sourceFile.errorNumber());
        return kExceptionHappened;
    }
    if (c.targetWriteFailed && c.memoryTarget != nullptr) return kNotEnoughMemory;
    if (c.targetWriteFailed) {
        c.failureReason = "cannot write the target " + readableName(targetPath, "standard output") + ": " +
                          std::strerror(c.targetFile.errorNumber());
        return kExceptionHappened;
    }
    // A run that handed nothing to an emitter (in both passes of two) would
    // only copy the document: the source encoding is wrong, and no target is
    // written.
    if (!intermediateTarget && c.refuseNothingToConvert && c.convertedUnits == 0) return kNothingConverted;
    if (c.memoryTarget != nullptr)
        return c.targetFile.takeMemory(*c.memoryTarget) ? kConversionDone : kNotEnoughMemory;
    if (c.pendingTarget != nullptr && target.replacesTarget()) {
        target.handOver(*c.pendingTarget);
    } else if (!target.install()) {
        c.failureReason = target.problem();
        return kExceptionHappened;
    }
    return kConversionDone;
}

StatusCode convertDocumentUnguarded(Conversion& c, const char* sourcePath, const char* targetPath,
                                    const char* sourceEncodingName, const char* targetEncodingName,
                                    const char* targetFormatName, const char* stylesheetPath) {
    const bool intermediateTarget = std::exchange(c.targetIsIntermediate, false);
    if (c.nesting == 0) {
        c.failureReason.clear();
        c.convertedUnits = 0;
        c.droppedTshegBlanks = 0;
    }

    // A source that cannot be opened again from its start (standard input, a
    // pipe, a FIFO, a device) is read once into a temporary file when the run
    // reads it twice, so that the second reading loses nothing and waits for
    // no writer.
    TempFile sourceCopy;
    if (c.nesting == 0 && !c.sourceInMemory &&
        runMayReadSourceTwice(sourceEncodingName, targetEncodingName, targetFormatName) && sourceIsStream(sourcePath)) {
        StatusCode copied = copySourceToTemporaryFile(c, sourcePath, sourceCopy);
        if (copied != kInitialized) return copied;
        sourcePath = sourceCopy.path().c_str();
    }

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

    // Every refusal that does not need the source's body is decided before
    // any file is created.
    s = checkStylesheet(c);
    if (s == kInitialized) s = buildCp936Tables(c);
    if (s == kCp936TableUnavailable) {
        const std::string problem = tableFileProblem(c.TableDirectory + "CP936toUnicodeTable.TXT");
        if (!problem.empty()) c.failureReason = "table file " + problem;
    }
    if (s == kCp936TablesReady && c.direction == Direction::SameEncoding) {
        if (c.sourceEncoding == EncodingId::Unicode) {
            s = c.sourceFormat == c.targetFormat ? kSameEncoding : kUseOfficeForThis;
        } else if (inClass(c.sourceEncoding, EncodingClass::FounderHuaguang) || c.sourceFormat == c.targetFormat) {
            s = kSameEncoding;
        }
    }
    if (s == kCp936TablesReady) s = checkTableFilesPresent(c);
    if (s != kInitialized) {
        closeConversionFiles(c);
        return s;
    }

    switch (c.direction) {
        case Direction::SameEncoding:
            return runTwoPasses(c, sourcePath, targetPath, sourceEncodingName, targetEncodingName, targetFormatName,
                                stylesheetPath);
        case Direction::LegacyToLegacy:
            return runTwoPasses(c, sourcePath, targetPath, sourceEncodingName, targetEncodingName, targetFormatName,
                                stylesheetPath);
        case Direction::UnicodeToLegacy:
        case Direction::LegacyToUnicode: {
            // Blanks typed after tshegs are dropped only in the user's own
            // Unicode target, not in the Unicode pass of a run between two
            // legacy encodings, whose target may still want them.
            c.droppingTshegBlanks =
                !c.keepTshegBlanks && !intermediateTarget && c.direction == Direction::LegacyToUnicode;
            c.lastTibetanWritten = 0;
            TargetFile target;  // removes what was written unless it took the target's place
            s = openTarget(c, target, targetPath, intermediateTarget);
            if (s != kInitialized) {
                closeConversionFiles(c);
                return s;
            }
            return runDriverIntoTarget(c, target, sourcePath, targetPath, intermediateTarget);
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

bool isUsableFontName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char ch : name)
        if (ch < 0x20 || ch > 0x7E || std::strchr(";{}\\\"'<>&", ch) != nullptr) return false;
    return name.find_first_not_of(' ') != std::string::npos;
}

StatusCode convert(const ConversionRequest& request, std::string& reason, PendingTarget* pending,
                   ConversionReport* report) {
    auto c = std::make_unique<Conversion>();
    c->pendingTarget = pending;
    c->TableDirectory = request.tableDirectory.empty() ? "./" : withTrailingSlash(request.tableDirectory);
    c->edition = request.edition;
    c->refuseNothingToConvert = request.refuseNothingToConvert;
    if (isUsableFontName(request.unicodeFont)) c->unicodeFont = request.unicodeFont;
    c->keepTshegBlanks = request.keepTshegBlanks;
    c->sourceInMemory = request.sourceInMemory;
    c->memorySource = request.sourceBytes.data();
    c->memorySourceSize = request.sourceBytes.size();
    c->memoryTarget = request.targetBytes;
    // Names for the messages of a run in memory.
    const std::string sourceName =
        request.sourceInMemory && request.sourcePath.empty() ? std::string("source") : request.sourcePath;
    const std::string targetName =
        request.targetBytes != nullptr && request.targetPath.empty() ? std::string("target") : request.targetPath;
    const StatusCode status = convertDocument(*c, sourceName.c_str(), targetName.c_str(),
                                              request.sourceEncoding.c_str(), request.targetEncoding.c_str(),
                                              request.targetFormat.c_str(), request.stylesheetPath.c_str());
    if (report != nullptr) {
        report->replacedCharacters = c->replacedCharacters;
        report->invalidSourceSequences = c->invalidSourceSequences;
        report->convertedUnits = c->convertedUnits;
        report->droppedTshegBlanks = c->droppedTshegBlanks;
    }
    reason = isConversionDone(status) ? std::string() : c->failureReason;
    return status;
}

StatusCode convert(const ConversionRequest& request, std::string& reason) {
    return convert(request, reason, nullptr);
}

StatusCode convert(const ConversionRequest& request) {
    std::string reason;
    return convert(request, reason, nullptr);
}

StatusCode convert(const ConversionRequest& request, ConversionReport* report) {
    std::string reason;
    return convert(request, reason, nullptr, report);
}

std::string messageWithReason(StatusCode status, const std::string& reason, Edition edition) {
    std::string text = statusMessage(status, edition);
    if (reason.empty()) return text;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text + " (" + reason + ")";
}

}  // namespace brellin
