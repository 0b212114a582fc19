// SPDX-License-Identifier: Apache-2.0
// A thread keeps its conversion context from one conversion to the next and
// skips zeroing the pending arrays: every conversion must write what it would
// write in a new context, whatever the thread converted before.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Converter.h"
#include "engine/io/ByteWriter.h"
#include "support/TestSupport.h"

using namespace brellin;
using namespace brellin::test;
namespace fs = std::filesystem;

namespace {

struct Case {
    std::string name;
    std::map<std::string, std::string> request;
    std::string source;
};

struct Result {
    StatusCode status = kInitialized;
    std::string bytes;
    bool operator==(const Result&) const = default;
};

// The golden cases: every reader (text, UTF-16 text, RTF, web page,
// transliteration) and writer, several encodings and editions.
std::vector<Case> goldenCases() {
    std::vector<Case> cases;
    for (const auto& entry : fs::directory_iterator(fs::path(BRELLIN_TEST_DIR) / "golden")) {
        Case c;
        c.name = entry.path().filename().string();
        std::ifstream in(entry.path() / "request");
        for (std::string line; std::getline(in, line);) {
            const auto eq = line.find('=');
            if (eq != std::string::npos) c.request[line.substr(0, eq)] = line.substr(eq + 1);
        }
        for (const auto& file : fs::directory_iterator(entry.path()))
            if (file.path().stem() == "input") c.source = readFile(file.path().string());
        if (!c.source.empty()) cases.push_back(std::move(c));
    }
    std::sort(cases.begin(), cases.end(), [](const Case& a, const Case& b) { return a.name < b.name; });
    return cases;
}

Result run(const Case& c) {
    ConversionRequest request;
    request.sourceEncoding = c.request.at("from");
    request.targetEncoding = c.request.at("to");
    request.targetFormat = c.request.at("format");
    const std::string tables = c.request.at("tables");
    request.tableDirectory = tables == "shipped" ? shippedTables() : fixtureTables(tables);
    const auto stylesheet = c.request.find("stylesheet");
    request.stylesheetPath = stylesheet == c.request.end()
                                 ? std::string("null")
                                 : (fs::path(BRELLIN_TEST_DIR) / "golden" / c.name / stylesheet->second).string();
    const auto edition = c.request.find("edition");
    request.edition = edition == c.request.end() ? Edition::English
                      : edition->second == "bo"  ? Edition::Tibetan
                      : edition->second == "zh"  ? Edition::Chinese
                                                 : Edition::English;
    request.refuseNothingToConvert = false;
    request.sourceInMemory = true;
    request.sourceBytes = {reinterpret_cast<const uint8_t*>(c.source.data()), c.source.size()};
    MemoryBytes target;
    request.targetBytes = &target;
    Result result;
    result.status = convert(request);
    result.bytes.assign(reinterpret_cast<const char*>(target.data), target.size);
    return result;
}

}  // namespace

TEST(ContextReuse, ConversionsOneAfterAnotherOnOneThreadWriteWhatNewContextsWrite) {
    const std::vector<Case> cases = goldenCases();
    ASSERT_GE(cases.size(), 20u);
    // Each case on a thread of its own: a context never used before.
    std::vector<Result> fresh(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) std::thread([&] { fresh[i] = run(cases[i]); }).join();

    // All of them on one thread, forwards, backwards and forwards again, so
    // that each case follows others of other readers, writers and encodings
    // and follows itself.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < cases.size(); ++i) order.push_back(i);
    for (std::size_t i = cases.size(); i-- > 0;) order.push_back(i);
    for (std::size_t i = 0; i < cases.size(); ++i) order.push_back(i);
    std::vector<std::pair<std::size_t, Result>> reused;
    std::thread([&] {
        for (std::size_t i : order) reused.emplace_back(i, run(cases[i]));
    }).join();
    for (const auto& [i, result] : reused) {
        EXPECT_EQ(result.status, fresh[i].status) << cases[i].name;
        EXPECT_TRUE(result.bytes == fresh[i].bytes) << cases[i].name << ": the bytes differ from a new context's";
    }
}
