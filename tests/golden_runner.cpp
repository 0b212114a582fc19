// SPDX-License-Identifier: Apache-2.0
// Runs every whole-document golden case under tests/golden/<case>/:
//   request        key=value lines: from, to, format, tables (a fixture table
//                  set under tests/fixtures/, or "shipped"), optional
//                  stylesheet (a file of the case), edition (en, zh, bo) and
//                  status (the expected status number, 18 by default)
//   input.*        the source document
//   expected.*     the expected target bytes (absent: the target must be empty)
// On a mismatch the test shows where the bytes first differ. With
// BRELLIN_UPDATE_GOLDEN=1 the runner rewrites the expected files for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "support/TestSupport.h"

namespace fs = std::filesystem;
using namespace brellin;
using namespace brellin::test;

namespace {

std::vector<std::string> goldenCases() {
    std::vector<std::string> cases;
    const fs::path root = fs::path(BRELLIN_TEST_DIR) / "golden";
    if (!fs::exists(root)) return cases;
    for (const auto& entry : fs::directory_iterator(root))
        if (entry.is_directory() && fs::exists(entry.path() / "request")) cases.push_back(entry.path().filename());
    std::sort(cases.begin(), cases.end());
    return cases;
}

// Each line is split at its first '=', so a value may itself contain '='. Blank lines, lines
// starting with '#' and lines without '=' are skipped. A repeated key keeps its last value.
// Nothing is trimmed, so "from = Wylie" stores the key "from " with the value " Wylie".
std::map<std::string, std::string> readRequest(const fs::path& file) {
    std::map<std::string, std::string> request;
    std::istringstream in(readFile(file.string()));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        auto eq = line.find('=');
        if (eq != std::string::npos) request[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return request;
}

// Matches on the name without its last extension, so the stem "input" finds "input.rtf". The first
// match in directory order wins, and no match gives an empty path.
fs::path findByStem(const fs::path& dir, const std::string& stem) {
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().stem() == stem) return entry.path();
    return {};
}

// Shows up to count bytes starting at from, stopping at the end of the string. Printable ASCII is
// shown as is and any other byte as a hex tag; byte 0x0F, for example, shows as "<0F>".
std::string printable(const std::string& bytes, std::size_t from, std::size_t count) {
    std::string out;
    for (std::size_t i = from; i < bytes.size() && i < from + count; ++i) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b >= 32 && b < 127) out.push_back(static_cast<char>(b));
        else {
            // "<FF>" plus its terminating NUL needs 5 bytes, so 8 is enough for any byte.
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", b);
            out += hex;
        }
    }
    return out;
}

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, ConvertsAsExpected) {
    const fs::path dir = fs::path(BRELLIN_TEST_DIR) / "golden" / GetParam();
    auto request = readRequest(dir / "request");
    const fs::path input = findByStem(dir, "input");
    ASSERT_FALSE(input.empty()) << "no input file in " << dir;

    // Indexing with a missing key inserts an empty value, so a request without "tables" gets
    // fixtureTables(""), the fixtures folder itself.
    std::string tables = request["tables"] == "shipped" ? shippedTables() : fixtureTables(request["tables"]);
    std::string stylesheet = request.count("stylesheet") ? (dir / request["stylesheet"]).string() : "null";
    // Any edition other than "bo" or "zh", including none at all, runs as English.
    Edition edition = request["edition"] == "bo" ? Edition::Tibetan
                      : request["edition"] == "zh" ? Edition::Chinese : Edition::English;
    // A status value that is not a number reads as 0.
    const int expectedStatus = request.count("status") ? std::atoi(request["status"].c_str()) : kConversionDone;

    ScratchDir scratch;
    // The target takes the input's extension, so it can be compared with an expected file of the
    // same kind.
    const std::string target = scratch.file("target" + input.extension().string());
    const StatusCode status =
        runConversion(input.string(), target, request["from"], request["to"], request["format"], tables, stylesheet,
                      edition);
    EXPECT_EQ(status, expectedStatus) << statusMessage(status);

    // A target that was never written counts as empty. A failing case with no expected file
    // therefore passes when nothing is written.
    const std::string actual = fileExists(target) ? readFile(target) : std::string();
    fs::path expectedFile = findByStem(dir, "expected");
    // Update mode writes the actual bytes, even when empty, and returns before comparing. The
    // status check above still applies.
    if (std::getenv("BRELLIN_UPDATE_GOLDEN") != nullptr) {
        if (expectedFile.empty()) expectedFile = dir / ("expected" + input.extension().string());
        writeFile(expectedFile.string(), actual);
        return;
    }
    const std::string expected = expectedFile.empty() ? std::string() : readFile(expectedFile.string());
    if (actual == expected) return;
    // at ends at the first differing byte. When one output is a prefix of the other, it ends at
    // the shorter length.
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    // The excerpt starts 40 bytes before the difference: at 100 it shows bytes 60 to 179, and at
    // 30 it starts at byte 0.
    const std::size_t from = at > 40 ? at - 40 : 0;
    ADD_FAILURE() << "output differs from " << (expectedFile.empty() ? "an empty file" : expectedFile.string())
                  << " at byte " << at << " (expected " << expected.size() << " bytes, got " << actual.size()
                  << ")\n  expected: ..." << printable(expected, from, 120) << "\n  actual:   ..."
                  << printable(actual, from, 120);
}

// The same case converted from memory into memory: the bytes and the status
// are those of the run over files, and no file is written anywhere.
TEST_P(Golden, ConvertsTheSameInMemory) {
    // Skipped in update mode, where the expected files are being rewritten by the other test.
    if (std::getenv("BRELLIN_UPDATE_GOLDEN") != nullptr) GTEST_SKIP();
    const fs::path dir = fs::path(BRELLIN_TEST_DIR) / "golden" / GetParam();
    auto request = readRequest(dir / "request");
    const fs::path input = findByStem(dir, "input");
    ASSERT_FALSE(input.empty()) << "no input file in " << dir;
    const std::string source = readFile(input.string());

    ConversionRequest run;
    run.sourceEncoding = request["from"];
    run.targetEncoding = request["to"];
    run.targetFormat = request["format"];
    run.tableDirectory = request["tables"] == "shipped" ? shippedTables() : fixtureTables(request["tables"]);
    run.stylesheetPath = request.count("stylesheet") ? (dir / request["stylesheet"]).string() : "null";
    run.edition = request["edition"] == "bo" ? Edition::Tibetan
                  : request["edition"] == "zh" ? Edition::Chinese : Edition::English;
    // Same setting as runConversion uses, so both runs of a case judge the same bytes.
    run.refuseNothingToConvert = false;
    run.sourceInMemory = true;
    // The view points into source, which must stay alive until convert returns.
    run.sourceBytes = {reinterpret_cast<const uint8_t*>(source.data()), source.size()};
    MemoryBytes target;
    run.targetBytes = &target;
    const StatusCode status = convert(run);
    const int expectedStatus = request.count("status") ? std::atoi(request["status"].c_str()) : kConversionDone;
    EXPECT_EQ(status, expectedStatus) << statusMessage(status);

    const fs::path expectedFile = findByStem(dir, "expected");
    const std::string expected = expectedFile.empty() ? std::string() : readFile(expectedFile.string());
    const std::string actual(reinterpret_cast<const char*>(target.data), target.size);
    // Comparing sizes apart from the bytes reports both lengths without printing the whole
    // documents.
    EXPECT_EQ(actual.size(), expected.size());
    EXPECT_TRUE(actual == expected) << "the bytes written into memory differ from "
                                    << (expectedFile.empty() ? "an empty file" : expectedFile.string());
}

// gtest accepts only letters, digits and '_' in parameter names, so every other character becomes
// '_'; "rtf-loop.1" becomes "rtf_loop_1".
INSTANTIATE_TEST_SUITE_P(Cases, Golden, ::testing::ValuesIn(goldenCases()),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
                             return name;
                         });
// Keeps a tree without golden cases from failing the suite.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Golden);

}  // namespace
