// SPDX-License-Identifier: Apache-2.0
// The dialog's message boxes (OK, or Yes and No), drawn in the edition's font
// so that Chinese and Tibetan messages read as well as the dialog itself.
#pragma once

#include <string>

#include "ui/DialogLogic.h"

class wxWindow;

namespace brellin::ui {

void showEditionMessage(wxWindow* parent, const EditionTexts& texts, const std::string& text,
                        const std::string& caption, MessageIcon icon);
// True for Yes. Escape and the close box answer No.
bool askEditionYesNo(wxWindow* parent, const EditionTexts& texts, const std::string& text,
                     const std::string& caption);

}  // namespace brellin::ui
