// SPDX-License-Identifier: Apache-2.0
// brellin: the command-line front end. It builds a request, calls the engine's
// entry point and shows the status message; nothing else.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli/BatchCommand.h"
#include "cli/BatchReport.h"
#include "cli/BatchRunner.h"
#include "cli/DisplayText.h"
#include "cli/Names.h"
#include "cli/Signals.h"
#include "engine/core/Converter.h"
#include "engine/detect/Detect.h"
#include "engine/io/TargetFile.h"
#include "engine/tables/FontFamilies.h"

#ifndef BRELLIN_VERSION
// Used when the build defines no BRELLIN_VERSION, so -V then prints "brellin 0".
#define BRELLIN_VERSION "0"
#endif

namespace {

using namespace brellin;

// Exit statuses.
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;  // the engine refused or failed; its message is on stderr
constexpr int kExitUsage = 2;   // the command line could not be understood
constexpr int kExitNothing = 3; // the source held no text of the source encoding; nothing was written

// A usage error of the convert command: "brellin: " and the message on
// standard error, exit status 2.
int usageError(const std::string& message) {
    // The message can quote typed paths and names, so it is escaped before it reaches the
    // terminal.
    std::fprintf(stderr, "brellin: %s\n", cli::escapeControlCharacters(message).c_str());
    return kExitUsage;
}

// Statuses that say a table file could not be read.
bool isMissingTable(StatusCode s) {
    // These are the statuses after which the message names the table folder searched and how to
    // set another.
    return s == kNoTableFile || s == kNoVowelTable || s == kNoUnicodeToAwTable || s == kNoSyllableTable ||
           s == kNoAwToUnicodeTable || s == kCp936TableUnavailable;
}

// The size of a regular file, or -1.
long long fileSize(const std::string& path) {
    // The error_code overload returns instead of throwing, so a missing file or a stream target
    // gives -1 and its byte count is left out of the figures.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? -1 : static_cast<long long>(size);
}

// Names follow kFileFormats order, joined by commas without blanks, one for each bit set by
// formatBit.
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
    // Fixed column widths keep the table aligned; only the first display name is printed.
    std::printf("%-12s %-28s %-16s %-46s %s\n", "NAME", "DISPLAY NAME", "CLASS", "SOURCE FORMATS", "TARGET FORMATS");
    for (const EncodingInfo& e : kEncodings) {
        std::printf("%-12s %-28s %-16s %-46s %s\n", e.shortName, e.displayName[0],
                    encodingClassName(e.encodingClass), formatList(e.sourceFormats).c_str(),
                    formatList(e.targetFormats).c_str());
    }
}

void printFormats() {
    std::printf("%-12s %s\n", "NAME", "DISPLAY NAME");
    for (const FileFormatInfo& f : kFileFormats) std::printf("%-12s %s\n", f.engineName, f.displayName[0]);
}

// `brellin inspect`: what a source holds and the encoding --from auto would
// choose; with --json one JSON object a line per file.
int inspectFiles(const std::vector<std::string>& files, bool json) {
    // One unreadable file makes the exit status 1, but the rest are still inspected.
    int rc = kExitDone;
    for (const std::string& file : files) {
        Inspection in;
        if (file == "-") {
            // Standard input: read once, at most as much as a file is inspected by.
            std::string bytes;
            // Standard input is read in 64 KiB blocks.
            char block[1 << 16];
            size_t n;
            // Reading stops once more than kInspectedBytes are held, so at most one block beyond
            // the limit is taken and then cut; input of exactly the limit reads to its end and
            // counts as complete.
            while (bytes.size() <= static_cast<size_t>(kInspectedBytes) &&
                   (n = std::fread(block, 1, sizeof block, stdin)) > 0)
                bytes.append(block, n);
            const bool longer = bytes.size() > static_cast<size_t>(kInspectedBytes);
            if (longer) bytes.resize(static_cast<size_t>(kInspectedBytes));
            in = inspectBytes(bytes);
            in.path = "-";
            in.complete = !longer;
            // A read error marks the input unreadable, and it is reported below like any
            // unreadable file.
            in.readable = !std::ferror(stdin);
        } else {
            in = inspectFile(file);
        }
        if (!in.readable) {
            std::fprintf(stderr, "brellin: %s: cannot read it\n", cli::escapeControlCharacters(file).c_str());
            // With --json an unreadable file still prints its object, so every FILE yields one
            // line.
            if (json) std::printf("%s\n", inspectionJson(in).c_str());
            rc = kExitFailed;
            continue;
        }
        if (json) {
            std::printf("%s\n", inspectionJson(in).c_str());
            continue;
        }
        std::string text = cli::escapeControlCharacters(file) + "\n  format: " + inspectedFormatLabel(in.format) +
                           " (" + in.characterSet + ")" + (in.complete ? "" : ", only its first 32 MiB read") +
                           "\n  fonts:";
        // The fonts that carry text, one a line; those that carry none on one line.
        std::string unused;
        size_t unusedCount = 0, used = 0;
        // Fonts that set text are listed one to a line; the rest are gathered on one line.
        for (const InspectedFont& f : in.fonts) {
            const std::string name = cli::escapeControlCharacters(f.name);
            const std::string family = f.family == EncodingId::None ? std::string("no Tibetan family")
                                                                    : std::string(encodingInfo(f.family).shortName);
            if (f.characters > 0) {
                text += std::string(used++ ? "," : "") + "\n    " + name + " (" + family + ", " +
                        std::to_string(f.characters) + " characters)";
            } else if (++unusedCount <= 8) {
                unused += std::string(unusedCount > 1 ? ", " : "") + name + " (" + family + ")";
            }
        }
        // Tells apart a document that names no fonts from one whose named fonts set no text.
        if (in.fonts.empty()) text += " none named";
        else if (used == 0) text += " none sets any text";
        if (unusedCount > 0)
            text += "\n  fonts named, no text set: " + unused +
                    (unusedCount > 8 ? " and " + std::to_string(unusedCount - 8) + " more" : std::string());
        text += "\n  Unicode Tibetan: " + std::to_string(in.unicodeTibetan) + " characters";
        // Shown only when Latin words were counted, for example "THDLWylie (THDLWylie 40, ACIP 12
        // of 50 words)".
        if (in.latinWords > 0) {
            text += "\n  transliteration: ";
            text += in.scheme == EncodingId::None ? std::string("none") : std::string(encodingInfo(in.scheme).shortName);
            for (size_t i = 0; i < in.schemes.size(); ++i)
                text += std::string(i ? ", " : " (") + encodingInfo(in.schemes[i].scheme).shortName + " " +
                        std::to_string(in.schemes[i].acceptedWords);
            text += " of " + std::to_string(in.latinWords) + " words)";
        }
        text += "\n  source encoding: ";
        // With no encoding chosen, undecidedHint says why, in parentheses.
        text += in.chosen == EncodingId::None ? "none (" + undecidedHint(in) + ")"
                                              : std::string(encodingInfo(in.chosen).shortName);
        std::printf("%s\n", text.c_str());
    }
    return rc;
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
    app.set_version_flag("-V,--version", std::function<std::string()>([] {
        // findTableDirectory("") gives the directory a run without --tables would read.
        return std::string("brellin ") + BRELLIN_VERSION + "\ntables: " + findTableDirectory("");
    }));
    // Exactly one subcommand is required; giving none is a parse error and exits with 2 through
    // the catch below.
    app.require_subcommand(1);
    app.footer(
        "A conversion that succeeds prints nothing (-v prints the result and its figures).\n"
        "Exit status: 0 when the conversion is done (in a batch: every file); 1 when the engine\n"
        "refused or failed the conversion (in a batch: any file), its message printed on standard\n"
        "error; 2 for a command line that cannot be understood (an unknown encoding or format name\n"
        "is listed with the valid names); 3 when the source holds no text of the source encoding\n"
        "(no target is written; the message names the fonts it uses; in a batch: when those are\n"
        "the only files not converted).\n"
        "Encoding and format names match in any case; ewts names THDLWylie, ala-lc LCWylie, html\n"
        "webpage, utf16 UnicodeTXT, text the text format of the target encoding.\n"
        "Without --format the target's extension says the format: .rtf rtf, .html and .htm webpage,\n"
        ".docx docx, .odt odt, .doc doc, .txt utf8 for a Unicode target and txt for the others.\n"
        "A .docx, .odt or .doc source is converted into a document of the same kind (.doc\n"
        "through LibreOffice, soffice on the PATH: Debian package libreoffice-writer).\n"
        "Tables are found by --tables, then BRELLIN_TABLES, then the installed data directory,\n"
        "then the current directory.\n"
        "SOURCE - reads standard input and TARGET - writes standard output (messages go to\n"
        "standard error). An existing TARGET is replaced only when the conversion succeeds:\n"
        "the result is written beside it and renamed over it, so a refused, failed or interrupted\n"
        "run (Ctrl-C, kill, a full disk) leaves it exactly as it was; a TARGET that is a link is\n"
        "replaced, not followed. An interrupted run exits with 128 + the signal number.");

    std::vector<std::string> paths;
    // --from defaults to auto, so a source is inspected unless an encoding is given.
    std::string from = cli::kAutoEncoding, to, format, stylesheet = "null", tables, edition = "en", outputDirectory, outputFile,
        unicodeFont;
    bool recursive = false, verbose = false, keepTshegBlanks = false;
    // The default is computed before parsing, and -j replaces it.
    int parallelJobs = cli::defaultParallelJobs();
    CLI::App* convertCmd = app.add_subcommand(
        "convert", "Convert SOURCE into TARGET (or -o TARGET), or (with --output-dir) every SOURCE into the folder DIR");
    convertCmd->add_option("paths", paths, "SOURCE TARGET, SOURCE with -o TARGET, or with --output-dir: SOURCE...")
        ->required();
    CLI::Option* outputFileOption = convertCmd->add_option("-o,--output", outputFile, "The target file (instead of "
                                                                                       "a second path)");
    outputFileOption->type_name("FILE");
    CLI::Option* outputDirOption =
        convertCmd->add_option("--output-dir", outputDirectory,
                               "Batch: convert every SOURCE into this folder, each named after its source with "
                               "the target format's extension");
    // --output-dir and -o cannot be given together.
    outputDirOption->type_name("DIR")->excludes(outputFileOption);
    convertCmd->add_flag("-r,--recursive", recursive, "Batch: walk SOURCE folders, keeping their subfolders")
        ->needs(outputDirOption);
    convertCmd->add_option("-j,--jobs", parallelJobs, "Batch: convert N files at a time (default: the number of processors)")
        ->type_name("N")
        ->check(CLI::Range(1, cli::kMaxParallelJobs))
        ->needs(outputDirOption);
    convertCmd->add_option("-f,--from", from,
                           "Source encoding (see `brellin encodings`; any case); default auto: the one the "
                           "document's fonts or Unicode Tibetan show (see `brellin inspect`)");
    convertCmd->add_option("-t,--to", to, "Target encoding (any case)")->required();
    convertCmd->add_option("--format", format,
                           "Target format: txt, rtf, UnicodeTXT, webpage, utf8, docx, odt or doc (any case; html, utf16, text); "
                           "default: the one the target's extension says");
    convertCmd->add_option("--stylesheet", stylesheet, "External stylesheet for a web-page source");
    convertCmd->add_option("--tables", tables, "Directory that holds the table files");
    convertCmd->add_option("--edition", edition, "Engine edition: en, zh or bo (the Tibetan edition writes larger "
                                                 "Tibetan font sizes)")
        ->check(CLI::IsMember({"en", "zh", "bo"}));
    convertCmd->add_option("--unicode-font", unicodeFont,
                           "Font of Unicode Tibetan in RTF and web-page targets (default \"Microsoft Himalaya\"; "
                           "e.g. Jomolhari, \"Noto Serif Tibetan\")")
        ->type_name("NAME");
    convertCmd->add_flag("-v,--verbose", verbose, "Print the result message and its figures on success");
    convertCmd->add_flag("--keep-tsheg-blanks", keepTshegBlanks,
                         "To Unicode: keep the single blank typed after a tsheg inside Tibetan (dropped by default)");

    app.add_subcommand("encodings", "List the encodings with their short names, classes and formats");
    app.add_subcommand("formats", "List the target format names");
    std::vector<std::string> inspected;
    bool inspectJson = false;
    CLI::App* inspectCmd = app.add_subcommand(
        "inspect", "Print each FILE's format, character set, fonts with their encodings and character counts, "
                   "Unicode Tibetan, transliteration, and the source encoding --from auto would choose");
    inspectCmd->add_option("files", inspected, "FILE... (- reads standard input)")->required();
    inspectCmd->add_flag("--json", inspectJson, "One JSON object a line per FILE (keys in brellin(1))");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit prints help, the version or the error; it returns 0 for --help and --version,
        // and every other parse failure becomes exit status 2.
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
    if (app.got_subcommand("inspect")) return inspectFiles(inspected, inspectJson);

    // A batch is chosen by --output-dir alone; otherwise -o becomes the second path, so "a.rtf -o
    // b.rtf" gives two paths and "a b -o c" three, which is a usage error.
    const bool batch = outputDirOption->count() > 0;
    if (!batch && outputFileOption->count() > 0) paths.push_back(outputFile);
    if (batch ? outputDirectory.empty() : paths.size() != 2)
        return usageError(batch ? "--output-dir: the output folder is empty"
                                : "convert takes SOURCE TARGET, SOURCE -o TARGET, or --output-dir DIR and one or "
                                  "more SOURCE");

    // A distance of 0 means equal without case, so "AUTO" also selects inspection.
    const bool autoSource = cli::nameDistance(from, cli::kAutoEncoding) == 0;
    const cli::ResolvedName source =
        autoSource ? cli::ResolvedName{cli::kAutoEncoding, ""} : cli::resolveEncodingName(from, "--from");
    if (!source.error.empty()) return usageError(source.error);
    const cli::ResolvedName target = cli::resolveEncodingName(to, "--to");
    if (!target.error.empty()) return usageError(target.error);
    std::string formatName;
    // An explicit --format wins; a single conversion otherwise takes the target's extension, and a
    // batch has no single target to take it from.
    if (!format.empty()) {
        const cli::ResolvedName f = cli::resolveFormatName(format, target.name);
        if (!f.error.empty()) return usageError(f.error);
        formatName = f.name;
    } else if (!batch) {
        formatName = cli::formatOfExtension(paths[1], target.name);
    }
    // A single target such as "out", with no extension, needs --format.
    if (formatName.empty())
        return usageError(batch ? "--format is needed with --output-dir (txt, rtf, UnicodeTXT, webpage, utf8, docx, odt or doc)"
                                : "--format is needed: the target " + paths[1] +
                                      " has no extension that says it (.rtf, .html, .htm, .txt, .docx, .odt, .doc)");

    // The font name is checked before anything is converted, so a bad one writes nothing.
    if (!unicodeFont.empty() && !isUsableFontName(unicodeFont))
        return usageError("--unicode-font: \"" + unicodeFont +
                          "\" cannot be written as a font name (1 to 64 printable ASCII characters, none of ; { } \\ "
                          "\" ' < > &)");

    ConversionRequest request;
    request.sourceEncoding = source.name;
    request.targetEncoding = target.name;
    request.targetFormat = formatName;
    // An empty --stylesheet is turned into the same "null" default as leaving it out.
    request.stylesheetPath = stylesheet.empty() ? "null" : stylesheet;
    // Resolved once here; the missing-table message below quotes this same path.
    request.tableDirectory = findTableDirectory(tables);
    request.unicodeFont = unicodeFont;
    // IsMember allows only en, zh and bo, so anything other than zh or bo here is en.
    request.edition = edition == "zh" ? Edition::Chinese : edition == "bo" ? Edition::Tibetan : Edition::English;
    request.keepTshegBlanks = keepTshegBlanks;

    // A batch gets the request with "auto" still as its source encoding; progress is shown only
    // when canShowProgress says standard error can show it.
    if (batch) {
        const cli::BatchOptions options{paths, outputDirectory, recursive, parallelJobs, request};
        return cli::runBatchCommand(options, stdout, stderr, cli::canShowProgress(stderr));
    }

    request.sourcePath = paths[0];
    request.targetPath = paths[1];
    if (autoSource) {
        // Standard input cannot be inspected without using it up, so auto is refused for it.
        if (request.sourcePath == "-") return usageError("--from is needed when the source is standard input");
        const Inspection inspection = inspectFile(request.sourcePath);
        // A source that cannot be read is the engine's to report.
        if (!inspection.readable) {
            // An unreadable source gets the first kEncodings entry so that the engine opens it and
            // reports the read failure itself.
            request.sourceEncoding = kEncodings[0].shortName;
        } else if (inspection.chosen == EncodingId::None) {
            // An undecided source is a usage error (exit 2), with undecidedHint saying what was
            // seen.
            return usageError(request.sourcePath + ": cannot tell the source encoding (" + undecidedHint(inspection) +
                              ")");
        } else {
            request.sourceEncoding = encodingInfo(inspection.chosen).shortName;
        }
    }
    // Nothing but the document goes into the document: when the target is
    // standard output or any stream (a pipe, a terminal, /dev/stdout), the
    // figures of -v go to standard error.
    const bool targetIsStream = classifyTarget(request.targetPath.c_str()) == TargetKind::Stream;
    // Escaped once here for every message below that names the source.
    const std::string sourceName = cli::escapeControlCharacters(request.sourcePath);
    std::string reason;
    ConversionReport report;
    const auto started = std::chrono::steady_clock::now();
    // `reason` receives the engine's detail on failure and `report` the figures used below.
    const StatusCode status = convert(request, reason, nullptr, &report);
    // Only the conversion call itself is timed.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (isConversionDone(status)) {
        if (verbose) {
            std::string message = statusMessage(status);
            // Leading blanks of the status message are removed before it is printed after the
            // source name.
            message.erase(0, message.find_first_not_of(' '));
            std::fprintf(targetIsStream ? stderr : stdout, "%s: %s\n", sourceName.c_str(), message.c_str());
            // Sizes are taken after the conversion; a stream target gives -1, so its byte count is
            // omitted.
            const long long in = fileSize(request.sourcePath), out = fileSize(request.targetPath);
            std::string figures = "brellin: " + request.sourceEncoding + " to " + request.targetEncoding + " (" +
                                  formatName + ")";
            figures += ", " + std::to_string(report.convertedUnits) + " units converted";
            if (report.droppedTshegBlanks > 0)
                figures += ", " + std::to_string(report.droppedTshegBlanks) + " blanks after tshegs dropped";
            if (in >= 0) figures += ", " + std::to_string(in) + " bytes read";
            if (out >= 0) figures += ", " + std::to_string(out) + " bytes written";
            char time[32];
            // The time is appended as ", 0.123 s", with millisecond precision.
            std::snprintf(time, sizeof time, ", %.3f s", seconds);
            std::fprintf(targetIsStream ? stderr : stdout, "%s%s\n", figures.c_str(), time);
        }
        // These warnings go to standard error even without -v, since the output is changed or read
        // with substitutions.
        if (report.replacedCharacters > 0)
            std::fprintf(stderr,
                         "brellin: %s: %lld characters cannot be held by the %s format and were written as \"?\"; "
                         "the utf8 format keeps every character\n",
                         cli::escapeControlCharacters(request.targetPath).c_str(),
                         static_cast<long long>(report.replacedCharacters), formatName.c_str());
        if (report.invalidSourceSequences > 0)
            std::fprintf(stderr, "brellin: %s: %lld ill-formed UTF-8 sequences were read as U+FFFD\n",
                         sourceName.c_str(), static_cast<long long>(report.invalidSourceSequences));
        return kExitDone;
    }
    // Nothing converted: the source is inspected again to name its fonts and an encoding to try,
    // and the exit status is 3.
    if (status == kNothingConverted) {
        std::fprintf(stderr, "%s: %s (%s)\n", sourceName.c_str(), statusMessage(status),
                     cli::escapeControlCharacters(nothingFoundHint(inspectFile(request.sourcePath),
                                                                   findEncoding(request.sourceEncoding.c_str())))
                         .c_str());
        return kExitNothing;
    }
    std::string message = messageWithReason(status, reason);
    // When a table file could not be read, the message names the folder searched and the two ways
    // to name another.
    if (isMissingTable(status))
        message += " (tables were looked for in " + request.tableDirectory +
                   "; name their folder with --tables DIR or BRELLIN_TABLES)";
    // The reason can quote paths from the command line, so the whole message is escaped.
    std::fprintf(stderr, "%s: %s\n", sourceName.c_str(), cli::escapeControlCharacters(message).c_str());
    return kExitFailed;
}
