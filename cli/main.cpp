// brellin: the command-line front end. It builds a request, calls the engine's
// entry point and shows the status message; nothing else.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "cli/BatchCommand.h"
#include "cli/BatchReport.h"
#include "cli/BatchRunner.h"
#include "cli/DisplayText.h"
#include "cli/Signals.h"
#include "engine/core/Converter.h"
#include "engine/io/TargetFile.h"

#ifndef BRELLIN_VERSION
#define BRELLIN_VERSION "0"
#endif

namespace {

using namespace brellin;

// Exit statuses.
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;  // the engine refused or failed; its message is on stderr
constexpr int kExitUsage = 2;   // the command line could not be understood

std::string formatList(uint8_t mask) {
    std::string out;
    for (int f = 0; f < kFileFormatCount; ++f) {
        if (!(mask & formatBit(static_cast<FileFormat>(f)))) continue;
        if (!out.empty()) out += ",";
        out += kFileFormats[f].engineName;
    }
    return out;
}

void printEncodings() {
    std::printf("%-12s %-28s %-16s %-34s %s\n", "NAME", "DISPLAY NAME", "CLASS", "SOURCE FORMATS", "TARGET FORMATS");
    for (const EncodingInfo& e : kEncodings) {
        std::printf("%-12s %-28s %-16s %-34s %s\n", e.shortName, e.displayName[0],
                    encodingClassName(e.encodingClass), formatList(e.sourceFormats).c_str(),
                    formatList(e.targetFormats).c_str());
    }
}

void printFormats() {
    std::printf("%-12s %s\n", "NAME", "DISPLAY NAME");
    for (const FileFormatInfo& f : kFileFormats) std::printf("%-12s %s\n", f.engineName, f.displayName[0]);
}

}  // namespace

int main(int argc, char** argv) {
    // Before any file is made: an interrupted run removes its temporary files.
    cli::installSignalHandlers();
    CLI::App app{"Brellin converts Tibetan documents between 17 encodings (Unicode, font, Chinese-system and\n"
                 "transliteration encodings) in four file formats, keeping markup and non-Tibetan text.",
                 "brellin"};
    // The version, and the table directory the program would use without
    // --tables: which installation's tables a run reads is the first question
    // when a result looks wrong.
    app.set_version_flag("--version", std::function<std::string()>([] {
        return std::string("brellin ") + BRELLIN_VERSION + "\ntables: " + findTableDirectory("");
    }));
    app.require_subcommand(1);
    app.footer(
        "Exit status: 0 when the conversion is done (in a batch: every file); 1 when the engine\n"
        "refused or failed the conversion (in a batch: any file), its message printed on standard\n"
        "error; 2 for a command line that cannot be understood.\n"
        "Tables are found by --tables, then BRELLIN_TABLES, then the installed data directory,\n"
        "then the current directory.\n"
        "SOURCE - reads standard input and TARGET - writes standard output (the result message then\n"
        "goes to standard error). An existing TARGET is replaced only when the conversion succeeds:\n"
        "the result is written beside it and renamed over it, so a refused, failed or interrupted\n"
        "run (Ctrl-C, kill, a full disk) leaves it exactly as it was; a TARGET that is a link is\n"
        "replaced, not followed. An interrupted run exits with 128 + the signal number.");

    std::vector<std::string> paths;
    std::string from, to, format, stylesheet = "null", tables, edition = "en", outputDirectory;
    bool recursive = false;
    int parallelJobs = 1;
    CLI::App* convertCmd = app.add_subcommand(
        "convert", "Convert SOURCE into TARGET, or (with --output-dir) every SOURCE into the folder DIR");
    convertCmd->add_option("paths", paths, "SOURCE TARGET, or with --output-dir: SOURCE...")->required();
    CLI::Option* outputDirOption =
        convertCmd->add_option("--output-dir", outputDirectory,
                               "Batch: convert every SOURCE into this folder, each named after its source with "
                               "the target format's extension");
    outputDirOption->type_name("DIR");
    convertCmd->add_flag("-r,--recursive", recursive, "Batch: walk SOURCE folders, keeping their subfolders")
        ->needs(outputDirOption);
    convertCmd->add_option("-j,--jobs", parallelJobs, "Batch: convert N files at a time (default 1)")
        ->type_name("N")
        ->check(CLI::Range(1, cli::kMaxParallelJobs))
        ->needs(outputDirOption);
    convertCmd->add_option("--from", from, "Source encoding short name (see `brellin encodings`)")->required();
    convertCmd->add_option("--to", to, "Target encoding short name")->required();
    convertCmd->add_option("--format", format, "Target format: txt, rtf, UnicodeTXT or webpage")->required();
    convertCmd->add_option("--stylesheet", stylesheet, "External stylesheet for a web-page source");
    convertCmd->add_option("--tables", tables, "Directory that holds the table files");
    convertCmd->add_option("--edition", edition, "Engine edition: en, zh or bo (the Tibetan edition writes larger "
                                                 "Tibetan font sizes)")
        ->check(CLI::IsMember({"en", "zh", "bo"}));

    app.add_subcommand("encodings", "List the encodings with their short names, classes and formats");
    app.add_subcommand("formats", "List the target format names");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int rc = app.exit(e);
        return rc == 0 ? kExitDone : kExitUsage;
    }

    if (app.got_subcommand("encodings")) {
        printEncodings();
        return kExitDone;
    }
    if (app.got_subcommand("formats")) {
        printFormats();
        return kExitDone;
    }

    const bool batch = outputDirOption->count() > 0;
    if (batch ? outputDirectory.empty() : paths.size() != 2) {
        app.exit(CLI::ValidationError(batch ? "--output-dir" : "paths",
                                      batch ? "the output folder is empty"
                                            : "convert takes SOURCE TARGET, or --output-dir DIR and one or more SOURCE"));
        return kExitUsage;
    }

    ConversionRequest request;
    request.sourceEncoding = from;
    request.targetEncoding = to;
    request.targetFormat = format;
    request.stylesheetPath = stylesheet.empty() ? "null" : stylesheet;
    request.tableDirectory = findTableDirectory(tables);
    request.edition = edition == "zh" ? Edition::Chinese : edition == "bo" ? Edition::Tibetan : Edition::English;

    if (batch) {
        const cli::BatchOptions options{paths, outputDirectory, recursive, parallelJobs, request};
        return cli::runBatchCommand(options, stdout, stderr, cli::canShowProgress(stderr));
    }

    request.sourcePath = paths[0];
    request.targetPath = paths[1];
    // Nothing but the document goes into the document: when the target is
    // standard output or any stream (a pipe, a terminal, /dev/stdout), the
    // result message goes to standard error.
    const bool targetIsStream = classifyTarget(request.targetPath.c_str()) == TargetKind::Stream;
    std::string reason;
    ConversionReport report;
    const StatusCode status = convert(request, reason, nullptr, &report);
    if (isConversionDone(status)) {
        std::fprintf(targetIsStream ? stderr : stdout, "%s\n", statusMessage(status));
        if (report.replacedCharacters > 0)
            std::fprintf(stderr,
                         "brellin: %s: %lld characters cannot be held by the %s format and were written as \"?\"; "
                         "the utf8 format keeps every character\n",
                         cli::escapeControlCharacters(request.targetPath).c_str(),
                         static_cast<long long>(report.replacedCharacters), format.c_str());
        if (report.invalidSourceSequences > 0)
            std::fprintf(stderr, "brellin: %s: %lld ill-formed UTF-8 sequences were read as U+FFFD\n",
                         cli::escapeControlCharacters(request.sourcePath).c_str(),
                         static_cast<long long>(report.invalidSourceSequences));
        return kExitDone;
    }
    std::fprintf(stderr, "%s\n", cli::escapeControlCharacters(messageWithReason(status, reason)).c_str());
    return kExitFailed;
}
