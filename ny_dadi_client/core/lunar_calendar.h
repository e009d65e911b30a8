// The Korean lunar calendar and birthdays: lunar_to_solar turns a lunar month and day of a year
// between 1881 and 2050 into a solar date with a built-in table of lunar years, and
// birthday_days tells how many days remain until a solar or lunar birthday.
// Plain functions without state: any thread.
#pragma once

#include <QList>
#include <QString>

// The first and last lunar year of the table.
inline constexpr int kLunarFirstYear = 1881;
inline constexpr int kLunarLastYear = 2050;

// Converts the ordinary lunar month (never the leap month of that number) and day of the year
// into a solar date. True with the outputs set; false with message set and the outputs left
// as they were: a year outside the table gives the range message, a day beyond the month's
// length the month-length message, a month outside 1-12 or a day below 1 an empty message.
bool lunar_to_solar(int year, int month, int day, int& solar_year, int& solar_month, int& solar_day,
                    QString& message);

// Days from today until the next anniversary of birthday: 0 when it is today, 1 to 30 when it
// falls within the next 30 days (never asked with today_only), otherwise -1. kind "2" reads
// the birthday's month and day as lunar ones, anything else as solar. today and birthday are
// stamps whose first 8 characters are "yyyymmdd"; a today that is no number text gives -1, a
// lunar date that cannot be converted counts as no birthday.
[[nodiscard]] int birthday_days(const QString& kind, const QString& today, const QString& birthday,
                                bool today_only);

// The lengths of the months of a lunar year in calendar order, the leap month in its place;
// empty for a year outside the table.
[[nodiscard]] QList<int> lunar_month_lengths(int year);
// The year's length in days by its class; 0 for a year outside the table.
[[nodiscard]] int lunar_year_length(int year);
