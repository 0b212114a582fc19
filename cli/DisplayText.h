// SPDX-License-Identifier: Apache-2.0
// Text from outside (file names, reasons that quote them) made safe to print
// on a terminal: a name holding a line break or an escape sequence must not
// fake a result line or drive the terminal.
#pragma once

#include <string>

namespace brellin::cli {

// Control characters written as escapes: "\n", "\r", "\t", "\x1b" (C0, DEL
// and C1 controls), a backslash doubled, bytes that are not UTF-8 as "\xhh".
// Well-formed UTF-8 text (Tibetan names) is kept as it is.
std::string escapeControlCharacters(const std::string& text);

}  // namespace brellin::cli
