// Dates, times and the server time.
//
// TDateTime is a day count since 1899-12-30 with the time of day as the fraction. The
// program's "now" is server_now: the local clock corrected by server_time_offset, which the
// notification client sets from its connect answer. Records, packets and keys use digit
// stamps: "yyyymmdd", "yyyymmddhhnn", "yyyymmddhhnnss" and "yyyymmddhhnnsszzz" (the all-zero
// 17-digit stamp means no time).
//
// Display texts are made by our own formatter (format_date_time) from the date locale below,
// never from the machine's locale, so a text never changes with the desktop's settings.
// Pattern letters, case-insensitive: yyyy/yy, m/mm month (minute right after an hour),
// mmm/mmmm month names, d/dd day, ddd/dddd weekday names, ddddd the long date, h/hh hour,
// n/nn minute, s/ss second, z/zzz milliseconds, t/tt short/long time, "ampm" the locale's
// morning/afternoon word, "am/pm" and "a/p" (case as written); "/" and ":" are the locale's
// separators, text in '...' or "..." is copied. A pattern with an am/pm word shows hours
// 1-12, otherwise 0-23.
//
// Nothing here raises: an impossible date gives the routine's default or an empty text.
// Every routine may be called from any thread; set_clock and set_date_locale belong to
// start-up and tests.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

using TDateTime = double;

// "No date set" for the date texts of the calendar control.
inline constexpr TDateTime kNoDate = -700000.0;

// ---- clock and server-time offset -----------------------------------------------------------

// The server-time offset in days (local clock + offset = server time). One writer (the
// notification client's receive path), read by every thread.
extern std::atomic<double> server_time_offset;

// Replaces the system clock (an instant; local and UTC readings derive from it through the
// time-zone rules). Empty restores the system clock.
void set_clock(std::function<QDateTime()> now);
// The local clock without the offset.
[[nodiscard]] TDateTime local_now();
// local_now() + offset: the program's "now".
[[nodiscard]] TDateTime server_now();
[[nodiscard]] TDateTime utc_now();
[[nodiscard]] TDateTime server_utc_now();
// Recomputes the offset from the server's UTC time "yyyymmddhhnnss": reset to 0, then set to
// (that time in local time - the local clock). Stays 0 when the stamp cannot be read.
void set_server_time_from_utc_stamp(const QString& utc_stamp);

// Conversions through the time-zone rules; server_now() when the value is no valid time.
[[nodiscard]] TDateTime utc_to_local(TDateTime value);
[[nodiscard]] TDateTime local_to_utc(TDateTime value);
// Milliseconds between 1899-12-30 and the value.
[[nodiscard]] int64_t datetime_to_msec(TDateTime value);
// Unix seconds of the current time (server_utc_now with utc, else server_now read as local
// time) followed by the first six digits of (its milliseconds since 1899-12-30 mod 2^32).
[[nodiscard]] QString unique_key_text(bool utc);

// ---- building and reading values ------------------------------------------------------------

struct TNY_date_fields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    int weekday = 0;  // 0 Sunday .. 6 Saturday (filled by decode_date_time)
};
// False, leaving *value alone, for an impossible date or time (years 1-9999).
bool encode_date_time(const TNY_date_fields& f, TDateTime* value);
// The fields of a value (milliseconds rounded); all 0 for a value outside years 1-9999.
[[nodiscard]] TNY_date_fields decode_date_time(TDateTime value);
// The value of a QDateTime's own wall-clock fields, and back as a local-time QDateTime.
[[nodiscard]] TDateTime to_tdatetime(const QDateTime& dt);
[[nodiscard]] QDateTime to_qdatetime_local(TDateTime value);

// ---- stamps ---------------------------------------------------------------------------------

// server_now as "yyyymmddhhnnss", "yyyymmddhhnnsszzz" (with_ms); minutes_only: "yyyymmddhhnn".
[[nodiscard]] QString get_now_stamp(bool with_ms = false, bool minutes_only = false);
[[nodiscard]] QString get_utc_now_stamp(bool with_ms = false);
// "yyyymmdd" of server_now (local) or server_utc_now.
[[nodiscard]] QString get_today_stamp(bool local = true);
// get_today_stamp(true) as the number yyyymmdd. While the system clock runs, each thread keeps
// the day it read for up to a second (never past the local midnight), and reads it again at
// once after a change of the server-time offset or of the time zone (tzset); under a clock of
// set_clock it is read on every call.
[[nodiscard]] int server_today_number();
[[nodiscard]] QString datetime_to_stamp(bool with_ms, TDateTime value);
[[nodiscard]] QString datetime_to_stamp2(bool with_ms, TDateTime value);
// datetime_to_stamp(with_ms, utc_to_local(v)) for the value v of a UTC stamp of 8 characters or
// more, as stamp_to_datetime_plain reads it, without the day-count round trips (a list converts
// a stamp a row); empty for an impossible date.
// With days, the zone's offset is looked up once per UTC day that keeps one offset throughout
// (the same at both its ends and agreeing with the zone at the moment asked) instead of once per
// stamp; the other days take the zone look-up. One TNY_zone_days serves one run of conversions on
// one thread (a page of rows): a zone changed meanwhile (tzset) is seen by the next run.
struct TNY_zone_days {
    std::int64_t day = INT64_MIN;  // UTC days since 1970-01-01 of the entry
    std::int64_t offset_s = 0;     // east of UTC, when steady
    bool steady = false;
};
[[nodiscard]] QString utc_stamp_to_local_stamp(const QString& stamp, bool with_ms,
                                               TNY_zone_days* days = nullptr);
// The value of an 8- to 17-digit stamp (milliseconds only from 17 digits), converted from UTC
// with utc_to_local. The default (0 with zero_default, else server_now) for an empty text, a
// text that is no number, 7 characters or fewer, or an impossible date.
[[nodiscard]] TDateTime stamp_to_datetime(bool utc_to_local, const QString& stamp,
                                          bool zero_default);
// The same fields without conversion or offset: the local clock for an empty stamp or one of
// 7 characters or fewer; 0 with *ok = false for an impossible date (callers test
// is_valid_date_text first).
[[nodiscard]] TDateTime stamp_to_datetime_plain(const QString& stamp, bool* ok = nullptr);
// The stamp when it is all digits and not the all-zero 17-digit stamp, else the current
// 17-digit stamp.
[[nodiscard]] QString stamp_or_now(const QString& stamp);
// Whole days from the date of from (characters 1-8) to that of to; 0 when either is blank or
// either date is impossible.
[[nodiscard]] int days_between_stamps(const QString& from, const QString& to);
// "yyyymmdd" of the stamp's date plus n days; empty when is_valid_date_text fails.
[[nodiscard]] QString add_days_to_stamp(const QString& stamp, int n);
// A date text "yyyymmdd" (separator null) or year, month, day split at the separator.
[[nodiscard]] bool is_valid_date_text(const QString& text, QChar separator = QChar());
void split_date_text(const QString& text, QChar separator, QString* year, QString* month,
                     QString* day);

// ---- the date locale ------------------------------------------------------------------------

struct TNY_date_locale {
    bool korean = true;
    QString date_separator, time_separator, am_word, pm_word;
    QString short_date, long_date, short_time, long_time;    // patterns of format_date_time
    std::array<QString, 7> short_day_names, long_day_names;  // from Sunday
    std::array<QString, 12> short_month_names, long_month_names;
    int first_day_of_week = 0;  // 0 Sunday .. 6 Saturday
};
[[nodiscard]] TNY_date_locale korean_date_locale();
[[nodiscard]] TNY_date_locale english_date_locale();
// The locale of every display text; Korean until changed.
void set_date_locale(const TNY_date_locale& locale);
[[nodiscard]] TNY_date_locale date_locale();

// ---- display texts --------------------------------------------------------------------------

// The value formatted by the pattern (see the head of this file) with the current locale.
[[nodiscard]] QString format_date_time(const QString& pattern, TDateTime value);
// The same with the given locale (a text that must speak a language other than the locale's).
[[nodiscard]] QString format_date_time_in(const TNY_date_locale& locale, const QString& pattern,
                                          TDateTime value);
// A stamp as a display text by kind: "ALL", "ALL_SEC", "" (date, ampm, time), "BIRTH",
// "BIRTHDAY"/"DATE", "DATETIME", "TIME", "LIST" or a pattern of its own. Empty for an empty
// text, one holding seventeen zeros in a row, no number, fewer than 8 digits, a zero year,
// month or day, or an impossible date.
// days: as for utc_stamp_to_local_stamp.
[[nodiscard]] QString stamp_to_display(const QString& stamp, const QString& kind, bool utc_to_local,
                                       TNY_zone_days* days = nullptr);
// relative: "Today" (dictionary text 91632) for a stamp of today, else the date with its
// weekday; the text of an older day is kept per thread for the locale, as the same day is
// asked for once a line of a transcript.
[[nodiscard]] QString relative_date_text(const QString& stamp, bool relative, bool date_only);
// format_date_time("t" or, long_form, "tt", value); the short texts kept per minute of the day.
[[nodiscard]] QString time_of_day_text(bool long_form, TDateTime value);
// time_of_day_text(false, stamp_to_datetime_plain(stamp)) read straight from the digits of a
// stamp of 8 to 17 digits whose date and time are possible; null for any other text.
[[nodiscard]] QString short_time_of_stamp(const QString& stamp);
[[nodiscard]] QString date_text_by_locale(const QString& stamp, bool time_only, bool time_first,
                                          bool plus_nine_hours);
// The transcript view's date captions, compared with now.
[[nodiscard]] QString date_caption(const QString& stamp, bool relative, bool older_time,
                                   bool day_only, const QString& today_text, bool today_full,
                                   bool long_time, bool show_older_time, TDateTime now);
[[nodiscard]] QString format_date_text(bool use_pattern, bool korean, bool short_form,
                                       TDateTime value);
// The locale's short date, and its long time after a blank when the time of day is not 0;
// empty for kNoDate.
[[nodiscard]] QString date_time_to_text(TDateTime value);
// The date pattern of the display texts: the Korean pattern, else the locale's short or long
// date with every lone day or month letter doubled (two digits always).
[[nodiscard]] QString date_format_pattern(bool korean, bool short_form);
[[nodiscard]] QString format_date_ymd(const QString& format, TDateTime value);

// The file's last-write time in local time; 0 for an empty name or a missing file.
[[nodiscard]] TDateTime file_write_time(const QString& file_name);
// A file time (milliseconds since 1970 UTC) in local time.
[[nodiscard]] TDateTime file_time_to_local(qint64 utc_msecs);

// ---- calendar helpers -----------------------------------------------------------------------

[[nodiscard]] int first_day_of_week();
// One month forward or back in place, carrying into the year (12 -> 1 of the next year).
void inc_month(int& year, int& month);
void dec_month(int& year, int& month);
// One year forward (no upper bound) or back (never below 1900), in place.
void inc_year(int& year);
void dec_year(int& year);
// Adds delta months (either sign), carrying into the year; returns delta div 12.
int shift_months(int& year, int& month, int delta);
// Year (kind 1), month (2) or day (3) of the value; -1 for another kind.
[[nodiscard]] int date_part(int kind, TDateTime value);
[[nodiscard]] bool is_leap_year(int year);
// The month's length; 0 for a month outside 1-12.
[[nodiscard]] int days_in_month(int year, int month);
[[nodiscard]] int clamp_day(int year, int month, int day);
[[nodiscard]] int64_t round_nudged(double x);
[[nodiscard]] TDateTime time_of_day(TDateTime value);

// ---- tick -----------------------------------------------------------------------------------

// Milliseconds of the monotonic clock; never goes back and never wraps.
[[nodiscard]] uint64_t tick64();
