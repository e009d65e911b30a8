#include "core/call_slot.h"

#include <QSet>
#include <QString>
#include <mutex>

#include "core/log_thread.h"

namespace {

std::mutex& unset_lock() {
    static std::mutex lock;
    return lock;
}

QSet<QString>& reported_names() {
    static QSet<QString> names;
    return names;
}

std::function<void(const QString&)>& observer() {
    static std::function<void(const QString&)> o;
    return o;
}

}  // namespace

void note_unset_call(const char* set, const char* call) {
    const QString name = QString::fromLatin1(set ? set : "?") + u'.' + QString::fromLatin1(call);
    std::function<void(const QString&)> tell;
    {
        std::lock_guard<std::mutex> hold(unset_lock());
        if (reported_names().contains(name)) return;
        reported_names().insert(name);
        tell = observer();
    }
    add_log(QStringLiteral("unset call: ") + name, 3);
    if (tell) tell(name);
}

void set_unset_call_observer(std::function<void(const QString& name)> o) {
    std::lock_guard<std::mutex> hold(unset_lock());
    observer() = std::move(o);
}
