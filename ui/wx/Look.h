// SPDX-License-Identifier: Apache-2.0
// The look shared by the edition's windows: its font and the program icon.
#pragma once

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>

#include "ui/Editions.h"

namespace brellin::ui {

// The dialog font of the edition: the desktop's own font for English, a CJK
// font for Chinese, a Tibetan font at a size at which stacked letters read
// well for Tibetan.
wxFont editionFont(const EditionTexts& texts);
// The desktop's font, as a font of its own face and size (the system font
// object itself may give way to the font a window inherits).
wxFont desktopFont();
// The same font, larger and bold, for the banner line.
wxFont bannerFont(const EditionTexts& texts);

// The program's picture: the letter བ on a maroon tile, drawn at any size.
wxBitmap brellinPicture(int size);
wxIconBundle brellinIcons();

}  // namespace brellin::ui
