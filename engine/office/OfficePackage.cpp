#include "engine/office/OfficePackage.h"

#include <cstring>

namespace brellin {

namespace {

// Reads the whole source (a package is read by its directory at the end).
bool readSource(Conversion& c, std::string& bytes, std::string& problem) {
    bytes.clear();
    for (;;) {
        const int b = c.sourceFile.get();
        if (b < 0) break;
        bytes += static_cast<char>(b);
        if (bytes.size() > kMaxPackageInflatedBytes) {
            problem = "a package larger than " + std::to_string(kMaxPackageInflatedBytes >> 20) + " MiB";
            return false;
        }
    }
    if (c.sourceFile.readError()) {
        c.sourceReadFailed = true;
        return false;
    }
    return true;
}

const char* kindName(FileFormat f) { return f == FileFormat::Odt ? "OpenDocument text" : "Word document"; }

}  // namespace

FileFormat sniffPackageFormat(const unsigned char* block, std::size_t size) {
    // A local file header: 30 bytes, then the name. An OpenDocument package
    // starts with the entry "mimetype" (its kind is checked when it is read).
    if (size < 38) return FileFormat::Docx;
    const std::size_t nameLength = block[26] | (block[27] << 8);
    if (nameLength == 8 && std::memcmp(block + 30, "mimetype", 8) == 0) return FileFormat::Odt;
    return FileFormat::Docx;
}

StatusCode convertOfficePackage(Conversion& c) {
    std::string problem;
    std::string bytes;
    if (!readSource(c, bytes, problem)) {
        if (c.sourceReadFailed) return kConversionDone;  // the router reports the read error
        c.failureReason = "the source is not a usable " + std::string(kindName(c.sourceFormat)) + ": " + problem;
        return kWrongSourceFile;
    }
    ZipPackage package;
    if (!package.open(std::move(bytes))) {
        c.failureReason = "the source is not a usable " + std::string(kindName(c.sourceFormat)) + ": " +
                          package.problem();
        return kWrongSourceFile;
    }

    RunConverter runs(c);
    const StatusCode loaded = runs.loadTables();
    if (loaded != kMappingTableLoaded) return loaded;

    PackageWriter writer(package);
    const bool ok = c.sourceFormat == FileFormat::Odt ? convertOpenDocumentPackage(c, runs, package, writer, problem)
                                                      : convertWordPackage(c, runs, package, writer, problem);
    c.convertedUnits += runs.convertedUnits();
    c.replacedCharacters += runs.replacedCharacters();
    if (!ok) {
        c.failureReason = "the source is not a usable " + std::string(kindName(c.sourceFormat)) + ": " + problem;
        return kWrongSourceFile;
    }
    std::string archive;
    if (!writer.write(archive)) {
        c.failureReason = "cannot write the target package: " + writer.problem();
        return kExceptionHappened;
    }
    c.targetFile.write(archive.data(), archive.size());
    return kConversionDone;
}

}  // namespace brellin
