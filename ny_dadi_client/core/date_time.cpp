// The clock, the server-time offset, day-count arithmetic, digit stamps, the calendar helpers
// and the tick. The display texts are in date_time_format.cpp.
#include "core/date_time.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <mutex>

#include "core/folders.h"
#include "core/token_strings.h"

std::atomic<double> server_time_offset{0.0};

namespace {

constexpr int64_t kMsPerDay = 86400000;
constexpr int64_t kUnixEpochDays = 25569;  // 1970-01-01 as a day count
constexpr double kMinValue = -693593.0;    // 0001-01-01
constexpr double kMaxValue = 2958466.0;    // 10000-01-01

std::mutex g_clock_lock;
std::function<QDateTime()> g_clock;         // guarded by g_clock_lock
std::atomic<bool> g_clock_replaced{false};  // written under g_clock_lock

QDateTime clock_now() {
    std::function<QDateTime()> clock;
    {
        std::lock_guard lock(g_clock_lock);
        clock = g_clock;
    }
    return clock ? clock() : QDateTime::currentDateTimeUtc();
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t days_from_civil(int64_t y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civil_from_days(int64_t z, int* y, int* m, int* d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    *d = int(doy - (153 * mp + 2) / 5 + 1);
    *m = int(mp < 10 ? mp + 3 : mp - 9);
    *y = int(yoe + era * 400 + (*m <= 2));
}

// A field of a stamp; 0 when it is missing or no number.
int stamp_field(const QString& stamp, int pos, int len) {
    // Lists read a stamp or two a row: plain digits are summed in place; anything else takes
    // the number parser, which decides as it always did.
    const QStringView part = QStringView(stamp).mid(pos, len);
    int digits = 0;
    bool plain = !part.isEmpty();
    for (const QChar c : part) {
        if (c < u'0' || c > u'9') {
            plain = false;
            break;
        }
        digits = digits * 10 + (c.unicode() - u'0');
    }
    if (plain) return digits;
    bool ok = false;
    const int v = part.toInt(&ok);
    return ok ? v : 0;
}

// The fields of a stamp as the parsers read them: date from characters 1-8, the time from
// 9-14 when present, milliseconds only from a 17-character stamp.
TNY_date_fields stamp_fields(const QString& stamp) {
    TNY_date_fields f;
    f.year = stamp_field(stamp, 0, 4);
    f.month = stamp_field(stamp, 4, 2);
    f.day = stamp_field(stamp, 6, 2);
    if (stamp.size() >= 9) {
        f.hour = stamp_field(stamp, 8, 2);
        f.minute = stamp_field(stamp, 10, 2);
        f.second = stamp_field(stamp, 12, 2);
    }
    if (stamp.size() == 17) f.msec = stamp_field(stamp, 14, 3);
    return f;
}

bool date_of_stamp(const QString& stamp, TDateTime* value) {
    TNY_date_fields f;
    f.year = stamp_field(stamp, 0, 4);
    f.month = stamp_field(stamp, 4, 2);
    f.day = stamp_field(stamp, 6, 2);
    return encode_date_time(f, value);
}

}  // namespace

// ---- clock and offset -------------------------------------------------------------------------

void set_clock(std::function<QDateTime()> now) {
    std::lock_guard lock(g_clock_lock);
    g_clock = std::move(now);
    g_clock_replaced.store(bool(g_clock));
}

namespace {

// The local time of a moment in Unix milliseconds through localtime_r, which reads the zone
// once per tzset(); QDateTime's local conversion looks at the zone file on every call, which
// cost more than the rest of reading a chat packet. False when the moment has no local time.
bool local_fields_of_unix_ms(qint64 ms, TNY_date_fields& f) {
    const qint64 secs = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    const time_t t = time_t(secs);
    std::tm parts{};
    if (!localtime_r(&t, &parts)) return false;
    f.year = parts.tm_year + 1900;
    f.month = parts.tm_mon + 1;
    f.day = parts.tm_mday;
    f.hour = parts.tm_hour;
    f.minute = parts.tm_min;
    f.second = std::min(parts.tm_sec, 59);  // a leap second reads as :59
    f.msec = int(ms - secs * 1000);
    return true;
}

qint64 floor_div(qint64 a, qint64 b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The local fields of a moment at a known offset east of UTC.
void fields_at_offset(qint64 ms, qint64 offset_s, TNY_date_fields& f) {
    const qint64 local = ms + offset_s * 1000;
    const qint64 day = floor_div(local, 86400000);
    const qint64 in_day = local - day * 86400000;
    civil_from_days(day, &f.year, &f.month, &f.day);
    f.hour = int(in_day / 3600000);
    f.minute = int(in_day / 60000 % 60);
    f.second = int(in_day / 1000 % 60);
    f.msec = int(in_day % 1000);
}

bool zone_offset_at(qint64 secs, long& offset) {
    const time_t t = time_t(secs);
    std::tm parts{};
    if (!localtime_r(&t, &parts)) return false;
    offset = parts.tm_gmtoff;
    return true;
}

bool same_fields(const TNY_date_fields& a, const TNY_date_fields& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second && a.msec == b.msec;
}

// local_fields_of_unix_ms through the day entry: a steady day takes its offset, any other the
// zone look-up.
bool local_fields_by_day(qint64 ms, TNY_zone_days& days, TNY_date_fields& f) {
    const qint64 day = floor_div(floor_div(ms, 1000), 86400);
    if (day == days.day && days.steady) {
        fields_at_offset(ms, days.offset_s, f);
        return true;
    }
    if (!local_fields_of_unix_ms(ms, f)) return false;
    if (day != days.day) {
        days.day = day;
        long first = 0, last = 1;
        TNY_date_fields by_offset;
        days.steady = zone_offset_at(day * 86400, first) &&
                      zone_offset_at(day * 86400 + 86399, last) && first == last &&
                      (fields_at_offset(ms, first, by_offset), same_fields(by_offset, f));
        days.offset_s = first;
    }
    return true;
}

bool local_of_unix_ms(qint64 ms, TDateTime& value) {
    TNY_date_fields f;
    return local_fields_of_unix_ms(ms, f) && encode_date_time(f, &value);
}

// "yyyymmddhhnnss" or, with_ms, "yyyymmddhhnnsszzz" of the fields, digits written straight.
QString stamp_of_fields(const TNY_date_fields& f, bool with_ms) {
    QString text(with_ms ? 17 : 14, Qt::Uninitialized);
    QChar* out = text.data();
    const auto put = [&](int at, int digits, int n) {
        for (int i = digits - 1; i >= 0; --i, n /= 10) out[at + i] = QChar(u'0' + n % 10);
    };
    put(0, 4, f.year);
    put(4, 2, f.month);
    put(6, 2, f.day);
    put(8, 2, f.hour);
    put(10, 2, f.minute);
    put(12, 2, f.second);
    if (with_ms) put(14, 3, f.msec);
    return text;
}

// The fields of a 17-digit stamp read straight; false for any other text.
bool full_stamp_fields(const QString& stamp, TNY_date_fields& f) {
    if (stamp.size() != 17) return false;
    const QChar* p = stamp.constData();
    for (int i = 0; i < 17; ++i)
        if (p[i] < u'0' || p[i] > u'9') return false;
    const auto num = [&](int at, int digits) {
        int n = 0;
        for (int i = at; i < at + digits; ++i) n = n * 10 + (p[i].unicode() - u'0');
        return n;
    };
    f.year = num(0, 4);
    f.month = num(4, 2);
    f.day = num(6, 2);
    f.hour = num(8, 2);
    f.minute = num(10, 2);
    f.second = num(12, 2);
    f.msec = num(14, 3);
    return true;
}

}  // namespace

TDateTime local_now() {
    const QDateTime now = clock_now();
    TDateTime value = 0;
    if (local_of_unix_ms(now.toMSecsSinceEpoch(), value)) return value;
    return to_tdatetime(now.toLocalTime());
}
TDateTime server_now() {
    return local_now() + server_time_offset.load();
}
TDateTime utc_now() {
    return to_tdatetime(clock_now().toUTC());
}
TDateTime server_utc_now() {
    return utc_now() + server_time_offset.load();
}

void set_server_time_from_utc_stamp(const QString& utc_stamp) {
    server_time_offset.store(0.0);
    if (utc_stamp.size() != 14 || !is_all_digits(utc_stamp)) return;
    TDateTime utc = 0;
    if (!encode_date_time(stamp_fields(utc_stamp), &utc)) return;
    server_time_offset.store(utc_to_local(utc) - local_now());
}

TDateTime utc_to_local(TDateTime value) {
    if (decode_date_time(value).year == 0) return server_now();
    TDateTime local = 0;
    if (local_of_unix_ms(datetime_to_msec(value) - kUnixEpochDays * kMsPerDay, local)) return local;
    const QDateTime dt = to_qdatetime_local(value);
    if (!dt.isValid()) return server_now();
    return to_tdatetime(QDateTime(dt.date(), dt.time(), Qt::UTC).toLocalTime());
}

TDateTime local_to_utc(TDateTime value) {
    const QDateTime dt = to_qdatetime_local(value);
    if (!dt.isValid()) return server_now();
    return to_tdatetime(dt.toUTC());
}

int64_t datetime_to_msec(TDateTime value) {
    const double days = std::trunc(value);
    return int64_t(days) * kMsPerDay + std::llround(std::fabs(value - days) * double(kMsPerDay));
}

QString unique_key_text(bool utc) {
    const TDateTime value = utc ? server_utc_now() : server_now();
    const TDateTime as_utc = utc ? value : local_to_utc(value);
    const int64_t unix_seconds = (datetime_to_msec(as_utc) - kUnixEpochDays * kMsPerDay) / 1000;
    const uint64_t wrapped = uint64_t(datetime_to_msec(value)) % (uint64_t(1) << 32);
    return QString::number(unix_seconds) + QString::number(wrapped).left(6);
}

// ---- values -----------------------------------------------------------------------------------

bool encode_date_time(const TNY_date_fields& f, TDateTime* value) {
    if (f.year < 1 || f.year > 9999 || f.month < 1 || f.month > 12 || f.day < 1 ||
        f.day > days_in_month(f.year, f.month) || f.hour < 0 || f.hour > 23 || f.minute < 0 ||
        f.minute > 59 || f.second < 0 || f.second > 59 || f.msec < 0 || f.msec > 999)
        return false;
    const double date = double(days_from_civil(f.year, f.month, f.day) + kUnixEpochDays);
    const double time =
        double(((f.hour * 60 + f.minute) * 60 + f.second) * 1000 + f.msec) / double(kMsPerDay);
    // Before 1899-12-30 the time of day still counts forward from the day's start.
    *value = date < 0 ? date - time : date + time;
    return true;
}

TNY_date_fields decode_date_time(TDateTime value) {
    TNY_date_fields f;
    if (!std::isfinite(value) || value <= kMinValue - 1 || value >= kMaxValue) return f;
    int64_t days = int64_t(std::trunc(value));
    int64_t ms = std::llround(std::fabs(value - std::trunc(value)) * double(kMsPerDay));
    if (ms >= kMsPerDay) {  // rounded up to the next midnight
        ms -= kMsPerDay;
        ++days;
    }
    const int64_t unix_days = days - kUnixEpochDays;
    civil_from_days(unix_days, &f.year, &f.month, &f.day);
    if (f.year < 1 || f.year > 9999) return TNY_date_fields{};
    f.hour = int(ms / 3600000);
    f.minute = int(ms / 60000 % 60);
    f.second = int(ms / 1000 % 60);
    f.msec = int(ms % 1000);
    f.weekday = int(((unix_days + 4) % 7 + 7) % 7);
    return f;
}

TDateTime to_tdatetime(const QDateTime& dt) {
    TNY_date_fields f;
    const QDate d = dt.date();
    const QTime t = dt.time();
    f.year = d.year();
    f.month = d.month();
    f.day = d.day();
    f.hour = t.hour();
    f.minute = t.minute();
    f.second = t.second();
    f.msec = t.msec();
    TDateTime value = 0;
    encode_date_time(f, &value);
    return value;
}

QDateTime to_qdatetime_local(TDateTime value) {
    const TNY_date_fields f = decode_date_time(value);
    if (f.year == 0) return {};
    return QDateTime(QDate(f.year, f.month, f.day), QTime(f.hour, f.minute, f.second, f.msec));
}

// ---- stamps -----------------------------------------------------------------------------------

QString datetime_to_stamp(bool with_ms, TDateTime value) {
    // Stamped on every packet and line: digits written straight, no format parsing.
    return stamp_of_fields(decode_date_time(value), with_ms);
}

QString utc_stamp_to_local_stamp(const QString& stamp, bool with_ms, TNY_zone_days* days) {
    TNY_date_fields utc;
    if (!full_stamp_fields(stamp, utc)) utc = stamp_fields(stamp);
    TDateTime value = 0;
    if (!encode_date_time(utc, &value)) return {};
    const qint64 ms =
        ((days_from_civil(utc.year, utc.month, utc.day) * 24 + utc.hour) * 60 + utc.minute) *
            60000 +
        utc.second * 1000 + utc.msec;
    // The fields of localtime_r are a valid time; only the year can leave the range.
    TNY_date_fields local;
    const bool known =
        days ? local_fields_by_day(ms, *days, local) : local_fields_of_unix_ms(ms, local);
    if (known && local.year >= 1 && local.year <= 9999) return stamp_of_fields(local, with_ms);
    return datetime_to_stamp(with_ms, utc_to_local(value));
}

QString datetime_to_stamp2(bool with_ms, TDateTime value) {
    return datetime_to_stamp(with_ms, value);
}

QString get_now_stamp(bool with_ms, bool minutes_only) {
    const QString s = datetime_to_stamp(with_ms, server_now());
    return minutes_only ? s.left(12) : s;
}

QString get_utc_now_stamp(bool with_ms) {
    return datetime_to_stamp(with_ms, server_utc_now());
}

QString get_today_stamp(bool local) {
    return datetime_to_stamp(false, local ? server_now() : server_utc_now()).left(8);
}

int server_today_number() {
    // What a thread read of the system clock: the day, the tick it holds until, and the
    // offset and zone it was read under.
    struct TKept {
        int day = 0;
        uint64_t until = 0;
        double offset = 0;
        long zone = 0;
        const char* names[2] = {nullptr, nullptr};
    };
    thread_local TKept kept;
    const double offset = server_time_offset.load(std::memory_order_relaxed);
    const bool replaced = g_clock_replaced.load();
    // Asked for with every line a transcript adds: the coarse clock costs a fraction of the
    // precise one and lags it by at most its resolution and the millisecond cut, by which the
    // kept day ends early.
    static const int64_t lag = [] {
        timespec r{};
        clock_getres(CLOCK_MONOTONIC_COARSE, &r);
        return int64_t(r.tv_sec) * 1000 + (int64_t(r.tv_nsec) + 999999) / 1000000 + 1;
    }();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    const uint64_t tick = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
    if (!replaced && kept.day != 0 && tick < kept.until && offset == kept.offset &&
        ::timezone == kept.zone && ::tzname[0] == kept.names[0] && ::tzname[1] == kept.names[1])
        return kept.day;
    const TNY_date_fields f = decode_date_time(server_now());
    const int day = f.year * 10000 + f.month * 100 + f.day;
    // A clock of set_clock may move at any moment: nothing is kept under it.
    if (replaced) return day;
    const int64_t left =
        kMsPerDay - (((int64_t(f.hour) * 60 + f.minute) * 60 + f.second) * 1000 + f.msec);
    kept = TKept{
        day,
        uint64_t(std::max<int64_t>(0, int64_t(tick) + std::clamp<int64_t>(left, 0, 1000) - lag)),
        offset,
        ::timezone,
        {::tzname[0], ::tzname[1]}};
    return day;
}

TDateTime stamp_to_datetime(bool to_local, const QString& stamp, bool zero_default) {
    // The clock is read only when the default is given: a list converts a stamp a row.
    const auto fallback = [zero_default] { return zero_default ? 0.0 : server_now(); };
    if (stamp.isEmpty() || !is_number_text(stamp) || stamp.size() <= 7) return fallback();
    TDateTime value = 0;
    if (!encode_date_time(stamp_fields(stamp), &value)) return fallback();
    return to_local ? utc_to_local(value) : value;
}

TDateTime stamp_to_datetime_plain(const QString& stamp, bool* ok) {
    if (ok) *ok = true;
    if (stamp.size() <= 7) return local_now();
    TDateTime value = 0;
    if (!encode_date_time(stamp_fields(stamp), &value)) {
        if (ok) *ok = false;
        return 0.0;
    }
    return value;
}

QString stamp_or_now(const QString& stamp) {
    if (!stamp.isEmpty() && is_all_digits(stamp) && stamp != QLatin1String("00000000000000000"))
        return stamp;
    return get_now_stamp(true);
}

int days_between_stamps(const QString& from, const QString& to) {
    const QString a = trim_text(from), b = trim_text(to);
    if (a.isEmpty() || b.isEmpty()) return 0;
    TDateTime da = 0, db = 0;
    if (!date_of_stamp(a, &da) || !date_of_stamp(b, &db)) return 0;
    return int(db - da);
}

QString add_days_to_stamp(const QString& stamp, int n) {
    if (!is_valid_date_text(stamp)) return {};
    TDateTime date = 0;
    if (!date_of_stamp(trim_text(stamp), &date)) return {};
    const TNY_date_fields f = decode_date_time(date + n);
    if (f.year == 0) return {};
    return QString::asprintf("%04d%02d%02d", f.year, f.month, f.day);
}

void split_date_text(const QString& text, QChar separator, QString* year, QString* month,
                     QString* day) {
    const QString t = trim_text(text);
    QString y = QStringLiteral("0000"), m = QStringLiteral("00"), d = QStringLiteral("00");
    if (!separator.isNull()) {
        if (t.size() > 3) y = get_token(1, t, separator);
        if (t.size() > 6) m = get_token(2, t, separator);
        if (t.size() > 9) d = get_token(3, t, separator);
    } else {
        if (t.size() > 3) y = t.mid(0, 4);
        if (t.size() > 5) m = t.mid(4, 2);
        if (t.size() > 7) d = t.mid(6, 2);
    }
    if (year) *year = y;
    if (month) *month = m;
    if (day) *day = d;
}

bool is_valid_date_text(const QString& text, QChar separator) {
    const QString t = trim_text(text);
    if (t.size() <= 3) return false;
    for (const QChar c : t)
        if (!c.isDigit() && c != u'-' && c != u'.' && c != u'/') return false;
    QString ys, ms, ds;
    split_date_text(t, separator, &ys, &ms, &ds);
    const int y = ys.toInt(), m = ms.toInt(), d = ds.toInt();
    return y > 0 && m >= 1 && m <= 12 && d > 0 && d <= days_in_month(y, m);
}

// ---- calendar helpers -------------------------------------------------------------------------

int first_day_of_week() {
    return date_locale().first_day_of_week;
}
void inc_year(int& year) {
    ++year;
}
void dec_year(int& year) {
    year = year - 1 < 1900 ? 1900 : year - 1;
}

void dec_month(int& year, int& month) {
    if (--month < 1) {
        month = 12;
        --year;
    }
}

void inc_month(int& year, int& month) {
    if (++month > 12) {
        month = 1;
        ++year;
    }
}

int shift_months(int& year, int& month, int delta) {
    const int64_t total = int64_t(year) * 12 + (month - 1) + delta;
    const int64_t y = total >= 0 ? total / 12 : (total - 11) / 12;
    year = int(y);
    month = int(total - y * 12) + 1;
    return delta / 12;
}

int date_part(int kind, TDateTime value) {
    const TNY_date_fields f = decode_date_time(value);
    switch (kind) {
        case 1:
            return f.year;
        case 2:
            return f.month;
        case 3:
            return f.day;
        default:
            return -1;
    }
}

bool is_leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return kDays[month - 1] + (month == 2 && is_leap_year(year) ? 1 : 0);
}

int clamp_day(int year, int month, int day) {
    if (day <= 0) return 1;
    const int last = days_in_month(year, month);
    return day > last ? last : day;
}

int64_t round_nudged(double x) {
    if (x > 0) x += 1e-11;
    if (x < 0) x -= 1e-11;
    return int64_t(std::trunc(x));
}

TDateTime time_of_day(TDateTime value) {
    return std::fabs(value - std::trunc(value));
}

// ---- files and tick ---------------------------------------------------------------------------

TDateTime file_write_time(const QString& file_name) {
    if (file_name.isEmpty()) return 0.0;
    return file_time(file_name);
}

TDateTime file_time_to_local(qint64 utc_msecs) {
    return to_tdatetime(QDateTime::fromMSecsSinceEpoch(utc_msecs, Qt::UTC).toLocalTime());
}

uint64_t tick64() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}
