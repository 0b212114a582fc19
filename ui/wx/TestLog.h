// SPDX-License-Identifier: Apache-2.0
// A record of what the dialog shows, for the headless GUI test: when the
// environment variable BRELLIN_GUI_TEST_LOG names a file, every message box,
// conversion, About box and help request is appended to it as one line, and
// the screen places of the controls once the dialog is up. Unset (always, for
// a user), nothing is written.
#pragma once

#include <string>

class wxWindow;

namespace brellin::ui {

bool testLogEnabled();
// One line "kind<TAB>field<TAB>field..."; tabs, line breaks and backslashes
// inside the fields are written as \t, \n and \\.
void testLog(const std::string& kind, std::initializer_list<std::string> fields = {});
// "control<TAB>name<TAB>x<TAB>y<TAB>width<TAB>height" in screen pixels.
void testLogPlace(const std::string& name, const wxWindow* window);

}  // namespace brellin::ui
