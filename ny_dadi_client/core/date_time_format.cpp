// The date locale, the pattern formatter and the display texts of stamps. The formatter reads
// only the locale set here, so texts never depend on the machine's locale settings.
#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "core/date_time.h"
#include "core/stamp_texts.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"

namespace {

std::mutex g_locale_lock;
std::shared_ptr<const TNY_date_locale> g_locale;  // guarded by g_locale_lock
// Counts the locale changes: texts kept per thread are kept for one locale.
std::atomic<unsigned> g_locale_generation{1};

std::shared_ptr<const TNY_date_locale> current_locale() {
    std::lock_guard lock(g_locale_lock);
    if (!g_locale) g_locale = std::make_shared<const TNY_date_locale>(korean_date_locale());
    return g_locale;
}

char16_t lower(QChar c) {
    const char16_t u = c.unicode();
    return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
}

bool starts_ci(QStringView text, qsizetype at, QStringView word) {
    if (at + word.size() > text.size()) return false;
    for (qsizetype i = 0; i < word.size(); ++i)
        if (lower(text[at + i]) != word[i].unicode()) return false;
    return true;
}

// True when the pattern shows a morning/afternoon word, which makes its hours 1-12.
bool has_ampm(QStringView pattern) {
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            if (end < 0) return false;
            i = end;
        } else if (starts_ci(pattern, i, u"ampm") || starts_ci(pattern, i, u"am/pm") ||
                   starts_ci(pattern, i, u"a/p")) {
            return true;
        }
    }
    return false;
}

// The length of the run of one pattern letter (either case) at i; 1 for any other character.
qsizetype letter_run(QStringView pat, qsizetype i) {
    const char16_t lc = lower(pat[i]);
    qsizetype run = 1;
    if (lc >= u'a' && lc <= u'z')
        while (i + run < pat.size() && lower(pat[i + run]) == lc) ++run;
    return run;
}

QString pad(int value, int width) {
    return QString::number(value).rightJustified(width, u'0');
}

QString format_fields(const TNY_date_locale& loc, QStringView pat, const TNY_date_fields& f,
                      int depth) {
    QString out;
    if (depth > 3) return out;  // locale patterns that refer to each other
    const bool twelve = has_ampm(pat);
    const int hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
    const bool pm = f.hour >= 12;
    char16_t last = 0;  // the previous field letter, for "m" after an hour
    for (qsizetype i = 0; i < pat.size();) {
        const QChar c = pat[i];
        if (c == u'"' || c == u'\'') {
            qsizetype end = pat.indexOf(c, i + 1);
            if (end < 0) end = pat.size();
            out += pat.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        if (starts_ci(pat, i, u"ampm")) {
            out += pm ? loc.pm_word : loc.am_word;
            i += 4;
            continue;
        }
        if (starts_ci(pat, i, u"am/pm") || starts_ci(pat, i, u"a/p")) {
            const bool full = starts_ci(pat, i, u"am/pm");
            QString word = full ? (pm ? QStringLiteral("pm") : QStringLiteral("am"))
                                : (pm ? QStringLiteral("p") : QStringLiteral("a"));
            if (c.isUpper()) word = word.toUpper();
            out += word;
            i += full ? 5 : 3;
            continue;
        }
        const char16_t lc = lower(c);
        const qsizetype run = letter_run(pat, i);
        switch (lc) {
            case u'y':
                out += run <= 2 ? pad(f.year % 100, 2) : pad(f.year, 4);
                break;
            case u'm':
                if (last == u'h' && run <= 2) {
                    out += run == 1 ? QString::number(f.minute) : pad(f.minute, 2);
                    last = u'n';
                    i += run;
                    continue;
                }
                if (run == 1)
                    out += QString::number(f.month);
                else if (run == 2)
                    out += pad(f.month, 2);
                else if (f.month >= 1)
                    out += run == 3 ? loc.short_month_names[f.month - 1]
                                    : loc.long_month_names[f.month - 1];
                break;
            case u'd':
                if (run == 1)
                    out += QString::number(f.day);
                else if (run == 2)
                    out += pad(f.day, 2);
                else if (run == 3)
                    out += loc.short_day_names[f.weekday];
                else if (run == 4)
                    out += loc.long_day_names[f.weekday];
                else
                    out += format_fields(loc, loc.long_date, f, depth + 1);
                break;
            case u'h': {
                const int h = twelve ? hour12 : f.hour;
                out += run == 1 ? QString::number(h) : pad(h, 2);
                break;
            }
            case u'n':
                out += run == 1 ? QString::number(f.minute) : pad(f.minute, 2);
                break;
            case u's':
                out += run == 1 ? QString::number(f.second) : pad(f.second, 2);
                break;
            case u'z':
                out += run >= 3 ? pad(f.msec, 3) : QString::number(f.msec);
                break;
            case u't':
                out += format_fields(loc, run == 1 ? loc.short_time : loc.long_time, f, depth + 1);
                break;
            case u'/':
                out += loc.date_separator;
                i += 1;
                continue;
            case u':':
                out += loc.time_separator;
                i += 1;
                continue;
            default:
                out += pat.mid(i, run);
                i += run;
                continue;
        }
        last = lc;
        i += run;
    }
    return out;
}

// The fields a pattern reads, as format_fields reads them.
enum : unsigned {
    kReadsDate = 1,
    kReadsHour = 2,
    kReadsMinute = 4,
    kReadsSecond = 8,
    kReadsMsec = 16
};
unsigned pattern_fields(const TNY_date_locale& loc, QStringView pat, int depth) {
    unsigned out = 0;
    if (depth > 3) return out;
    char16_t last = 0;
    for (qsizetype i = 0; i < pat.size();) {
        const QChar c = pat[i];
        if (c == u'"' || c == u'\'') {
            qsizetype end = pat.indexOf(c, i + 1);
            if (end < 0) end = pat.size();
            i = end + 1;
            continue;
        }
        if (starts_ci(pat, i, u"ampm") || starts_ci(pat, i, u"am/pm") ||
            starts_ci(pat, i, u"a/p")) {
            out |= kReadsHour;
            i += starts_ci(pat, i, u"ampm") ? 4 : starts_ci(pat, i, u"am/pm") ? 5 : 3;
            continue;
        }
        const char16_t lc = lower(c);
        const qsizetype run = letter_run(pat, i);
        switch (lc) {
            case u'y':
                out |= kReadsDate;
                break;
            case u'm':
                if (last == u'h' && run <= 2) {
                    out |= kReadsMinute;
                    last = u'n';
                    i += run;
                    continue;
                }
                out |= kReadsDate;
                break;
            case u'd':
                out |= run <= 4 ? kReadsDate : pattern_fields(loc, loc.long_date, depth + 1);
                break;
            case u'h':
                out |= kReadsHour;
                break;
            case u'n':
                out |= kReadsMinute;
                break;
            case u's':
                out |= kReadsSecond;
                break;
            case u'z':
                out |= kReadsMsec;
                break;
            case u't':
                out |= pattern_fields(loc, run == 1 ? loc.short_time : loc.long_time, depth + 1);
                break;
            default:
                i += run;
                continue;
        }
        last = lc;
        i += run;
    }
    return out;
}

QString fmt(const QString& pattern, TDateTime value) {
    return format_date_time(pattern, value);
}

QString weekday_suffix(TDateTime value) {
    return u'(' + fmt(QStringLiteral("ddd"), value) + u')';
}

// A lone "d" or "m" of a locale date pattern doubled, so days and months keep two digits.
QString double_lone_fields(const QString& pattern) {
    QString out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'"' || c == u'\'') {
            qsizetype end = pattern.indexOf(c, i + 1);
            if (end < 0) end = pattern.size() - 1;
            out += pattern.mid(i, end - i + 1);
            i = end;
            continue;
        }
        const char16_t lc = lower(c);
        const bool lone = (lc == u'd' || lc == u'm') && (i == 0 || lower(pattern[i - 1]) != lc) &&
                          (i + 1 == pattern.size() || lower(pattern[i + 1]) != lc);
        out += c;
        if (lone) out += c;
    }
    return out;
}

const QString kKoreanDatePattern = QStringLiteral("yyyy\"년 \"MM\"월 \"dd\"일\"");

}  // namespace

// ---- locale -----------------------------------------------------------------------------------

TNY_date_locale korean_date_locale() {
    TNY_date_locale l;
    l.korean = true;
    l.date_separator = QStringLiteral("-");
    l.time_separator = QStringLiteral(":");
    l.am_word = QStringLiteral("오전");
    l.pm_word = QStringLiteral("오후");
    l.short_date = QStringLiteral("yyyy/mm/dd");
    l.long_date = QStringLiteral("yyyy\"년\" m\"월\" d\"일\" dddd");
    l.short_time = QStringLiteral("ampm h:nn");
    l.long_time = QStringLiteral("ampm h:nn:ss");
    const char16_t* days[7] = {u"일", u"월", u"화", u"수", u"목", u"금", u"토"};
    for (int i = 0; i < 7; ++i) {
        l.short_day_names[i] = QString::fromUtf16(days[i]);
        l.long_day_names[i] = QString::fromUtf16(days[i]) + QStringLiteral("요일");
    }
    for (int i = 0; i < 12; ++i)
        l.short_month_names[i] = l.long_month_names[i] = QString::number(i + 1) + u'월';
    l.first_day_of_week = 0;
    return l;
}

TNY_date_locale english_date_locale() {
    TNY_date_locale l;
    l.korean = false;
    l.date_separator = QStringLiteral("/");
    l.time_separator = QStringLiteral(":");
    l.am_word = QStringLiteral("AM");
    l.pm_word = QStringLiteral("PM");
    l.short_date = QStringLiteral("m/d/yyyy");
    l.long_date = QStringLiteral("dddd, mmmm d, yyyy");
    l.short_time = QStringLiteral("h:nn ampm");
    l.long_time = QStringLiteral("h:nn:ss ampm");
    const char* days[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                           "Thursday", "Friday", "Saturday"};
    const char* months[12] = {"January",   "February", "March",    "April",
                              "May",       "June",     "July",     "August",
                              "September", "October",  "November", "December"};
    for (int i = 0; i < 7; ++i) {
        l.long_day_names[i] = QLatin1String(days[i]);
        l.short_day_names[i] = l.long_day_names[i].left(3);
    }
    for (int i = 0; i < 12; ++i) {
        l.long_month_names[i] = QLatin1String(months[i]);
        l.short_month_names[i] = l.long_month_names[i].left(3);
    }
    l.first_day_of_week = 0;
    return l;
}

void set_date_locale(const TNY_date_locale& locale) {
    auto next = std::make_shared<const TNY_date_locale>(locale);
    std::lock_guard lock(g_locale_lock);
    g_locale = std::move(next);
    g_locale_generation.fetch_add(1);
}

TNY_date_locale date_locale() {
    return *current_locale();
}

// ---- formatter and display texts -----------------------------------------------------------

QString format_date_time(const QString& pattern, TDateTime value) {
    return format_date_time_in(*current_locale(), pattern, value);
}

QString format_date_time_in(const TNY_date_locale& locale, const QString& pattern,
                            TDateTime value) {
    return format_fields(locale, pattern, decode_date_time(value), 0);
}

namespace {

// A stamp of exactly 17 digits, the form lists show a row at a time.
bool is_full_stamp(const QString& stamp) {
    if (stamp.size() != 17) return false;
    for (const QChar c : stamp)
        if (c < u'0' || c > u'9') return false;
    return true;
}

}  // namespace

QString stamp_to_display(const QString& stamp, const QString& kind, bool to_local,
                         TNY_zone_days* days) {
    // The usual stamp passes the checks below by itself unless it is the all-zero one.
    if (to_local && kind == QLatin1String("ALL") && is_full_stamp(stamp))
        return stamp == QLatin1String("00000000000000000")
                   ? QString()
                   : utc_stamp_to_local_stamp(stamp, true, days);
    if (stamp.isEmpty() || stamp.contains(QLatin1String("00000000000000000")) ||
        !is_number_text(stamp))
        return {};
    QString s = stamp;
    if (s.size() <= 10 && s.contains(u'-')) s = digits_of(s);
    if (s.size() < 8 || !is_all_digits(s)) return {};
    // An impossible date gives no text rather than failing the caller's whole list.
    if (to_local && kind == QLatin1String("ALL")) return utc_stamp_to_local_stamp(s, true, days);
    bool ok = false;
    const TDateTime value = stamp_to_datetime_plain(s, &ok);
    if (!ok) return {};
    const TDateTime v = to_local ? utc_to_local(value) : value;

    if (kind == QLatin1String("ALL")) return datetime_to_stamp(true, v);
    if (kind == QLatin1String("ALL_SEC")) return datetime_to_stamp(false, v);
    if (kind.isEmpty()) return fmt(QStringLiteral("yyyy/mm/dd ampm HH:NN:SS"), v);
    if (kind == QLatin1String("BIRTH") || kind == QLatin1String("BIRTHDAY") ||
        kind == QLatin1String("DATE"))
        return fmt(QStringLiteral("yyyy/mm/dd"), v);
    if (kind == QLatin1String("DATETIME")) return fmt(QStringLiteral("yyyy/mm/dd t"), v);
    if (kind == QLatin1String("TIME")) return fmt(QStringLiteral("t"), v);
    if (kind == QLatin1String("LIST")) return fmt(QStringLiteral("mm-dd(ddd)ampm HH:NN"), v);
    return fmt(kind, v);
}

namespace {

// The fields and value of a stamp of 8 to 17 digits whose date and time are possible; false for
// any other text (whose value the callers take from the clock).
bool stamp_day_fields(const QString& stamp, TNY_date_fields& f, TDateTime* value) {
    const qsizetype n = stamp.size();
    if (n < 8 || n > 17) return false;
    const QChar* p = stamp.constData();
    for (qsizetype i = 0; i < n; ++i)
        if (p[i] < u'0' || p[i] > u'9') return false;
    const auto num = [&](qsizetype at, qsizetype digits) {
        int v = 0;
        for (qsizetype i = at; i < std::min(n, at + digits); ++i)
            v = v * 10 + (p[i].unicode() - u'0');
        return v;
    };
    f = TNY_date_fields{};
    f.year = num(0, 4);
    f.month = num(4, 2);
    f.day = num(6, 2);
    if (n >= 9) {
        f.hour = num(8, 2);
        f.minute = num(10, 2);
        f.second = num(12, 2);
    }
    if (n == 17) f.msec = num(14, 3);
    return encode_date_time(f, value);
}

// The date of such a stamp as yyyymmdd; 0 for any other text.
int stamp_day_number(const QString& stamp, TDateTime* value) {
    TNY_date_fields f;
    if (!stamp_day_fields(stamp, f, value)) return 0;
    return f.year * 10000 + f.month * 100 + f.day;
}

// A day's relative text of a day other than today, the same for every line of that day: a
// transcript of older lines asks for it once a line. Kept per thread for one locale.
struct TKeptDays {
    unsigned generation = 0;
    bool usable = false;  // the locale's date pattern reads nothing but the date
    struct TEntry {
        int day = 0;
        QString text;
    };
    std::array<TEntry, 8> entries;
    size_t next = 0;
};

// The thread's kept texts, emptied and set up again by setup after a change of the locale.
template <class T, class Setup>
T& kept_for_locale(T& kept, Setup setup) {
    const unsigned generation = g_locale_generation.load();
    if (kept.generation != generation) {
        kept = T{};
        kept.generation = generation;
        setup(*current_locale(), kept);
    }
    return kept;
}

TKeptDays& kept_days() {
    thread_local TKeptDays kept;
    return kept_for_locale(kept, [](const TNY_date_locale& loc, TKeptDays& k) {
        k.usable = loc.korean || (pattern_fields(loc, date_format_pattern(false, false), 0) &
                                  ~unsigned(kReadsDate)) == 0;
    });
}

// One short time text per minute of the day, kept per thread for one locale whose short time
// reads only the hour and the minute.
struct TKeptTimes {
    unsigned generation = 0;
    bool usable = false;
    std::vector<QString> texts;
};

TKeptTimes& kept_times() {
    thread_local TKeptTimes kept;
    return kept_for_locale(kept, [](const TNY_date_locale& loc, TKeptTimes& k) {
        k.usable = (pattern_fields(loc, u"t", 0) & ~unsigned(kReadsHour | kReadsMinute)) == 0;
        if (k.usable) k.texts.resize(24 * 60);
    });
}

QString kept_short_time(int hour, int minute, TDateTime value) {
    TKeptTimes& kept = kept_times();
    if (!kept.usable) return fmt(QStringLiteral("t"), value);
    QString& text = kept.texts[size_t(hour * 60 + minute)];
    if (text.isNull()) text = fmt(QStringLiteral("t"), value);
    return text;
}

QString relative_date_text_of(TDateTime v, bool relative, bool date_only) {
    const bool korean = current_locale()->korean;
    const QString korean_date = format_date_text(true, true, false, v);
    const QString weekday = u' ' + weekday_suffix(v);
    // The locale is the one of the texts' language: outside Korean a day reads as the locale's
    // long date (a day heading carries no time of day), with the short time after it.
    if (date_only) return korean ? korean_date + weekday : format_date_text(true, false, false, v);
    if (!relative)
        return (korean ? korean_date + weekday : format_date_text(true, false, false, v)) + u' ' +
               fmt(QStringLiteral("t"), v);
    const bool today = datetime_to_stamp(false, v).left(8) == get_today_stamp(true);
    if (today) return dictionary_text_or(91632, QStringLiteral("Today"));
    return korean ? korean_date + weekday : format_date_text(true, false, false, v);
}

}  // namespace

namespace {

// The relative text of a day (yyyymmdd, value v of a stamp of that day) other than today.
QString older_day_text(int day, TDateTime v) {
    TKeptDays& kept = kept_days();
    if (!kept.usable) return relative_date_text_of(v, true, false);
    for (const auto& e : kept.entries)
        if (e.day == day) return e.text;
    const bool korean = current_locale()->korean;
    QString text = korean ? format_date_text(true, true, false, v) + u' ' + weekday_suffix(v)
                          : format_date_text(true, false, false, v);
    kept.entries[kept.next] = {day, text};
    kept.next = (kept.next + 1) % kept.entries.size();
    return text;
}

// Whether the stamp reads as a stamp of the minute (its first 12 digits) whose date and time
// are possible: 12 to 17 characters, the rest digits and the seconds possible.
bool is_stamp_of_minute(const QString& stamp, const QString& minute) {
    const qsizetype n = stamp.size();
    if (n < 12 || n > 17 || minute.size() != 12) return false;
    if (QStringView(stamp).left(12) != QStringView(minute)) return false;
    const QChar* p = stamp.constData();
    for (qsizetype i = 12; i < n; ++i)
        if (p[i] < u'0' || p[i] > u'9') return false;
    return n < 14 || (p[12].unicode() - u'0') * 10 + (p[13].unicode() - u'0') <= 59;
}

}  // namespace

QString relative_date_text(const QString& stamp, bool relative, bool date_only) {
    if (relative && !date_only) {
        TDateTime v = 0;
        if (const int day = stamp_day_number(stamp, &v); day != 0) {
            if (day == server_today_number())
                return dictionary_text_or(91632, QStringLiteral("Today"));
            return older_day_text(day, v);
        }
    }
    return relative_date_text_of(stamp_to_datetime(false, stamp, false), relative, date_only);
}

TNY_stamp_texts relative_day_and_short_time(const QString& stamp) {
    // The last minute asked for of a day other than today, while the locale and today are
    // the ones its texts were made under (and both texts read no more than day and minute).
    struct TLast {
        unsigned generation = 0;
        int today = 0;
        QString minute;
        TNY_stamp_texts texts;
    };
    thread_local TLast last;
    const unsigned generation = g_locale_generation.load();
    const int today = server_today_number();
    if (last.generation == generation && last.today == today &&
        is_stamp_of_minute(stamp, last.minute))
        return last.texts;
    TNY_date_fields f;
    TDateTime v = 0;
    if (!stamp_day_fields(stamp, f, &v)) return {relative_date_text(stamp, true, false), {}};
    const int day = f.year * 10000 + f.month * 100 + f.day;
    if (day == today)
        return {dictionary_text_or(91632, QStringLiteral("Today")),
                kept_short_time(f.hour, f.minute, v)};
    TNY_stamp_texts texts{older_day_text(day, v), kept_short_time(f.hour, f.minute, v)};
    if (stamp.size() >= 12 && kept_days().usable && kept_times().usable)
        last = TLast{generation, today, stamp.left(12), texts};
    return texts;
}

QString time_of_day_text(bool long_form, TDateTime value) {
    if (long_form) return fmt(QStringLiteral("tt"), value);
    const TNY_date_fields f = decode_date_time(value);
    if (f.year == 0) return fmt(QStringLiteral("t"), value);
    return kept_short_time(f.hour, f.minute, value);
}

QString short_time_of_stamp(const QString& stamp) {
    TNY_date_fields f;
    TDateTime v = 0;
    if (!stamp_day_fields(stamp, f, &v)) return {};
    return kept_short_time(f.hour, f.minute, v);
}

QString date_text_by_locale(const QString& stamp, bool time_only, bool time_first,
                            bool plus_nine_hours) {
    if (!is_valid_date_text(stamp)) return {};
    bool ok = false;
    TDateTime v = stamp_to_datetime_plain(stamp, &ok);
    if (!ok) return {};
    if (plus_nine_hours) v += 540.0 / 1440.0;
    // The locale follows the texts' language, so its short time already places the morning or
    // afternoon word as that language does: the time alone is that short time.
    const QString short_time = fmt(QStringLiteral("t"), v);
    if (time_only || time_first) return short_time;
    if (!current_locale()->korean)
        return format_date_text(true, false, false, v) + u' ' + short_time;
    return fmt(QStringLiteral("yyyy"), v) + dictionary_text(800060) + u' ' +
           fmt(QStringLiteral("m"), v) + dictionary_text(800061) + u' ' +
           fmt(QStringLiteral("d"), v) + dictionary_text(800062) + u' ' + short_time;
}

QString date_caption(const QString& stamp, bool relative, bool older_time, bool day_only,
                     const QString& today_text, bool today_full, bool long_time,
                     bool show_older_time, TDateTime now) {
    if (!is_valid_date_text(stamp)) return {};
    bool ok = false;
    const TDateTime v = stamp_to_datetime_plain(stamp, &ok);
    if (!ok) return {};
    const QString time = fmt(long_time ? QStringLiteral("tt") : QStringLiteral("t"), v);
    if (!relative) return time;
    const QString day = datetime_to_stamp(false, v).left(8);
    const QString today = datetime_to_stamp(false, now).left(8);
    const QString weekday = weekday_suffix(v);
    QString date;
    bool with_time = true;
    if (day == today) {
        date = today_full ? fmt(QStringLiteral("YYYY/MM/DD"), v) + weekday : today_text;
    } else {
        if (day.left(4) != today.left(4))
            date = fmt(QStringLiteral("YYYY/MM/DD"), v) + weekday;
        else if (day.mid(4, 2) != today.mid(4, 2))
            date = fmt(QStringLiteral("MM/DD"), v) + weekday;
        else
            date = fmt(day_only ? QStringLiteral("DD") : QStringLiteral("MM/DD"), v) + weekday;
        with_time = !older_time || show_older_time;
    }
    if (!with_time) return date;
    return date.isEmpty() ? time : date + u' ' + time;
}

QString format_date_text(bool use_pattern, bool korean, bool short_form, TDateTime value) {
    if (value == kNoDate) return {};
    if (!use_pattern) return date_time_to_text(value);
    return fmt(date_format_pattern(korean, short_form), value);
}

QString date_format_pattern(bool korean, bool short_form) {
    if (korean) return kKoreanDatePattern;
    const auto loc = current_locale();
    return double_lone_fields(short_form ? loc->short_date : loc->long_date);
}

QString date_time_to_text(TDateTime value) {
    if (value == kNoDate) return {};
    const auto loc = current_locale();
    QString text = fmt(loc->short_date, value);
    if (time_of_day(value) != 0.0) text += u' ' + fmt(loc->long_time, value);
    return text;
}

QString format_date_ymd(const QString& format, TDateTime value) {
    if (format == QLatin1String("D") || format == QLatin1String("YD"))
        return fmt(QStringLiteral("yyyy/mm/dd"), value);
    return fmt(format, value);
}
