// SPDX-License-Identifier: Apache-2.0
#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace brellin::test {

namespace fs = std::filesystem;

// mkdtemp replaces the XXXXXX in place and creates the folder. Throwing on failure means no test
// runs without its folder.
ScratchDir::ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "brellin-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

// Every filesystem error goes into ec, so the destructor never throws and removes whatever it can.
ScratchDir::~ScratchDir() {
    std::error_code ec;
    // Make read-only test folders removable again.
    // Links are skipped: permissions would follow them to files outside.
    for (auto& entry : fs::recursive_directory_iterator(path_, ec))
        if (!entry.is_symlink(ec)) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

// The file is opened with trunc, so a shorter write leaves no old bytes behind.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// Writes one code point as UTF-16LE, splitting those above U+FFFF into a surrogate pair. For
// U+1F600, 0x1F600 - 0x10000 = 0xF600, giving 0xD83D (0xD800 + 0x3D) and 0xDE00 (0xDC00 + 0x200).
static void appendUnit(std::string& out, char32_t cp) {
    auto put16 = [&](unsigned u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>((u >> 8) & 0xFF));
    };
    if (cp >= 0x10000) {
        cp -= 0x10000;
        put16(0xD800 + (cp >> 10));
        put16(0xDC00 + (cp & 0x3FF));
    } else {
        put16(cp);
    }
}

std::string utf16le(std::initializer_list<char32_t> codePoints) {
    std::string out;
    for (char32_t cp : codePoints) appendUnit(out, cp);
    return out;
}

// Decodes the UTF-8 by its leading byte. For example, E0 BD 80 gives 0 << 12 | 0x3D << 6 | 0 =
// U+0F40, written after the byte order mark as 40 0F.
std::string unicodeTextOf(const std::string& utf8) {
    std::string out = "\xFF\xFE";
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char b = static_cast<unsigned char>(utf8[i]);
        char32_t cp;
        int len;
        if (b < 0x80) { cp = b; len = 1; }
        else if ((b >> 5) == 6) { cp = b & 0x1F; len = 2; }
        else if ((b >> 4) == 14) { cp = b & 0x0F; len = 3; }
        else { cp = b & 0x07; len = 4; }
        // A sequence cut off at the end keeps only the bytes present. i then passes the end, which
        // stops the outer loop.
        for (int k = 1; k < len && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
        appendUnit(out, cp);
        i += len;
    }
    return out;
}

// Both paths end in '/', so callers append table file names directly.
std::string fixtureTables(const std::string& name) { return std::string(BRELLIN_TEST_DIR) + "/fixtures/" + name + "/"; }
std::string shippedTables() { return std::string(BRELLIN_SOURCE_DIR) + "/tables/"; }

StatusCode runConversion(const std::string& source, const std::string& target, const std::string& from,
                         const std::string& to, const std::string& format, const std::string& tables,
                         const std::string& stylesheet, Edition edition) {
    ConversionRequest request;
    request.sourcePath = source;
    request.targetPath = target;
    request.sourceEncoding = from;
    request.targetEncoding = to;
    request.targetFormat = format;
    request.stylesheetPath = stylesheet;
    request.tableDirectory = tables;
    request.edition = edition;
    // The tests of reading loops and the golden cases judge the bytes written
    // for documents without Tibetan too.
    request.refuseNothingToConvert = false;
    // The default stylesheet "null" and English edition come from the header's default arguments.
    return convert(request);
}

}  // namespace brellin::test
