// The recommended-answer page: a working copy of the program's answers, edited under the list,
// and the save that sends what changed to the notification server and applies its replies.
#include <QKeyEvent>
#include <QMenu>

#include "config/dadi_config.h"
#include "config/small_lists.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "core/date_time.h"
#include "core/html_text.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "edits/on_chat_rich_edit.h"
#include "edits/on_custom_edit.h"
#include "settings_ui/setup_calls.h"
#include "settings_ui/setup_form.h"
#include "settings_ui/setup_parts.h"

using namespace setup_parts;

namespace {

constexpr TColor kIdleButton = TColor(0x00DAD4CE);

// A new answer's key until the server gives it one.
QString temporary_prefix() {
    return QStringLiteral("hotkey_") + own_user_id() + QLatin1Char('_');
}

QString json_of(std::initializer_list<std::pair<const char*, QString>> members) {
    QString out = QStringLiteral("{");
    for (const auto& [name, value] : members) {
        if (out.size() > 1) out += u',';
        out += json_escape_string(QLatin1String(name)) + u':' + json_escape_string(value);
    }
    return out + u'}';
}

}  // namespace

void TFM_setup::PL_fill_recommend_page(bool with_switch) {
    set_list_widths(LV_recommend, {0, 100, 320});
    clear_list(LV_recommend);
    if (!FC_work_recommend) {
        FC_work_recommend = std::make_unique<TNY_recommend_list>();
        FC_deleted_recommend = std::make_unique<TNY_recommend_list>();
    }
    if (FC_first) {
        FC_work_recommend->Clear();
        FC_deleted_recommend->Clear();
        FC_recommend_changed.clear();
        const TNY_setup_calls& calls = setup_calls();
        if (const TNY_recommend_list* global =
                calls.recommend_list ? calls.recommend_list() : nullptr)
            for (int i = global->Count() - 1; i >= 0; --i) {
                const TNY_recommend_info* e = global->Items(i);
                FC_work_recommend->add_recommend(e->key, e->keyword, QStringLiteral("ADD"),
                                                 e->contents);
            }
    }
    for (int i = 0; i < FC_work_recommend->Count(); ++i) {
        TNY_recommend_info* e = FC_work_recommend->Items(i);
        add_list_row(LV_recommend, {e->keyword, e->contents}, e);
    }
    PL_reset_recommend_editor();
    if (with_switch) CB_use_recommend->SetChecked(config()->Env_use_recommend);
}

void TFM_setup::PL_reset_recommend_editor() {
    FC_selected_recommend = nullptr;
    for (TOnBitBtn* b : {BTN_recommend_edit, BTN_recommend_del}) {
        paint_dialog_button_plain(b, kIdleButton, clBlack);
        b->setEnabled(false);
    }
    select_list_row(LV_recommend, -1);
    ED_recommend_keyword->SetText({});
    ED_recommend_contents->clear();
}

void TFM_setup::LV_recommendMouseDown(bool right, const QPoint& global) {
    auto* e = static_cast<TNY_recommend_info*>(selected_row_data(LV_recommend));
    if (!e) return;
    ED_recommend_keyword->SetText(e->keyword);
    ED_recommend_contents->setPlainText(e->contents);
    FC_selected_recommend = e;
    for (TOnBitBtn* b : {BTN_recommend_edit, BTN_recommend_del}) {
        paint_dialog_button_plain(b, clWhite, clBlack);
        b->setEnabled(true);
    }
    if (right) PM_shortcut_opt->popup(global);
}

void TFM_setup::BTN_recommend_saveClick() {
    const QString keyword = ED_recommend_keyword->Text();
    const QString text = ED_recommend_contents->toPlainText();
    if (keyword.isEmpty()) return dialog_notice(this, dictionary_text(8000721), 3000, uni_info);
    if (text.isEmpty()) return dialog_notice(this, dictionary_text(8000722), 3000, uni_info);
    FC_work_recommend->add_recommend(temporary_prefix() + get_now_stamp(), keyword,
                                     QStringLiteral("ADD"), text);
    PL_fill_recommend_page(false);
}

void TFM_setup::BTN_recommend_editClick() {
    if (!FC_selected_recommend) return;
    const QString keyword = ED_recommend_keyword->Text();
    const QString text = ED_recommend_contents->toPlainText();
    if (keyword.isEmpty() || text.isEmpty())
        return dialog_notice(this, dictionary_text(8000240), 3000, uni_info);
    const QString key = FC_selected_recommend->key;
    // An answer not yet on the server stays an add.
    const bool fresh = key.startsWith(temporary_prefix());
    FC_work_recommend->update_recommend(
        key, keyword, {}, fresh ? QStringLiteral("ADD") : QStringLiteral("UPDATE"), text);
    if (!fresh && !FC_recommend_changed.contains(key)) FC_recommend_changed << key;
    PL_fill_recommend_page(false);
}

void TFM_setup::BTN_recommend_delClick() {
    auto* e = static_cast<TNY_recommend_info*>(selected_row_data(LV_recommend));
    if (!e) return;
    const QString key = e->key;
    // An answer the server never had is only dropped.
    if (!key.startsWith(temporary_prefix()))
        FC_deleted_recommend->add_recommend(key, {}, QStringLiteral("DELETE"), {});
    FC_recommend_changed.removeAll(key);
    FC_selected_recommend = nullptr;
    FC_work_recommend->delete_recommend(key);
    PL_fill_recommend_page(false);
}

namespace {

// Sends one change; the global list follows a reply "100" (true).
bool send_recommend_change(TNY_recommend_list& global, const TNY_recommend_info& e) {
    const QString me = own_user_id();
    int command = 0;
    QString json;
    if (e.gubun == QLatin1String("ADD")) {
        command = 4654;
        json = json_of({{"user_id", me}, {"keyword", e.keyword}, {"answer_content", e.contents}});
    } else if (e.gubun == QLatin1String("UPDATE")) {
        command = 4656;
        json = json_of({{"user_id", me},
                        {"answer_id", e.key},
                        {"keyword", e.keyword},
                        {"answer_content", e.contents}});
    } else if (e.gubun == QLatin1String("DELETE")) {
        command = 4655;
        json = json_of({{"user_id", me}, {"answer_id", e.key}});
    } else {
        return false;
    }
    TNY_setup_answer_reply reply;
    if (!setup_calls().send_recommend || !setup_calls().send_recommend(command, json, reply) ||
        reply.result != QLatin1String("100"))
        return false;
    if (command == 4655)
        global.delete_recommend(e.key);
    else
        global.update_recommend(e.key, reply.keyword, reply.key, QStringLiteral("UPDATE"),
                                reply.contents);
    return true;
}

}  // namespace

void TFM_setup::PL_save_recommend_page() {
    update_config([this](TNY_dadi_config& c) {
        c.Env_use_recommend = CB_use_recommend->Checked();
        c.UpdateBool(QStringLiteral("chat"), QStringLiteral("use_recommend"), c.Env_use_recommend);
    });
    const TNY_setup_calls& calls = setup_calls();
    TNY_recommend_list* global = calls.recommend_list ? calls.recommend_list() : nullptr;
    if (!global || !FC_work_recommend) return;
    global->Clear();
    for (int i = FC_work_recommend->Count() - 1; i >= 0; --i) {
        const TNY_recommend_info* e = FC_work_recommend->Items(i);
        global->add_recommend(e->key, e->keyword, e->gubun, e->contents);
    }
    // Only what changed goes out: new answers, changed listed ones, then the deleted ones.
    std::vector<TNY_recommend_info> pending;
    for (int i = 0; i < global->Count(); ++i) {
        const TNY_recommend_info* e = global->Items(i);
        if (e->key.startsWith(temporary_prefix()) || FC_recommend_changed.contains(e->key))
            pending.push_back(*e);
    }
    for (int i = 0; i < FC_deleted_recommend->Count(); ++i)
        pending.push_back(*FC_deleted_recommend->Items(i));
    for (const TNY_recommend_info& e : pending) {
        if (!send_recommend_change(*global, e)) continue;
        // Sent: a later save of this opening does not send it again.
        FC_recommend_changed.removeAll(e.key);
        FC_deleted_recommend->delete_recommend(e.key);
    }
    // The page goes on with the server's keys.
    FC_work_recommend->Clear();
    for (int i = global->Count() - 1; i >= 0; --i) {
        const TNY_recommend_info* e = global->Items(i);
        FC_work_recommend->add_recommend(e->key, e->keyword, e->gubun, e->contents);
    }
    PL_fill_recommend_page(false);
}

void TFM_setup::PL_wire_recommend_page() {
    on_row_mouse(LV_recommend,
                 [this](bool right, const QPoint& at) { LV_recommendMouseDown(right, at); });
    BTN_recommend_save->OnClick = [this](TOnBitBtn*) { BTN_recommend_saveClick(); };
    BTN_recommend_edit->OnClick = [this](TOnBitBtn*) { BTN_recommend_editClick(); };
    BTN_recommend_del->OnClick = [this](TOnBitBtn*) { BTN_recommend_delClick(); };
}
