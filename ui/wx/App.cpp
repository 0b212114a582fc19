// SPDX-License-Identifier: Apache-2.0
// The application: starts the main dialog of its edition modally and ends
// when the dialog closes. Built once per edition (BRELLIN_UI_EDITION 0 English,
// 1 Chinese, 2 Tibetan) from the same sources.
#include <wx/app.h>

#include "cli/Signals.h"
#include "ui/wx/MainDialog.h"

#ifndef BRELLIN_UI_EDITION
#define BRELLIN_UI_EDITION 0
#endif

namespace brellin::ui {

class CFontConversionApp : public wxApp {
public:
    // Ended by a signal while converting, the dialog removes the run's
    // temporary files as the command does; the target stays as it was.
    bool OnInit() override {
        brellin::cli::installSignalHandlers();
        return true;
    }

    // The dialog is the program: run it, and end with it. Nothing is read
    // from the command line and nothing is kept between runs.
    int OnRun() override {
        auto* dialog = new CFontConversionDlg(static_cast<Edition>(BRELLIN_UI_EDITION));
        SetTopWindow(dialog);
        dialog->ShowModal();
        dialog->Destroy();
        return 0;
    }
};

}  // namespace brellin::ui

wxIMPLEMENT_APP(brellin::ui::CFontConversionApp);
