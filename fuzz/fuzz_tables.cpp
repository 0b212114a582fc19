// SPDX-License-Identifier: Apache-2.0
// Table files: the input replaces one shipped table file (the first byte
// chooses which) and a fixed document is converted through it, so that every
// loader meets truncated, overlong and garbage files. The code page 936 table
// is parsed directly, since the engine builds it once per folder.
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/tables/Cp936.h"
#include "fuzz/FuzzHarness.h"

namespace {

using namespace brellin;
using brellin::fuzz::FuzzRequest;

// Documents the table runs convert: the Unicode sample, and the sample
// converted into the source encodings whose to-Unicode tables are fuzzed.
enum Document { UnicodeSample, TmwRtf, BzdText, TyText, FzText, NsUnicodeText, WylieText };

// One fuzzed table file, the conversion that loads it, and the document converted through it; a
// null `from` marks the code page 936 case, which is parsed instead of converted.
struct TableCase {
    const char* tableFile;
    FuzzRequest request;
    Document document;
};

// The low seven bits of the first byte, modulo the 18 cases, choose one: byte 0x93 gives 0x13 =
// 19, and 19 % 18 = 1, so VowelsForTMW.tbl. The top bit is ignored here and the edition stays
// English.
constexpr TableCase kCases[] = {
    {"Uni2TMW.tbl", {"Unicode", "TMW", "rtf"}, UnicodeSample},
    {"VowelsForTMW.tbl", {"Unicode", "TMW", "rtf"}, UnicodeSample},
    {"Uni2LTibetan.tbl", {"Unicode", "LTibetan", "rtf"}, UnicodeSample},
    {"Uni2TCRCBodYig.tbl", {"Unicode", "TCRCBodYig", "rtf"}, UnicodeSample},
    {"TCRCvowelChart.tbl", {"Unicode", "TCRCBodYig", "rtf"}, UnicodeSample},
    {"TCRCconstantChart.tbl", {"Unicode", "TCRCBodYig", "rtf"}, UnicodeSample},
    {"Uni2Bzd.tbl", {"Unicode", "Bzd", "UnicodeTXT"}, UnicodeSample},
    {"Uni2Fz.tbl", {"Unicode", "Fz", "txt"}, UnicodeSample},
    {"Uni2NS.tbl", {"Unicode", "NS", "webpage"}, UnicodeSample},
    {"Unicode2AW.tbl", {"Unicode", "Wylie", "txt"}, UnicodeSample},
    {"TMW2Uni.tbl", {"TMW", "Unicode", "rtf"}, TmwRtf},
    {"Bzd2Uni.tbl", {"Bzd", "Unicode", "UnicodeTXT"}, BzdText},
    {"Ty2Uni.tbl", {"Ty", "Unicode", "webpage"}, TyText},
    {"Fz2Uni.tbl", {"Fz", "Unicode", "UnicodeTXT"}, FzText},
    {"NS2Uni.tbl", {"NS", "Unicode", "rtf"}, NsUnicodeText},
    {"Wylie2Uni.tbl", {"Wylie", "Unicode", "UnicodeTXT"}, WylieText},
    {"WylieTibetanSyllable.tbl", {"Wylie", "Unicode", "UnicodeTXT"}, WylieText},
    {"CP936toUnicodeTable.TXT", {nullptr, nullptr, nullptr}, UnicodeSample},
};
constexpr std::size_t kCaseCount = sizeof kCases / sizeof kCases[0];

// An unreadable file yields an empty string rather than an error; the Fixture's size check then
// catches it.
std::string readAll(const std::string& path) {
    std::string out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
        std::fclose(f);
    }
    return out;
}

// Aborts through fail if the file cannot be opened or fully written; a size of zero leaves an
// empty file, so empty tables are fuzzed too.
void writeAll(const std::string& path, const uint8_t* data, std::size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) fuzz::fail("cannot write a table file", path);
    if (size > 0 && std::fwrite(data, 1, size, f) != size) fuzz::fail("cannot write a table file", path);
    std::fclose(f);
}

// Built once, on the first call, as a static; the run then swaps one table in a folder of links
// without touching the shipped folder.
struct Fixture {
    std::string tables;  // scratch table folder: links to the shipped tables
    // Indexed by Document, so WylieText must stay the last enumerator.
    std::string documents[WylieText + 1];

    Fixture() {
        const std::string shipped = fuzz::shippedTables();
        tables = fuzz::scratchDirectory() + "tables/";
        ::mkdir(tables.c_str(), 0755);
        if (DIR* d = ::opendir(shipped.c_str())) {
            while (dirent* e = ::readdir(d)) {
                if (e->d_name[0] == '.') continue;
                ::symlink((shipped + e->d_name).c_str(), (tables + e->d_name).c_str());
            }
            ::closedir(d);
        }
        // The Unicode sample must be read first, since convertSample converts
        // documents[UnicodeSample].
        documents[UnicodeSample] = readAll(std::string(BRELLIN_SOURCE_DIR) + "/examples/kangyur-excerpt.unicode.txt");
        documents[WylieText] = readAll(std::string(BRELLIN_SOURCE_DIR) + "/examples/vinaya-note.wylie.txt");
        // Samples are converted with the shipped tables, so these documents never depend on a
        // fuzzed table.
        documents[TmwRtf] = convertSample("TMW", "rtf");
        documents[BzdText] = convertSample("Bzd", "txt");
        documents[TyText] = convertSample("Ty", "txt");
        documents[FzText] = convertSample("Fz", "txt");
        documents[NsUnicodeText] = convertSample("NS", "UnicodeTXT");
        // A document under 16 bytes, an unreadable example file included, stops the fixture.
        for (const std::string& d : documents)
            if (d.size() < 16) fuzz::fail("a table-run document could not be made");
    }

    // Writes the sample to a scratch source, converts it, reads the target back and unlinks both
    // files.
    std::string convertSample(const char* to, const char* format) {
        const std::string source = fuzz::scratchDirectory() + "tables-sample";
        const std::string target = fuzz::scratchDirectory() + "tables-converted";
        const std::string& sample = documents[UnicodeSample];
        writeAll(source, reinterpret_cast<const uint8_t*>(sample.data()), sample.size());
        ConversionRequest r;
        r.sourcePath = source;
        r.targetPath = target;
        r.sourceEncoding = "Unicode";
        r.targetEncoding = to;
        r.targetFormat = format;
        r.tableDirectory = fuzz::shippedTables();
        const StatusCode st = convert(r);
        // Any status but kConversionDone aborts, naming the target encoding.
        if (st != kConversionDone) fuzz::fail(("the sample did not convert: status " + std::to_string(st)).c_str(), to);
        std::string out = readAll(target);
        ::unlink(source.c_str());
        ::unlink(target.c_str());
        return out;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    if (size == 0) return 0;
    const TableCase& t = kCases[(data[0] & 0x7F) % kCaseCount];
    const std::string path = fixture.tables + t.tableFile;

    // The input goes to a ".fuzz" file beside the link, so the shipped table behind the link is
    // never overwritten; the file is removed after parsing.
    if (t.request.from == nullptr) {
        writeAll(path + ".fuzz", data + 1, size - 1);
        auto tables = std::make_unique<Cp936Tables>();
        parseCp936TableFile(path + ".fuzz", *tables);
        ::unlink((path + ".fuzz").c_str());
        return 0;
    }

    ::unlink(path.c_str());
    writeAll(path, data + 1, size - 1);
    fuzz::runRequest(t.request, Edition::English, fixture.documents[t.document], fixture.tables);
    ::unlink(path.c_str());
    // Relinks the shipped table, so the next case finds the folder as the Fixture built it; a
    // failed relink aborts.
    if (::symlink((fuzz::shippedTables() + t.tableFile).c_str(), path.c_str()) != 0)
        fuzz::fail("cannot restore a table link", path);
    return 0;
}
