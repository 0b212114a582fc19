// SPDX-License-Identifier: Apache-2.0
// The two glyph adjustments of the glyph emitter: vowel signs and a-chung
// drawn to fit the consonant glyph before them, and the TCRC Bod-Yig
// combination charts.
#include "engine/output/Writers.h"

namespace brellin {

namespace {

constexpr int kAChung = 0x0F71;
constexpr int kVowelI = 0x0F72;
constexpr int kVowelU = 0x0F74;
constexpr int kVowelUU = 0x0F75;
constexpr int kVowelE = 0x0F7A;
constexpr int kVowelO = 0x0F7C;
constexpr int kAnusvara = 0x0F7E;
constexpr int kSubjoinedWa = 0x0FAD;
constexpr int kSubjoinedAChung = 0x0FB0;
constexpr int kJamyangRakataYata = 0x40;  // རྐྱ

bool isAChung(int code) { return code == kAChung || code == kSubjoinedAChung; }
// tsa, tsha, dza, wa: their vowel glyphs sit one place further in the font.
bool isTsaRow(int base) { return base >= 0x0F59 && base <= 0x0F5C; }

}  // namespace

int adjustByTcrcChart(Conversion& c, int before, int last, int& held, int& glyph) {
    const TcrcCharts& charts = c.tcrc;
    if (last != kAChung && last != kVowelU && last != kVowelUU && last != kSubjoinedWa && last != kSubjoinedAChung) {
        // Consonant with a subjoined consonant: one combined pair of glyphs.
        if (before >= 0x0F40 && before <= 0x0F6A && last >= 0x0F90 && last <= 0x0FBC) {
            const int* cell = charts.consonantChart[before - 0x0F40][last - 0x0F90];
            if (cell[0] != 0 && cell[1] != 0) {
                held = cell[0] & 0xFF;
                glyph = cell[1] & 0xFF;
            }
        }
        return 1;
    }
    if (held < 32) return 0;
    int column = 4;  // subjoined wa
    if (last == kVowelU) column = 1;
    else if (isAChung(last)) column = 2;
    else if (last == kVowelUU) column = 3;
    int v = held < kTcrcVowelRows ? charts.vowelChart[held][column] & 0xFF : 0;
    if (isAChung(before) && last == kVowelU) {
        // a-chung then u: one glyph in place of the held a-chung glyph. The
        // chart's u column of an a-chung glyph names it (the lowest a-chung
        // 0x8C takes 0xF3); without a row it is the glyph 18 codes above.
        if (v == 0) v = (held + 18) & 0xFF;
        held = 0;
    }
    if (v != 0) glyph = v;
    return 1;
}

StatusCode adjustVowelGlyph(Conversion& c, int last, int before, int base, int font, int held, int& fontOut,
                            int& glyphOut, int previousLength) {
    const EncodingId target = c.targetEncoding;
    if (target == EncodingId::LTibetan || target == EncodingId::TCRCBodYig || target == EncodingId::Jamyang) {
        if (last != kVowelU) return kTranslationDone;
        // The vowel u hangs lower under taller stacks. TCRC Bod-Yig: level-1 u
        // glyphs under one and two letters, the level-2 u 0xE5 under taller
        // stacks (its lowest u 0x8D fits only under the low subjoined ha, and
        // the vowel chart picks it there). Jamyang: the u hooks 0x2F, 0x75, 0x81.
        struct UGlyphs {
            EncodingId target;
            int glyphs[3];  // after a stack of 1, 2, more code points
        };
        static constexpr UGlyphs kUGlyphs[] = {
            {EncodingId::LTibetan, {36, 37, 38}},
            {EncodingId::TCRCBodYig, {222, 221, 229}},
            {EncodingId::Jamyang, {47, 117, 129}},
        };
        int column = previousLength == 1 ? 0 : previousLength == 2 ? 1 : 2;
        // Jamyang draws rkya (0x40) no deeper than a two-level stack.
        if (target == EncodingId::Jamyang && held == kJamyangRakataYata) column = 1;
        for (const UGlyphs& row : kUGlyphs)
            if (row.target == target) glyphOut = row.glyphs[column];
        return kTranslationDone;
    }

    if (last == kVowelI && isTsaRow(base)) {
        glyphOut += target == EncodingId::OldSambhota ? 2 : 1;
        return kTranslationDone;
    }
    if ((last == kVowelE || last == kVowelO || last == kAnusvara) && isTsaRow(base)) {
        glyphOut += 1;
        return kTranslationDone;
    }
    if (target == EncodingId::NewSambhota) return kTranslationDone;

    int pair = -1;
    if (last == kVowelU) pair = isAChung(before) ? 2 : 0;
    else if (isAChung(last)) pair = 1;
    if (pair < 0 || !c.vowels.loaded()) return kTranslationDone;

    // The record of the held consonant glyph in its font.
    if (font < 0 || held < 0 || held > 255) return kTranslationDone;
    const int record = font * 256 + held;
    if (record >= kVowelRecords) return kTranslationDone;
    const VowelPair& p = c.vowels.records[record][pair];
    if (p.fontIndex >= 0 && p.fontIndex <= 10) {
        fontOut = p.fontIndex;
        glyphOut = p.glyph;
    }
    return kTranslationDone;
}

}  // namespace brellin
