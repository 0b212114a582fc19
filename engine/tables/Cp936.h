// SPDX-License-Identifier: Apache-2.0
// Code page 936 tables: Chinese characters and other non-Tibetan text of the
// Chinese-system encodings travel in code page 936 while the engine's pivot is
// Unicode. The two tables are built from "CP936toUnicodeTable.TXT" the first
// time a run looks at them (most runs never do: only characters beyond ASCII
// outside Tibetan, in a Chinese-system or code page 936 setting, need them)
// and are then shared, read-only, by every conversion of the process.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/Status.h"

namespace brellin {

struct Conversion;

struct Cp936Tables {
    uint16_t cp936ToUnicode[65536];  // index: lead byte * 256 + trail byte; 0 = no mapping
    uint16_t unicodeToCp936[65536];  // index: code point; 0 = no mapping
};

// A run's view of the tables: used as a pointer (`c.cp936->cp936ToUnicode`,
// `c.cp936 != nullptr`), it builds them at the first look when a table
// directory was given, so that a run that needs no code page 936 does not pay
// for parsing the file (some 40 % of a small run) nor hold its memory. Null
// when no directory was given or the file could not be read at that moment.
class Cp936View {
public:
    Cp936View() = default;
    Cp936View(const Cp936Tables* tables) : tables_(tables) {}
    Cp936View& operator=(const Cp936Tables* tables) {
        tables_ = tables;
        directory_.clear();
        return *this;
    }
    // The tables are built from `directory` at the first look.
    void buildOnFirstLook(std::string directory) {
        tables_ = nullptr;
        directory_ = std::move(directory);
    }
    const Cp936Tables* get() const {
        if (tables_ == nullptr && !directory_.empty()) [[unlikely]]
            build();
        return tables_;
    }
    operator const Cp936Tables*() const { return get(); }
    const Cp936Tables* operator->() const { return get(); }

private:
    void build() const;
    mutable const Cp936Tables* tables_ = nullptr;
    mutable std::string directory_;
};

// Makes the tables of the run's table directory available in c.cp936: 63 when
// they can be (built earlier in this process, or the table file can be opened,
// and they are built at the run's first look), 62 when the table file cannot
// be opened (a later run tries again). Safe to call from several threads;
// each directory's tables are built once.
StatusCode buildCp936Tables(Conversion& c);

// Parses one table file into `tables` (both tables cleared first); false when
// the file cannot be opened.
bool parseCp936TableFile(const std::string& path, Cp936Tables& tables);

}  // namespace brellin
