// SPDX-License-Identifier: Apache-2.0
// What the main dialog decides, without a display: the checks of Convert, the
// mapping of displayed names to the engine's names, the stylesheet question,
// the file filters, the target-name extension, the overwrite question, and
// where Help looks for its document.
//
// The wx dialog only reads its controls, calls DialogLogic and shows what it
// is told through a DialogPort; unit tests drive the same logic with a
// scripted port.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Converter.h"
#include "ui/Editions.h"

namespace brellin::ui {

// ---- Plain rules ---------------------------------------------------------

// The six texts of the dialog, as read from its controls.
struct DialogChoices {
    std::string sourceFormat;
    std::string targetFormat;
    std::string sourceEncoding;
    std::string targetEncoding;
    std::string sourceFileName;
    std::string targetFileName;
};

const std::string& choiceText(const DialogChoices& choices, Choice choice);

// The first check of the edition that fails, or nullptr when every checked
// choice is given. Only empty texts fail: names are not trimmed, so a name of
// blanks passes.
const ValidationRule* firstFailedCheck(Edition edition, const DialogChoices& choices);

// The short name of an encoding's display name (exact comparison with the
// edition's names); a text that matches none is passed on unchanged.
std::string encodingShortName(Edition edition, const std::string& displayText);

// The engine's format name of a format's display name: "rtf", "txt",
// "webpage", and "UnicodeTXT" for any other text.
std::string targetFormatName(Edition edition, const std::string& displayText);

// True when the format text is the edition's web-page display name.
bool isWebPageFormat(Edition edition, const std::string& displayText);

// The Browse filter of a format text, in Windows notation
// ("description|pattern|...|", as the dialogs of the original platform take it).
std::string fileFilter(Edition edition, const std::string& formatText);

// One entry of a file dialog's filter list.
struct FilterEntry {
    std::string description;  // shown unchanged
    std::string pattern;      // GTK glob; ';' separates several
};

// Translates the Windows notation for GTK's file chooser: empty entries (the
// closing "|", a doubled "||") are dropped; "*.*" becomes "*" (GTK's "*.*"
// would miss names without a dot); every letter of an extension pattern
// matches both cases ("*.rtf" -> "*.[rR][tT][fF]"), since GTK matches
// patterns case-sensitively and Windows does not.
std::vector<FilterEntry> gtkFilterEntries(const std::string& windowsFilter);
// The same as a wxWidgets wildcard ("description|pattern|description|pattern").
std::string gtkWildcard(const std::string& windowsFilter);

// The name a new target file gets: the format's extension appended, also when
// the name already ends with it; nothing for a format text that is none of
// the four.
std::string withTargetExtension(Edition edition, const std::string& formatText, const std::string& name);

// True when the path can be opened for reading (the test the Browse handlers
// and the stylesheet question make).
bool canOpenForReading(const std::string& path);

// Where Help looks for the edition's document, in order: the current
// directory at the moment of the click, then the installed data directory,
// then the program's own directory. Empty directories are skipped.
std::vector<std::string> helpDocumentCandidates(Edition edition, const std::string& currentDirectory,
                                                const std::string& dataDirectory,
                                                const std::string& programDirectory);

// The process's current directory ("" when it cannot be read).
std::string currentDirectory();

// The table directory, fixed once when the dialog starts: BRELLIN_TABLES, the
// installed data directory when it holds the tables, else the current
// directory at start, made absolute so that a later change of directory (a
// Browse moves into the folder it chose) does not move it. Ends with "/".
std::string startupTableDirectory();

// ---- The dialog's handlers -------------------------------------------------

enum class MessageIcon : int { None, Exclamation };

// What the handlers need from the screen and the desktop.
class DialogPort {
public:
    virtual ~DialogPort() = default;
    // A message box with an OK button.
    virtual void showMessage(const std::string& text, const std::string& caption, MessageIcon icon) = 0;
    // A message box with Yes and No; true for Yes.
    virtual bool askYesNo(const std::string& text, const std::string& caption) = 0;
    // The open-file and save-file dialogs, given the filter in Windows
    // notation ("" for none); nothing when the user cancels.
    virtual std::optional<std::string> chooseFileToOpen(const std::string& windowsFilter) = 0;
    virtual std::optional<std::string> chooseFileToSave(const std::string& windowsFilter) = 0;
    // One conversion.
    virtual brellin::StatusCode convert(const brellin::ConversionRequest& request) = 0;
    // What went wrong with a file in the last conversion, in the system's
    // words ("cannot write the target t.txt: No space left on device"), or "".
    virtual std::string lastFailureReason() const { return {}; }
    // Hands a document to the desktop's handler for it.
    virtual void openDocument(const std::string& path) = 0;
};

class DialogLogic {
public:
    DialogLogic(Edition edition, DialogPort& port, std::string tableDirectory, std::string dataDirectory = {},
                std::string programDirectory = {});

    Edition edition() const { return edition_; }
    const EditionTexts& texts() const { return texts_; }
    const std::string& tableDirectory() const { return tableDirectory_; }

    // Convert: checks, maps the names, asks for a stylesheet when the source
    // is a web page, converts once and shows the status message. Returns the
    // status, or nothing when a check stopped it.
    std::optional<brellin::StatusCode> convert(const DialogChoices& choices);

    // The stylesheet question: ends only with a path that opens, or "null".
    std::string askForStylesheet();

    // Browse for the source file: the new text of the source name box.
    std::string browseSource(const std::string& formatText, const std::string& currentName);
    // Browse for the target file: the new text of the target name box
    // (possibly empty when the user declined to overwrite).
    std::string browseTarget(const std::string& formatText, const std::string& currentName);

    // Help: the first candidate document that exists is handed to the desktop;
    // when none exists nothing happens. Returns the path handed over, or "".
    std::string help();

private:
    // A file dialog moves the process into the folder of the file the user
    // confirmed, as the original platform's file dialogs do; Help and names
    // typed without a folder then refer to that folder.
    static void enterFolderOf(const std::string& path);

    Edition edition_;
    const EditionTexts& texts_;
    DialogPort& port_;
    std::string tableDirectory_;
    std::string dataDirectory_;
    std::string programDirectory_;
};

}  // namespace brellin::ui
