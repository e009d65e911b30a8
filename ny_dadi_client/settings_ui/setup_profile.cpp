// The profile page's status text: held to its size limit in UTF-8 bytes while typing and when
// pasted, and saved cut to that limit.
#include <QKeyEvent>
#include <QTextCursor>

#include "config/dadi_config.h"
#include "controls/on_check_box.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "edits/on_chat_rich_edit.h"
#include "settings_ui/setup_calls.h"
#include "settings_ui/setup_form.h"
#include "settings_ui/setup_parts.h"

using namespace setup_parts;

namespace {

int utf8_size(const QString& text) {
    return int(text.toUtf8().size());
}

// The longest beginning of whole characters within limit bytes.
QString cut_to_bytes(const QString& text, int limit) {
    QString out;
    int bytes = 0;
    for (int i = 0; i < text.size();) {
        const int n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.mid(i, n);
        bytes += utf8_size(ch);
        if (bytes > limit) break;
        out += ch;
        i += n;
    }
    return out;
}

}  // namespace

int TFM_setup::status_limit() {
    const int n = config()->Env_user_state_length;
    return n > 0 ? n : 200;
}

void TFM_setup::PL_wire_profile_state() {
    hook_events(ED_profile_state, [this](QEvent* e) {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // Neither pasted nor split into lines.
        if (k->matches(QKeySequence::Paste) ||
            (k->key() == Qt::Key_V && (k->modifiers() & Qt::ControlModifier)) ||
            k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            return true;
        const QString typed = k->text();
        if (k->key() == Qt::Key_Backspace || typed.isEmpty() || typed.at(0) < u' ') return false;
        if (utf8_size(ED_profile_state->convert_object_string()) + utf8_size(typed) <=
            status_limit())
            return false;
        dialog_notice(
            this, fill_text_argument(dictionary_text(10000156), QString::number(status_limit())),
            2000, uni_info);
        return true;
    });
    connect(ED_profile_state, &QTextEdit::textChanged, this, [this] { ED_profile_stateChange(); });
}

void TFM_setup::ED_profile_stateChange() {
    const QString text = ED_profile_state->convert_object_string();
    if (utf8_size(text) <= status_limit()) return;
    const QString kept = cut_to_bytes(text, status_limit());
    {
        const QSignalBlocker quiet(ED_profile_state);
        ED_profile_state->setPlainText(kept);
    }
    ED_profile_state->moveCursor(QTextCursor::End);
    dialog_notice(this,
                  fill_text_argument(dictionary_text(10000156), QString::number(status_limit())),
                  2000, uni_info);
    if (QWidget* focus = focusWidget()) focus->clearFocus();
}

void TFM_setup::PL_save_profile_page() {
    if (!setup_calls().save_profile) return;
    setup_calls().save_profile(
        cut_to_bytes(ED_profile_state->convert_object_string(), status_limit()),
        CB_profile_work->Checked());
}
