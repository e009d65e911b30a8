// The organisation codes the organisation loader sets: up to four organisations by number,
// and the indexes of the organisation shown and of the second organisation chosen.
//
// Any thread (texts behind one lock, indexes atomic); written on the main thread.
#pragma once

#include <QString>

inline constexpr int kOrgCodeCount = 4;

// The code of organisation 1 to 4; empty for another index.
[[nodiscard]] QString org_code(int index);
// Sets the code of organisation 1 to 4; other indexes are ignored.
void set_org_code(int index, const QString& code);
// The shown-organisation index and the second organisation index (0 at start).
[[nodiscard]] int shown_org_index();
void set_shown_org_index(int index);
[[nodiscard]] int selected_org_index();
void set_selected_org_index(int index);
// The code of organisation 1 to 3 that each index names; empty for any other index.
[[nodiscard]] QString shown_org_code();
[[nodiscard]] QString selected_org_code();
// Clears every code and index (logout, tests).
void clear_org_codes();
