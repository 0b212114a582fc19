// SPDX-License-Identifier: Apache-2.0
// A catalogue of bad input: for each case, the status the user gets and a
// check that nothing outside the target changed (the scratch folder, the
// table folder, the current folder and the temporary folder hold what they
// held before, byte for byte).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TestSupport.h"

namespace fs = std::filesystem;
using namespace brellin;
using namespace brellin::test;

namespace {

// Every file under a folder, with its contents (links by their target).
using Snapshot = std::map<std::string, std::string>;

// Maps each path under the folder to its bytes. A link maps to "-> target", and a folder maps to
// "<dir>". Only the exact path skip is left out; entries beneath it would still be listed. An
// iteration error ends the walk early, leaving a partial snapshot.
Snapshot snapshot(const std::string& folder, const std::string& skip = "") {
    Snapshot s;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string path = it->path().string();
        if (!skip.empty() && path == skip) continue;
        // Links are tested first, so the table links record their targets and do not copy the
        // shipped tables.
        if (it->is_symlink(ec)) s[path] = "-> " + fs::read_symlink(it->path(), ec).string();
        else if (it->is_regular_file(ec)) s[path] = readFile(path);
        else if (it->is_directory(ec)) s[path] = "<dir>";
    }
    return s;
}

// Names in a folder (not their contents: the current folder may be large).
std::vector<std::string> names(const std::string& folder) {
    // Names are sorted so that two listings compare equal whatever the directory order.
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Names in the temporary folder that a run could leave behind.
std::vector<std::string> intermediates() {
    // temp_directory_path follows TMPDIR, so under PrivateTemporaryFolder this lists that folder.
    // Only names starting with "brellin-pass-" count.
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path(), ec))
        if (e.path().filename().string().rfind("brellin-pass-", 0) == 0) names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The folder of one case: a source, a target path, and a table folder of
// links to the shipped tables that a case may replace one by one.
struct Scene {
    // dir must stay the first member: the three paths below are initialized from it in declaration
    // order.
    ScratchDir dir;
    std::string source = dir.file("source");
    std::string target = dir.file("target");
    std::string tables = dir.file("tables") + "/";

    // Each shipped table is linked, not copied, so a case only pays for the tables it replaces.
    Scene() {
        fs::create_directory(tables);
        for (const auto& e : fs::directory_iterator(shippedTables()))
            fs::create_symlink(e.path(), tables + e.path().filename().string());
    }
    // The link is removed first. Otherwise writeFile would follow it and overwrite the shipped
    // table itself.
    void replaceTable(const std::string& name, const std::string& bytes) {
        fs::remove(tables + name);
        writeFile(tables + name, bytes);
    }
};

// Absent: no target file exists after the run. Written: a non-empty file exists. Unchanged:
// whatever was at the target path, and the source, keep their bytes.
enum class Target { Absent, Written, Unchanged };

// prepare writes the source and may change the tables or the target path. status is what
// runConversion must return.
struct Case {
    const char* name;
    std::function<void(Scene&)> prepare;
    const char* from;
    const char* to;
    const char* format;
    StatusCode status;
    Target target;
    // Further checks of the written target.
    std::function<void(const Scene&, const std::string& target)> check = nullptr;
};

// Font 1 is declared, and the body text starts in \f1.
const std::string kRtfHead =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 Microsoft Himalaya;}}{\\colortbl;}\n\\pard\\plain\\f1 ";
const std::string kTmwRtfHead =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fnil TibetanMachineWeb;}}{\\colortbl;}\n\\pard\\plain\\f1 ";

// Counts every brace in the whole output, so one unclosed or extra group anywhere fails the check.
void expectBalanced(const Scene&, const std::string& out) {
    EXPECT_EQ(std::count(out.begin(), out.end(), '{'), std::count(out.begin(), out.end(), '}'));
}

std::string page(const std::string& body) { return "<html><head></head><body>" + body + "</body></html>"; }

const char* kTmwStyle = "style=\"font-family:TibetanMachineWeb\"";

std::vector<Case> catalogue() {
    // Builds a prepare step that only writes these bytes as the source.
    auto source = [](std::string bytes) { return [bytes](Scene& s) { writeFile(s.source, bytes); }; };
    auto contains = [](std::string part) {
        return [part](const Scene&, const std::string& out) {
            EXPECT_NE(out.find(part), std::string::npos) << "target lacks the converted text";
        };
    };
    // The two bytes are explicit, because the NUL byte would end a C-string literal.
    const std::string ka = std::string("\x40\x0F", 2);  // U+0F40 in UTF-16LE
    return {
        // Sniffing: too short, nothing but blanks, refused byte order marks.
        {"empty file", source(""), "Wylie", "Unicode", "txt", kEmptySourceFile, Target::Absent},
        {"4 bytes", source("ka k"), "Wylie", "Unicode", "txt", kEmptySourceFile, Target::Absent},
        {"only blanks", source(std::string(5000, ' ') + "\r\n\t\n  \x01"), "Wylie", "Unicode", "txt",
         kEmptySourceFile, Target::Absent},
        // UTF-8 with a byte order mark is read (the mark is no text).
        {"UTF-8 byte order mark", source("\xEF\xBB\xBF" "bkra shis"), "Wylie", "Unicode", "txt", kConversionDone,
         Target::Written},
        {"UTF-16BE byte order mark", source(std::string("\xFE\xFF\x0F\x40\x0F\x41", 6)), "Unicode", "TMW", "rtf",
         kUnicodeBigEndianSource, Target::Absent},
        // The last byte cannot form a 16-bit unit: what comes before converts.
        {"UTF-16LE byte order mark, odd byte count", source(std::string("\xFF\xFEk\0a\0x", 7)), "Wylie",
         "Unicode", "UnicodeTXT", kConversionDone, Target::Written,
         [ka](const Scene&, const std::string& out) { EXPECT_EQ(out, "\xFF\xFE" + ka); }},
        // RTF cut off inside a token: the text before it still converts.
        {"RTF ending inside \\u", source(kRtfHead + "\\u3904?\\u39"), "Unicode", "TMW", "rtf", kConversionDone,
         Target::Written, contains("\\f10 !")},
        {"RTF ending inside \\'", source(kTmwRtfHead + "!\\'4"), "TMW", "Unicode", "UnicodeTXT", kConversionDone,
         Target::Written, contains(ka)},
        {"RTF ending after a backslash", source(kTmwRtfHead + "!\\"), "TMW", "Unicode", "UnicodeTXT",
         kConversionDone, Target::Written, contains(ka)},
        // Groups beyond the group stack, and braces that do not pair.
        {"10 000 nested groups", source(kRtfHead + std::string(10000, '{') + "\\u3904?" + std::string(10000, '}') + "}"),
         "Unicode", "TMW", "rtf", kConversionDone, Target::Written,
         [](const Scene& s, const std::string& out) {
             // Checked under the nesting depth of 10 000 groups.
             expectBalanced(s, out);
             EXPECT_NE(out.find("!"), std::string::npos);
         }},
        {"held syllable before closing braces", source(kRtfHead + "{\\b{\\i \\u3904?}}\\par}"), "Unicode", "TMW",
         "rtf", kConversionDone, Target::Written, expectBalanced},
        {"unbalanced braces", source(kRtfHead + "}}}}\\u3904?{{{ \\u3905?"), "Unicode", "TMW", "rtf",
         kConversionDone, Target::Written, contains("\"")},
        {"font table of 500 entries",
         [](Scene& s) {
             // Odd font numbers are TibetanMachineWeb and even ones Arial. So \f1 and \f499 are
             // Tibetan, while \f0 is Latin.
             std::string fonts;
             for (int i = 0; i < 500; ++i)
                 fonts += "{\\f" + std::to_string(i) + "\\fnil " +
                          (i % 2 ? std::string("TibetanMachineWeb") : "Arial " + std::to_string(i)) + ";}";
             writeFile(s.source, "{\\rtf1\\ansi\\deff0{\\fonttbl" + fonts +
                                     "}{\\colortbl;}\n\\pard\\plain\\f1 !\" {\\f499 !\"}{\\f0 latin}\\par}");
         },
         "TMW", "Unicode", "UnicodeTXT", kConversionDone, Target::Written,
         [ka](const Scene&, const std::string& out) {
             // Expected: the byte order mark, U+0F40 U+0F41, a space, U+0F40 U+0F41 again from
             // \f499, then "latin" and a line feed. All are two-byte units.
             EXPECT_EQ(out, "\xFF\xFE" + ka + "\x41\x0F" + std::string(" \0", 2) + ka + "\x41\x0F" +
                                std::string("l\0a\0t\0i\0n\0\n\0", 12));
         }},
        // Web pages.
        {"50 attributes on a tag",
         [](Scene& s) {
             std::string attributes;
             // The 50 extra attributes come before the style attribute, so it is found only after
             // all of them are read.
             for (int i = 0; i < 50; ++i) attributes += " a" + std::to_string(i) + "=\"v" + std::to_string(i) + "\"";
             writeFile(s.source, page("<p" + attributes + " " + kTmwStyle + ">!\"</p>"));
         },
         "TMW", "Unicode", "webpage", kConversionDone, Target::Written, contains("&#3904;&#3905;")},
        {"10 000-character attribute",
         source(page("<p title=\"" + std::string(10000, 'x') + "\" " + kTmwStyle + ">!\"</p>")), "TMW", "Unicode",
         "webpage", kConversionDone, Target::Written, contains("&#3904;&#3905;")},
        {"unclosed comment", source(page(std::string("<p ") + kTmwStyle + ">!</p><!-- never closed !\" ")), "TMW",
         "Unicode", "webpage", kConversionDone, Target::Written, contains("&#3904;")},
        {"200 nested styled tags",
         [](Scene& s) {
             // Each of the 200 nested spans carries one '!', so the page has 200 Tibetan runs, one
             // per depth.
             std::string open, close;
             for (int i = 0; i < 200; ++i) {
                 open += std::string("<span ") + kTmwStyle + ">!";
                 close += "</span>";
             }
             writeFile(s.source, page(open + close));
         },
         "TMW", "Unicode", "webpage", kConversionDone, Target::Written,
         [](const Scene&, const std::string& out) {
             // Counts the occurrences one by one. Advancing by 1 past each hit means none is
             // skipped.
             std::size_t n = 0;
             for (std::size_t at = out.find("&#3904;"); at != std::string::npos; at = out.find("&#3904;", at + 1)) ++n;
             EXPECT_EQ(n, 200u) << "every nested run converts";
         }},
        // Table files.
        {"missing table file", [](Scene& s) { writeFile(s.source, unicodeTextOf("ཀ་ཁ་ག")); fs::remove(s.tables + "Uni2TMW.tbl"); },
         "Unicode", "TMW", "rtf", kNoTableFile, Target::Absent},
        {"empty table file", [](Scene& s) { writeFile(s.source, unicodeTextOf("ཀ་ཁ་ག")); s.replaceTable("Uni2TMW.tbl", ""); },
         "Unicode", "TMW", "rtf", kNoTableFile, Target::Absent},
        {"empty syllable list",
         [](Scene& s) { writeFile(s.source, "bkra shis bde legs"); s.replaceTable("WylieTibetanSyllable.tbl", ""); },
         "Wylie", "Unicode", "UnicodeTXT", kNoSyllableTable, Target::Absent},
        {"empty code page 936 table",
         [](Scene& s) { writeFile(s.source, "bkra shis"); s.replaceTable("CP936toUnicodeTable.TXT", ""); },
         "Wylie", "Unicode", "UnicodeTXT", kCp936TableUnavailable, Target::Absent},
        // A cut table still loads: what it lacks is not converted, the rest is.
        {"truncated table file",
         [](Scene& s) {
             writeFile(s.source, unicodeTextOf("ཀ་ཁ་ག"));
             const std::string table = readFile(shippedTables() + "Uni2TMW.tbl");
             // Keeps the first third of the shipped table.
             s.replaceTable("Uni2TMW.tbl", table.substr(0, table.size() / 3));
         },
         "Unicode", "TMW", "rtf", kConversionDone, Target::Written, contains("!")},
        {"garbage table file",
         [](Scene& s) {
             writeFile(s.source, unicodeTextOf("ཀ་ཁ"));
             std::string garbage;
             // A byte pattern that is the same on every run, so any failure can be repeated.
             for (int i = 0; i < 70000; ++i) garbage.push_back(static_cast<char>((i * 7919) % 251));
             s.replaceTable("Uni2TMW.tbl", garbage);
             s.replaceTable("VowelsForTMW.tbl", garbage);
         },
         "Unicode", "TMW", "rtf", kConversionDone, Target::Written, expectBalanced},
        {"garbage letter table",
         [](Scene& s) {
             writeFile(s.source, "bkra shis");
             // A letter table of tabs, line breaks and non-ASCII bytes, with no usable entry.
             s.replaceTable("Wylie2Uni.tbl", std::string(3000, '\t') + "\xFF\xFE\n\n\t\t\x80");
         },
         "Wylie", "Unicode", "UnicodeTXT", kConversionDone, Target::Written},
        // Files that are not documents, or cannot be written.
        {"directory as source", [](Scene& s) { fs::create_directory(s.source); }, "Wylie", "Unicode", "txt",
         kNoSourceFile, Target::Absent},
        {"directory as target",
         [](Scene& s) {
             writeFile(s.source, "bkra shis");
             // The directory stands where the target should be written; it must survive as it was.
             fs::create_directory(s.target);
         },
         "Wylie", "Unicode", "txt", kNoTargetFile, Target::Unchanged},
        {"target in a folder that does not exist",
         [](Scene& s) {
             writeFile(s.source, "bkra shis");
             // The target's parent folder does not exist.
             s.target = s.dir.file("no-such-folder/target");
         },
         "Wylie", "Unicode", "txt", kNoTargetFile, Target::Absent},
        {"target under a file",
         [](Scene& s) {
             writeFile(s.source, "bkra shis");
             writeFile(s.dir.file("existing-file"), "keep me");
             // The parent is a regular file, and it must keep its bytes.
             s.target = s.dir.file("existing-file/target");
         },
         "Wylie", "Unicode", "txt", kNoTargetFile, Target::Absent},
        // A full disk is a failure, never "Conversion Is Done!".
        {"full device as target",
         [](Scene& s) {
             // The source is over 200 000 bytes, so the run's output is large enough that writes
             // reach /dev/full and fail. That target lies outside the scene, so only the status
             // and the folder checks apply.
             writeFile(s.source, std::string("bkra shis bde legs ") + std::string(200000, 'k'));
             s.target = "/dev/full";
         },
         "Wylie", "Unicode", "txt", kExceptionHappened, Target::Absent},
        {"full device as target of a two-pass run",
         [](Scene& s) {
             writeFile(s.source, "bkra shis bde legs");
             // With target ACIP, the run takes two passes, so the intermediate document must also
             // be gone after the failure.
             s.target = "/dev/full";
         },
         "Wylie", "ACIP", "txt", kExceptionHappened, Target::Absent},
        // The source is never truncated by being named as its own target.
        {"source and target the same file",
         [](Scene& s) {
             writeFile(s.source, "bkra shis");
             // The same path spelled identically.
             s.target = s.source;
         },
         "Wylie", "Unicode", "txt", kSameSourceAndTarget, Target::Unchanged},
        {"source and target the same file by another spelling",
         [](Scene& s) {
             writeFile(s.source, "bkra shis");
             fs::create_directory(s.dir.file("sub"));
             // "sub/../source" resolves to the source, so a plain string comparison would miss it.
             s.target = s.dir.file("sub/../source");
         },
         "Wylie", "Unicode", "txt", kSameSourceAndTarget, Target::Unchanged},
        {"target a link to the source",
         [](Scene& s) {
             writeFile(s.source, "bkra shis");
             fs::create_symlink(s.source, s.dir.file("link"));
             // A link at the target path points to the source.
             s.target = s.dir.file("link");
         },
         "Wylie", "Unicode", "txt", kSameSourceAndTarget, Target::Unchanged},
    };
}

}  // namespace

// TMPDIR pointed at a folder of this test for as long as it lives: the
// intermediate documents of two-pass runs go there, so that brellin runs of
// other processes in the shared temporary folder do not count as left behind.
class PrivateTemporaryFolder {
public:
    // Remembers whether TMPDIR was set, and to what, so the destructor can restore exactly that
    // state.
    PrivateTemporaryFolder() {
        const char* old = std::getenv("TMPDIR");
        // The comma operator performs both assignments under the one condition.
        if (old != nullptr) saved_ = old, hadValue_ = true;
        ::setenv("TMPDIR", folder_.path().c_str(), 1);
    }
    // An unset TMPDIR is unset again rather than left empty, so temp_directory_path falls back as
    // before.
    ~PrivateTemporaryFolder() {
        if (hadValue_) ::setenv("TMPDIR", saved_.c_str(), 1);
        else ::unsetenv("TMPDIR");
    }
    PrivateTemporaryFolder(const PrivateTemporaryFolder&) = delete;
    PrivateTemporaryFolder& operator=(const PrivateTemporaryFolder&) = delete;

private:
    // Destroyed after the destructor body has restored TMPDIR, so no later lookup names the
    // removed folder.
    ScratchDir folder_;
    std::string saved_;
    bool hadValue_ = false;
};

TEST(BadInput, Catalogue) {
    // Lives for the whole loop, so every case, including the two-pass ones, writes its
    // intermediates here.
    const PrivateTemporaryFolder temporaryFolder;
    for (const Case& k : catalogue()) {
        SCOPED_TRACE(k.name);
        Scene scene;
        k.prepare(scene);
        // A target outside the scene, such as /dev/full, skips the target checks below.
        const bool targetInScene = scene.target.rfind(scene.dir.path(), 0) == 0;
        // Only a regular file's bytes are kept. A directory target counts as "".
        const std::string targetBefore = fileExists(scene.target) && fs::is_regular_file(scene.target)
                                             ? readFile(scene.target) : "";
        // The target is left out, since it is the one path a run may change.
        const Snapshot before = snapshot(scene.dir.path(), scene.target);
        const std::string sourceBefore = fs::is_regular_file(scene.source) ? readFile(scene.source) : "";
        // Only names are compared, because reading every file of the current folder could be
        // costly.
        const auto cwdBefore = names(".");
        const auto tempBefore = intermediates();

        // Every case runs against its scene's table folder of links, never the shipped folder
        // directly.
        const StatusCode status = runConversion(scene.source, scene.target, k.from, k.to, k.format, scene.tables);

        EXPECT_EQ(status, k.status) << statusMessage(status);
        EXPECT_EQ(snapshot(scene.dir.path(), scene.target), before) << "something beside the target changed";
        EXPECT_EQ(names("."), cwdBefore) << "something appeared in the current folder";
        EXPECT_EQ(intermediates(), tempBefore) << "an intermediate document was left behind";
        // Cases whose target is outside the scene stop after the status and folder checks.
        if (!targetInScene) continue;
        const bool isFile = fs::is_regular_file(scene.target);
        switch (k.target) {
            case Target::Absent: EXPECT_FALSE(fileExists(scene.target)); break;
            case Target::Unchanged:
                // A directory target passes as long as it is still not a file. A file target must
                // keep its bytes.
                EXPECT_TRUE(!isFile || readFile(scene.target) == targetBefore);
                EXPECT_EQ(readFile(scene.source), sourceBefore) << "the source changed";
                break;
            case Target::Written: {
                // ASSERT ends the whole catalogue, not only this case.
                ASSERT_TRUE(isFile);
                const std::string out = readFile(scene.target);
                EXPECT_FALSE(out.empty());
                if (k.check) k.check(scene, out);
                break;
            }
        }
    }
}

// A 10 MB line of transliterated text without a break converts whole: every
// syllable of it reaches the target.
TEST(BadInput, TenMegabyteLineLosesNothing) {
    ScratchDir dir;
    // 1 000 000 repeats of the 10-byte "bkra shis " make exactly 10 000 000 bytes, which reserve
    // allocates at once.
    const int repeats = 1000000;
    std::string text;
    text.reserve(static_cast<std::size_t>(repeats) * 10);
    for (int i = 0; i < repeats; ++i) text += "bkra shis ";
    writeFile(dir.file("source"), text);
    ASSERT_EQ(runConversion(dir.file("source"), dir.file("target"), "Wylie", "Unicode", "UnicodeTXT", shippedTables()),
              kConversionDone);
    const std::string out = readFile(dir.file("target"));
    std::size_t ka = 0, sha = 0;
    // Starting at 2 skips the byte order mark and keeps the loop on unit boundaries, so a byte
    // pair straddling two units is never counted.
    for (std::size_t i = 2; i + 1 < out.size(); i += 2) {
        if (out[i] == '\x40' && out[i + 1] == '\x0F') ++ka;
        if (out[i] == '\x64' && out[i + 1] == '\x0F') ++sha;
    }
    // Each repeat must contribute exactly one U+0F40 and one U+0F64.
    EXPECT_EQ(ka, static_cast<std::size_t>(repeats));
    EXPECT_EQ(sha, static_cast<std::size_t>(repeats));
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC defines these macros for the address and thread sanitizers. Clang reports them through
// __has_feature instead.
#define BRELLIN_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BRELLIN_UNDER_SANITIZER 1
#endif
#endif

// A large source, written on the fly, converted by a child `brellin`
// process: its peak memory stays flat, far below the size of the document.
// 128 MB by default; BRELLIN_BIG_SOURCE_MB=1024 runs the 1 GB case.
TEST(BadInput, LargeSourceKeepsMemoryFlat) {
#ifdef BRELLIN_UNDER_SANITIZER
    // Sanitizers add their own memory, so VmHWM would not reflect the converter.
    GTEST_SKIP() << "memory figures of a sanitizer build say nothing about the program";
#else
    long megabytes = 128;
    // A value that is not a number reads as 0, and max raises it to 1 MB.
    if (const char* env = std::getenv("BRELLIN_BIG_SOURCE_MB")) megabytes = std::max(1L, std::atol(env));
    ScratchDir dir;
    {
        // Unicode text: the byte order mark, then a Tibetan line repeated.
        const std::string line = unicodeTextOf("བཀྲ་ཤིས་བདེ་ལེགས། ཀ་ཁ་ག་ང་\r\n").substr(2);
        std::string block;
        while (block.size() < (1u << 20)) block += line;
        FILE* f = std::fopen(dir.file("source").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite("\xFF\xFE", 1, 2, f);
        // Each block is at least 1 MiB, so the source holds about megabytes MiB without ever being
        // held whole in memory.
        for (long i = 0; i < megabytes; ++i) ASSERT_EQ(std::fwrite(block.data(), 1, block.size(), f), block.size());
        std::fclose(f);
    }
    // The child runs the command-line program. _exit(127) ends a child whose execl failed without
    // running this process's exit handlers.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl(BRELLIN_CLI, BRELLIN_CLI, "convert", dir.file("source").c_str(), dir.file("target").c_str(), "--from",
                "Unicode", "--to", "TMW", "--format", "rtf", "--tables", shippedTables().c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The child's own high-water mark (VmHWM), read while it runs: the
    // resource usage of a forked child would also count this test's memory.
    long peakKilobytes = 0;
    int wstatus = 0;
    // Polls every 5 ms and keeps the largest VmHWM seen. Once the child has been reaped, its
    // status file reads as empty and changes nothing.
    for (;;) {
        std::string status = readFile("/proc/" + std::to_string(child) + "/status");
        if (std::size_t at = status.find("VmHWM:"); at != std::string::npos)
            peakKilobytes = std::max(peakKilobytes, std::atol(status.c_str() + at + 6));
        const pid_t done = ::waitpid(child, &wstatus, WNOHANG);
        ASSERT_GE(done, 0);
        if (done == child) break;
        ::usleep(5000);
    }
    // A child killed by a signal fails here rather than being read as an exit code.
    ASSERT_TRUE(WIFEXITED(wstatus));
    EXPECT_EQ(WEXITSTATUS(wstatus), 0);
    const long peakMegabytes = peakKilobytes / 1024;
    std::printf("source %ld MB, target %lld MB, peak memory of brellin %ld MB\n", megabytes,
                static_cast<long long>(fs::file_size(dir.file("target")) >> 20), peakMegabytes);
    // For the default 128 MB source, this allows at most half its size.
    EXPECT_LT(peakMegabytes, 64) << "memory grew with the document";
    // megabytes << 19 is half the source in bytes: for 128, 67 108 864. A target below that means
    // text went missing.
    EXPECT_GT(fs::file_size(dir.file("target")), static_cast<std::uintmax_t>(megabytes) << 19);
#endif
}
