// SPDX-License-Identifier: Apache-2.0
// Reading table files: whole files into memory, lines with a length limit,
// decimal tokens. Table files are small; reading them whole keeps the parsers
// simple and bounded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brellin {

// The largest table file read; the largest shipped one is under 1 MB.
inline constexpr std::size_t kMaxTableFileBytes = 64u << 20;

// Reads a whole table file; false when it cannot be opened or read, is not
// a regular file, is empty, or is larger than kMaxTableFileBytes.
bool readWholeFile(const std::string& path, std::string& contents);

// Why readWholeFile would refuse the file at `path` ("X: No such file or
// directory", "X: not a regular file", "X: empty"), or "" when it is a
// readable table file. The file is opened without waiting (a FIFO or device
// in its place never blocks the program) and its type checked before reading.
std::string tableFileProblem(const std::string& path);

// While on (a batch sharing its tables, see shareLoadedTables), a table file
// tableFileProblem found usable is not opened again while a `stat` shows the
// same file unchanged. Off forgets them.
void rememberUsableTableFiles(bool on);

// Splits text into lines at LF (a CR before the LF stays part of the line
// unless dropCarriageReturn), each cut to at most maxLength characters.
std::vector<std::string_view> splitLines(std::string_view text, std::size_t maxLength,
                                         bool dropCarriageReturn = false);

// Leading decimal number of a field, like the C library's atoi: optional
// blanks and sign, then digits; anything else reads as 0. Saturates instead of
// overflowing.
long leadingDecimal(std::string_view field);

// Calls fn(value) for each white-space-separated token that is a decimal
// integer; other tokens are skipped.
template <typename Fn>
void forEachDecimalToken(std::string_view text, Fn fn);

}  // namespace brellin

#include "engine/tables/TableFiles.inl"
