// SPDX-License-Identifier: Apache-2.0
#include "engine/tables/Cp936.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "engine/core/Conversion.h"
#include "engine/tables/TableFiles.h"
#include "engine/tables/Tables.h"

namespace brellin {

namespace {

// Value of a hexadecimal digit character, -1 for any other byte.
constexpr int8_t hexDigitValue(unsigned char ch) {
    if (ch >= '0' && ch <= '9') return static_cast<int8_t>(ch - '0');
    if (ch >= 'a' && ch <= 'f') return static_cast<int8_t>(ch - 'a' + 10);
    if (ch >= 'A' && ch <= 'F') return static_cast<int8_t>(ch - 'A' + 10);
    return -1;
}

struct HexDigits {
    int8_t value[256];
    constexpr HexDigits() : value{} {
        for (int i = 0; i < 256; ++i) value[i] = hexDigitValue(static_cast<unsigned char>(i));
    }
};
constexpr HexDigits kHexDigits;

// The hexadecimal digits at the start of at most `count` characters, up to
// the first other character (hexTextToInt over that many characters).
int leadingHex(const char* text, std::size_t count) {
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int digit = kHexDigits.value[static_cast<unsigned char>(text[i])];
        if (digit < 0) break;
        value = value * 16 + digit;
    }
    return value;
}

// A field of four hexadecimal digits read as two halves of two characters,
// each half on its own: "8A4X" gives 0x8A * 256 + 4.
int readHalves(const char* field, std::size_t size) {
    const int high = leadingHex(field, size < 2 ? size : 2);
    const int low = size > 2 ? leadingHex(field + 2, size - 2 < 2 ? size - 2 : 2) : 0;
    return high * 256 + low;
}

}  // namespace

bool parseCp936TableFile(const std::string& path, Cp936Tables& tables) {
    std::string contents;
    if (!readWholeFile(path, contents)) return false;
    std::memset(tables.cp936ToUnicode, 0, sizeof tables.cp936ToUnicode);
    std::memset(tables.unicodeToCp936, 0, sizeof tables.unicodeToCp936);

    // "code TAB unicode TAB comment": four hexadecimal digits each, read as two
    // halves; a line with fewer than two TABs among its first 199 characters
    // is skipped; a later line wins. Parsed in place, once per process: the
    // file has some 24,000 lines and is read on every run of the program.
    constexpr std::size_t kLineLimit = 199;
    const char* p = contents.data();
    const char* const end = p + contents.size();
    while (p < end) {
        const char* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* stop = newline != nullptr ? newline : end;
        const char* limit = static_cast<std::size_t>(stop - p) > kLineLimit ? p + kLineLimit : stop;
        const char* tab1 = static_cast<const char*>(std::memchr(p, '\t', static_cast<std::size_t>(limit - p)));
        if (tab1 != nullptr) {
            const char* tab2 =
                static_cast<const char*>(std::memchr(tab1 + 1, '\t', static_cast<std::size_t>(limit - tab1 - 1)));
            if (tab2 != nullptr) {
                const int code = readHalves(p, static_cast<std::size_t>(tab1 - p)) & 0xFFFF;
                const int unicode = readHalves(tab1 + 1, static_cast<std::size_t>(tab2 - tab1 - 1)) & 0xFFFF;
                tables.cp936ToUnicode[code] = static_cast<uint16_t>(unicode);
                tables.unicodeToCp936[unicode] = static_cast<uint16_t>(code);
            }
        }
        p = newline != nullptr ? newline + 1 : end;
    }
    return true;
}

namespace {

// Built once per table directory and then shared, read-only, by every
// conversion of the process. A missing file is not remembered, so a later
// run tries again.
std::mutex g_builtMutex;
std::map<std::string, std::unique_ptr<const Cp936Tables>> g_built;

const Cp936Tables* builtTables(const std::string& directory) {
    auto found = g_built.find(directory);
    return found != g_built.end() ? found->second.get() : nullptr;
}

}  // namespace

void Cp936View::build() const {
    std::lock_guard<std::mutex> lock(g_builtMutex);
    const std::string directory = std::move(directory_);
    directory_.clear();
    tables_ = builtTables(directory);
    if (tables_ != nullptr) return;
    auto tables = std::make_unique<Cp936Tables>();
    if (!parseCp936TableFile(directory + "CP936toUnicodeTable.TXT", *tables)) return;
    tables_ = tables.get();
    g_built.emplace(directory, std::move(tables));
}

StatusCode buildCp936Tables(Conversion& c) {
    {
        std::lock_guard<std::mutex> lock(g_builtMutex);
        if (const Cp936Tables* tables = builtTables(c.TableDirectory)) {
            c.cp936 = tables;
            return kCp936TablesReady;
        }
    }
    // The file is only checked here (it opens, is a regular file of a
    // sensible size): the same refusal as before when it is missing, without
    // the parse.
    if (!tableFileProblem(c.TableDirectory + "CP936toUnicodeTable.TXT").empty()) return kCp936TableUnavailable;
    c.cp936.buildOnFirstLook(c.TableDirectory);
    return kCp936TablesReady;
}

}  // namespace brellin
