// The profile page: the own picture changed or deleted (at once, or at the save where the window
// has a save button), and the status text held to its size limit in UTF-8 bytes while typing
// and when pasted, and saved cut to that limit.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTextCursor>

#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "controls/on_check_box.h"
#include "controls/on_scroll_box.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "desktop/velmor_dialogs.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/dialog_common.h"
#include "edits/on_chat_rich_edit.h"
#include "settings_ui/setup_calls.h"
#include "settings_ui/setup_form.h"
#include "settings_ui/setup_parts.h"
#include "web/drag_images.h"
#include "web/picture_queue.h"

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

namespace {

TNY_dadi_get_picture own_picture_request(const QString& position) {
    TNY_dadi_get_picture r(upict_none);
    r.user_id = own_user_id();
    r.user_pic_pos = position;
    return r;
}

void refresh_self_image() {
    if (setup_calls().refresh_self_image) setup_calls().refresh_self_image();
}

}  // namespace

void TFM_setup::PL_show_self_picture(const QString& file) {
    draw_user_picture(own_user_id(), file, IMG_self_picture, false, config()->Env_font_size,
                      config()->Env_skin_color);
    // The change button sits on the picture's corner.
    BTN_chg_self_pic->raise();
}

void TFM_setup::BTN_chg_self_picClick() {
    QWidget* box = box_of(QStringLiteral("profile"));
    PM_pic_del->setEnabled(!FC_own_pic_pos.isEmpty());
    PM_pic->popup(box->mapToGlobal(
        QPoint(BTN_chg_self_pic->x(), BTN_chg_self_pic->y() + BTN_chg_self_pic->height() + 4)));
}

void TFM_setup::PM_pic_chgClick() {
    TNY_dialog_question q;
    q.kind = udk_file_dialog;
    q.owner = this;
    q.texts = {{QStringLiteral("mode"), QStringLiteral("open_files")},
               {QStringLiteral("filter"), dictionary_text(99924)}};
    QStringList files;
    if (const auto answer = ask_dialog_answerer(q)) {
        if (answer->result == umk_ok) files = answer->text.split(u'\n', Qt::SkipEmptyParts);
    } else {
        const TDeleteHold hold(this);  // the window closed meanwhile goes after the dialog
        files = TVelmor_OpenDialog::choose_files(
            this, dictionary_text(99924) + QStringLiteral(" (*.png *.jpg *.jpeg *.bmp *.gif)"),
            true);
    }
    if (files.isEmpty()) return;
    FC_pic_file = files.first();
    PL_show_self_picture(FC_pic_file);
    FC_pic_del = false;
    if (config()->Env_setup_save_button_use) return;
    TNY_dadi_get_picture r = own_picture_request(FC_own_pic_pos);
    if (put_image_server(r, FC_pic_file)) refresh_self_image();
}

void TFM_setup::PM_pic_delClick() {
    const auto c = config();
    if (c->Env_setup_save_button_use) {
        QString shown;
        if (!c->Env_use_default_profile_url.isEmpty()) {
            FC_pic_del = false;
            const QString folder =
                QDir(get_home_db_dir(false)).filePath(QStringLiteral("cache/web"));
            QDir().mkpath(folder);
            if (download_image_package(c->Env_use_default_profile_url, folder, false, &shown))
                FC_pic_file = shown;
        } else {
            FC_pic_del = true;
            shown = default_user_picture(own_user_id());
        }
        PL_show_self_picture(shown);
        return;
    }
    TNY_dadi_get_picture r = own_picture_request(FC_own_pic_pos);
    (void)del_image_server(r);
    PL_show_self_picture(get_cached_picture_file(own_user_id()));
    refresh_self_image();
}

void TFM_setup::PL_wire_profile_state() {
    PM_pic = new QMenu(this);
    PM_pic->setObjectName(QStringLiteral("PM_pic"));
    PM_pic_chg = PM_pic->addAction(dictionary_text(8000618));
    PM_pic_chg->setObjectName(QStringLiteral("PM_pic_chg"));
    PM_pic_del = PM_pic->addAction(dictionary_text(8000619));
    PM_pic_del->setObjectName(QStringLiteral("PM_pic_del"));
    connect(PM_pic_chg, &QAction::triggered, this, [this] { PM_pic_chgClick(); });
    connect(PM_pic_del, &QAction::triggered, this, [this] { PM_pic_delClick(); });
    BTN_chg_self_pic->OnClick = [this](QObject*) { BTN_chg_self_picClick(); };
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
    if (config()->Env_setup_save_button_use) {
        TNY_dadi_get_picture r = own_picture_request(FC_own_pic_pos);
        if (FC_pic_del) {
            if (del_image_server(r)) refresh_self_image();
        } else if (!FC_pic_file.isEmpty() && QFile::exists(FC_pic_file)) {
            if (put_image_server(r, FC_pic_file)) refresh_self_image();
        }
    }
    if (!setup_calls().save_profile) return;
    setup_calls().save_profile(
        cut_to_bytes(ED_profile_state->convert_object_string(), status_limit()),
        CB_profile_work->Checked());
}
