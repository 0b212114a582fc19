// SPDX-License-Identifier: Apache-2.0
// The kinds of control words the RTF readers act on: each known word is told
// apart from every other and from the words that come close to it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "RtfRig.h"
#include "engine/rtf/RtfControl.h"

using namespace brellin;
using namespace brellin::test;

namespace {

// Checks that classifyRtfWord gives each listed control word its own kind, and that readRtfControl
// stores that kind on the conversion. kKnown pairs every word with its expected RtfWord. The first
// test runs each word and several near variants through kindOf. The second test reads real sources
// through RtfRig, then reads a control symbol that follows, to show the stored kind is reset
// rather than kept.
struct Known {
    const char* word;
    RtfWord kind;
};

// Several words here are prefixes of others (f and fs, u and uc, lsdlocked and lsdlockedexcept,
// shp and shppict), so a match on a prefix alone would fail the neighbour checks.
const std::vector<Known> kKnown = {
    {"u", RtfWord::U}, {"fs", RtfWord::Fs}, {"f", RtfWord::F}, {"par", RtfWord::Par}, {"line", RtfWord::Line},
    {"filetbl", RtfWord::Filetbl}, {"stylesheet", RtfWord::Stylesheet}, {"colortbl", RtfWord::Colortbl},
    {"listtable", RtfWord::Listtable}, {"info", RtfWord::Info}, {"revtbl", RtfWord::Revtbl},
    {"field", RtfWord::Field}, {"footnote", RtfWord::Footnote}, {"v", RtfWord::V},
    {"annotation", RtfWord::Annotation}, {"fldrslt", RtfWord::Fldrslt}, {"atrfstart", RtfWord::Atrfstart},
    {"atrfend", RtfWord::Atrfend}, {"atnid", RtfWord::Atnid}, {"atnauthor", RtfWord::Atnauthor},
    {"atnref", RtfWord::Atnref}, {"atntime", RtfWord::Atntime}, {"lsdlocked", RtfWord::Lsdlocked},
    {"lsdlockedexcept", RtfWord::Lsdlockedexcept}, {"themedata", RtfWord::Themedata},
    {"colorschememapping", RtfWord::Colorschememapping}, {"datastore", RtfWord::Datastore},
    {"atnicn", RtfWord::Atnicn}, {"hich", RtfWord::Hich}, {"loch", RtfWord::Loch}, {"dbch", RtfWord::Dbch},
    {"af", RtfWord::Af}, {"up", RtfWord::Up}, {"dn", RtfWord::Dn}, {"uc", RtfWord::Uc},
    {"plain", RtfWord::Plain}, {"pard", RtfWord::Pard}, {"shp", RtfWord::Shp}, {"shppict", RtfWord::Shppict},
    {"nonshppict", RtfWord::Nonshppict}, {"bullet", RtfWord::Bullet}, {"endash", RtfWord::Endash},
    {"emdash", RtfWord::Emdash}, {"ldblquote", RtfWord::Ldblquote}, {"rdblquote", RtfWord::Rdblquote},
    {"lquote", RtfWord::Lquote}, {"rquote", RtfWord::Rquote}, {"xmlopen", RtfWord::Xmlopen},
};

// classifyRtfWord takes a pointer and a length, so the word's size is passed alongside its bytes.
RtfWord kindOf(const std::string& word) { return classifyRtfWord(word.c_str(), static_cast<int>(word.size())); }

}  // namespace

TEST(RtfWordKinds, KnownWordsAndTheirNeighbours) {
    for (const Known& k : kKnown) {
        const std::string w = k.word;
        EXPECT_EQ(kindOf(w), k.kind) << w;
        // A letter more, a letter less, a letter changed, a capital: other words.
        for (const std::string& near :
             {w + "a", w + "z", w.substr(0, w.size() - 1), "x" + w, std::string(1, char(w[0] - 32)) + w.substr(1)}) {
            // For "par" the variants are "para", "parz", "pa", "xpar" and "Par". Subtracting 32
            // turns an ASCII lower-case first letter into a capital. For a one-letter word the
            // shortened form is empty.
            bool known = false;
            // A variant that is itself listed keeps its own kind and is skipped. Trimming "fs"
            // gives "f", and trimming "uc" gives "u".
            for (const Known& other : kKnown) known = known || near == other.word;
            if (!known) EXPECT_EQ(kindOf(near), RtfWord::Other) << near;
        }
        // Each letter in turn becomes 'q', or 'r' where it already is 'q', so every result differs
        // from the word in exactly one place: "par" gives "qar", "pqr" and "paq".
        for (std::size_t i = 0; i < w.size(); ++i) {
            std::string changed = w;
            changed[i] = changed[i] == 'q' ? 'r' : 'q';
            EXPECT_EQ(kindOf(changed), RtfWord::Other) << changed;
        }
    }
    // Real RTF words that the classifier does not single out come back as Other, as does a run of
    // 31 letters.
    EXPECT_EQ(kindOf("b"), RtfWord::Other);
    EXPECT_EQ(kindOf("rtlch"), RtfWord::Other);
    EXPECT_EQ(kindOf("insrsid"), RtfWord::Other);
    EXPECT_EQ(kindOf(std::string(31, 'u')), RtfWord::Other);
}

TEST(RtfWordKinds, TheReaderStoresTheKind) {
    struct Case {
        const char* source;  // after the backslash
        RtfWord kind;
    } cases[] = {{"f33 ", RtfWord::F},     {"fs28 ", RtfWord::Fs},    {"u-3904?", RtfWord::U},
                 {"rtlch\\", RtfWord::Other}, {"'a1", RtfWord::None}, {"{", RtfWord::None},
                 {"par\n", RtfWord::Par}, {"colorschememappingx ", RtfWord::Other}};
    for (const Case& k : cases) {
        RtfRig rig(k.source, EncodingId::TMW, EncodingId::Unicode, FileFormat::Rtf);
        readRtfControl(*rig.c);
        EXPECT_EQ(rig.c->rtfControl.kind, k.kind) << k.source;
        // A symbol after a word: the kind of the word does not stay behind.
        RtfRig second(std::string(k.source) + "\\~", EncodingId::TMW, EncodingId::Unicode, FileFormat::Rtf);
        readRtfControl(*second.c);
        // Drops bytes up to the next backslash or the end of the file, so the following read
        // starts on the "~" symbol.
        for (int b = second.c->sourceFile.get(); b != '\\' && b != ByteReader::kEndOfFile;)
            b = second.c->sourceFile.get();
        readRtfControl(*second.c);
        EXPECT_EQ(second.c->rtfControl.kind, RtfWord::None) << k.source;
    }
}
