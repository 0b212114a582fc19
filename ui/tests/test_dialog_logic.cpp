// SPDX-License-Identifier: Apache-2.0
// The dialog's decisions, driven through a scripted port: checks, name
// mapping, the stylesheet question, filters, target names and Help.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <unistd.h>

#include "support/TestSupport.h"
#include "ui/DialogLogic.h"

using namespace brellin;
using namespace brellin::ui;
using brellin::test::ScratchDir;
using brellin::test::writeFile;

namespace {

// One message box the dialog showed, kept whole so that tests can compare text and caption
// exactly, leading and trailing blanks included.
struct Shown {
    std::string text;
    std::string caption;
    MessageIcon icon;
};

// Answers the dialog's questions from a script and records what it showed.
class ScriptedPort : public DialogPort {
public:
    // Consumed from the front, one per askYesNo. When the queue is empty the port reports a test
    // failure and answers No, so a script with too few answers fails the test instead of going on
    // silently.
    std::deque<bool> answers;                        // Yes / No
    // Shared by the open and save dialogs and consumed from the front, so the script must list
    // paths in the order the dialog asks for them. A nullopt plays the user pressing Cancel.
    std::deque<std::optional<std::string>> files;    // chosen paths; nullopt = Cancel
    std::vector<Shown> messages;
    std::vector<std::string> questions;
    std::vector<std::string> filters;
    std::vector<ConversionRequest> conversions;
    std::vector<std::string> opened;
    // Returned by every convert call. It defaults to kConversionDone so that tests which only look
    // at the request see a success.
    StatusCode status = kConversionDone;
    // Returned by lastFailureReason. Tests set it to check that the dialog appends it to the
    // result box after the status message.
    std::string reason;

    void showMessage(const std::string& text, const std::string& caption, MessageIcon icon) override {
        messages.push_back({text, caption, icon});
    }
    // Records "caption|text" so that one string comparison checks both parts of a question, as the
    // stylesheet and overwrite tests do.
    bool askYesNo(const std::string& text, const std::string& caption) override {
        questions.push_back(caption + "|" + text);
        // The empty queue is checked twice: first to report the failure, then to fall back to No
        // without popping an empty deque.
        if (answers.empty()) ADD_FAILURE() << "unexpected question: " << text;
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<std::string> chooseFileToOpen(const std::string& filter) override { return next(filter); }
    std::optional<std::string> chooseFileToSave(const std::string& filter) override { return next(filter); }
    // Records the request and returns the scripted status without touching any file.
    // ConvertingPort replaces this step with the real engine.
    StatusCode convert(const ConversionRequest& request) override {
        conversions.push_back(request);
        return status;
    }
    std::string lastFailureReason() const override { return reason; }
    void openDocument(const std::string& path) override { opened.push_back(path); }

private:
    // The filter is recorded before the answer is popped, so a test can check the filter offered
    // even when the scripted answer is Cancel or the script has run out.
    std::optional<std::string> next(const std::string& filter) {
        filters.push_back(filter);
        if (files.empty()) ADD_FAILURE() << "unexpected file dialog";
        if (files.empty()) return std::nullopt;
        auto path = files.front();
        files.pop_front();
        return path;
    }
};

// Every test that browses moves the process into another folder; put it back.
class DialogLogicTest : public ::testing::Test {
protected:
    // Browsing moves the process into the chosen file's folder, and startup table paths resolve
    // against the current folder. Saving it here and restoring it in TearDown keeps one test from
    // changing relative paths in the next.
    void SetUp() override { start_ = currentDirectory(); }
    void TearDown() override { ASSERT_EQ(::chdir(start_.c_str()), 0); }

    // Choices that pass every check, in the field order sourceFormat, targetFormat,
    // sourceEncoding, targetEncoding, sourceFileName, targetFileName. The texts are English
    // display texts, so tests of other editions overwrite the ones that differ.
    DialogChoices complete() const {
        return {"Text Document", "Rich Text Format", "Unicode", "Tibetan Machine Web", scratch.file("in.txt"),
                scratch.file("out.rtf")};
    }

    ScratchDir scratch;
    ScriptedPort port;
    std::string start_;
};

TEST_F(DialogLogicTest, ChecksStopAtTheFirstMissingChoiceAndConvertNothing) {
    struct Case {
        Edition edition;
        DialogChoices choices;
        const char* message;
    };
    // The English expectations follow the check order: source encoding, target encoding, target
    // format, source file name, target file name. English never checks the source format, so it
    // being empty goes unnoticed. In the Tibetan case every field but the source format is filled,
    // so that edition does check it.
    const Case cases[] = {
        {Edition::English, {}, "      Need source encoding!         "},
        {Edition::English, {"", "", "Unicode", "", "", ""}, "Need target encoding!"},
        // No source format either: the target format is still the one missed.
        {Edition::English, {"", "", "Unicode", "Wylie", "", ""}, "Need target file format!"},
        {Edition::English, {"", "Text Document", "Unicode", "Wylie", "", ""}, "Need source file name!"},
        {Edition::English, {"", "Text Document", "Unicode", "Wylie", "a", ""}, "Need target file name!"},
        {Edition::Chinese, {}, "请指定源文件的编码或字体名！ "},
        {Edition::Tibetan, {"", "RTF ཡིག་ཆ", "Unicode", "Unicode", "a", "b"}, "མ་ཡིག་གིི་ རྣམ་གཞག་ ང་དགོས་འདུག  "},
    };
    for (const Case& c : cases) {
        // A fresh port and dialog per case, so each case must produce exactly one message and no
        // conversion.
        ScriptedPort p;
        DialogLogic logic(c.edition, p, "/tables/");
        EXPECT_EQ(logic.convert(c.choices), std::nullopt);
        ASSERT_EQ(p.messages.size(), 1u);
        EXPECT_EQ(p.messages[0].text, c.message);
        EXPECT_TRUE(p.conversions.empty());
    }
}

// Both dialogs share one port, so the messages arrive in call order: English first, then Tibetan.
// The Tibetan choices fill both encodings, which lets a later check produce the box whose caption
// is compared.
TEST_F(DialogLogicTest, ValidationCaptionsAreTheEditions) {
    DialogLogic english(Edition::English, port, "/t/");
    english.convert({});
    DialogLogic tibetan(Edition::Tibetan, port, "/t/");
    tibetan.convert({"", "", "Unicode", "Unicode", "", ""});
    ASSERT_EQ(port.messages.size(), 2u);
    EXPECT_EQ(port.messages[0].caption, "Converting...");
    EXPECT_EQ(port.messages[1].caption, " བརྗེ་སྒྱུར་བྱེད་པའི་སྒང.....");
}

// A file name of one blank is not empty, so it passes the checks and reaches the engine unchanged,
// with no trimming.
TEST_F(DialogLogicTest, NamesOfBlanksPassTheChecks) {
    DialogLogic logic(Edition::English, port, "/t/");
    EXPECT_EQ(logic.convert({"", "Text Document", "Unicode", "Wylie", " ", " "}), kConversionDone);
    ASSERT_EQ(port.conversions.size(), 1u);
    EXPECT_EQ(port.conversions[0].sourcePath, " ");
}

// On failure, the port's lastFailureReason is joined to the edition's status message by a blank
// line: status text, "\n\n", reason.
TEST_F(DialogLogicTest, AFileProblemFollowsTheStatusMessage) {
    DialogLogic logic(Edition::English, port, "/t/");
    port.status = kExceptionHappened;
    port.reason = "cannot write the target b.txt: No space left on device";
    EXPECT_EQ(logic.convert({"", "Text Document", "Unicode", "Wylie", "a.txt", "b.txt"}), kExceptionHappened);
    ASSERT_FALSE(port.messages.empty());
    EXPECT_EQ(port.messages.back().text,
              std::string(statusMessage(kExceptionHappened, Edition::English)) + "\n\n" + port.reason);
}

// encodingShortName compares the display text exactly against the given edition's list. A match
// gives the engine's short name; anything else, including another edition's display text, passes
// through unchanged. For example, the Chinese text for Beida Founder maps to "Fz" in the Chinese
// edition but stays as it is in the English one.
TEST(DialogNames, DisplayNamesBecomeShortNamesAndOthersPassUnchanged) {
    struct Case {
        Edition edition;
        const char* display;
        const char* shortName;
    };
    const Case cases[] = {
        {Edition::English, "Beida Founder", "Fz"},
        {Edition::English, "Huaguang", "Hg"},
        {Edition::English, "Sambhota 2.0 (Dedris)", "NewSambhota"},
        {Edition::English, "Sambhota 1.0 (Sama)", "OldSambhota"},
        {Edition::English, "THDL Wylie", "THDLWylie"},
        {Edition::English, "ALA-LC Wylie", "LCWylie"},
        {Edition::English, "Tibetan Machine", "TM"},
        {Edition::English, "Tibetan Machine Web", "TMW"},
        {Edition::English, "TCRC Bod-Yig", "TCRCBodYig"},
        {Edition::English, "Bandrida", "Bzd"},
        {Edition::English, "Tongyuan", "Ty"},
        {Edition::English, "National Standard Extended", "NS"},
        {Edition::English, "Unicode", "Unicode"},
        {Edition::English, "Wylie", "Wylie"},
        {Edition::English, "LTibetan", "LTibetan"},
        {Edition::English, "ACIP", "ACIP"},
        {Edition::English, "Jamyang", "Jamyang"},
        // Exact comparison: another case, or a blank more, is passed on as it is.
        {Edition::English, "tibetan machine web", "tibetan machine web"},
        {Edition::English, "Tibetan Machine Web ", "Tibetan Machine Web "},
        {Edition::English, "北大方正", "北大方正"},
        {Edition::Chinese, "北大方正", "Fz"},
        {Edition::Chinese, "加央 (Jamyang)", "Jamyang"},
        {Edition::Chinese, "Wylie 拉丁转写文", "Wylie"},
        {Edition::Tibetan, "པེ་ཏ་ཧྥང་ཀྲེང", "Fz"},
        {Edition::Tibetan, "Unicode", "Unicode"},
        {Edition::Tibetan, "བོད་ཡིག་ཨང་སྒྲིག་ཡིག་རྟགས་ཚོགས་སྤྱི་གི་རྒྱོང་ཚོགས", "NS"},
        {Edition::Tibetan, "Beida Founder", "Beida Founder"},
    };
    for (const Case& c : cases) EXPECT_EQ(encodingShortName(c.edition, c.display), c.shortName) << c.display;
}

// Unlike encodings, a format text that matches nothing does not pass through: "anything else"
// falls back to "UnicodeTXT".
TEST(DialogNames, TargetFormatTextsBecomeFormatNames) {
    struct Case {
        Edition edition;
        const char* display;
        const char* name;
    };
    const Case cases[] = {
        {Edition::English, "Rich Text Format", "rtf"},
        {Edition::English, "Text Document", "txt"},
        {Edition::English, "Web Page", "webpage"},
        {Edition::English, "Unicode Text Document", "UnicodeTXT"},
        {Edition::English, "UTF-8 Text Document", "utf8"},
        {Edition::English, "anything else", "UnicodeTXT"},
        {Edition::Chinese, "文本文件(txt)", "txt"},
        {Edition::Chinese, "网页文件(html)", "webpage"},
        {Edition::Tibetan, "RTF ཡིག་ཆ", "rtf"},
        {Edition::Tibetan, "Unicode ཡིག་རྐྱང་ཡིག་ཆ", "UnicodeTXT"},
        {Edition::Chinese, "UTF-8文本文件", "utf8"},
    };
    for (const Case& c : cases) EXPECT_EQ(targetFormatName(c.edition, c.display), c.name) << c.display;
}

// Display texts are mapped before they reach the port: the Chinese format text becomes
// "UnicodeTXT" and the Chinese encoding text becomes "Fz". "Unicode" is the same in both
// spellings. A non-web-page source sends "null" as the stylesheet path, and the table folder and
// edition pass through as given.
TEST_F(DialogLogicTest, ConvertPassesTheMappedChoicesAndShowsTheEditionsResult) {
    port.status = kUtf8Source;
    DialogLogic logic(Edition::Chinese, port, "/opt/tables/");
    const auto status = logic.convert({"", "Unicode文本文件", "Unicode", "北大方正", "a.txt", "b.txt"});
    EXPECT_EQ(status, kUtf8Source);
    ASSERT_EQ(port.conversions.size(), 1u);
    const ConversionRequest& r = port.conversions[0];
    EXPECT_EQ(r.sourcePath, "a.txt");
    EXPECT_EQ(r.targetPath, "b.txt");
    EXPECT_EQ(r.sourceEncoding, "Unicode");
    EXPECT_EQ(r.targetEncoding, "Fz");
    EXPECT_EQ(r.targetFormat, "UnicodeTXT");
    EXPECT_EQ(r.stylesheetPath, "null");
    EXPECT_EQ(r.tableDirectory, "/opt/tables/");
    EXPECT_EQ(r.edition, Edition::Chinese);
    ASSERT_EQ(port.messages.size(), 1u);
    // The box names the source the status is about.
    EXPECT_EQ(port.messages[0].text, std::string(statusMessage(kUtf8Source, Edition::Chinese)) + "\n\na.txt");
    // The caption is the Chinese edition's own validation caption, trailing blanks included. It is
    // compared exactly.
    EXPECT_EQ(port.messages[0].caption, "转换中...              ");
    EXPECT_EQ(port.messages[0].icon, MessageIcon::None);
}

// kNothingConverted is shown with the exclamation icon. The text adds the source path and the
// chosen source encoding's display name, as in "a.rtf: no Tibetan Machine Web text found".
TEST_F(DialogLogicTest, NothingToConvertIsShownAsAWarning) {
    port.status = kNothingConverted;
    DialogLogic logic(Edition::English, port, "/opt/tables/");
    EXPECT_EQ(logic.convert({"", "Rich Text Format", "Tibetan Machine Web", "Unicode", "a.rtf", "b.rtf"}),
              kNothingConverted);
    ASSERT_EQ(port.messages.size(), 1u);
    // The source and what was not found in it follow the status message.
    EXPECT_EQ(port.messages[0].text,
              std::string(statusMessage(kNothingConverted)) + "\n\na.rtf: no Tibetan Machine Web text found");
    EXPECT_EQ(port.messages[0].icon, MessageIcon::Exclamation);
}

// The question repeats after each Yes until a stylesheet file opens or the user says No. Here, Yes
// then Cancel asks again; Yes then a missing file warns and asks again; Yes then an existing file
// ends the loop. That makes three questions, one warning and one result box. The English edition
// offers a stylesheet filter of all files.
TEST_F(DialogLogicTest, WebPageSourceAsksForAStylesheetUntilOneOpensOrNo) {
    const std::string sheet = scratch.file("site.css");
    writeFile(sheet, "p { }");
    // Yes + Cancel, Yes + a missing file, Yes + a file that opens.
    port.answers = {true, true, true};
    port.files = {std::nullopt, scratch.file("missing.css"), sheet};
    DialogLogic logic(Edition::English, port, "/t/");
    DialogChoices choices = complete();
    choices.sourceFormat = "Web Page";
    logic.convert(choices);
    EXPECT_EQ(port.questions.size(), 3u);
    EXPECT_EQ(port.questions[0], "Converting......|Do you have any external stylesheet file\nfor the source file?");
    EXPECT_EQ(port.filters[0], "All Files(*.*)|*.*|");
    ASSERT_EQ(port.messages.size(), 2u);  // the missing file, then the result
    EXPECT_EQ(port.messages[0].text, " File Doesn't Exist!     \n Check It!");
    EXPECT_EQ(port.messages[0].icon, MessageIcon::Exclamation);
    ASSERT_EQ(port.conversions.size(), 1u);
    EXPECT_EQ(port.conversions[0].stylesheetPath, sheet);
}

// In the Tibetan edition, a Cancel after Yes asks again, and No then ends the loop with "null" as
// the stylesheet path. This edition's stylesheet filter is the empty string, so the file dialog
// gets no filter.
TEST_F(DialogLogicTest, StylesheetQuestionAnsweredNoAfterACancelGivesNull) {
    port.answers = {true, false};
    port.files = {std::nullopt};
    DialogLogic logic(Edition::Tibetan, port, "/t/");
    DialogChoices choices = complete();
    choices.sourceEncoding = "Unicode";
    choices.targetEncoding = "Tibetan Machine Web";
    choices.sourceFormat = "དྲ་ངོས་ཡིག་ཆ (html)";
    choices.targetFormat = "RTF ཡིག་ཆ";
    logic.convert(choices);
    ASSERT_EQ(port.questions.size(), 2u);
    EXPECT_EQ(port.questions[0], " བརྗེ་སྒྱུར་བྱེད་པའི་སྒང......|Stylesheet ཡིག་ཆ་ཡོད་པས།");
    EXPECT_EQ(port.filters[0], "");  // no filter in this edition
    ASSERT_EQ(port.conversions.size(), 1u);
    EXPECT_EQ(port.conversions[0].stylesheetPath, "null");
}

// Only a web-page source asks about a stylesheet; an empty source format asks nothing. Nothing
// kept from the first Convert stops the second one from reaching the port.
TEST_F(DialogLogicTest, OtherSourceFormatsAskNothingAndEveryConvertRunsAgain) {
    DialogLogic logic(Edition::English, port, "/t/");
    DialogChoices choices = complete();
    choices.sourceFormat = "";
    logic.convert(choices);
    logic.convert(choices);
    EXPECT_TRUE(port.questions.empty());
    EXPECT_EQ(port.conversions.size(), 2u);
}

// In English and Chinese, fileFilter builds one "text(.ext)|*.ext|" pair per extension of the
// format, then appends "All Files(*.*)|*.*|". A web page gives three pairs (html, xhtml, xml), and
// an empty format gives only the all-files pair. The Tibetan edition picks a whole filter per
// format, as FilterRule::ChosenWhole says, which is why its text filter has two entries and ends
// with "||".
TEST(DialogFilters, BrowseFiltersFollowTheFormatText) {
    struct Case {
        Edition edition;
        const char* format;
        const char* filter;
    };
    const Case cases[] = {
        {Edition::English, "Text Document", "Text Document(.txt)|*.txt|All Files(*.*)|*.*|"},
        {Edition::English, "Unicode Text Document", "Unicode Text Document(.txt)|*.txt|All Files(*.*)|*.*|"},
        {Edition::English, "Rich Text Format", "Rich Text Format(.rtf)|*.rtf|All Files(*.*)|*.*|"},
        {Edition::English, "Web Page",
         "Web Page(.html)|*.html|Web Page(.xhtml)|*.xhtml|Web Page(.xml)|*.xml|All Files(*.*)|*.*|"},
        {Edition::English, "", "All Files(*.*)|*.*|"},
        {Edition::Chinese, "RTF文件", "RTF文件(.rtf)|*.rtf|All Files(*.*)|*.*|"},
        {Edition::Tibetan, "Unicode ཡིག་རྐྱང་ཡིག་ཆ",
         "ཡིག་རྐྱང་ཡིག་ཆ (txt)|*.txt|Unicode ཡིག་རྐྱང་ཡིག་ཆ(txt) |*.txt|All Files(*.*)|*.*||"},
        {Edition::Tibetan, "དྲ་ངོས་ཡིག་ཆ (html)", "དྲ་ངོས་ཡིག་ཆ (html)|*.html|All Files(*.*)|*.*|"},
        {Edition::Tibetan, "", "All Files(*.*)|*.*|"},
    };
    for (const Case& c : cases) EXPECT_EQ(fileFilter(c.edition, c.format), c.filter) << c.format;
}

// gtkWildcard turns each pattern letter into a bracket of its lower and upper case, so matching
// ignores case; for example, "*.rtf" becomes "*.[rR][tT][fF]". The pattern "*.*" becomes "*", a
// ";" between patterns stays, and the trailing empty fields and separators are dropped. Empty
// input gives empty output.
TEST(DialogFilters, WindowsNotationBecomesWhatGtkNeeds) {
    struct Case {
        const char* windows;
        const char* gtk;
    };
    const Case cases[] = {
        {"Rich Text Format(.rtf)|*.rtf|All Files(*.*)|*.*|", "Rich Text Format(.rtf)|*.[rR][tT][fF]|All Files(*.*)|*"},
        {"ཡིག་རྐྱང་ཡིག་ཆ (txt)|*.txt|Unicode ཡིག་རྐྱང་ཡིག་ཆ(txt) |*.txt|All Files(*.*)|*.*||",
         "ཡིག་རྐྱང་ཡིག་ཆ (txt)|*.[tT][xX][tT]|Unicode ཡིག་རྐྱང་ཡིག་ཆ(txt) |*.[tT][xX][tT]|All Files(*.*)|*"},
        {"Pages|*.html;*.htm|", "Pages|*.[hH][tT][mM][lL];*.[hH][tT][mM]"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(gtkWildcard(c.windows), c.gtk) << c.windows;
    // The descriptions are shown as they stand, blanks included.
    const auto entries = gtkFilterEntries("Unicode ཡིག་རྐྱང་ཡིག་ཆ(txt) |*.txt|");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].description, "Unicode ཡིག་རྐྱང་ཡིག་ཆ(txt) ");
}

// withTargetExtension always appends the format's extension, even when the name already ends with
// it, so "/d/out.txt" becomes "/d/out.txt.txt". Both text formats give "txt", a web page gives
// "html", and an empty format appends nothing.
TEST(DialogTargetNames, NewNamesGetTheFormatsExtension) {
    struct Case {
        Edition edition;
        const char* format;
        const char* name;
        const char* result;
    };
    const Case cases[] = {
        {Edition::English, "Text Document", "/d/out", "/d/out.txt"},
        {Edition::English, "Text Document", "/d/out.txt", "/d/out.txt.txt"},
        {Edition::English, "Unicode Text Document", "/d/out", "/d/out.txt"},
        {Edition::English, "Rich Text Format", "/d/out", "/d/out.rtf"},
        {Edition::English, "Web Page", "/d/out", "/d/out.html"},
        {Edition::English, "", "/d/out", "/d/out"},
        {Edition::Chinese, "网页文件(html)", "/d/out", "/d/out.html"},
        {Edition::Tibetan, "ཡིག་རྐྱང་ཡིག་ཆ (txt)", "/d/out", "/d/out.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(withTargetExtension(c.edition, c.format, c.name), c.result) << c.name;
}

// When the save dialog returns an existing file, the dialog asks before using it. No returns an
// empty name rather than the previous "before"; Yes returns the chosen path. The filter is built
// from the English RTF format text.
TEST_F(DialogLogicTest, TargetBrowseAsksBeforeKeepingAnExistingFile) {
    const std::string existing = scratch.file("old.rtf");
    writeFile(existing, "{\\rtf1}");
    port.answers = {false, true};
    port.files = {existing, existing};
    DialogLogic logic(Edition::English, port, "/t/");
    EXPECT_EQ(logic.browseTarget("Rich Text Format", "before"), "");  // No empties the name
    EXPECT_EQ(logic.browseTarget("Rich Text Format", "before"), existing);
    ASSERT_EQ(port.questions.size(), 2u);
    EXPECT_EQ(port.questions[0], "Converting......|   File Already Exist! \n   You Want To Overwrite It?");
    EXPECT_EQ(port.filters[0], "Rich Text Format(.rtf)|*.rtf|All Files(*.*)|*.*|");

    // The emptied name then stops the next Convert.
    DialogChoices choices = complete();
    choices.targetFileName = "";
    logic.convert(choices);
    EXPECT_EQ(port.messages.back().text, "Need target file name!");
}

// The save dialog returns "fresh", which gets ".txt" and exists nowhere, so no question is asked.
// Cancel returns the current name passed in. "taken" becomes "taken.txt", which exists, so the
// question is asked about the extended name, and No empties it. That makes one question in all.
TEST_F(DialogLogicTest, TargetBrowseExtendsNewNamesAndAsksWhenThatNameExists) {
    writeFile(scratch.file("taken.txt"), "x");
    port.files = {scratch.file("fresh"), std::nullopt, scratch.file("taken")};
    port.answers = {false};
    DialogLogic logic(Edition::English, port, "/t/");
    EXPECT_EQ(logic.browseTarget("Text Document", ""), scratch.file("fresh.txt"));
    EXPECT_EQ(logic.browseTarget("Text Document", "kept"), "kept");  // Cancel changes nothing
    // "taken" is new, but "taken.txt" is not: the same question, answered No.
    EXPECT_EQ(logic.browseTarget("Text Document", "kept"), "");
    EXPECT_EQ(port.questions.size(), 1u);
}

// A source that does not exist shows a warning with the Chinese edition's caption and keeps the
// previous name. Cancel keeps it silently. An existing file replaces it. The filter comes from the
// Chinese RTF format text.
TEST_F(DialogLogicTest, SourceBrowseKeepsThePreviousNameWhenTheFileDoesNotOpen) {
    const std::string present = scratch.file("in.rtf");
    writeFile(present, "{\\rtf1}");
    port.files = {scratch.file("absent.rtf"), std::nullopt, present};
    DialogLogic logic(Edition::Chinese, port, "/t/");
    EXPECT_EQ(logic.browseSource("RTF文件", "previous"), "previous");
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].text, " 源文件不存在！");
    EXPECT_EQ(port.messages[0].caption, "转换中......");
    EXPECT_EQ(port.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(logic.browseSource("RTF文件", "previous"), "previous");
    EXPECT_EQ(logic.browseSource("RTF文件", "previous"), present);
    EXPECT_EQ(port.filters[0], "RTF文件(.rtf)|*.rtf|All Files(*.*)|*.*|");
}

// The fourth argument is the installed folder. help looks first in the current folder, which
// browsing has just changed, then in the installed one. It opens the first document it finds
// through the port and returns its path; port.opened records each opening in order.
TEST_F(DialogLogicTest, HelpLooksInTheFolderTheUserBrowsedTo) {
    ScratchDir installed;
    writeFile(installed.file("ReadMeEn.doc"), "{\\rtf1 installed}");
    ScratchDir elsewhere;
    writeFile(elsewhere.file("in.txt"), "x");
    DialogLogic logic(Edition::English, port, "/t/", installed.path(), "");

    // Browsing moves into the chosen file's folder; no help document there,
    // so the installed one opens.
    port.files = {elsewhere.file("in.txt")};
    logic.browseSource("Text Document", "");
    EXPECT_EQ(currentDirectory(), elsewhere.path());
    EXPECT_EQ(logic.help(), installed.file("ReadMeEn.doc"));

    // With a help document in that folder, it is the one opened.
    writeFile(elsewhere.file("ReadMeEn.doc"), "{\\rtf1 local}");
    EXPECT_EQ(logic.help(), elsewhere.file("ReadMeEn.doc"));
    EXPECT_EQ(port.opened, (std::vector<std::string>{installed.file("ReadMeEn.doc"), elsewhere.file("ReadMeEn.doc")}));
}

// With no document in either place, help returns an empty string and opens nothing.
// helpDocumentCandidates gives a slash-ended folder plus the edition's document name, with
// "ReadMeBo.doc" for Tibetan. The test expects "/a" to add nothing after "/a/".
TEST_F(DialogLogicTest, HelpDoesNothingWhenNoDocumentExists) {
    ASSERT_EQ(::chdir(scratch.path().c_str()), 0);
    DialogLogic logic(Edition::Tibetan, port, "/t/", "", "");
    EXPECT_EQ(logic.help(), "");
    EXPECT_TRUE(port.opened.empty());
    EXPECT_EQ(helpDocumentCandidates(Edition::Tibetan, "/a/", "/b", "/a"),
              (std::vector<std::string>{"/a/ReadMeBo.doc", "/b/ReadMeBo.doc"}));
}

// startupTableDirectory reads BRELLIN_TABLES and always returns a path ending in a slash. An
// absolute value is kept as it is. A relative one is resolved against the current folder at the
// time of the call, so here "rel/tables" becomes the scratch folder plus "/rel/tables/". The
// variable's old value is restored afterwards, and TearDown restores the folder.
TEST_F(DialogLogicTest, TableDirectoryIsFixedAsAnAbsolutePathAtStart) {
    const char* saved = std::getenv("BRELLIN_TABLES");
    const std::string savedValue = saved ? saved : "";
    ASSERT_EQ(::chdir(scratch.path().c_str()), 0);
    ::setenv("BRELLIN_TABLES", "/srv/tables", 1);
    EXPECT_EQ(startupTableDirectory(), "/srv/tables/");
    ::setenv("BRELLIN_TABLES", "rel/tables", 1);
    EXPECT_EQ(startupTableDirectory(), scratch.path() + "/rel/tables/");
    if (saved) ::setenv("BRELLIN_TABLES", savedValue.c_str(), 1);
    else ::unsetenv("BRELLIN_TABLES");
}

// ---- Lists, detection, many files ------------------------------------------

TEST(FormatLists, FollowTheChosenEncoding) {
    using Items = std::vector<std::string>;
    // Word and OpenDocument files are offered for every encoding with an RTF form.
    const Items all{"OpenDocument Text", "Rich Text Format", "Text Document", "Unicode Text Document",
                    "UTF-8 Text Document", "Web Page", "Word 97-2003 Document", "Word Document"};
    // Every format except the plain "Text Document". The test expects these lists for Unicode and
    // National Standard Extended.
    const Items unicodeDocuments{"OpenDocument Text", "Rich Text Format", "Unicode Text Document",
                                 "UTF-8 Text Document", "Web Page", "Word 97-2003 Document", "Word Document"};
    // Document formats only, with no text formats. The test expects these lists for encodings such
    // as Tibetan Machine Web and Sambhota 2.0.
    const Items documents{"OpenDocument Text", "Rich Text Format", "Web Page", "Word 97-2003 Document",
                          "Word Document"};
    struct Case {
        const char* encoding;
        Items target;
    } cases[] = {
        {"", all},
        {"Tibetan Machine Web", documents},
        {"Sambhota 2.0 (Dedris)", documents},
        {"Beida Founder", {"Text Document"}},
        {"Huaguang", {"Text Document"}},
        {"Unicode", unicodeDocuments},
        {"National Standard Extended", unicodeDocuments},
        {"Tongyuan", all},
        {"Wylie", all},
    };
    // In the English edition the source and target lists are the same for each encoding and come
    // out sorted by name. An empty encoding offers all eight formats, and Beida Founder and
    // Huaguang offer only "Text Document".
    for (const Case& c : cases) {
        EXPECT_EQ(formatListFor(Edition::English, FormatSide::Target, c.encoding, "").items, c.target) << c.encoding;
        EXPECT_EQ(formatListFor(Edition::English, FormatSide::Source, c.encoding, "").items, c.target) << c.encoding;
    }
    // The Tibetan edition keeps its own order in the shorter lists.
    EXPECT_EQ(formatListFor(Edition::Tibetan, FormatSide::Target, "Unicode", "").items,
              (Items{"RTF ཡིག་ཆ", "Unicode ཡིག་རྐྱང་ཡིག་ཆ", "དྲ་ངོས་ཡིག་ཆ (html)", "UTF-8 ཡིག་རྐྱང་ཡིག་ཆ", "Word ཡིག་ཆ (docx)",
                     "OpenDocument ཡིག་ཆ (odt)", "Word 97-2003 ཡིག་ཆ (doc)"}));
}

// A current selection that the encoding still allows is kept, with an empty status. An impossible
// one is cleared, and the status names the encoding and the format from the edition's template;
// the Chinese source-side status contains the encoding's display text.
TEST(FormatLists, AnImpossibleChoiceIsClearedWithTheReason) {
    FormatList kept = formatListFor(Edition::English, FormatSide::Target, "Tibetan Machine Web", "Web Page");
    EXPECT_EQ(kept.selection, "Web Page");
    EXPECT_EQ(kept.status, "");
    FormatList cleared = formatListFor(Edition::English, FormatSide::Target, "Tibetan Machine Web", "Text Document");
    EXPECT_EQ(cleared.selection, "");
    EXPECT_EQ(cleared.status, "Tibetan Machine Web cannot be written as Text Document; choose one of the formats listed.");
    cleared = formatListFor(Edition::Chinese, FormatSide::Source, "北大方正", "RTF文件");
    EXPECT_EQ(cleared.selection, "");
    EXPECT_NE(cleared.status.find("北大方正"), std::string::npos);
}

// detectSource reads the file and returns the edition's display texts. When the encoding cannot be
// told, as with plain.txt, the encoding text is empty but the format is still given and the status
// still says something. A missing file gives an empty format.
TEST_F(DialogLogicTest, AChosenSourceTellsItsFormatAndEncoding) {
    struct Case {
        const char* name;
        std::string bytes;
        Edition edition;
        const char* format;
        const char* encoding;
    } cases[] = {
        {"tmw.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 TibetanMachineWeb;}}\\f0 \\'a4}", Edition::English, "Rich Text Format",
         "Tibetan Machine Web"},
        {"dedris.htm", "<html><body><font face=\"Dedris-a\">k</font></body></html>", Edition::English, "Web Page",
         "Sambhota 2.0 (Dedris)"},
        {"uni.txt", test::unicodeTextOf("\u0F40\u0F0B"), Edition::Tibetan, "Unicode ཡིག་རྐྱང་ཡིག་ཆ", "Unicode"},
        {"wylie.txt", "bkra shis bde legs/ rgyal ba'i bstan pa\r\n", Edition::English, "Text Document", "Wylie"},
        {"plain.txt", "the weather is fine\r\n", Edition::English, "Text Document", ""},
    };
    for (const Case& c : cases) {
        writeFile(scratch.file(c.name), c.bytes);
        const DetectedSource found = detectSource(c.edition, scratch.file(c.name));
        EXPECT_EQ(found.formatText, c.format) << c.name;
        EXPECT_EQ(found.encodingText, c.encoding) << c.name;
        EXPECT_FALSE(found.status.empty()) << c.name;
    }
    EXPECT_EQ(detectSource(Edition::English, scratch.file("missing.rtf")).formatText, "");
}

namespace {

// Unicode text documents to convert to Wylie text with the shipped tables.
std::vector<std::string> unicodeSources(const ScratchDir& dir, int count) {
    // Writes count files named s0.txt, s1.txt, and so on, each holding the same short Unicode
    // Tibetan text.
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        paths.push_back(dir.file("s" + std::to_string(i) + ".txt"));
        writeFile(paths.back(), test::unicodeTextOf("\u0F56\u0F40\u0FB2\u0F0B\u0F64\u0F72\u0F66\u0F0D"));
    }
    return paths;
}

// The request already uses engine names ("Unicode", "Wylie", "txt"), not display texts, because
// runManyFiles is called here without DialogLogic doing the mapping.
ConversionRequest toWylieText() {
    ConversionRequest request;
    request.sourceEncoding = "Unicode";
    request.targetEncoding = "Wylie";
    request.targetFormat = "txt";
    request.tableDirectory = test::shippedTables();
    return request;
}

}  // namespace

// The callback gets a 1-based file number and the total before each file starts. Setting cancel
// during file 2 lets that file finish, and the run stops before file 3. So two files are
// converted, two are never started, the second target exists, and the summary begins "Converted 2
// of 4 files." and mentions Cancelled.
TEST_F(DialogLogicTest, ManyFilesStopAfterTheCurrentFileOnCancel) {
    const std::vector<std::string> sources = unicodeSources(scratch, 4);
    std::vector<brellin::cli::BatchJob> jobs;
    for (std::size_t i = 0; i < sources.size(); ++i) jobs.push_back({sources[i], scratch.file("out/t" + std::to_string(i) + ".txt")});
    std::atomic<bool> cancel{false};
    std::vector<std::size_t> started;
    const ManyFilesOutcome outcome = runManyFiles(jobs, toWylieText(), cancel, [&](std::size_t n, std::size_t total, const std::string&) {
        started.push_back(n);
        EXPECT_EQ(total, 4u);
        if (n == 2) cancel = true;  // pressed while the second file converts
    });
    EXPECT_EQ(started, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(outcome.converted, 2u);
    EXPECT_EQ(outcome.notStarted, 2u);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_TRUE(test::fileExists(jobs[1].target));
    EXPECT_FALSE(test::fileExists(jobs[2].target));
    EXPECT_FALSE(test::fileExists(jobs[3].target));
    const std::string summary = manyFilesSummary(editionTexts(Edition::English), outcome);
    EXPECT_EQ(summary.rfind("Converted 2 of 4 files.", 0), 0u) << summary;
    EXPECT_NE(summary.find("Cancelled"), std::string::npos);
}

// In convertMany, the source-name field holds the count text, not a path, and the target is a
// folder. Each converted file keeps its source name inside that folder. The failed source leaves
// no target, and one summary box with the exclamation icon counts the conversions and lists the
// failed path with its cause.
TEST_F(DialogLogicTest, ManyFilesIntoAFolderListTheFailures) {
    std::vector<std::string> sources = unicodeSources(scratch, 3);
    // A document of the wrong encoding: no Unicode Tibetan in it.
    writeFile(scratch.file("latin.txt"), test::unicodeTextOf("no Tibetan here"));
    sources.push_back(scratch.file("latin.txt"));
    DialogLogic logic(Edition::English, port, test::shippedTables());
    const DialogChoices choices{"", "Text Document", "Unicode", "Wylie", "4 files", scratch.file("out")};
    const std::optional<ManyFilesOutcome> outcome = logic.convertMany(choices, sources);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->converted, 3u);
    ASSERT_EQ(outcome->failures.size(), 1u);
    EXPECT_TRUE(test::fileExists(scratch.file("out/s2.txt")));
    EXPECT_FALSE(test::fileExists(scratch.file("out/latin.txt")));
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].caption, "Converting...");
    EXPECT_EQ(port.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_NE(port.messages[0].text.find("Converted 3 of 4 files"), std::string::npos) << port.messages[0].text;
    EXPECT_NE(port.messages[0].text.find(scratch.file("latin.txt") + ": "), std::string::npos) << port.messages[0].text;
    // The command line's advice names an option the dialog does not have.
    EXPECT_EQ(port.messages[0].text.find("--from"), std::string::npos) << port.messages[0].text;
    EXPECT_NE(port.messages[0].text.find("(no Unicode Tibetan found)"), std::string::npos) << port.messages[0].text;

    // A file is no folder to convert into.
    port.messages.clear();
    // When several sources are given and the target is an existing file, convertMany returns
    // nullopt and shows one message naming that file.
    EXPECT_EQ(logic.convertMany({"", "Text Document", "Unicode", "Wylie", "4 files", sources[0]}, sources), std::nullopt);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_NE(port.messages[0].text.find(sources[0]), std::string::npos);
}

// A port that really converts, to see what a failed run leaves on disk.
class ConvertingPort : public ScriptedPort {
public:
    // Runs the real engine, which fills reason, so lastFailureReason reports the engine's own
    // cause.
    StatusCode convert(const ConversionRequest& request) override { return brellin::convert(request, reason); }
};

// Four runs fail: text of the wrong encoding, a missing source (the existing target must keep its
// bytes), Wylie text declared as Unicode, and Unicode text declared as Tibetan Machine Web. Each
// run must write no target and show one box naming the file and the cause.
TEST_F(DialogLogicTest, AFailedRunLeavesNoTarget) {
    ConvertingPort real;
    DialogLogic logic(Edition::English, real, test::shippedTables());
    writeFile(scratch.file("latin.txt"), test::unicodeTextOf("no Tibetan here"));
    // Wrong encoding, unreadable source: nothing written, an existing target untouched.
    EXPECT_FALSE(isConversionDone(*logic.convert({"", "Text Document", "Unicode", "Wylie", scratch.file("latin.txt"),
                                                  scratch.file("new.txt")})));
    EXPECT_FALSE(test::fileExists(scratch.file("new.txt")));
    writeFile(scratch.file("old.txt"), "keep");
    EXPECT_FALSE(isConversionDone(*logic.convert({"", "Text Document", "Unicode", "Wylie", scratch.file("missing.txt"),
                                                  scratch.file("old.txt")})));
    EXPECT_EQ(test::readFile(scratch.file("old.txt")), "keep");
    // A Wylie document taken for Unicode, a Unicode one taken for TMW.
    writeFile(scratch.file("wylie.txt"), test::unicodeTextOf("bkra shis bde legs/ sangs rgyas chos dang tshogs kyi mchog"));
    EXPECT_FALSE(isConversionDone(*logic.convert({"", "Text Document", "Unicode", "Wylie", scratch.file("wylie.txt"),
                                                  scratch.file("new.txt")})));
    writeFile(scratch.file("tibetan.txt"), test::unicodeTextOf("\u0F56\u0F40\u0FB2\u0F0B\u0F64\u0F72\u0F66"));
    EXPECT_FALSE(isConversionDone(*logic.convert({"", "Text Document", "Tibetan Machine Web", "Wylie",
                                                  scratch.file("tibetan.txt"), scratch.file("new.txt")})));
    EXPECT_FALSE(test::fileExists(scratch.file("new.txt")));
    // Every box names the file and the cause.
    ASSERT_EQ(real.messages.size(), 4u);
    EXPECT_NE(real.messages[0].text.find(scratch.file("latin.txt") + ": no Unicode Tibetan found"), std::string::npos)
        << real.messages[0].text;
    EXPECT_NE(real.messages[1].text.find("missing.txt"), std::string::npos) << real.messages[1].text;
    EXPECT_NE(real.messages[2].text.find(scratch.file("wylie.txt") +
                                         ": no Unicode Tibetan found; the document looks like Wylie"),
              std::string::npos)
        << real.messages[2].text;
    EXPECT_NE(real.messages[3].text.find(scratch.file("tibetan.txt")), std::string::npos) << real.messages[3].text;
    for (const auto& m : real.messages) EXPECT_EQ(m.text.find("--from"), std::string::npos) << m.text;
}

}  // namespace
