// SPDX-License-Identifier: Apache-2.0
// Conversions side by side in one process: each thread with its own
// conversion context gives the same bytes as the conversion run alone, over
// the path families (text readers, RTF loops, web pages, two passes). Built
// also under ThreadSanitizer (`make tsan`, and `make test`).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/TestSupport.h"

using namespace brellin;
using namespace brellin::test;

namespace {

struct Family {
    const char* name;
    const char* document;  // key into the documents below
    const char* from;
    const char* to;
    const char* format;
};

const Family kFamilies[] = {
    {"Unicode text to TMW RTF", "unicode", "Unicode", "TMW", "rtf"},
    {"Unicode text to TCRC RTF", "unicode", "Unicode", "TCRCBodYig", "rtf"},
    {"Unicode text to Bzd text", "unicode", "Unicode", "Bzd", "txt"},
    {"Unicode text to ACIP web page", "unicode", "Unicode", "ACIP", "webpage"},
    {"TMW RTF to Unicode text", "tmw-rtf", "TMW", "Unicode", "UnicodeTXT"},
    {"TMW RTF to Unicode RTF", "tmw-rtf", "TMW", "Unicode", "rtf"},
    {"Wylie text to Unicode RTF", "wylie", "Wylie", "Unicode", "rtf"},
    {"TMW web page to Unicode web page", "tmw-page", "TMW", "Unicode", "webpage"},
    {"Bzd text to Wylie text, two passes", "bzd", "Bzd", "Wylie", "txt"},
};
constexpr int kFamilyCount = sizeof kFamilies / sizeof kFamilies[0];

class Concurrency : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new ScratchDir;
        const std::string examples = std::string(BRELLIN_SOURCE_DIR) + "/examples/";
        writeFile(dir_->file("unicode"), readFile(examples + "kangyur-excerpt.unicode.txt"));
        writeFile(dir_->file("wylie"), readFile(examples + "vinaya-note.wylie.txt"));
        make("unicode", "Unicode", "TMW", "rtf", "tmw-rtf");
        make("unicode", "Unicode", "TMW", "webpage", "tmw-page");
        make("unicode", "Unicode", "Bzd", "txt", "bzd");
        for (int i = 0; i < kFamilyCount; ++i) expected_[i] = convertOnce(kFamilies[i], "alone");
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    static void make(const char* source, const char* from, const char* to, const char* format, const char* name) {
        ASSERT_EQ(runConversion(dir_->file(source), dir_->file(name), from, to, format, shippedTables()),
                  kConversionDone);
    }

    // Converts one family into a target of its own; returns its bytes, or a
    // marker with the status when the run failed.
    static std::string convertOnce(const Family& f, const std::string& tag) {
        const std::string target = dir_->file(std::string("out-") + f.from + "-" + f.to + "-" + f.format + "-" + tag);
        const StatusCode s = runConversion(dir_->file(f.document), target, f.from, f.to, f.format, shippedTables());
        if (s != kConversionDone) return "status " + std::to_string(s);
        return readFile(target);
    }

    static ScratchDir* dir_;
    static std::string expected_[kFamilyCount];
};

ScratchDir* Concurrency::dir_ = nullptr;
std::string Concurrency::expected_[kFamilyCount];

}  // namespace

TEST_F(Concurrency, EveryFamilyConvertsAlone) {
    for (int i = 0; i < kFamilyCount; ++i) {
        SCOPED_TRACE(kFamilies[i].name);
        EXPECT_GT(expected_[i].size(), 16u) << expected_[i];
        EXPECT_EQ(expected_[i].rfind("status ", 0), std::string::npos);
    }
}

// Two threads: family i beside family i + offset, for every i and two offsets
// (0: the same family twice), each repeated.
TEST_F(Concurrency, TwoConversionsSideBySideGiveTheBytesOfOne) {
    for (int offset : {0, 1, 4}) {
        for (int i = 0; i < kFamilyCount; ++i) {
            const int a = i;
            const int b = (i + offset) % kFamilyCount;
            std::string outA[2], outB[2];
            std::thread ta([&] {
                for (int r = 0; r < 2; ++r) outA[r] = convertOnce(kFamilies[a], "a" + std::to_string(r));
            });
            std::thread tb([&] {
                for (int r = 0; r < 2; ++r) outB[r] = convertOnce(kFamilies[b], "b" + std::to_string(r));
            });
            ta.join();
            tb.join();
            for (int r = 0; r < 2; ++r) {
                EXPECT_EQ(outA[r], expected_[a]) << kFamilies[a].name << " beside " << kFamilies[b].name;
                EXPECT_EQ(outB[r], expected_[b]) << kFamilies[b].name << " beside " << kFamilies[a].name;
            }
        }
    }
}

// Four threads through all families at once, starting together.
TEST_F(Concurrency, FourThreadsOverAllFamilies) {
    constexpr int kThreads = 4;
    std::atomic<int> ready{0};
    std::vector<std::string> outputs(kThreads * kFamilyCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            while (ready.load() < kThreads) std::this_thread::yield();
            for (int k = 0; k < kFamilyCount; ++k) {
                const int i = (k + t * 2) % kFamilyCount;
                outputs[t * kFamilyCount + i] = convertOnce(kFamilies[i], "t" + std::to_string(t));
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kFamilyCount; ++i)
            EXPECT_EQ(outputs[t * kFamilyCount + i], expected_[i]) << kFamilies[i].name << ", thread " << t;
}

// libzip and libxml2 are loaded by the first package of the process: four
// threads that open their first packages at once all convert, to the same
// bytes (this test runs in a process of its own, so no package came before).
TEST(ConcurrentPackages, FirstPackagesOpenedAtOnceAllConvert) {
    ScratchDir dir;
    const std::string source = std::string(BRELLIN_SOURCE_DIR) + "/tests/fixtures/office/unicode-runs.docx";
    constexpr int kThreads = 4;
    std::atomic<int> ready{0};
    std::vector<StatusCode> statuses(kThreads, kExceptionHappened);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            while (ready.load() < kThreads) std::this_thread::yield();
            statuses[t] = runConversion(source, dir.file("out" + std::to_string(t) + ".docx"), "Unicode", "TMW", "docx",
                                        shippedTables());
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(statuses[t], kConversionDone) << "thread " << t;
        EXPECT_EQ(readFile(dir.file("out" + std::to_string(t) + ".docx")), readFile(dir.file("out0.docx"))) << t;
    }
}
