// Lunar calendar: known conversions, the table's own consistency, the failure messages, and
// the days until solar and lunar birthdays.
#include "core/lunar_calendar.h"

#include <gtest/gtest.h>

#include "core/date_time.h"

namespace {

// Folds both outcomes into one string: the solar date, or "fail:" and the message, so that a
// failure without a message reads as a bare "fail:".
QString solar_of(int year, int month, int day) {
    int y = 0, m = 0, d = 0;
    QString message;
    if (!lunar_to_solar(year, month, day, y, m, d, message))
        return QStringLiteral("fail:") + message;
    return QString::asprintf("%04d-%02d-%02d", y, m, d);
}

// Gives the solar date as a day number, so that the difference of two results is a count of days.
TDateTime day_of(int year, int month, int day) {
    int y = 0, m = 0, d = 0;
    QString message;
    EXPECT_TRUE(lunar_to_solar(year, month, day, y, m, d, message)) << year;
    TDateTime v = 0;
    EXPECT_TRUE(encode_date_time({y, m, d}, &v));
    return v;
}

}  // namespace

TEST(LunarCalendar, KnownConversions) {
    // A lunar year runs on into the next solar one, which is why the first day of month 12 of 2020
    // falls in January 2021.
    const struct {
        int year, month, day;
        const char* solar;
    } cases[] = {
        {1881, 1, 1, "1881-01-30"},  {1966, 1, 1, "1966-01-22"}, {1965, 1, 1, "1965-02-02"},
        {2020, 1, 1, "2020-01-25"},  {2020, 4, 8, "2020-04-30"}, {2020, 5, 1, "2020-06-21"},
        {2020, 8, 15, "2020-10-01"}, {2021, 1, 1, "2021-02-12"}, {2021, 8, 15, "2021-09-21"},
        {2020, 12, 1, "2021-01-13"}, {2050, 1, 1, "2050-01-23"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.solar);
        EXPECT_EQ(solar_of(c.year, c.month, c.day), QString::fromLatin1(c.solar));
    }
    // Month 4 of 2020 is the ordinary one: its leap twin starts 29 days later, month 5 after.
    EXPECT_EQ(day_of(2020, 5, 1) - day_of(2020, 4, 1), 29 + 30);
}

TEST(LunarCalendar, TableIsConsistent) {
    for (int year = kLunarFirstYear; year <= kLunarLastYear; ++year) {
        SCOPED_TRACE(year);
        const QList<int> months = lunar_month_lengths(year);
        int sum = 0;
        for (int m : months) sum += m;
        EXPECT_EQ(sum, lunar_year_length(year));
        // Twelve months of at most 30 days make no more than 360, so a longer year must hold a
        // thirteenth, the leap month.
        EXPECT_EQ(months.size(), lunar_year_length(year) > 360 ? 13 : 12);
        // Both epochs and every year length agree: a year's new year follows the last one's.
        if (year < kLunarLastYear) {
            // The last year is left out because its successor, 2051, cannot be converted.
            EXPECT_EQ(day_of(year + 1, 1, 1) - day_of(year, 1, 1), lunar_year_length(year));
        }
    }
    EXPECT_TRUE(lunar_month_lengths(1880).isEmpty());
    EXPECT_EQ(lunar_year_length(2051), 0);
}

TEST(LunarCalendar, Failures) {
    const QString range = QString::fromUtf8("음력의 입력범위는 1881년 ~ 2050년 입니다.");
    EXPECT_EQ(solar_of(1880, 1, 1), "fail:" + range);
    EXPECT_EQ(solar_of(2051, 12, 30), "fail:" + range);
    // Month 2 of 2020 has 29 days.
    EXPECT_EQ(solar_of(2020, 2, 30), QString::fromUtf8("fail:2020-2월은 29일 까지 입니다."));
    // Month 1 does have a day 30: 29 days after its first, 2020-01-25, is 2020-02-23.
    EXPECT_EQ(solar_of(2020, 1, 30), "2020-02-23");
    // A month outside 1 to 12 or a day below 1 fails with an empty message; the texts above are
    // for a year out of range and a day past the month's end.
    EXPECT_EQ(solar_of(2020, 13, 1), "fail:");
    EXPECT_EQ(solar_of(2020, 0, 1), "fail:");
    EXPECT_EQ(solar_of(2020, 1, 0), "fail:");

    // The outputs stay as they were on failure.
    int y = 7, m = 8, d = 9;
    QString message;
    EXPECT_FALSE(lunar_to_solar(2020, 2, 30, y, m, d, message));
    // 7 * 100 + 8 * 10 + 9 = 789, so one comparison covers all three outputs.
    EXPECT_EQ(y * 100 + m * 10 + d, 789);
}

TEST(LunarCalendar, SolarBirthdays) {
    // The result is the number of days left, 0 for today and -1 for none. The window is 30 days:
    // from 10 March, 9 April is 21 + 9 = 30 days off and counts, 10 April does not. It reaches
    // over the year's end, as 20 December to 5 January gives 11 + 5 = 16. A time after the date is
    // ignored, and a date with a letter in it gives -1.
    const struct {
        const char *today, *birthday;
        bool today_only;
        int days;
    } cases[] = {
        {"20240310", "19900310", false, 0},
        {"20240310120000", "19900310", true, 0},
        {"20240310", "19900315", false, 5},
        {"20240310", "19900315", true, -1},
        {"20240310", "19900409", false, 30},
        {"20240310", "19900410", false, -1},
        {"20241220", "19900105", false, 16},
        {"20240310", "19900301", false, -1},
        {"2024031x", "19900310", false, -1},
        // 29 February is today only in a leap year.
        {"20240229", "19880229", false, 0},
        {"20230228", "19880229", false, 1},
        {"20230301", "19880229", false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.today) + " " + c.birthday);
        EXPECT_EQ(birthday_days(QStringLiteral("1"), QString::fromLatin1(c.today),
                                QString::fromLatin1(c.birthday), c.today_only),
                  c.days);
    }
}

TEST(LunarCalendar, LunarBirthdays) {
    // The expected days follow from the conversions tested above: lunar 2021-01-01 is 12 February,
    // 11 days after the 1st. Lunar 2020-12-01 is 2021-01-13, so day 20 is 1 February, 7 days after
    // 25 January.
    const struct {
        const char *today, *birthday;
        bool today_only;
        int days;
    } cases[] = {
        {"20210212", "19800101", true, 0},
        {"20210201", "19800101", false, 11},
        {"20210201", "19800101", true, -1},
        {"20201001", "19700815", false, 0},
        // Lunar 2020-12-20 falls in 2021: found through the previous lunar year.
        {"20210201", "19801220", true, 0},
        {"20210125", "19801220", false, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.today) + " " + c.birthday);
        EXPECT_EQ(birthday_days(QStringLiteral("2"), QString::fromLatin1(c.today),
                                QString::fromLatin1(c.birthday), c.today_only),
                  c.days);
    }
}

TEST(LunarCalendar, UnconvertibleLunarBirthdayIsNone) {
    // Month 6 has 29 days in both 2020 and 2021: day 30 is no birthday in either year.
    const QString solar = solar_of(2021, 6, 29).remove(u'-');
    // A failed conversion would leave a "fail:" text here instead of eight digits, and the checks
    // below would then prove nothing.
    ASSERT_EQ(solar.size(), 8);
    EXPECT_EQ(birthday_days(QStringLiteral("2"), solar, QStringLiteral("19800629"), true), 0);
    // Had day 30 been moved to the first of month 7, it would be one day off and within the
    // window, giving 1; had it been cut to day 29, the result would be 0.
    EXPECT_EQ(birthday_days(QStringLiteral("2"), solar, QStringLiteral("19800630"), false), -1);
}
