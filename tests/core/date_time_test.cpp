// Day counts, stamps, the server-time offset, the display formatter and the calendar helpers,
// all under an injected clock and a fixed time zone (UTC+9, no daylight saving).
#include "core/date_time.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "core/stamp_texts.h"
#include "core/text_lookup.h"

namespace {

// 2024-01-05 06:04:05.123 UTC = 15:04:05.123 in UTC+9, a Friday.
const QDateTime kInstant(QDate(2024, 1, 5), QTime(6, 4, 5, 123), Qt::UTC);

// Gives each test the same instant, zone, offset and locale. All of these are process-wide state,
// so whatever a test changes has to be put back before the next one runs. A test may assign
// instant_ midway to move the clock.
class DateTime : public ::testing::Test {
protected:
    void SetUp() override {
        old_tz_ = qgetenv("TZ");
        // qgetenv gives an empty value both for an unset variable and for an empty one, so this
        // flag is what lets TearDown choose between restoring and unsetting.
        had_tz_ = qEnvironmentVariableIsSet("TZ");
        // In this notation the sign is the reverse of the usual one: KST-9 is nine hours ahead of
        // UTC. The C library takes up the new value through tzset, so the call after it must stay.
        qputenv("TZ", "KST-9");
        tzset();
        // The lambda reads instant_ at each call, so later assignments take effect at once. It
        // also holds a pointer to this fixture, which is why TearDown must remove the clock before
        // the object goes away.
        set_clock([this] { return instant_; });
        server_time_offset = 0;
        set_date_locale(korean_date_locale());
    }
    void TearDown() override {
        set_clock({});
        server_time_offset = 0;
        set_date_locale(korean_date_locale());
        if (had_tz_)
            qputenv("TZ", old_tz_);
        else
            qunsetenv("TZ");
        tzset();
    }
    // Builds expected values with the encoder itself. A date it refuses fails the running test and
    // yields 0, which is the day 1899-12-30.
    static TDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
        TDateTime v = 0;
        EXPECT_TRUE(encode_date_time({y, mo, d, h, mi, s, ms}, &v));
        return v;
    }
    QDateTime instant_ = kInstant;
    QByteArray old_tz_;
    bool had_tz_ = false;
};

// A value counts days from 1899-12-30, with the time as a fraction of a day. Before that date the
// fraction still runs forward within the day: 1899-12-29 06:00 is day -1 with a quarter written
// after it, -1.25, and not -0.75.
TEST_F(DateTime, DayCountsEncodeAndDecode) {
    struct Case {
        TNY_date_fields f;
        double value;
    } cases[] = {
        {{1899, 12, 30}, 0.0},       {{1900, 1, 1}, 2.0},        {{2024, 2, 29}, 45351.0},
        {{2024, 1, 5, 12}, 45296.5}, {{1899, 12, 29, 6}, -1.25}, {{1, 1, 1}, -693593.0},
        {{9999, 12, 31}, 2958465.0},
    };
    for (const Case& c : cases) {
        // Starts at a number no case expects, so that the case whose result is 0.0 also proves
        // that the value was written.
        TDateTime v = 99;
        ASSERT_TRUE(encode_date_time(c.f, &v)) << c.f.year;
        EXPECT_DOUBLE_EQ(v, c.value) << c.f.year;
        const TNY_date_fields back = decode_date_time(v);
        EXPECT_EQ(back.year, c.f.year);
        EXPECT_EQ(back.month, c.f.month);
        EXPECT_EQ(back.day, c.f.day);
        EXPECT_EQ(back.hour, c.f.hour);
    }
    EXPECT_EQ(decode_date_time(at(2024, 1, 5)).weekday, 5);
    // 23:59:59.9996 rounds to the next midnight rather than to hour 24.
    const TNY_date_fields carry = decode_date_time(45296.0 + 86399999.6 / 86400000.0);
    // 86399999.6 milliseconds round to 86400000, a whole day, so the carry must reach the date: 5
    // January becomes 6 January at hour 0.
    EXPECT_EQ(carry.day, 6);
    EXPECT_EQ(carry.hour, 0);

    TDateTime untouched = 7;
    // Each entry breaks one rule: 29 February outside a leap year, 30 February, month 13, year 0,
    // hour 24 and minute 60. A refusal must leave the output alone, hence the 7 checked
    // afterwards.
    for (TNY_date_fields bad : {TNY_date_fields{2023, 2, 29},
                                {2024, 2, 30},
                                {2024, 13, 1},
                                {0, 1, 1},
                                {2024, 1, 1, 24},
                                {2024, 1, 1, 0, 60}})
        EXPECT_FALSE(encode_date_time(bad, &untouched));
    EXPECT_EQ(untouched, 7);
    // A value far beyond the calendar decodes to year 0, which the encoder refuses as a year, so
    // it cannot be mistaken for a real date.
    EXPECT_EQ(decode_date_time(1e12).year, 0);
}

TEST_F(DateTime, ClockOffsetAndUtc) {
    // The first flag adds milliseconds (17 characters) and the second drops the seconds (12
    // characters). With neither, a stamp has 14.
    EXPECT_EQ(get_now_stamp(true), "20240105150405123");
    EXPECT_EQ(get_now_stamp(), "20240105150405");
    EXPECT_EQ(get_now_stamp(false, true), "202401051504");
    EXPECT_EQ(get_utc_now_stamp(), "20240105060405");
    EXPECT_EQ(get_today_stamp(false), "20240105");

    // The offset is in days, so 1/24 is one hour. It moves the UTC stamp as well as the local one:
    // 15 becomes 16 and 06 becomes 07.
    server_time_offset = 1.0 / 24;
    EXPECT_EQ(get_now_stamp(), "20240105160405");
    EXPECT_EQ(get_utc_now_stamp(), "20240105070405");

    // The server says 07:34:05 UTC: half an hour ahead of this PC.
    set_server_time_from_utc_stamp("20240105063405");
    // Setting the server time replaces the offset rather than adding to it. The stamp's 06:34:05
    // against the clock's 06:04:05 leaves half an hour, so local 15:04:05 reads 15:34:05 and the
    // hour set earlier is gone.
    EXPECT_EQ(get_now_stamp(), "20240105153405");
    for (const char* garbage : {"", "2024010506340", "20241305063405", "2024010506340x"}) {
        // A nonzero offset is put in first, because an unusable stamp must reset it to 0 and not
        // merely leave it as it was.
        server_time_offset = 0.25;
        set_server_time_from_utc_stamp(garbage);
        EXPECT_EQ(server_time_offset.load(), 0.0) << garbage;
    }

    const TDateTime local = at(2024, 1, 5, 15, 4, 5);
    EXPECT_EQ(datetime_to_stamp(false, local_to_utc(local)), "20240105060405");
    EXPECT_EQ(datetime_to_stamp(false, utc_to_local(at(2023, 12, 31, 20))), "20240101050000");
    // A value outside the calendar cannot be converted, and the result is then the present time
    // instead of an error.
    EXPECT_EQ(datetime_to_stamp(false, utc_to_local(1e12)), get_now_stamp());
    EXPECT_EQ(datetime_to_msec(1.5), 129600000);
    // The stored -1.25 means one day back plus a quarter day forward, so the true distance is
    // -0.75 day: -0.75 * 86400000 = -64800000. Multiplying the raw value would give -108000000.
    EXPECT_EQ(datetime_to_msec(-1.25), -64800000);
}

TEST_F(DateTime, UniqueKeyIsUnixSecondsAndSixDigits) {
    const QString secs = QString::number(kInstant.toSecsSinceEpoch());
    // The tail is the first six digits of the UTC millisecond count taken modulo 2^32. For this
    // instant the count is 3913596245123, the remainder 881038467 and the tail 881038, which
    // follows the ten digits 1704434645.
    const QString ms_digits =
        QString::number(uint64_t(datetime_to_msec(at(2024, 1, 5, 6, 4, 5, 123))) % (1ull << 32))
            .left(6);
    EXPECT_EQ(unique_key_text(true), secs + ms_digits);
    // With false the test fixes just the ten leading digits of seconds and the total length, 10 +
    // 6 = 16. The tail is not predicted.
    EXPECT_EQ(unique_key_text(false).left(10), secs);
    EXPECT_EQ(unique_key_text(false).size(), 16);
}

TEST_F(DateTime, StampsParseWithTheirDefaults) {
    // Can be compared with later results because the injected clock stands still; under a running
    // clock the two readings would differ.
    const TDateTime now = server_now();
    EXPECT_DOUBLE_EQ(stamp_to_datetime(false, "20240105150405123", true),
                     at(2024, 1, 5, 15, 4, 5, 123));
    // Only a 17-character stamp carries milliseconds.
    EXPECT_DOUBLE_EQ(stamp_to_datetime(false, "20240105150405", true), at(2024, 1, 5, 15, 4, 5));
    EXPECT_DOUBLE_EQ(stamp_to_datetime(false, "202401051504051", true), at(2024, 1, 5, 15, 4, 5));
    EXPECT_DOUBLE_EQ(stamp_to_datetime(false, "20240105", true), at(2024, 1, 5));
    // The leading true reads the stamp as UTC, so 06:04:05 comes back as 15:04:05 in this zone.
    EXPECT_DOUBLE_EQ(stamp_to_datetime(true, "20240105060405", true), at(2024, 1, 5, 15, 4, 5));
    // The last argument decides what an unusable stamp becomes: 0 when true, the server's present
    // time when false. The list covers an empty text, seven digits, an impossible day, letters and
    // hour 25.
    for (const char* bad : {"", "2024010", "20240230", "2024abcd", "20240105250000"}) {
        EXPECT_EQ(stamp_to_datetime(false, bad, true), 0.0) << bad;
        EXPECT_DOUBLE_EQ(stamp_to_datetime(false, bad, false), now) << bad;
    }
    bool ok = true;
    EXPECT_EQ(stamp_to_datetime_plain("20240230", &ok), 0.0);
    EXPECT_FALSE(ok);
    // An empty text counts as a request for the present time and reports success, whereas an
    // impossible date gives 0 and reports failure. Callers have to check the flag to tell 0 from a
    // date.
    EXPECT_DOUBLE_EQ(stamp_to_datetime_plain("", &ok), local_now());
    EXPECT_TRUE(ok);

    EXPECT_EQ(datetime_to_stamp(true, at(2024, 1, 5, 15, 4, 5, 7)), "20240105150405007");
    EXPECT_EQ(datetime_to_stamp2(false, at(1999, 12, 31, 23, 59, 59)), "19991231235959");
    // Seventeen zeros have the length of a stamp but stand for no date, so the present time
    // replaces them. A usable stamp passes through unchanged, even one with eight digits.
    EXPECT_EQ(stamp_or_now("00000000000000000"), "20240105150405123");
    EXPECT_EQ(stamp_or_now("2024-01-05"), "20240105150405123");
    EXPECT_EQ(stamp_or_now("20230101"), "20230101");
}

TEST_F(DateTime, DayArithmeticAndDateTexts) {
    // 31 days of January and 29 of February 2024 make 60. In the next check the order is reversed,
    // the time of day does not count and the surrounding spaces are ignored, which gives -60.
    EXPECT_EQ(days_between_stamps("20240101", "20240301"), 60);
    EXPECT_EQ(days_between_stamps("20240301120000", " 20240101 "), -60);
    EXPECT_EQ(days_between_stamps("", "20240301"), 0);
    EXPECT_EQ(days_between_stamps("20230229", "20230301"), 0);  // impossible: no difference
    EXPECT_EQ(add_days_to_stamp("20231231", 1), "20240101");
    EXPECT_EQ(add_days_to_stamp("20240301", -1), "20240229");
    EXPECT_EQ(add_days_to_stamp("20230229", 1), "");

    struct Case {
        const char* text;
        QChar sep;
        bool valid;
    } cases[] = {
        {"2024-02-29", u'-', true},   {"2023-02-29", u'-', false}, {"20240229", QChar(), true},
        {"20230229", QChar(), false}, {"2024.12.31", u'.', true},  {"2024-13-01", u'-', false},
        {"2024-1-5", u'-', false},    {"202", QChar(), false},     {"2024a101", QChar(), false},
        {"00000101", QChar(), false},
    };
    // With a null separator the text must be eight plain digits. With a separator the month and
    // day need two digits each, so 2024-1-5 is refused although the date exists.
    for (const Case& c : cases) EXPECT_EQ(is_valid_date_text(c.text, c.sep), c.valid) << c.text;
    QString y, m, d;
    // Splitting does not validate: the leading space is skipped and the absent day comes back as
    // 00.
    split_date_text(" 202401", QChar(), &y, &m, &d);
    EXPECT_EQ(y + "|" + m + "|" + d, "2024|01|00");
}

TEST_F(DateTime, StampDisplayKinds) {
    const QString s = "20240105150405123";
    struct Case {
        const char* kind;
        QString expected;
    } cases[] = {
        {"ALL", "20240105150405123"},
        {"ALL_SEC", "20240105150405"},
        {"", QString::fromUtf8("2024-01-05 오후 03:04:05")},
        {"DATE", "2024-01-05"},
        {"BIRTH", "2024-01-05"},
        {"DATETIME", QString::fromUtf8("2024-01-05 오후 3:04")},
        {"TIME", QString::fromUtf8("오후 3:04")},
        {"LIST", QString::fromUtf8("01-05(금)오후 03:04")},
        {"hh:mm 'at' yy", "15:04 at 24"},
    };
    // A kind that is not one of the known names is used as a format pattern. In the last case mm
    // follows hh and so means minutes: the result is 15:04, not 15:01.
    for (const Case& c : cases) EXPECT_EQ(stamp_to_display(s, c.kind, false), c.expected) << c.kind;
    EXPECT_EQ(stamp_to_display("2024-01-05", "DATE", false), "2024-01-05");
    // The final true treats the stamp as UTC, moving 06:04:05 to 15:04:05.
    EXPECT_EQ(stamp_to_display("20240105060405", "ALL_SEC", true), "20240105150405");
    // Texts that are no date give no text; an impossible date no longer fails the caller.
    for (const char* bad :
         {"", "00000000000000000", "2024", "00000105", "20240230", "20240105x", "20240105256000"})
        EXPECT_EQ(stamp_to_display(bad, "DATE", false), "") << bad;

    set_date_locale(english_date_locale());
    EXPECT_EQ(stamp_to_display("2024-01-05", "DATE", false), "2024/01/05");
}

// Compares two routes to the same local stamp: straight from text to text, and through a day count
// converted with utc_to_local. Where the stamp cannot be parsed, the direct route must give no
// text.
TEST_F(DateTime, LocalStampOfAUtcStampMatchesTheValuePath) {
    // Zones with and without daylight saving; stamps on both sides of the switches, before 1899,
    // at the ends of the year range (whose local time leaves it) and impossible ones.
    const char* zones[] = {"KST-9", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0", "UTC0",
                           "NST3:30NDT,M3.2.0,M11.1.0"};
    const char* stamps[] = {"20240105060405123", "20240331005959999", "20240331010000000",
                            "20241027005959999", "20241027010000000", "20240310065959000",
                            "20240310070000000", "18991229060000500", "17000301120000000",
                            "00010101000000000", "99991231235959999", "20240105",
                            "2024010506",        "20240105060405",    "20240230000000000",
                            "20240105250000000", "2024x105060405000"};
    for (const char* zone : zones) {
        // The zone is changed inside the test, so the conversion has to follow the current rules;
        // tzset must come before the first stamp of each zone.
        qputenv("TZ", zone);
        tzset();
        for (const char* stamp : stamps) {
            bool ok = false;
            const TDateTime utc = stamp_to_datetime_plain(stamp, &ok);
            for (const bool ms : {true, false})
                EXPECT_EQ(utc_stamp_to_local_stamp(stamp, ms),
                          ok ? datetime_to_stamp(ms, utc_to_local(utc)) : QString())
                    << zone << ' ' << stamp << ' ' << ms;
        }
    }
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    // This zone goes from UTC+1 to UTC+2 at 01:00 UTC on 31 March 2024. The last millisecond
    // before it reads 01:59:59.999 and the next one reads 03:00, as the local hour from 02:00 does
    // not exist.
    EXPECT_EQ(stamp_to_display("20240331005959999", "ALL", true), "20240331015959999");
    EXPECT_EQ(stamp_to_display("20240331010000000", "ALL", true), "20240331030000000");
    // A dashed date is taken as midnight UTC. That is before the switch, so just one hour is
    // added.
    EXPECT_EQ(stamp_to_display("2024-03-31", "ALL", true), "20240331010000000");
    EXPECT_EQ(stamp_to_display("00000000000000000", "ALL", true), "");
}

TEST_F(DateTime, LocalStampsOfARunMatchTheZoneLookUp) {
    // One day entry over a run, as a page uses it: steady days, the switch days (both ways, and
    // a half-hour zone), stamps going back and forth between days, the range ends.
    const char* zones[] = {"KST-9", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0",
                           "NST3:30NDT,M3.2.0,M11.1.0"};
    // The order matters, since each stamp meets what the ones before it left in the entry. In the
    // second zone, 00:59:59.999 and 01:00 on 31 March share a UTC day but not an offset, so one
    // offset kept for the whole day would give a wrong hour.
    const char* stamps[] = {"20240105235959999", "20240105120000000", "20240105000000000",
                            "20240104235959999", "20240331005959999", "20240331010000000",
                            "20240331230000000", "20240330230000000", "20241027005959999",
                            "20241027010000000", "20240310065959000", "20240310070000000",
                            "20240310023000000", "20241103055959000", "20241103060000000",
                            "20240105060405123", "20240105",          "99991231235959999",
                            "00010101000000000", "20240230000000000", "20240105060405123"};
    for (const char* zone : zones) {
        qputenv("TZ", zone);
        tzset();
        // One entry serves all stamps of a zone, and a new one is made for the next zone. The same
        // call without an entry supplies the expected text.
        TNY_zone_days days;
        for (const char* stamp : stamps)
            EXPECT_EQ(utc_stamp_to_local_stamp(stamp, true, &days),
                      utc_stamp_to_local_stamp(stamp, true))
                << zone << ' ' << stamp;
        EXPECT_EQ(stamp_to_display("20240331005959999", "ALL", true, &days),
                  stamp_to_display("20240331005959999", "ALL", true))
            << zone;
    }
}

TEST_F(DateTime, FormatterPatterns) {
    set_date_locale(english_date_locale());
    const TDateTime pm = at(2024, 1, 5, 15, 4, 5, 7);
    const TDateTime midnight = at(2024, 1, 5);
    // The letter m means minutes after an hour and the month elsewhere, while n is minutes in
    // either place. An am/pm mark switches to the 12-hour clock even when it stands before the
    // hour, midnight reads 12, and quoted text is copied as it is.
    struct Case {
        const char* pattern;
        TDateTime value;
        const char* expected;
    } cases[] = {
        {"yyyy/mm/dd hh:nn:ss.zzz", pm, "2024/01/05 15:04:05.007"},
        {"h:mm am/pm", pm, "3:04 pm"},
        {"h:nn AM/PM", midnight, "12:00 AM"},
        {"hh a/p", pm, "03 p"},
        {"ampm h", pm, "PM 3"},
        {"ddd d mmm m", pm, "Fri 5 Jan 1"},
        {"ddddd", pm, "Friday, January 5, 2024"},
        {"t|tt", pm, "3:04 PM|3:04:05 PM"},
        {"\"yyyy\" 'mm' yy", pm, "yyyy mm 24"},
        {"z", pm, "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_date_time(c.pattern, c.value), c.expected) << c.pattern;

    EXPECT_EQ(format_date_text(true, false, true, pm), "01/05/2024");
    // The second flag forces the Korean form although the English locale is set. The same flag is
    // false in the later call under the Korean locale, where the locale alone brings the Korean
    // text, this time with the weekday.
    EXPECT_EQ(format_date_text(true, true, false, pm), QString::fromUtf8("2024년 01월 05일"));
    EXPECT_EQ(format_date_text(true, false, false, kNoDate), "");
    // A value with no time part prints the date alone; the afternoon value below gets its time as
    // well.
    EXPECT_EQ(date_time_to_text(midnight), "1/5/2024");
    EXPECT_EQ(date_time_to_text(pm), "1/5/2024 3:04:05 PM");
    EXPECT_EQ(date_time_to_text(kNoDate), "");
    EXPECT_EQ(date_format_pattern(false, true), "mm/dd/yyyy");
    EXPECT_EQ(date_format_pattern(false, false), "dddd, mmmm dd, yyyy");
    EXPECT_EQ(date_format_pattern(true, true), QString::fromUtf8("yyyy\"년 \"MM\"월 \"dd\"일\""));
    EXPECT_EQ(format_date_ymd("YD", pm), "2024/01/05");
    EXPECT_EQ(format_date_ymd("mm-dd", pm), "01-05");

    set_date_locale(korean_date_locale());
    EXPECT_EQ(format_date_time("ddddd", pm), QString::fromUtf8("2024년 1월 5일 금요일"));
    EXPECT_EQ(format_date_text(true, false, false, pm),
              QString::fromUtf8("2024년 01월 05일 금요일"));
}

TEST_F(DateTime, RelativeTextsAndCaptions) {
    set_lang_library_dir(QStringLiteral(NY_LANG_LIB_DIR));
    set_language_folder(QStringLiteral(NY_SKIN_LANGUAGE_DIR));
    QString name = QStringLiteral("Korean");
    ASSERT_TRUE(load_language_dictionary(name));

    EXPECT_EQ(relative_date_text("20240105150405", true, false), QString::fromUtf8("오늘"));
    EXPECT_EQ(relative_date_text("20240104090000", true, false),
              QString::fromUtf8("2024년 01월 04일 (목)"));
    // With the second argument false the time follows the day; with true, as above, the day stands
    // alone.
    EXPECT_EQ(relative_date_text("20240104090000", false, false),
              QString::fromUtf8("2024년 01월 04일 (목) 오전 9:00"));
    EXPECT_EQ(date_text_by_locale("20240105150400", false, false, false),
              QString::fromUtf8("2024년 1월 5일 오후 3:04"));
    // The last argument treats the stamp as UTC: 15:04 plus nine hours is 00:04 the next day,
    // shown as 12:04 in the morning.
    EXPECT_EQ(date_text_by_locale("20240105150400", true, false, true),
              QString::fromUtf8("오전 12:04"));
    EXPECT_EQ(date_text_by_locale("20240105150400", true, true, false),
              QString::fromUtf8("오후 3:04"));
    EXPECT_EQ(date_text_by_locale("20240230150400", true, true, false), "");

    // English texts read every date and time in English order and words, whichever routine
    // makes them: a day heading, a time, a memo's date and a quoted one agree.
    name = QStringLiteral("English");
    // Loading this dictionary is the one change since the Korean texts above, so the language of
    // the texts decides the order and the words here.
    ASSERT_TRUE(load_language_dictionary(name));
    EXPECT_EQ(date_text_by_locale("20240105150400", false, false, false),
              "Friday, January 05, 2024 3:04 PM");
    EXPECT_EQ(date_text_by_locale("20240105150400", true, true, false), "3:04 PM");
    EXPECT_EQ(relative_date_text("20240104090000", false, false),
              "Thursday, January 04, 2024 9:00 AM");
    EXPECT_EQ(relative_date_text("20240104090000", true, true), "Thursday, January 04, 2024");
    EXPECT_EQ(relative_date_text("20240104090000", true, false), "Thursday, January 04, 2024");
    name = QStringLiteral("Korean");
    ASSERT_TRUE(load_language_dictionary(name));
    EXPECT_EQ(date_text_by_locale("20240105150400", false, false, false),
              QString::fromUtf8("2024년 1월 5일 오후 3:04"));

    set_date_locale(english_date_locale());
    release_dictionary();  // no text 91632: the built-in word
    EXPECT_EQ(relative_date_text("20240105010000", true, false), "Today");
    EXPECT_EQ(relative_date_text("20240104010000", true, false), "Thursday, January 04, 2024");

    // The captions get their present time as an argument, so these cases do not depend on the
    // injected clock.
    const TDateTime now = at(2024, 1, 5, 18);
    struct Case {
        const char* stamp;
        bool older_time, day_only, today_full, show_older;
        const char* expected;
    } cases[] = {
        {"20240105150405", false, false, false, false, "Today 3:04 PM"},
        {"20240105150405", false, false, true, false, "2024/01/05(Fri) 3:04 PM"},
        {"20240103150405", false, false, false, false, "01/03(Wed) 3:04 PM"},
        {"20240103150405", false, true, false, false, "03(Wed) 3:04 PM"},
        {"20231203150405", true, false, false, false, "2023/12/03(Sun)"},
        {"20231203150405", true, false, false, true, "2023/12/03(Sun) 3:04 PM"},
    };
    // Today's date becomes the given word unless today_full asks for the whole date. An earlier
    // day this year drops the year, and day_only drops the month too. With older_time set, the
    // December line loses its time, and show_older brings it back.
    for (const Case& c : cases)
        EXPECT_EQ(date_caption(c.stamp, true, c.older_time, c.day_only, "Today", c.today_full,
                               false, c.show_older, now),
                  c.expected)
            << c.stamp;
    // With the second argument false no day is shown, and the true after today_full adds the
    // seconds.
    EXPECT_EQ(date_caption("20240105150405", false, false, false, "", false, true, false, now),
              "3:04:05 PM");
    EXPECT_EQ(date_caption("2024", true, false, false, "", false, false, false, now), "");
    // The folders are process-wide and the fixture does not restore them, so they are cleared
    // here.
    set_language_folder({});
    set_lang_library_dir({});
}

// The relative day texts a transcript asks for once a line come from texts kept per day; they
// follow the clock over midnight, the locale and the time zone as the texts made afresh do.
TEST_F(DateTime, KeptDayTextsFollowTheClockTheLocaleAndTheZone) {
    release_dictionary();  // the built-in "Today"
    // Builds an instant from wall-clock time in the fixture's own zone, so that a day change can
    // be read directly: kst(6, 0, 0, 30) is half a minute past midnight on the 6th.
    const auto kst = [](int d, int h, int mi, int s) {
        return QDateTime(QDate(2024, 1, d), QTime(h, mi, s), Qt::OffsetFromUTC, 9 * 3600);
    };
    struct Case {
        QDateTime now;
        bool english;
        const char* stamp;
        const char* expected;
    } cases[] = {
        // A line before midnight and one after, today, yesterday and older, as the day changes
        // under a window kept open.
        {kst(5, 23, 59, 50), false, "20240105235930", "Today"},
        {kst(5, 23, 59, 50), false, "20240104120000", "2024년 01월 04일 (목)"},
        {kst(5, 23, 59, 50), false, "20231231080000", "2023년 12월 31일 (일)"},
        {kst(6, 0, 0, 30), false, "20240105235930", "2024년 01월 05일 (금)"},
        {kst(6, 0, 0, 30), false, "20240106000010", "Today"},
        {kst(6, 0, 0, 30), false, "20240104120000", "2024년 01월 04일 (목)"},
        // The same days in another locale, then back.
        {kst(6, 0, 0, 30), true, "20240105235930", "Friday, January 05, 2024"},
        {kst(6, 0, 0, 30), true, "20240106000010", "Today"},
        {kst(6, 0, 0, 30), false, "20240105235930", "2024년 01월 05일 (금)"},
        // Stamps of other lengths, an impossible date (read as now) and a time past 23:59.
        {kst(6, 9, 0, 0), false, "20240105", "2024년 01월 05일 (금)"},
        {kst(6, 9, 0, 0), false, "20240105235930123", "2024년 01월 05일 (금)"},
        {kst(6, 9, 0, 0), false, "20240230120000", "Today"},
        {kst(6, 9, 0, 0), false, "20240105250000", "Today"},
    };
    for (const Case& c : cases) {
        // Moves the injected clock, which reads this field at each call. The same stamp,
        // 20240105235930, must then turn from "Today" into a dated text once the clock has passed
        // midnight.
        instant_ = c.now;
        set_date_locale(c.english ? english_date_locale() : korean_date_locale());
        EXPECT_EQ(relative_date_text(QString::fromLatin1(c.stamp), true, false),
                  QString::fromUtf8(c.expected))
            << c.stamp << " at " << c.now.toString(Qt::ISODate).toStdString();
    }

    // The day and time of a stamp read at once are the two read apart, the last minute kept or
    // not: the same minute again, its seconds impossible or not digits, shorter stamps, the
    // locale changed and the kept day become today.
    const struct {
        QDateTime now;
        bool english;
        const char* stamp;
    } minutes[] = {
        {kst(6, 9, 0, 0), false, "20240104120000000"},
        {kst(6, 9, 0, 0), false, "20240104120059"},
        {kst(6, 9, 0, 0), false, "20240104120060"},
        {kst(6, 9, 0, 0), false, "2024010412005x"},
        {kst(6, 9, 0, 0), false, "202401041200"},
        {kst(6, 9, 0, 0), false, "2024010412009"},
        {kst(6, 9, 0, 0), false, "202401041200591234"},
        {kst(6, 9, 0, 0), false, "20240104120159"},
        {kst(6, 9, 0, 0), true, "20240104120130"},
        {kst(6, 9, 0, 0), false, "20240104120130"},
        {kst(4, 18, 0, 0), false, "20240104120130"},
        {kst(4, 18, 0, 0), false, "20240104"},
        {kst(6, 9, 0, 0), false, "20240104120130"},
        {kst(6, 9, 0, 0), false, "2024010412"},
        {kst(6, 9, 0, 0), false, "20240106085930"},
        {kst(6, 9, 0, 0), false, "20240106085931"},
        {kst(6, 9, 0, 0), false, ""},
        {kst(6, 9, 0, 0), false, "20240230120000"},
    };
    // A locale set anew (even the same) drops what was kept: set only when it changes.
    set_date_locale(korean_date_locale());
    // Mirrors the locale set just above; the two must start out equal, or the first case would run
    // under the wrong locale.
    bool english = false;
    for (const auto& m : minutes) {
        instant_ = m.now;
        if (m.english != english)
            set_date_locale((english = m.english) ? english_date_locale() : korean_date_locale());
        const QString stamp = QString::fromLatin1(m.stamp);
        // One call returns both texts, and the separate functions supply the expected ones. Cases
        // run in sequence because a text kept from one minute could wrongly answer the next, such
        // as 12:00:59 followed by the impossible 12:00:60.
        const TNY_stamp_texts texts = relative_day_and_short_time(stamp);
        EXPECT_EQ(texts.relative_day, relative_date_text(stamp, true, false))
            << m.stamp << " at " << m.now.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(texts.short_time, short_time_of_stamp(stamp)) << m.stamp;
        // An empty and a null QString compare equal, so the check above cannot tell them apart.
        // Null is the sign that the stamp had no usable time.
        EXPECT_EQ(texts.short_time.isNull(), short_time_of_stamp(stamp).isNull()) << m.stamp;
    }

    // The short time of every minute of the day, kept per minute, as the formatter gives it.
    for (const bool english : {false, true}) {
        set_date_locale(english ? english_date_locale() : korean_date_locale());
        // Steps of 7 give 206 minutes spread over all 24 hours, with both halves of the day and
        // the hour after midnight among them. The fixed 42 seconds must appear in the long text
        // and stay out of the short one.
        for (int m = 0; m < 24 * 60; m += 7) {
            const TDateTime v = at(2024, 1, 5, m / 60, m % 60, 42);
            ASSERT_EQ(time_of_day_text(false, v), format_date_time(QStringLiteral("t"), v)) << m;
            ASSERT_EQ(time_of_day_text(true, v), format_date_time(QStringLiteral("tt"), v)) << m;
            // Read straight from a stamp's digits, the same text.
            const QString stamp = datetime_to_stamp(false, v);
            ASSERT_EQ(short_time_of_stamp(stamp), time_of_day_text(false, v)) << m;
        }
    }
    // Stamps of other lengths give the time as the value of the stamp does; an impossible
    // date or time, a text that is no stamp or too long a stamp gives none (null).
    for (const char* text : {"20240105", "202401051", "2024010513", "202401051342",
                             "20240105134259123", "20240105235959999"})
        EXPECT_EQ(short_time_of_stamp(QString::fromLatin1(text)),
                  time_of_day_text(false, stamp_to_datetime_plain(QString::fromLatin1(text))))
            << text;
    // These include a letter O in place of a zero, hour 24 with minute 60, and 18 digits, one more
    // than the longest stamp.
    for (const char* text : {"", "2024010", "20240230120000", "20240105246000", "2024O105120000",
                             "00000000000000000", "202401051200001234"})
        EXPECT_TRUE(short_time_of_stamp(QString::fromLatin1(text)).isNull()) << text;

    // Under the system clock the day is kept, yet a change of the zone is seen at once: zones
    // 26 hours apart never share the date.
    set_clock({});
    set_date_locale(korean_date_locale());
    // By the reversed sign these are UTC+14 and UTC-12. Going back to the first zone at the end
    // shows that a day kept from the earlier visit is not used wrongly.
    for (const char* zone : {"AAA-14", "BBB+12", "AAA-14"}) {
        qputenv("TZ", zone);
        tzset();
        const QString today = get_today_stamp(true);
        // The day number is the date's eight digits read as one integer, for example 20240105.
        EXPECT_EQ(server_today_number(), today.toInt()) << zone;
        EXPECT_EQ(relative_date_text(today + QStringLiteral("120000"), true, false), "Today")
            << zone;
        EXPECT_NE(relative_date_text(add_days_to_stamp(today, -1) + QStringLiteral("120000"), true,
                                     false),
                  "Today")
            << zone;
    }
    // And so is a new server-time offset.
    const int before = server_today_number();
    // Two whole days guarantee another date at whatever hour the test runs; an offset of a few
    // hours might leave the date unchanged.
    server_time_offset = 2.0;
    EXPECT_EQ(server_today_number(), get_today_stamp(true).toInt());
    EXPECT_NE(server_today_number(), before);
}

TEST_F(DateTime, CalendarHelpers) {
    int y = 2024, m = 11;
    // The year and month are changed in place: November 2024 plus 3 is February 2025, and 14 back
    // from there is December 2023. The result is not the number of years crossed, as passing one
    // year end forward returns 0.
    EXPECT_EQ(shift_months(y, m, 3), 0);
    EXPECT_EQ(y * 100 + m, 202502);
    EXPECT_EQ(shift_months(y, m, -14), -1);
    EXPECT_EQ(y * 100 + m, 202312);
    // An assignment in C++ yields the variable itself, so this sets y and m and then passes them
    // by reference to be changed.
    dec_month(y = 2024, m = 1);
    EXPECT_EQ(y * 100 + m, 202312);
    inc_month(y, m);
    EXPECT_EQ(y * 100 + m, 202401);
    inc_month(y = 2024, m = 12);
    EXPECT_EQ(y * 100 + m, 202501);
    dec_month(y = 2024, m = 5);
    EXPECT_EQ(y * 100 + m, 202404);
    // Going back stops at 1900, while going forward has no such stop at 9999.
    dec_year(y = 1900);
    EXPECT_EQ(y, 1900);
    dec_year(y = 1901);
    EXPECT_EQ(y, 1900);
    inc_year(y = 9999);
    EXPECT_EQ(y, 10000);
    // Century years are leap years just when 400 divides them, so 1900 has 28 days in February and
    // 2000 has 29. A month outside 1 to 12 has 0 days.
    for (auto [year, month, days] : {std::tuple{2024, 2, 29},
                                     {2023, 2, 28},
                                     {1900, 2, 28},
                                     {2000, 2, 29},
                                     {2024, 4, 30},
                                     {2024, 0, 0},
                                     {2024, 13, 0}})
        EXPECT_EQ(days_in_month(year, month), days) << year << "-" << month;
    EXPECT_EQ(clamp_day(2023, 2, 31), 28);
    EXPECT_EQ(clamp_day(2023, 2, -3), 1);
    // The value is pushed slightly away from zero and then cut, not rounded to the nearest:
    // 2.999999999995 gives 3, yet 2.5 gives 2. This absorbs the tiny errors of day fractions.
    EXPECT_EQ(round_nudged(2.999999999995), 3);
    EXPECT_EQ(round_nudged(-2.999999999995), -3);
    EXPECT_EQ(round_nudged(2.5), 2);
    const TDateTime v = at(2024, 3, 9, 18);
    // Parts 1, 2 and 3 are year, month and day, packed here into one number for a single
    // comparison. Another part number gives -1.
    EXPECT_EQ(date_part(1, v) * 10000 + date_part(2, v) * 100 + date_part(3, v), 20240309);
    EXPECT_EQ(date_part(4, v), -1);
    EXPECT_DOUBLE_EQ(time_of_day(v), 0.75);
    EXPECT_EQ(first_day_of_week(), 0);
}

TEST(Tick, MonotonicMilliseconds) {
    const uint64_t a = tick64();
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    const uint64_t b = tick64();
    // The lower bound leaves one millisecond of slack under the 3 slept. The upper bound allows
    // for a busy machine yet still catches a wrong unit: 3 milliseconds counted in microseconds
    // would be at least 3000.
    EXPECT_GE(b, a + 2);
    EXPECT_LT(b, a + 2000);
}

}  // namespace
