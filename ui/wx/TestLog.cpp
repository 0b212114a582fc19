// SPDX-License-Identifier: Apache-2.0
#include "ui/wx/TestLog.h"

#include <cstdio>
#include <cstdlib>

#include <wx/window.h>

namespace brellin::ui {

namespace {

// Returns null when the variable is unset or set to an empty string, so an empty value turns
// logging off just as an unset one does.
const char* logPath() {
    const char* path = std::getenv("BRELLIN_GUI_TEST_LOG");
    return path != nullptr && *path != '\0' ? path : nullptr;
}

// Each character is handled once, so a tab becomes backslash-t and a backslash becomes two
// backslashes; lines can then be split on newlines and fields on tabs.
std::string escaped(const std::string& text) {
    std::string out;
    for (char ch : text) {
        switch (ch) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            default: out += ch;
        }
    }
    return out;
}

}  // namespace

bool testLogEnabled() { return logPath() != nullptr; }

// The file is reopened in append mode for every line and closed again, so earlier lines stay; if
// it cannot be opened, the line is dropped without notice.
void testLog(const std::string& kind, std::initializer_list<std::string> fields) {
    const char* path = logPath();
    if (path == nullptr) return;
    std::string line = kind;
    for (const std::string& f : fields) line += "\t" + escaped(f);
    line += "\n";
    if (std::FILE* f = std::fopen(path, "ab")) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fclose(f);
    }
}

// Returns before querying the window when logging is off or the window is null.
void testLogPlace(const std::string& name, const wxWindow* window) {
    if (!testLogEnabled() || window == nullptr) return;
    const wxRect r = window->GetScreenRect();
    testLog("control", {name, std::to_string(r.x), std::to_string(r.y), std::to_string(r.width),
                        std::to_string(r.height)});
}

}  // namespace brellin::ui
