// The spreadsheet routines' calls: their notices go to the animated balloon at the window
// that asked, their questions to the shared message box.
#pragma once

// Main thread, once the hint windows exist.
void install_sheet_calls();
