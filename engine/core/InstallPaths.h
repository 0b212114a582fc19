// SPDX-License-Identifier: Apache-2.0
// Where an installed Brellin keeps its data (tables, help documents).
#pragma once

#include <string>
#include <vector>

namespace brellin {

// The data directories to look in, in order, without a trailing "/":
//   1. the one of the installation the running program belongs to: the
//      program's own folder followed by the installed relative path from the
//      program folder to the data folder ("../share/brellin"), so that a
//      package unpacked or installed under another prefix finds its own data;
//   2. the data directory compiled in (for example /usr/share/brellin).
// The first is left out when the program's location cannot be read; the list
// holds each directory once.
std::vector<std::string> installedDataDirectories();

}  // namespace brellin
