// SPDX-License-Identifier: Apache-2.0
// Shared driver of the fuzz targets: writes the fuzz input into a scratch
// folder as a source document, runs the whole convertDocument path on it with
// the shipped tables, and checks what must hold after every run, whatever the
// input: a known outcome, both files closed, no table left loaded, nothing
// left behind in the scratch folder but the source and the target, and a
// target of bounded size. A broken rule aborts, which the fuzzer reports as a
// crash and the replay program as a failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Converter.h"

namespace brellin::fuzz {

// One conversion a target can ask for.
struct FuzzRequest {
    const char* from;
    const char* to;
    const char* format;
};

// The first input byte chooses the request (its low seven bits, modulo the
// count) and the edition (its top bit: the Tibetan edition); the rest is the
// source document, after `prefix` (for example a byte order mark that keeps
// the input on one reader). An empty input does nothing.
void runDocument(const uint8_t* data, std::size_t size, const FuzzRequest* requests, std::size_t count,
                 const std::string& prefix = "");

// Runs one request on a document already split off the input.
void runRequest(const FuzzRequest& request, Edition edition, const std::string& document,
                const std::string& tableDirectory);

// Scratch folder of this process (created once, removed at exit), ending with "/".
const std::string& scratchDirectory();
// The shipped tables, ending with "/".
std::string shippedTables();

// Stops the process with a message: a rule that must hold was broken.
[[noreturn]] void fail(const char* what, const std::string& detail = "");

}  // namespace brellin::fuzz
