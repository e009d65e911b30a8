// The phone windows' call set, their deferred show step, sounds and notices.
#include "dialogs/phone_windows.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

#include "config/dadi_config.h"
#include "core/callbacks.h"
#include "core/shell_helpers.h"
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
    if (!c.open_url.is_set()) c.open_url = [](const QString& url) { shell_open(url); };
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

QPixmap person_shape_picture(const QString& file, const QString& initials, int width, int height) {
    QPixmap out(width, height);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    if (config()->Env_main_view_pic_shape == 0)
        shape.addEllipse(0, 0, width, height);
    else
        shape.addRect(0, 0, width, height);
    p.setClipPath(shape);
    const QImage picture = file.isEmpty() ? QImage() : QImage(file);
    if (!picture.isNull()) {
        p.drawImage(QRect(0, 0, width, height), picture);
        return out;
    }
    p.fillPath(shape, QColor(0xF6, 0xF6, 0xF6));
    p.setPen(QColor(0x80, 0x80, 0x80));
    QFont f = p.font();
    f.setPixelSize(std::max(height / 3, 8));
    p.setFont(f);
    p.drawText(QRect(0, 0, width, height), Qt::AlignCenter, initials.left(2));
    return out;
}
