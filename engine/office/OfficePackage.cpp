// SPDX-License-Identifier: Apache-2.0
#include "engine/office/OfficePackage.h"

#include <cerrno>
#include <cstring>

#include "engine/io/TempFiles.h"
#include "engine/office/LibreOffice.h"
#include "engine/package/PackageLibraries.h"
#include "engine/package/XmlScanner.h"

namespace brellin {

namespace {

// Reads the whole source (a package is read by its directory at the end).
bool readSource(Conversion& c, std::string& bytes, std::string& problem) {
    // get() refills the reader's buffer one byte at a time; available() and skip() then take the
    // rest of that buffer in one go.
    bytes.clear();
    for (;;) {
        const int b = c.sourceFile.get();
        if (b < 0) break;
        bytes += static_cast<char>(b);
        // The rest of the buffer at once.
        std::size_t count = 0;
        const uint8_t* more = c.sourceFile.available(count);
        bytes.append(reinterpret_cast<const char*>(more), count);
        c.sourceFile.skip(count);
        // The cap is checked once per buffer, so the bytes held may pass it by up to one buffer
        // before the refusal.
        if (bytes.size() > kMaxPackageInflatedBytes) {
            problem = "a package larger than " + std::to_string(kMaxPackageInflatedBytes >> 20) + " MiB";
            return false;
        }
    }
    // The end of input and a failed read both end the loop; only the reader's error flag tells
    // them apart, and it is reported through sourceReadFailed with no problem text.
    if (c.sourceFile.readError()) {
        c.sourceReadFailed = true;
        return false;
    }
    return true;
}

// Docx and every other format fall to the default name.
const char* kindName(FileFormat f) {
    switch (f) {
        case FileFormat::Odt: return "OpenDocument text";
        case FileFormat::Doc: return "Word 97-2003 document";
        default: return "Word document";
    }
}

}  // namespace

// Bytes 26 and 27 of a ZIP local file header hold the name length, little-endian; 38 is the
// 30-byte header plus the eight letters of "mimetype", so a shorter block is taken as Docx.
FileFormat sniffPackageFormat(const unsigned char* block, std::size_t size) {
    // A local file header: 30 bytes, then the name. An OpenDocument package
    // starts with the entry "mimetype" (its kind is checked when it is read).
    if (size < 38) return FileFormat::Docx;
    const std::size_t nameLength = block[26] | (block[27] << 8);
    if (nameLength == 8 && std::memcmp(block + 30, "mimetype", 8) == 0) return FileFormat::Odt;
    return FileFormat::Docx;
}

namespace {

// Converts a .docx or .odt package held in `bytes` into `archive`.
StatusCode convertPackageBytes(Conversion& c, FileFormat kind, std::string bytes, std::string& archive) {
    // The bytes are taken by value so they can be moved into the package without a copy.
    std::string problem;
    ZipPackage package;
    if (!package.open(std::move(bytes))) {
        c.failureReason = "the source is not a usable " + std::string(kindName(kind)) + ": " + package.problem();
        return kWrongSourceFile;
    }
    RunConverter runs(c);
    // The tables are loaded only after the package opens, so a damaged package is refused before
    // any table is read.
    const StatusCode loaded = runs.loadTables();
    if (loaded != kMappingTableLoaded) return loaded;

    PackageWriter writer(package);
    const bool ok = kind == FileFormat::Odt ? convertOpenDocumentPackage(c, runs, package, writer, problem)
                                            : convertWordPackage(c, runs, package, writer, problem);
    // The counts are added even when the conversion is refused below.
    c.convertedUnits += runs.convertedUnits();
    c.replacedCharacters += runs.replacedCharacters();
    if (!ok) {
        c.failureReason = "the source is not a usable " + std::string(kindName(kind)) + ": " + problem;
        return kWrongSourceFile;
    }
    // The writer builds the whole target archive in memory; entries not replaced keep the source's
    // bytes.
    if (!writer.write(archive)) {
        c.failureReason = "cannot write the target package: " + writer.problem();
        return kExceptionHappened;
    }
    return kConversionDone;
}

// A .doc: LibreOffice makes a .docx of it, the .docx is converted, and
// LibreOffice makes a .doc of the result.
StatusCode convertThroughLibreOffice(Conversion& c, std::string bytes, std::string& result) {
    // Without soffice a .doc cannot be converted at all, so the status asks for an office program
    // instead of blaming the source.
    const std::string soffice = findSoffice();
    if (soffice.empty()) {
        c.failureReason = "a .doc document is converted through LibreOffice, and soffice is not on the PATH: "
                          "install the package libreoffice-writer";
        return kUseOfficeForThis;
    }
    // The folder, with the source copy, both soffice outputs and the private profile, is removed
    // on every return below.
    TemporaryFolder folder;
    if (!folder.create("brellin-doc-")) {
        c.failureReason = "cannot create a temporary folder in " + temporaryFolder() + ": " + std::strerror(errno);
        return kExceptionHappened;
    }
    const std::string source = folder.path() + "/source.doc";
    if (!writeFile(source, bytes)) {
        c.failureReason = "cannot write in the temporary folder " + folder.path();
        return kExceptionHappened;
    }
    std::string problem;
    std::string docx;
    // A failure of this first conversion means soffice could not make sense of the source, hence
    // kWrongSourceFile.
    if (!convertWithSoffice(soffice, folder, source, "docx:MS Word 2007 XML", "docx", docx, problem)) {
        c.failureReason = "the source is not a usable Word 97-2003 document: " + problem;
        return kWrongSourceFile;
    }
    std::string docxBytes;
    if (!readFile(docx, docxBytes)) {
        c.failureReason = "cannot read " + docx;
        return kExceptionHappened;
    }
    std::string archive;
    // The intermediate package is always treated as Docx, whatever c.sourceFormat says.
    const StatusCode s = convertPackageBytes(c, FileFormat::Docx, std::move(docxBytes), archive);
    if (s != kConversionDone) return s;
    const std::string target = folder.path() + "/target.docx";
    if (!writeFile(target, archive)) {
        c.failureReason = "cannot write in the temporary folder " + folder.path();
        return kExceptionHappened;
    }
    std::string doc;
    // The source was already read successfully here, so a failure to write the .doc is an internal
    // error, not a wrong source.
    if (!convertWithSoffice(soffice, folder, target, "doc:MS Word 97", "doc", doc, problem)) {
        c.failureReason = "LibreOffice could not write the converted document as .doc: " + problem;
        return kExceptionHappened;
    }
    if (!readFile(doc, result)) {
        c.failureReason = "cannot read " + doc;
        return kExceptionHappened;
    }
    return kConversionDone;
}

}  // namespace

// The whole source is read into memory, converted by the path its format chooses, and the target
// written only when that succeeded.
StatusCode convertOfficePackage(Conversion& c) {
    std::string problem;
    // libzip and libxml2 are loaded here, at the first package of the process;
    // without them no package can be read, whatever the source holds.
    if (!loadPackageLibraries(problem)) {
        c.failureReason = "cannot convert the " + std::string(kindName(c.sourceFormat)) + ": " + problem;
        return kExceptionHappened;
    }
    std::string bytes;
    if (!readSource(c, bytes, problem)) {
        if (c.sourceReadFailed) return kConversionDone;  // the router reports the read error
        c.failureReason = "the source is not a usable " + std::string(kindName(c.sourceFormat)) + ": " + problem;
        return kWrongSourceFile;
    }
    std::string result;
    const StatusCode s = c.sourceFormat == FileFormat::Doc
                             ? convertThroughLibreOffice(c, std::move(bytes), result)
                             : convertPackageBytes(c, c.sourceFormat, std::move(bytes), result);
    if (s != kConversionDone) return s;
    // The target is written in one piece and only after a full success; on any refusal it receives
    // nothing.
    c.targetFile.write(result.data(), result.size());
    return kConversionDone;
}

// The checks run in this order, so a scanner refusal is reported before a read-back failure and
// both before the output's own failure.
bool finishConvertedPart(const XmlScanner& x, bool converted, const ZipPackage& package, int entry,
                         PartOutput& output, std::string& problem) {
    if (!x.problem().empty()) {
        problem = x.problem();
        return false;
    }
    if (!converted) {
        problem = "the converted text of " + package.nameOf(entry) + " could not be read back from the emitter";
        return false;
    }
    if (!output.finish()) {
        problem = output.problem();
        return false;
    }
    return true;
}

}  // namespace brellin
