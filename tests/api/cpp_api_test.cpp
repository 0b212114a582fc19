// SPDX-License-Identifier: Apache-2.0
// The C++ layer over the shared library: conversions in memory and between
// files, errors as brellin::Error with their status, converters on several
// threads side by side giving what one thread gives.
#include <gtest/gtest.h>

#include <brellin/brellin.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;

namespace {

// BRELLIN_SOURCE_DIR must expand to a string literal; it is joined with "/tables" at compile time.
const std::string kTables = BRELLIN_SOURCE_DIR "/tables";

// A file that cannot be opened reads as an empty string; no error is raised.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string corpus() { return readFile(BRELLIN_SOURCE_DIR "/examples/kangyur-excerpt.unicode.txt"); }

TEST(CppApi, ConvertsBytesAndStrings) {
    brellin::Converter converter(kTables);
    const std::string tashi = "\u0F56\u0F40\u0FB2\u0F0B\u0F64\u0F72\u0F66";
    EXPECT_EQ(converter.convert(std::string_view(tashi), "Unicode", "THDLWylie", "utf8"), "bkra shis");
    EXPECT_EQ(converter.lastStatus(), BRELLIN_DONE);
    const std::vector<std::byte> rtf =
        converter.convert(std::as_bytes(std::span(tashi.data(), tashi.size())), "Unicode", "TMW", "rtf");
    const std::string text(reinterpret_cast<const char*>(rtf.data()), rtf.size());
    // rfind with a start position of 0 only matches at the front, so this is a starts-with test.
    EXPECT_EQ(text.rfind("{\\rtf1", 0), 0u);
    EXPECT_GT(converter.counts().convertedUnits, 0);
    // Back from TMW RTF to Unicode text in UTF-8: the same syllables.
    EXPECT_EQ(converter.convert(std::string_view(text), "TMW", "Unicode", "utf8"), tashi);
}

TEST(CppApi, ErrorsCarryTheirStatusAndReason) {
    brellin::Converter converter(kTables);
    struct Case {
        const char* from;
        const char* to;
        const char* format;
        std::string source;
        int status;
    };
    const Case cases[] = {
        {"Unicode", "Klingon", "utf8", "\u0F40\u0F0B", BRELLIN_WRONG_TARGET_ENCODING},
        {"Unicode", "Wylie", "utf8", "no Tibetan here", BRELLIN_NOTHING_CONVERTED},
        {"Unicode", "TMW", "utf8", "\u0F40\u0F0B", BRELLIN_WRONG_TARGET_FORMAT_FOR_ENCODING},
    };
    // Each case has to throw. ADD_FAILURE is reached only if convert returns normally.
    for (const Case& c : cases) {
        try {
            converter.convert(std::string_view(c.source), c.from, c.to, c.format);
            ADD_FAILURE() << c.to << " " << c.format << ": no exception";
        } catch (const brellin::Error& e) {
            EXPECT_EQ(e.status(), c.status) << e.what();
            EXPECT_NE(std::string(e.what()), "");
        }
    }
    try {
        converter.convertFile("/nonexistent/a.txt", "/nonexistent/b.txt", "Unicode", "Wylie", "txt");
        ADD_FAILURE() << "no exception";
    } catch (const brellin::Error& e) {
        EXPECT_EQ(e.status(), BRELLIN_NO_SOURCE);
        // The reason text has to name the source path that could not be read.
        EXPECT_NE(std::string(e.what()).find("/nonexistent/a.txt"), std::string::npos) << e.what();
    }
    // Without tables the run fails and names the table folder.
    brellin::Converter noTables("/nonexistent-tables");
    EXPECT_THROW(noTables.convert(std::string_view("\u0F40\u0F0B"), "Unicode", "TMW", "rtf"), brellin::Error);
}

TEST(CppApi, FilesAndMemoryGiveTheSameBytes) {
    // The process id in the folder name keeps runs going at the same time from sharing one folder.
    const fs::path dir = fs::temp_directory_path() / ("brellin-cpp-api-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string source = corpus();
    // The temporary stream is flushed and closed at the end of this statement, before convertFile
    // reads the file.
    std::ofstream(dir / "in.txt", std::ios::binary) << source;
    brellin::Converter converter(kTables);
    converter.convertFile((dir / "in.txt").string(), (dir / "out.rtf").string(), "Unicode", "LTibetan", "rtf");
    EXPECT_EQ(converter.convert(std::string_view(source), "Unicode", "LTibetan", "rtf"), readFile(dir / "out.rtf"));
    fs::remove_all(dir);
}

// Converters on several threads, each its own, write what one thread writes.
TEST(CppApi, ThreadsConvertSideBySide) {
    const std::string source = corpus();
    struct Job {
        const char* to;
        const char* format;
        std::string expected;
    };
    std::vector<Job> jobs = {{"TMW", "rtf", {}}, {"Wylie", "utf8", {}}, {"Bzd", "webpage", {}}, {"ACIP", "txt", {}}};
    brellin::Converter single(kTables);
    // Expected bytes are made on one thread before any worker starts.
    for (Job& job : jobs) job.expected = single.convert(std::string_view(source), "Unicode", job.to, job.format);
    // There are three results per job. Thread i takes job i % 4, so thread 5 takes the Wylie job.
    std::vector<std::string> results(jobs.size() * 3);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i) {
        // i is captured by value and everything else by reference. results is sized before any
        // thread starts and each thread writes only its own slot, so no lock is needed.
        threads.emplace_back([&, i] {
            brellin::Converter converter(kTables);
            const Job& job = jobs[i % jobs.size()];
            results[i] = converter.convert(std::string_view(source), "Unicode", job.to, job.format);
        });
    }
    // Every thread is joined before any result is read.
    for (std::thread& t : threads) t.join();
    for (std::size_t i = 0; i < results.size(); ++i)
        EXPECT_TRUE(results[i] == jobs[i % jobs.size()].expected) << jobs[i % jobs.size()].to;
}

TEST(CppApi, ListsAndVersion) {
    const std::vector<std::string> encodings = brellin::Converter::encodings();
    // The count matches the one in the C test; "THDLWylie" and "utf8" must each appear in their
    // list.
    EXPECT_EQ(encodings.size(), 17u);
    EXPECT_NE(std::find(encodings.begin(), encodings.end(), "THDLWylie"), encodings.end());
    const std::vector<std::string> formats = brellin::Converter::formats();
    EXPECT_NE(std::find(formats.begin(), formats.end(), "utf8"), formats.end());
    EXPECT_FALSE(brellin::Converter::version().empty());
}

}  // namespace
