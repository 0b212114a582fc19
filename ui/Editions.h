// SPDX-License-Identifier: Apache-2.0
// The three user-interface editions of the dialog (English, Chinese, Tibetan):
// every text the user sees, the order of the four lists, the checks of
// Convert and the fonts. One set of sources; the edition is data.
//
// All texts are UTF-8, in every edition: on this platform a text is a text,
// and the engine takes the same UTF-8 paths and names from all three.
// Leading and trailing blanks are part of the texts and are shown as they stand.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Encodings.h"
#include "engine/core/Status.h"

namespace brellin::ui {

// The six choices of the dialog, by the field they concern.
enum class Choice : int { SourceEncoding, TargetEncoding, SourceFormat, TargetFormat, SourceFileName, TargetFileName };

// One check of Convert: the choice that must not be empty, and what the user
// is told when it is.
struct ValidationRule {
    Choice choice;
    const char* message;
    const char* caption;
};

// How a Browse builds its file filter from the format text of its side.
enum class FilterRule : int {
    BuiltFromFormatText,  // English, Chinese: the format text plus the extension pattern(s)
    ChosenWhole,          // Tibetan: one whole filter per format
};

struct EditionTexts {
    brellin::Edition edition;
    const char* languageCode;  // "en", "zh", "bo"

    // Main dialog.
    const char* caption;
    const char* productName;
    const char* version;
    const char* creditProgrammer;
    const char* creditResearch;
    const char* updateLine;
    const char* sourceGroup;
    const char* targetGroup;
    const char* convertButton;
    const char* formatLabel;
    const char* fileNameLabel;
    const char* sourceBrowse;
    const char* targetBrowse;
    const char* encodingLabel;
    const char* aboutButton;
    const char* helpButton;
    const char* aboutMenuItem;  // the About entry of the dialog's own menu

    // Convert: the checks in their order, and the result box.
    std::vector<ValidationRule> validation;
    const char* resultCaption;

    // The stylesheet question asked before converting a web-page source.
    const char* stylesheetQuestion;
    const char* stylesheetCaption;
    const char* stylesheetMissing;
    const char* stylesheetMissingCaption;
    const char* stylesheetFilter;  // Windows notation; "" for no filter

    // Browse.
    const char* sourceMissing;
    const char* overwriteQuestion;
    const char* browseCaption;
    FilterRule filterRule;
    const char* openTitle;  // caption of the open-file dialog
    const char* saveTitle;  // caption of the save-file dialog

    // About box and help.
    const char* aboutCaption;
    const char* aboutOk;
    const char* aboutRights;
    const char* aboutContact;
    const char* aboutOnline;
    const char* helpDocument;

    // Buttons of the message boxes.
    const char* yesButton;
    const char* noButton;
    const char* okButton;

    // Lists, in the order the user sees them.
    std::array<brellin::EncodingId, brellin::kEncodingCount> encodingOrder;
    // The formats the edition places; a format of the engine's table that is
    // not here follows them (English sorts its lists by name).
    std::vector<brellin::FileFormat> formatOrder;

    // Dialog font: an empty face means the desktop's own font.
    const char* fontFace;
    int fontPoints;

    // Lists that follow the encodings, detection, many files and the result.
    // "%E" stands for an encoding's display name, "%F" for a format's, "%N"
    // and "%T" for counts, "%S" for a file name.
    struct WorkTexts {
        const char* targetFormatCleared;  // the target format became impossible for the chosen encoding
        const char* sourceFormatCleared;  // the source format became impossible for the chosen encoding
        const char* detectedBoth;         // format and encoding read from the chosen file
        const char* detectedFormat;       // the format only: the encoding could not be told
        const char* manySources;          // what the source box shows for several files
        const char* progress;             // "%N of %T: %S"
        const char* cancelButton;
        const char* openButton;
        const char* showFolderButton;
        const char* summaryCaption;
        const char* cancelled;            // follows the summary when Cancel stopped the run
        const char* targetMustBeFolder;   // several sources and a target that is a file
        const char* chooseFolderTitle;
    } work;
};

const EditionTexts& editionTexts(brellin::Edition edition);

// The display texts of a list, in the edition's order.
std::vector<std::string> encodingListItems(brellin::Edition edition);
// Every format the engine knows, as the lists show them.
std::vector<std::string> formatListItems(brellin::Edition edition);
// The given formats in the edition's order, and their display texts.
std::vector<brellin::FileFormat> orderedFormats(brellin::Edition edition, const std::vector<brellin::FileFormat>& formats);
std::vector<std::string> formatListItems(brellin::Edition edition, const std::vector<brellin::FileFormat>& formats);

// Status message of the edition, as the result box shows it.
inline const char* resultMessage(int status, brellin::Edition edition) { return brellin::statusMessage(status, edition); }

}  // namespace brellin::ui
