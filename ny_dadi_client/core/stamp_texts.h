// The day and the time texts of a line's stamp read at once (see date_time.h).
//
// Threads: any thread; what is kept is kept per thread.
#pragma once

#include <QString>

// relative_date_text(stamp, true, false) and short_time_of_stamp(stamp), the stamp's digits
// read once; the texts of the last minute of an older day asked for are kept per thread, as a
// transcript's lines come many to a minute.
struct TNY_stamp_texts {
    QString relative_day, short_time;
};
[[nodiscard]] TNY_stamp_texts relative_day_and_short_time(const QString& stamp);
