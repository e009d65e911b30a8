// The phone windows' call set, their deferred show step, sounds and notices.
#include "dialogs/phone_windows.h"

#include <QDesktopServices>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "core/callbacks.h"
#include "sound/sound_thread.h"

namespace {

TNY_phone_window_calls& calls_store() {
    static TNY_phone_window_calls calls;
    return calls;
}

}  // namespace

void set_phone_window_calls(const TNY_phone_window_calls& calls) {
    calls_store() = calls;
}

TNY_phone_window_calls& phone_window_calls() {
    TNY_phone_window_calls& c = calls_store();
    if (!c.open_url) c.open_url = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
    return c;
}

void post_form_step(QObject* context, const QString& name, std::function<void()> fn) {
    QPointer<QObject> guard(context);
    auto run = [guard, fn = std::move(fn)](int) {
        if (guard) fn();
    };
    auto* callback = new TNY_callback(0, {}, {}, run, nullptr, {}, name);
    if (add_dadi_callback(callback, 0)) return;
    delete callback;
    QTimer::singleShot(0, context, [run] { run(0); });
}

void play_phone_sound(const QString& file, int ms) {
    const auto& play = phone_window_calls().play_sound;
    if (play)
        play(file, ms);
    else
        play_sound(file, true, ms);
}

void phone_notice(QObject* form, const QString& text, int ms) {
    const auto& hint = phone_window_calls().display_hint;
    if (hint) hint(form, text, ms);
}
