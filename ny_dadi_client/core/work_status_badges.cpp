// Work-status badges: which work-status codes (and today's date, a birthday) carry a badge
// picture, and its file name.
#include "core/work_status_badges.h"

#include <QStringList>

#include "core/date_time.h"

QString work_status_badge_file(const QString& code) {
    static const char* const table[][2] = {{"DAY_OFF", "day_off.png"},
                                           {"DAY_OFF_AM", "day_off_am.png"},
                                           {"DAY_OFF_AM_HALF", "day_off_am_half.png"},
                                           {"DAY_OFF_PM", "day_off_pm.png"},
                                           {"DAY_OFF_PM_HALF", "day_off_pm_half.png"},
                                           {"DAY_SICK", "day_sick.png"},
                                           {"DAY_WORK_OFF", "day_work_off.png"},
                                           {"DAY_OUT", "day_out.png"},
                                           {"DAY_EDU", "day_edu.png"},
                                           {"DAY_ETC", "day_etc.png"},
                                           {"DAY_SMART_WORK", "day_smart_work.png"},
                                           {"DAY_OUT_ACT", "day_out_act.png"},
                                           {"DAY_FLEX_WORK", "day_flex_work.png"},
                                           {"DAY_SHORTEN_PREG_WM", "day_shorten_preg_wm.png"},
                                           {"DAY_DOMESTIC_BTRIP", "day_domestic_btrip.png"},
                                           {"DAY_ABROAD_BTRIP", "day_abroad_btrip.png"},
                                           {"DAY_DOWNTOWN_BTRIP", "day_downtown_btrip.png"},
                                           {"DAY_MERIT_TRAIN", "day_merit_trainning.png"},
                                           {"DAY_RESEARCH_YEAR_END", "day_research_year_end.png"},
                                           {"DAY_OUT_ACT_TWO", "day_out_act_two.png"},
                                           {"Y", "install_yes.png"},
                                           {"N", "install_no.png"}};
    if (code.isEmpty()) return {};
    if (code == datetime_to_stamp(false, server_now()).left(8))
        return QStringLiteral("btn_celebrate.png");
    for (const auto& row : table)
        if (code == QLatin1String(row[0])) return QString::fromLatin1(row[1]);
    return {};
}

bool has_work_status_badge(const QString& code) {
    static const QStringList codes = {"DAY_OFF",
                                      "DAY_OFF_AM",
                                      "DAY_OFF_PM",
                                      "DAY_SICK",
                                      "DAY_WORK_OFF",
                                      "DAY_OUT",
                                      "DAY_EDU",
                                      "DAY_ETC",
                                      "DAY_SMART_WORK",
                                      "DAY_OUT_ACT",
                                      "DAY_FLEX_WORK",
                                      "DAY_SHORTEN_PREG_WM",
                                      "DAY_DOMESTIC_BTRIP",
                                      "DAY_ABROAD_BTRIP",
                                      "DAY_DOWNTOWN_BTRIP",
                                      "DAY_MERIT_TRAIN",
                                      "DAY_RESEARCH_YEAR_END",
                                      "DAY_OUT_ACT_TWO",
                                      "DAY_OFF_AM_HALF",
                                      "DAY_OFF_PM_HALF"};
    if (code.isEmpty()) return false;
    return code == datetime_to_stamp(false, server_now()).left(8) || codes.contains(code);
}
