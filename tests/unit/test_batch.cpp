// SPDX-License-Identifier: Apache-2.0
// Batch conversion: which files are planned and where they go, parallel runs
// that match one-by-one conversion, failures that do not stop the batch, and
// what the user is shown.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/BatchCommand.h"
#include "cli/BatchPlan.h"
#include "cli/BatchReport.h"
#include "cli/BatchRunner.h"
#include "engine/tables/TableFiles.h"
#include "support/TestSupport.h"

using namespace brellin;
using namespace brellin::cli;
using namespace brellin::test;
namespace fs = std::filesystem;

namespace {

// Collects each planned job's source path in plan order, so a whole plan can be checked with a
// single vector comparison.
std::vector<std::string> sourcesOf(const BatchPlan& plan) {
    std::vector<std::string> out;
    for (const BatchJob& j : plan.jobs) out.push_back(j.source);
    return out;
}

// Collects targets in the same order as sourcesOf, so index i of both lists refers to the same
// job.
std::vector<std::string> targetsOf(const BatchPlan& plan) {
    std::vector<std::string> out;
    for (const BatchJob& j : plan.jobs) out.push_back(j.target);
    return out;
}

// Matches the source string exactly as planBatch stored it and returns the first matching
// refusal's message; an empty result means that spelling was not refused.
std::string refusalOf(const BatchPlan& plan, const std::string& source) {
    for (const BatchRefusal& r : plan.refused)
        if (r.source == source) return r.message;
    return "";
}

// Settings shared by several tests: Unicode source, TMW target, RTF output, with tables read from
// shippedTables().
ConversionRequest unicodeToTmwRtf() {
    ConversionRequest r;
    r.sourceEncoding = "Unicode";
    r.targetEncoding = "TMW";
    r.targetFormat = "rtf";
    r.tableDirectory = shippedTables();
    return r;
}

// Everything written to a temporary stream, as text.
std::string contentsOf(std::FILE* stream) {
    // Flushing pushes buffered writes into the file, and rewinding is needed because the position
    // sits at the end after writing; without it fread would return nothing.
    std::fflush(stream);
    std::rewind(stream);
    std::string out;
    char buffer[4096];
    // Reads 4096-byte chunks until fread returns 0, appending only the n bytes each call actually
    // read.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, stream)) > 0;) out.append(buffer, n);
    return out;
}

}  // namespace

// Only the final extension is replaced, so "archive.tar.gz" becomes "archive.tar.rtf". A name with
// no dot, or whose only dot is its first character as in ".profile", gets ".rtf" appended. A
// trailing dot counts as an empty extension and is replaced. A name already ending in ".rtf" maps
// to itself.
TEST(BatchPlan, TargetNameReplacesTheLastExtension) {
    struct Case {
        const char* source;
        const char* expected;
    } cases[] = {
        {"notes.txt", "notes.rtf"},   {"archive.tar.gz", "archive.tar.rtf"}, {"noext", "noext.rtf"},
        {".profile", ".profile.rtf"}, {"trailing.", "trailing.rtf"},         {"page.rtf", "page.rtf"},
    };
    // Streaming the source into the failure message names the case that failed.
    for (const Case& c : cases) EXPECT_EQ(targetFileName(c.source, ".rtf"), c.expected) << c.source;
}

TEST(BatchPlan, FilesGoToTheOutputFolderAndFoldersAreWalkedOnlyWhenAsked) {
    ScratchDir dir;
    fs::create_directories(dir.file("in/sub/deeper"));
    writeFile(dir.file("in/b.txt"), "b");
    writeFile(dir.file("in/a.txt"), "aa");
    writeFile(dir.file("in/sub/c.txt"), "ccc");
    writeFile(dir.file("in/sub/deeper/d"), "dddd");
    writeFile(dir.file("single.txt"), "s");
    const std::string out = dir.file("out");

    // With the walk flag false, a folder is refused with kRefusedFolder instead of being expanded.
    // A path that does not exist is still planned, so existence is not checked while planning.
    // Each target takes only the file name and lands directly in out.
    BatchPlan flat = planBatch({dir.file("single.txt"), dir.file("in"), dir.file("missing.txt")}, out, false, ".rtf");
    EXPECT_EQ(sourcesOf(flat), (std::vector<std::string>{dir.file("single.txt"), dir.file("missing.txt")}));
    EXPECT_EQ(targetsOf(flat), (std::vector<std::string>{out + "/single.rtf", out + "/missing.rtf"}));
    EXPECT_EQ(refusalOf(flat, dir.file("in")), kRefusedFolder);
    // totalBytes sums the sizes of the planned sources: single.txt holds 1 byte and missing.txt
    // adds nothing, so the total is 1.
    EXPECT_EQ(flat.totalBytes, 1u);

    // A folder given with a trailing "/" is the same folder; its files keep
    // their subfolders, in name order.
    BatchPlan walked = planBatch({dir.file("in/")}, out, true, ".html");
    // The walk orders entries by name within each folder (a, b, then sub), recreates subfolders
    // under the output folder, and appends ".html" to "d", which has no extension.
    EXPECT_EQ(targetsOf(walked), (std::vector<std::string>{out + "/a.html", out + "/b.html", out + "/sub/c.html",
                                                             out + "/sub/deeper/d.html"}));
    EXPECT_TRUE(walked.refused.empty());
    // The sizes add up as 2+1+3+4 = 10. jobs[0] is a.txt with 2 bytes, which shows that name order
    // put it first even though b.txt was written first.
    EXPECT_EQ(walked.totalBytes, 10u);
    EXPECT_EQ(walked.jobs[0].bytes, 2u);
}

TEST(BatchPlan, TheWalkSkipsTheOutputFolderLinksToFoldersAndSpecialFiles) {
    ScratchDir dir;
    // The output folder sits inside the walked folder, so its earlier result old.rtf must not come
    // back as a source.
    fs::create_directories(dir.file("in/out"));
    fs::create_directories(dir.file("elsewhere"));
    writeFile(dir.file("in/a.txt"), "a");
    writeFile(dir.file("in/out/old.rtf"), "converted earlier");
    fs::create_symlink(dir.file("elsewhere"), dir.file("in/linked-folder"));
    fs::create_symlink(dir.file("nowhere.txt"), dir.file("in/dangling.txt"));
    fs::create_symlink(dir.file("in/a.txt"), dir.file("in/link-to-file.txt"));
    // The test stops if mkfifo fails, because the refusal checks below depend on the pipe
    // existing.
    ASSERT_EQ(::mkfifo(dir.file("in/pipe").c_str(), 0600), 0);

    // Links to regular files and dangling links are planned. The link to a folder and the pipe are
    // refused.
    BatchPlan plan = planBatch({dir.file("in")}, dir.file("in/out"), true, ".rtf");
    // The dangling link is handed to the engine, which reports it like any
    // source it cannot open.
    EXPECT_EQ(sourcesOf(plan), (std::vector<std::string>{dir.file("in/a.txt"), dir.file("in/dangling.txt"),
                                                           dir.file("in/link-to-file.txt")}));
    EXPECT_EQ(refusalOf(plan, dir.file("in/linked-folder")), kRefusedFolderLink);
    EXPECT_EQ(refusalOf(plan, dir.file("in/pipe")), kRefusedNotRegular);
    // Exactly two refusals means in/out and old.rtf produced no refusal: the output folder is
    // skipped silently rather than refused.
    EXPECT_EQ(plan.refused.size(), 2u);
}

TEST(BatchPlan, NoTargetLandsOnASourceAndNoTwoSourcesShareATarget) {
    ScratchDir dir;
    fs::create_directories(dir.file("one"));
    fs::create_directories(dir.file("two"));
    writeFile(dir.file("page.rtf"), "rtf source");
    writeFile(dir.file("page.txt"), "text source");
    writeFile(dir.file("one/x.txt"), "1");
    writeFile(dir.file("two/x.txt"), "2");
    writeFile(dir.file("kept.txt"), "k");
    fs::create_directories(dir.file("out"));
    // Writing out/kept.rtf would follow the link and overwrite kept.txt, so planning has to
    // resolve targets through links.
    fs::create_symlink(dir.file("kept.txt"), dir.file("out/kept.rtf"));  // a target that is a source through a link

    // Into the sources' own folder: page.rtf would overwrite itself, and
    // page.txt would overwrite page.rtf, a source of the same batch.
    BatchPlan inPlace = planBatch({dir.file("page.rtf"), dir.file("page.txt")}, dir.path(), false, ".rtf");
    EXPECT_TRUE(inPlace.jobs.empty());
    EXPECT_EQ(refusalOf(inPlace, dir.file("page.rtf")), kRefusedTargetIsSource);
    EXPECT_EQ(refusalOf(inPlace, dir.file("page.txt")), kRefusedTargetIsSource);

    // one/x.txt is given three times, once as "one/../one/x.txt", so paths are compared after
    // resolution. two/x.txt would also become out/x.rtf. kept.txt is caught by the link above.
    BatchPlan plan = planBatch({dir.file("one/x.txt"), dir.file("two/x.txt"), dir.file("one/x.txt"),
                                dir.file("one/../one/x.txt"), dir.file("kept.txt")},
                               dir.file("out"), false, ".rtf");
    // The same file given again (under any spelling) is planned once; another
    // file with the same name is refused.
    EXPECT_EQ(sourcesOf(plan), (std::vector<std::string>{dir.file("one/x.txt")}));
    EXPECT_EQ(refusalOf(plan, dir.file("two/x.txt")), kRefusedSameTarget);
    EXPECT_EQ(refusalOf(plan, dir.file("kept.txt")), kRefusedTargetIsSource);
    // A count of two shows that repeated sources are dropped without a refusal, while name clashes
    // are refused.
    EXPECT_EQ(plan.refused.size(), 2u);
}

// The reference output comes from converting each file alone with runConversion. The same jobs
// then go through runBatch with 1 and then 4 workers, and every target must match byte for byte.
TEST(BatchRun, ParallelRunsWriteWhatOneByOneConversionsWrite) {
    ScratchDir dir;
    fs::create_directories(dir.file("in"));
    std::vector<BatchJob> jobs;
    const char* texts[] = {"ཀ་ཁ་ག་", "བཀྲ་ཤིས་བདེ་ལེགས།", "སངས་རྒྱས་", "ཆོས་ ཀྱི་ འཁོར་ལོ།", "དགེ་འདུན་", "ཧཱུྃ་", "ༀ་མ་ཎི་"};
    int n = 0;
    for (const char* text : texts) {
        const std::string name = "f" + std::to_string(n++);
        writeFile(dir.file("in/" + name + ".txt"), unicodeTextOf(text));
        jobs.push_back({dir.file("in/" + name + ".txt"), dir.file("one/" + name + ".rtf"), 0});
    }
    const ConversionRequest settings = unicodeToTmwRtf();
    for (const BatchJob& j : jobs) {
        // runConversion is handed a folder that already exists; create_directories does nothing
        // after the first pass.
        fs::create_directories(dir.file("one"));
        ASSERT_EQ(runConversion(j.source, j.target, "Unicode", "TMW", "rtf", shippedTables()), kConversionDone);
    }
    for (int parallel : {1, 4}) {
        std::vector<BatchJob> batch = jobs;
        const std::string folder = "j" + std::to_string(parallel);
        // Targets are redirected into "<folder>/sub/", which does not exist yet, so runBatch has
        // to create target folders itself. The separate j1 and j4 folders keep the two runs apart.
        for (BatchJob& j : batch) j.target = dir.file(folder + "/sub/" + fs::path(j.target).filename().string());
        BatchOutcome outcome = runBatch(batch, settings, parallel);
        EXPECT_EQ(outcome.converted, jobs.size());
        EXPECT_TRUE(outcome.failures.empty());
        for (size_t i = 0; i < jobs.size(); ++i)
            EXPECT_EQ(readFile(batch[i].target), readFile(jobs[i].target)) << batch[i].target;
    }
}

TEST(BatchRun, TwoPassConversionsRunSideBySide) {
    // Wylie to ACIP goes through an intermediate Unicode document; parallel
    // runs must not share it.
    ScratchDir dir;
    const char* texts[] = {"bkra shis bde legs", "sangs rgyas", "chos kyi 'khor lo", "dge 'dun", "bsgrubs"};
    std::vector<BatchJob> jobs, expected;
    int n = 0;
    for (const char* text : texts) {
        const std::string name = "w" + std::to_string(n++);
        writeFile(dir.file(name + ".txt"), text);
        // Batch results go under batch/, while the one-by-one references sit beside their sources
        // with an ".acip" name. Both are made from the same source file.
        jobs.push_back({dir.file(name + ".txt"), dir.file("batch/" + name + ".txt"), 0});
        expected.push_back({dir.file(name + ".txt"), dir.file(name + ".acip"), 0});
        ASSERT_EQ(runConversion(expected.back().source, expected.back().target, "Wylie", "ACIP", "txt",
                                shippedTables()),
                  kConversionDone);
    }
    ConversionRequest settings;
    settings.sourceEncoding = "Wylie";
    settings.targetEncoding = "ACIP";
    settings.targetFormat = "txt";
    settings.tableDirectory = shippedTables();
    // Five workers for five jobs let every conversion run at once. Three rounds raise the chance
    // that sharing the intermediate document would show up, and each round overwrites the previous
    // targets.
    for (int round = 0; round < 3; ++round) {
        BatchOutcome outcome = runBatch(jobs, settings, 5);
        ASSERT_EQ(outcome.converted, jobs.size());
        for (size_t i = 0; i < jobs.size(); ++i) EXPECT_EQ(readFile(jobs[i].target), readFile(expected[i].target));
    }
}

TEST(BatchRun, AFailedFileIsReportedAndTheRestAreConverted) {
    ScratchDir dir;
    writeFile(dir.file("good1.txt"), unicodeTextOf("ཀ་"));
    writeFile(dir.file("good2.txt"), unicodeTextOf("ཁ་"));
    writeFile(dir.file("plain.txt"), std::string("\xFE\xFF\x0F\x40\x0F\x41", 6));  // refused by the engine: UTF-16BE
    fs::create_symlink(dir.file("gone.txt"), dir.file("dangling.txt"));
    writeFile(dir.file("missing.rtf"), "an earlier result");  // the engine never opens it: kept
    // A regular file named "blocked" makes the folder for blocked/good2.rtf impossible to create.
    writeFile(dir.file("blocked"), "a file where a folder should be");

    // good2.txt appears twice with different targets. runBatch runs both: one fails on the blocked
    // folder and the other succeeds.
    const std::vector<BatchJob> jobs = {
        {dir.file("good1.txt"), dir.file("good1.rtf"), 0},
        {dir.file("plain.txt"), dir.file("plain.rtf"), 0},
        {dir.file("dangling.txt"), dir.file("missing.rtf"), 0},
        {dir.file("good2.txt"), dir.file("blocked/good2.rtf"), 0},
        {dir.file("good2.txt"), dir.file("good2.rtf"), 0},
    };
    // Records one "source=message" entry for each finished job, whether it succeeded or failed.
    struct Recorder : BatchListener {
        std::vector<std::string> done;
        void fileDone(const BatchJob& job, const std::string& message) override {
            done.push_back(job.source + "=" + message);
        }
    } recorder;
    BatchOutcome outcome = runBatch(jobs, unicodeToTmwRtf(), 2, &recorder);

    // Failures are listed in job order (plain, dangling, blocked) even though two workers run
    // them.
    EXPECT_EQ(outcome.converted, 2u);
    ASSERT_EQ(outcome.failures.size(), 3u);
    EXPECT_EQ(outcome.failures[0].source, dir.file("plain.txt"));
    EXPECT_EQ(outcome.failures[0].message, statusMessage(kUnicodeBigEndianSource));
    EXPECT_EQ(outcome.failures[1].source, dir.file("dangling.txt"));
    // summary holds only the status message. message adds the reason, which names the source and
    // carries the system error text.
    EXPECT_EQ(outcome.failures[1].summary, statusMessage(kNoSourceFile));
    EXPECT_EQ(outcome.failures[1].message, std::string(statusMessage(kNoSourceFile)) + " (cannot read the source " +
                                               dir.file("dangling.txt") + ": No such file or directory)");
    // rfind with position 0 tests whether the message starts with this text.
    EXPECT_EQ(outcome.failures[2].message.rfind("Cannot create the folder " + dir.file("blocked"), 0), 0u);
    // fileDone is called for failed jobs too, so the listener sees every job exactly once.
    EXPECT_EQ(recorder.done.size(), jobs.size());

    // The UTF-16 source fails, and its target must not be left behind partly written.
    EXPECT_FALSE(fileExists(dir.file("plain.rtf"))) << "a failed file leaves no new target behind";
    EXPECT_EQ(readFile(dir.file("missing.rtf")), "an earlier result");
    EXPECT_TRUE(fileExists(dir.file("good1.rtf")));
    EXPECT_TRUE(fileExists(dir.file("good2.rtf")));
}

// 25,000,000 bytes in 10 s is 2.5 MB/s. The remaining 75 MB at that rate takes 30 s, shown as
// 0:30. Files and bytes are both a quarter done.
TEST(BatchReport, ProgressLineFitsItsWidth) {
    ProgressSnapshot p;
    p.filesDone = 50;
    p.filesTotal = 200;
    p.bytesDone = 25'000'000;
    p.bytesTotal = 100'000'000;
    p.seconds = 10;
    const std::string line = formatProgressLine(p, 80);
    // At width 80 the line is 79 characters, one less than the width given.
    EXPECT_EQ(line.size(), 79u);
    const std::string counts = "50/200 files  2.5 MB/s  0:30 left";
    EXPECT_EQ(line.substr(line.size() - counts.size()), counts) << line;
    EXPECT_EQ(line.front(), '[');
    EXPECT_NE(line.find("] 50/200"), std::string::npos);
    // A quarter of the bar is filled.
    const size_t barWidth = line.find(']') - 1;
    // The bar starts after '[' at index 0, so barWidth is the position of ']' minus 1. The first
    // '-' ends the filled part: a 40-column bar would put it at 1 + 10 = 11.
    EXPECT_EQ(line.find('-'), 1 + barWidth / 4);

    // The counts alone take 33 characters, so at width 30 the bar is dropped. At width 12 the text
    // is cut to 11 characters, again one less than the width.
    EXPECT_EQ(formatProgressLine(p, 30).find('['), std::string::npos) << "no room for a bar";
    EXPECT_EQ(formatProgressLine(p, 12), "50/200 file");

    ProgressSnapshot start;
    start.filesTotal = 3;
    // With no bytes or time yet, the rate and the time left are shown as dashes.
    EXPECT_EQ(formatProgressLine(start, 40), "0/3 files  -- MB/s  --:-- left");
    p.filesDone = 200;
    p.bytesDone = p.bytesTotal;
    // Once everything is done, the elapsed 10 seconds are shown as "0:10 total" instead of a time
    // left.
    EXPECT_NE(formatProgressLine(p, 40).find("0:10 total"), std::string::npos);
}

TEST(BatchReport, DurationsAndSummaries) {
    struct Case {
        double seconds;
        const char* text;
    } durations[] = {{0, "0:00"}, {59.4, "0:59"}, {61, "1:01"}, {3725, "1:02:05"}, {-1, "--:--"}, {1e9, "--:--"}};
    for (const Case& c : durations) EXPECT_EQ(formatDuration(c.seconds), c.text) << c.seconds;

    // "file" is singular only when the total is 1; a total of 0 takes the plural.
    EXPECT_EQ(formatSummary(1, {}), "Converted 1 of 1 file.\n");
    EXPECT_EQ(formatSummary(0, {}), "Converted 0 of 0 files.\n");
    // Failures are counted by their status message; the reasons that name
    // each file are on the failure lines.
    EXPECT_EQ(formatSummary(5, {{"a", "No Source File! (cannot read the source a: No such file or directory)",
                                 "No Source File!"},
                                {"b", "Exception Happened!", ""},
                                {"c", "No Source File! (cannot read the source c: Permission denied)",
                                 "No Source File!"}}),
              "Converted 5 of 8 files; 3 failed:\n"
              "    2  No Source File!\n"
              "    1  Exception Happened!\n");
    // Leading spaces of the message are dropped after "source: ".
    EXPECT_EQ(formatFailureLine("x.txt", "      Conversion Is Done!"), "x.txt: Conversion Is Done!");
}

// The bad names differ from the accepted ones only in letter case, so the name checks are case
// sensitive. The last case asks for an output folder beneath a regular file.
TEST(BatchCommand, BadNamesAndABlockedOutputFolderStopTheBatchBeforeItStarts) {
    ScratchDir dir;
    writeFile(dir.file("a.txt"), unicodeTextOf("ཀ་"));
    writeFile(dir.file("file"), "x");
    struct Case {
        const char* from;
        const char* to;
        const char* format;
        std::string output;
        std::string message;
    } cases[] = {
        {"unicode", "TMW", "rtf", dir.file("out"), statusMessage(kWrongSourceEncodingName)},
        {"Unicode", "tmw", "rtf", dir.file("out"), statusMessage(kWrongTargetEncodingName)},
        {"Unicode", "TMW", "RTF", dir.file("out"), statusMessage(kWrongTargetFormatName)},
        {"Unicode", "TMW", "rtf", dir.file("file/out"), "Cannot create the output folder " + dir.file("file/out")},
    };
    for (const Case& c : cases) {
        BatchOptions options;
        options.sources = {dir.file("a.txt")};
        options.outputDirectory = c.output;
        options.settings = unicodeToTmwRtf();
        options.settings.sourceEncoding = c.from;
        options.settings.targetEncoding = c.to;
        options.settings.targetFormat = c.format;
        std::FILE* out = std::tmpfile();
        std::FILE* errors = std::tmpfile();
        // Each case returns kBatchSomeFailed, prints only its reason on the error stream, and
        // writes nothing to the summary stream.
        EXPECT_EQ(runBatchCommand(options, out, errors, false), kBatchSomeFailed);
        EXPECT_EQ(contentsOf(errors).rfind(c.message, 0), 0u) << c.message;
        EXPECT_EQ(contentsOf(out), "");
        EXPECT_FALSE(fileExists(dir.file("out"))) << "nothing is made before the names are checked";
        std::fclose(out);
        std::fclose(errors);
    }
}

TEST(BatchCommand, ReportsEveryFailureAndASummary) {
    ScratchDir dir;
    fs::create_directories(dir.file("in/sub"));
    writeFile(dir.file("in/a.txt"), unicodeTextOf("ཀ་"));
    writeFile(dir.file("in/sub/b.txt"), unicodeTextOf("ཁ་"));
    fs::create_symlink(dir.file("gone"), dir.file("in/sub/dangling.txt"));

    BatchOptions options;
    options.sources = {dir.file("in")};
    options.outputDirectory = dir.file("out");
    options.recursive = true;
    options.parallelJobs = 2;
    options.settings = unicodeToTmwRtf();
    std::FILE* out = std::tmpfile();
    std::FILE* errors = std::tmpfile();
    // The recursive run with two workers converts a.txt and sub/b.txt; the dangling link fails
    // when it is opened.
    EXPECT_EQ(runBatchCommand(options, out, errors, false), kBatchSomeFailed);
    // The error stream gets one line per failed file, "source: message", while the summary goes to
    // the other stream.
    EXPECT_EQ(contentsOf(errors), dir.file("in/sub/dangling.txt") + ": No Source File! (cannot read the source " +
                                      dir.file("in/sub/dangling.txt") + ": No such file or directory)\n");
    EXPECT_EQ(contentsOf(out), "Converted 2 of 3 files; 1 failed:\n    1  No Source File!\n");
    EXPECT_TRUE(fileExists(dir.file("out/a.rtf")));
    EXPECT_TRUE(fileExists(dir.file("out/sub/b.rtf")));
    // No target is created for the failed link.
    EXPECT_FALSE(fileExists(dir.file("out/sub/dangling.rtf")));
    std::fclose(out);
    std::fclose(errors);
}

TEST(BatchRun, ATableFileRememberedAsUsableIsCheckedAgainOnceItChanges) {
    // A batch remembers the table files it found usable; one that is then
    // emptied, made unreadable or removed is refused as when it was never seen.
    ScratchDir dir;
    const std::string table = dir.file("Uni2TMW.tbl");
    writeFile(table, readFile(shippedTables() + "Uni2TMW.tbl"));
    // The destructor below switches remembering off again even if an ASSERT leaves the test early,
    // so other tests are unaffected.
    rememberUsableTableFiles(true);
    struct Forget {
        ~Forget() { rememberUsableTableFiles(false); }
    } forget;
    EXPECT_EQ(tableFileProblem(table), "");
    // The second call can be answered from memory, and it must still report no problem.
    EXPECT_EQ(tableFileProblem(table), "");
    writeFile(table, "");
    // The emptied file is caught despite being remembered as usable, so a change to the file
    // triggers a new check.
    EXPECT_EQ(tableFileProblem(table), table + ": empty");
    writeFile(table, readFile(shippedTables() + "Uni2TMW.tbl"));
    // Restoring the contents makes the file usable again.
    EXPECT_EQ(tableFileProblem(table), "");
    if (::geteuid() != 0) {  // root reads any file
        ASSERT_EQ(::chmod(table.c_str(), 0), 0);
        // Without read permission the check reports some problem; only its presence is tested, not
        // its text.
        EXPECT_NE(tableFileProblem(table), "");
        ASSERT_EQ(::chmod(table.c_str(), 0644), 0);
    }
    std::filesystem::remove(table);
    // A removed file gets the same message as a path that never existed, showing that the memory
    // of it was dropped.
    EXPECT_EQ(tableFileProblem(table), table + ": No such file or directory");
}
