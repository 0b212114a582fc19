// SPDX-License-Identifier: Apache-2.0
// Helpers for tests: scratch directories, files as bytes, fixture paths, and
// running one conversion.
#pragma once

#include <string>

#include "engine/core/Converter.h"

namespace brellin::test {

// A fresh directory under the system temporary directory, removed with its
// contents when the object goes.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);

// A Unicode text document (UTF-16LE with byte order mark) of UTF-8 text.
std::string unicodeTextOf(const std::string& utf8);
// UTF-16LE bytes of a sequence of code points, without byte order mark.
std::string utf16le(std::initializer_list<char32_t> codePoints);

// Directory of a fixture table set under tests/fixtures/, ending with "/".
std::string fixtureTables(const std::string& name);
// The shipped tables of the repository, ending with "/".
std::string shippedTables();

// Converts in a fresh context with the given table directory.
StatusCode runConversion(const std::string& source, const std::string& target, const std::string& from,
                         const std::string& to, const std::string& format, const std::string& tables,
                         const std::string& stylesheet = "null", Edition edition = Edition::English);

}  // namespace brellin::test
