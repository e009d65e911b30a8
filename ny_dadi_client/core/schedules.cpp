// Schedules and the schedule check.
#include "core/schedules.h"

#include <atomic>
#include <vector>

#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/safe_thread_list.h"

namespace {
std::atomic<TNY_schedule_list*> g_schedule_list{nullptr};
constexpr double kSecondsPerDay = 86400.0;
}  // namespace

TNY_dadi_schedule::TNY_dadi_schedule(int command_, const QString& run_time_,
                                     const QString& keyname_)
    : command(command_), keyname(keyname_), run_time(run_time_) {}

void TNY_dadi_schedule::AssignParam(const QStringList& params) {
    if (params.isEmpty()) return;
    ArrayParam = params;
    ArrayParam.detach();
}

TNY_schedule_list* dadi_schedule_list() {
    return g_schedule_list.load();
}

void set_dadi_schedule_list(TNY_schedule_list* list) {
    g_schedule_list.store(list);
}

TNY_dadi_schedule* add_dadi_schedule(int command, const QString& keyname, int seconds,
                                     const QStringList& params) {
    TNY_schedule_list* list = g_schedule_list.load();
    if (!list) return nullptr;
    const QString due = datetime_to_stamp(false, server_now() + seconds / kSecondsPerDay);
    auto* schedule = new TNY_dadi_schedule(command, due, keyname);
    schedule->AssignParam(params);
    list->Push(schedule);
    return schedule;
}

int run_due_schedules(TNY_schedule_list* list, const QString& now_stamp,
                      const TNY_callback_value_array& array_callable) {
    if (!list) return 0;
    // The list's lock is re-entrant: the due schedules are freed inside the same hold, so no
    // other thread sees a schedule that has already been posted.
    return list->with_locked([&](const TNY_schedule_list::Items& items) {
        std::vector<TNY_dadi_schedule*> due;
        for (TNY_dadi_schedule* s : items) {
            if (s->run_time.compare(now_stamp) > 0) continue;
            due.push_back(s);
            // Parameters stay out of the log: they may carry what the job works on.
            add_log(QStringLiteral("[schedule] due command=%1 keyname=%2 run_time=%3")
                        .arg(s->command)
                        .arg(s->keyname, s->run_time),
                    0);
            if (array_callable) {
                auto* callback = new TNY_callback(s->command, {}, array_callable, {}, nullptr,
                                                  s->ArrayParam, s->keyname);
                if (!add_dadi_callback(callback, 0)) delete callback;
            }
        }
        list->delete_list(due);
        add_log(QStringLiteral("[schedule] remaining=%1").arg(list->Count()), 0);
        return int(due.size());
    });
}
