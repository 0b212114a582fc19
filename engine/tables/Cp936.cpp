#include "engine/tables/Cp936.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "engine/core/Conversion.h"
#include "engine/tables/TableFiles.h"
#include "engine/tables/Tables.h"

namespace brellin {

bool parseCp936TableFile(const std::string& path, Cp936Tables& tables) {
    std::string contents;
    if (!readWholeFile(path, contents)) return false;
    std::memset(tables.cp936ToUnicode, 0, sizeof tables.cp936ToUnicode);
    std::memset(tables.unicodeToCp936, 0, sizeof tables.unicodeToCp936);

    // "code TAB unicode TAB comment": four hexadecimal digits each, read as two
    // halves; a line with fewer than two TABs is skipped; a later line wins.
    for (std::string_view line : splitLines(contents, 199)) {
        std::size_t tab1 = line.find('\t');
        if (tab1 == std::string_view::npos) continue;
        std::size_t tab2 = line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos) continue;
        auto readHalves = [](std::string_view field) {
            char high[3] = {0, 0, 0};
            char low[3] = {0, 0, 0};
            for (std::size_t i = 0; i < 2 && i < field.size(); ++i) high[i] = field[i];
            for (std::size_t i = 2; i < 4 && i < field.size(); ++i) low[i - 2] = field[i];
            return hexTextToInt(high) * 256 + hexTextToInt(low);
        };
        const int code = readHalves(line.substr(0, tab1)) & 0xFFFF;
        const int unicode = readHalves(line.substr(tab1 + 1, tab2 - tab1 - 1)) & 0xFFFF;
        tables.cp936ToUnicode[code] = static_cast<uint16_t>(unicode);
        tables.unicodeToCp936[unicode] = static_cast<uint16_t>(code);
    }
    return true;
}

StatusCode buildCp936Tables(Conversion& c) {
    // Built once per table directory and then shared, read-only, by every
    // conversion of the process. A missing file is not remembered, so a later
    // run tries again.
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<const Cp936Tables>> built;

    std::lock_guard<std::mutex> lock(mutex);
    auto found = built.find(c.TableDirectory);
    if (found != built.end()) {
        c.cp936 = found->second.get();
        return kCp936TablesReady;
    }
    auto tables = std::make_unique<Cp936Tables>();
    if (!parseCp936TableFile(c.TableDirectory + "CP936toUnicodeTable.TXT", *tables)) return kCp936TableUnavailable;
    c.cp936 = tables.get();
    built.emplace(c.TableDirectory, std::move(tables));
    return kCp936TablesReady;
}

}  // namespace brellin
