// Work-status badges of person rows: today's date (a birthday) and the "DAY_..." work codes.
// Any thread.
#pragma once

#include <QString>

// The code's badge picture file name ("day_off.png", ...; "btn_celebrate.png" for today's
// date, "install_yes.png"/"install_no.png" for "Y"/"N"); empty when the code has no badge.
[[nodiscard]] QString work_status_badge_file(const QString& code);
// Today's date or one of the "DAY_..." work-status codes.
[[nodiscard]] bool has_work_status_badge(const QString& code);
