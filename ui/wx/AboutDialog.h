// SPDX-License-Identifier: Apache-2.0
// The About box: the program's picture, its name and version, credits,
// rights, contact and where updates are found; one button closes it.
#pragma once

#include <wx/dialog.h>

#include "ui/Editions.h"

namespace brellin::ui {

class CAboutDlg : public wxDialog {
public:
    CAboutDlg(wxWindow* parent, const EditionTexts& texts);
};

}  // namespace brellin::ui
