// SPDX-License-Identifier: Apache-2.0
// ALA-LC Wylie's letters in Unicode. Inside the engine (and in 8-bit text)
// ALA-LC writes its diacritics as single bytes before their letter (0xE2
// acute, 0xE4 tilde, 0xE5 macron, 0xE7 dot above, 0xEF candrabindu, 0xF2 dot
// below, 0xA7 prime) and the ring below (0xF4) after its letter, as the
// vocalic vowel it stands for. Librarians keep the romanization in Unicode:
// ś ñ ṅ ā ī ū ṛ ḷ ṃ ḥ, ʼ for the a-chung, precomposed or as a letter followed by
// combining marks. These helpers translate between the two.
#pragma once

#include <cstdint>

namespace brellin {

// The diacritic byte and base letter of a precomposed letter (ś -> 0xE2 's');
// false for any other character.
bool splitAlaLcLetter(uint32_t codePoint, int& diacritic, int& base);

// The diacritic byte of a combining mark (U+0301 -> 0xE2); 0 for other characters.
int alaLcDiacriticOfMark(uint32_t mark);

// The combining mark of a diacritic byte (0xE2 -> U+0301); 0 for other bytes.
uint32_t alaLcMarkOfDiacritic(int diacritic);

// The precomposed letter of a base letter and one diacritic byte; 0 when
// Unicode has none.
uint32_t composeAlaLcLetter(int base, int diacritic);

// Unicode characters that stand for an ALA-LC letter of their own: U+02BC
// (the a-chung) -> '\'', U+02B9 (prime) -> 0xA7; 0 for others.
int alaLcLetterOfModifier(uint32_t codePoint);

}  // namespace brellin
