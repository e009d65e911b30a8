// Schedules: work due at a later server time. add_dadi_schedule puts a TNY_dadi_schedule on
// the global schedule list; the notification client's keep-alive step calls
// run_due_schedules, which turns every due schedule into a deferred callback (callbacks.h)
// and drops it from the list. Due times are "yyyymmddhhnnss" stamps in server time, compared
// as texts, so equal stamps are due.
#pragma once

#include <QString>
#include <QStringList>

#include "core/callbacks.h"
#include "core/safe_thread_list_fwd.h"

class TNY_dadi_schedule {
public:
    TNY_dadi_schedule(int command, const QString& run_time, const QString& keyname);

    int command = 0;
    QString keyname;   // what the job is, for the log
    QString run_time;  // "yyyymmddhhnnss", server time
    QStringList ArrayParam;

    // Copies the array into ArrayParam; an empty array leaves ArrayParam as it was.
    void AssignParam(const QStringList& params);
};

using TNY_schedule_list = TNY_dadi_safe_thread_list<TNY_dadi_schedule>;

// The global schedule list (owning), made by the start-up; null before and after. Set once
// before other threads use it.
[[nodiscard]] TNY_schedule_list* dadi_schedule_list();
void set_dadi_schedule_list(TNY_schedule_list* list);

// Queues a schedule due at server_now + seconds with the array as its parameters. Returns the
// schedule (owned by the list), or null when there is no list. Any thread.
TNY_dadi_schedule* add_dadi_schedule(int command, const QString& keyname, int seconds,
                                     const QStringList& params);

// The schedule check: under the list's lock, every schedule whose run_time is at or before
// now_stamp is logged (type 0) and, when array_callable is set, posted as a callback with its
// command, that callable and its parameters (no interval); then the due schedules are freed
// and the remaining count logged. Returns how many were due. Any thread (the notification
// client's keep-alive thread).
int run_due_schedules(TNY_schedule_list* list, const QString& now_stamp,
                      const TNY_callback_value_array& array_callable);
