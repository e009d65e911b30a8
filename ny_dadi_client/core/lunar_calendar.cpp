// The lunar year table 1881-2050 and the conversions over it.
//
// Each entry holds five characters: the year-length class (1-6: 353, 354, 355, 383, 384, 385
// days), the leap-month letter ('A'-'L' a 29-day leap month, 'a'-'l' a 30-day one, placed as
// element <letter position> of the year's month list, i.e. right after month <position - 1>;
// '_' no leap month) and a 12-bit hex mask of the ordinary months, month 1 in the highest
// bit, a set bit meaning 30 days.
#include "core/lunar_calendar.h"

#include <array>

#include "core/date_time.h"
#include "core/token_strings.h"

namespace {

constexpr std::array<const char*, kLunarLastYear - kLunarFirstYear + 1> kLunarYearTable = {
    // 1881-1890
    "5H57A",
    "3_55B",
    "2_25D",
    "5F95B",
    "2_92B",
    "2_A95",
    "5ED95",
    "2_B4A",
    "3_B55",
    "5C6D5",
    // 1891-1900
    "3_55B",
    "5G277",
    "2_257",
    "2_52B",
    "4FAAA",
    "3_E95",
    "2_6AA",
    "5DBAA",
    "3_AB5",
    "5I4BD",
    // 1901-1910
    "2_4AE",
    "3_A57",
    "4F54D",
    "2_D26",
    "3_D95",
    "5e655",
    "2_56A",
    "3_9AD",
    "5C55D",
    "2_4AE",
    // 1911-1920
    "5GA5B",
    "2_A4D",
    "2_D25",
    "5FDA9",
    "3_B55",
    "2_56A",
    "5CADA",
    "3_95D",
    "5H4BB",
    "2_49B",
    // 1921-1930
    "2_A4B",
    "5FB4B",
    "2_6A9",
    "2_AD4",
    "6EBB5",
    "2_2B6",
    "3_95B",
    "5C537",
    "2_497",
    "4G656",
    // 1931-1940
    "2_E4A",
    "3_EA5",
    "5f6A9",
    "3_5B5",
    "2_2B6",
    "5d8AE",
    "2_92E",
    "5hC8D",
    "2_C95",
    "2_D4A",
    // 1941-1950
    "5gD8A",
    "3_B69",
    "3_56D",
    "5e25B",
    "2_25D",
    "2_92D",
    "5CD2B",
    "2_A95",
    "5HD55",
    "2_B4A",
    // 1951-1960
    "3_B55",
    "5f555",
    "3_4DB",
    "2_25B",
    "5d857",
    "2_52B",
    "5IA9B",
    "2_695",
    "2_6AA",
    "5GAEA",
    // 1961-1970
    "3_AB5",
    "2_4B6",
    "5EAAE",
    "3_A57",
    "2_527",
    "4D726",
    "3_D95",
    "5H6B5",
    "2_56A",
    "3_9AD",
    // 1971-1980
    "5F4DD",
    "2_4AE",
    "2_A4E",
    "5ED4D",
    "2_D25",
    "5ID59",
    "2_B54",
    "3_D6A",
    "5g95A",
    "3_95B",
    // 1981-1990
    "2_49B",
    "5EA9B",
    "2_A4B",
    "5KB27",
    "2_6A5",
    "2_6D4",
    "6GB75",
    "2_2B6",
    "3_95B",
    "5F4B7",
    // 1991-2000
    "2_497",
    "2_64B",
    "4D74A",
    "3_EA5",
    "5I6D9",
    "3_5AD",
    "2_2B6",
    "5F96E",
    "2_92E",
    "2_C96",
    // 2001-2010
    "5EE95",
    "2_D4A",
    "3_DA5",
    "5C755",
    "2_56C",
    "6HABB",
    "2_25D",
    "2_92D",
    "5FCAB",
    "2_A95",
    // 2011-2020
    "2_B4A",
    "5dB4A",
    "3_B55",
    "5J55D",
    "2_4BA",
    "3_A5B",
    "5F557",
    "2_52B",
    "2_A95",
    "5EB95",
    // 2021-2030
    "2_6AA",
    "3_AD5",
    "5C6B5",
    "2_4B6",
    "5GA6E",
    "3_A57",
    "2_527",
    "4F6A6",
    "3_D93",
    "2_5AA",
    // 2031-2040
    "5DB6A",
    "3_96D",
    "5L4AF",
    "2_4AE",
    "2_A4D",
    "5gD0D",
    "2_D25",
    "2_D52",
    "5FDD4",
    "3_B6A",
    // 2041-2050
    "3_96D",
    "5C55B",
    "2_49B",
    "5HA57",
    "2_A4B",
    "2_B25",
    "5fB25",
    "2_6D4",
    "3_ADA",
    "5d8B6",
};

constexpr std::array<int, 6> kClassLength = {353, 354, 355, 383, 384, 385};

// Day numbers of the day before lunar new year 1881 and 1966.
constexpr int kEpoch1881 = -6909;
constexpr int kEpoch1966 = 24128;

bool in_table(int year) {
    return year >= kLunarFirstYear && year <= kLunarLastYear;
}

const char* entry_of(int year) {
    return kLunarYearTable[size_t(year - kLunarFirstYear)];
}

// Position of the leap letter in the alphabet (1 for 'A'/'a'), 0 without a leap month.
int leap_position(const char* entry) {
    const char c = entry[1];
    if (c >= 'A' && c <= 'L') return c - 'A' + 1;
    if (c >= 'a' && c <= 'l') return c - 'a' + 1;
    return 0;
}

// The month list of the year: the twelve ordinary months, the leap month inserted.
QList<int> month_list(const char* entry) {
    const int mask = QByteArray(entry + 2, 3).toInt(nullptr, 16);
    QList<int> months;
    for (int m = 0; m < 12; ++m) months << ((mask >> (11 - m)) & 1 ? 30 : 29);
    const int p = leap_position(entry);
    if (p > 0) months.insert(p - 1, entry[1] >= 'a' ? 30 : 29);
    return months;
}

int class_length(const char* entry) {
    return kClassLength[size_t(entry[0] - '1')];
}

// The month-day "mmdd" of a "yyyymmdd" text.
QString month_day(const QString& stamp) {
    return stamp.mid(4, 4);
}

QString date_text(int year, int month, int day) {
    return QString::asprintf("%04d%02d%02d", year, month, day);
}

// The "yyyymmdd" of a stamp's date moved by n days; empty when the date is impossible.
QString moved_date(const QString& stamp, int n) {
    TNY_date_fields f;
    f.year = stamp.left(4).toInt();
    f.month = stamp.mid(4, 2).toInt();
    f.day = stamp.mid(6, 2).toInt();
    TDateTime value = 0;
    if (!encode_date_time(f, &value)) return {};
    const TNY_date_fields g = decode_date_time(value + n);
    return g.year == 0 ? QString() : date_text(g.year, g.month, g.day);
}

}  // namespace

QList<int> lunar_month_lengths(int year) {
    return in_table(year) ? month_list(entry_of(year)) : QList<int>{};
}

int lunar_year_length(int year) {
    return in_table(year) ? class_length(entry_of(year)) : 0;
}

bool lunar_to_solar(int year, int month, int day, int& solar_year, int& solar_month, int& solar_day,
                    QString& message) {
    if (!in_table(year)) {
        message = QString::fromUtf8("음력의 입력범위는 1881년 ~ 2050년 입니다.");
        return false;
    }
    // Stored birthdays are the only source; a broken one must not index outside the list.
    if (month < 1 || month > 12 || day < 1) {
        message.clear();
        return false;
    }
    const char* entry = entry_of(year);
    const QList<int> months = month_list(entry);
    const int p = leap_position(entry);
    const int element = (p <= 0 || month < p) ? month : month + 1;  // 1-based
    const int length = months[element - 1];
    if (day > length) {
        message = QString::number(year) + u'-' + QString::number(month) +
                  QString::fromUtf8("월은 ") + QString::number(length) +
                  QString::fromUtf8("일 까지 입니다.");
        return false;
    }
    const int epoch_year = year < 1966 ? kLunarFirstYear : 1966;
    int n = (year < 1966 ? kEpoch1881 : kEpoch1966) + day;
    for (int y = epoch_year; y < year; ++y) n += class_length(entry_of(y));
    for (int i = 0; i < element - 1; ++i) n += months[i];
    const TNY_date_fields f = decode_date_time(TDateTime(n));
    solar_year = f.year;
    solar_month = f.month;
    solar_day = f.day;
    return true;
}

int birthday_days(const QString& kind, const QString& today, const QString& birthday,
                  bool today_only) {
    if (!is_number_text(today)) return -1;
    const QString today8 = today.left(8);
    const QString birth8 = birthday.left(8);
    if (kind != QLatin1String("2")) {
        int result = -1;
        if (!today_only) {
            for (int i = 1; i <= 30; ++i) {
                const QString back = moved_date(birth8, -i);
                if (!back.isEmpty() && month_day(back) == month_day(today8)) result = i;
            }
        }
        if (birth8.size() == 8 && month_day(birth8) == month_day(today8)) result = 0;
        return result;
    }

    const int year = today8.left(4).toInt();
    const int month = birth8.mid(4, 2).toInt();
    const int day = birth8.mid(6, 2).toInt();
    QString converted[2];
    for (int k = 0; k < 2; ++k) {
        int sy = 0, sm = 0, sd = 0;
        QString message;
        lunar_to_solar(year - k, month, day, sy, sm, sd, message);
        converted[k] = date_text(sy, sm, sd);  // "00000000" when the conversion failed
    }
    for (const QString& c : converted)
        if (c == today8) return 0;
    if (!today_only) {
        for (int i = 1; i <= 30; ++i) {
            const QString ahead = moved_date(today8, i);
            for (const QString& c : converted)
                if (!ahead.isEmpty() && c == ahead && c.left(4) == today8.left(4)) return i;
        }
    }
    return -1;
}
