// The hot-key page: the program's phrases listed with their kind, subject and shortcut, an
// editor under the list that adds, changes and deletes them in the program's list at once, and
// the save that writes the list file and the enciphered export of the listed rows.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include "config/dadi_config.h"
#include "config/small_lists.h"
#include "controls/on_bit_btn.h"
#include "controls/on_radio_btn.h"
#include "controls/on_scroll_box.h"
#include "controls/on_section_label.h"
#include "core/builtin_keys.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/path_names.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "edits/on_chat_rich_edit.h"
#include "edits/on_custom_edit.h"
#include "platform/ansi_codec.h"
#include "settings_ui/setup_form.h"
#include "settings_ui/setup_parts.h"

using namespace setup_parts;

namespace {

constexpr TColor kIdleButton = TColor(0x00DAD4CE);

QByteArray phrase_key() {
    return builtin_keys()->aes_key.toUtf8();
}

QString chat_kind_text() {
    return dictionary_text(8000228);
}

void style_edit_buttons(std::initializer_list<TOnBitBtn*> buttons, bool on) {
    for (TOnBitBtn* b : buttons) {
        paint_dialog_button_plain(b, on ? clWhite : kIdleButton, clBlack);
        b->setEnabled(on);
    }
}

}  // namespace

TNY_hotkey_list& setup_hotkey_list() {
    static TNY_hotkey_list list;
    return list;
}

QString TFM_setup::hotkey_export_file_name() {
    return own_msg_file_name(QStringLiteral("_hotkey.dat"));
}

void TFM_setup::PL_fill_hotkey_page() {
    set_list_widths(LV_hotkey, {0, 100, 260, 100, 0, 0});
    for (TOnSectionLabel* l : {LA_hotkey_memo, LA_hotkey_memo2}) {
        TNY_font font = l->Font();
        font.Color = TColor(0x00BDB5AD);
        l->SetFont(font);
    }
    clear_list(LV_hotkey);
    TNY_hotkey_list& list = setup_hotkey_list();
    if (FC_first) {
        list.Clear();
        list.Filename = hotkey_file_name();
        if (!list.Filename.isEmpty()) (void)list.LoadFile();
    }
    for (int i = 0; i < list.Count(); ++i) {
        TNY_hotkey_info* e = list.Items(i);
        add_list_row(
            LV_hotkey,
            {e->gubun == QLatin1String("chat") ? chat_kind_text() : dictionary_text(8000229),
             e->subject, e->shortcut, e->key, e->contents},
            e);
    }
}

void TFM_setup::PL_reset_hotkey_editor() {
    FC_selected_hotkey = nullptr;
    style_edit_buttons({BTN_hotkey_edit, BTN_hotkey_del}, false);
    select_list_row(LV_hotkey, -1);
    RB_hotkey_chat->SetChecked(false);
    RB_hotkey_msg->SetChecked(false);
    ED_hotkey_subject->SetText({});
    ED_hotkey_contents->clear();
    ED_hotkey_input->SetText({});
}

void TFM_setup::LV_hotkeyMouseDown(bool right, const QPoint& global) {
    auto* e = static_cast<TNY_hotkey_info*>(selected_row_data(LV_hotkey));
    if (!e) return;
    (e->gubun == QLatin1String("chat") ? RB_hotkey_chat : RB_hotkey_msg)->SetChecked(true);
    ED_hotkey_subject->SetText(e->subject);
    // The phrase's emoticon keys show as their pictures; a change reads them back as keys.
    set_richedit_emoticon_text(
        hotkey_phrase_text(*e).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
        ED_hotkey_contents);
    ED_hotkey_input->SetText(e->shortcut);
    FC_selected_hotkey = e;
    style_edit_buttons({BTN_hotkey_edit, BTN_hotkey_del}, true);
    if (right) PM_shortcut_opt->popup(global);
}

namespace {

// The checks shared by add and change, in their order; the first refusal's notice, or empty.
QString hotkey_refusal(const TFM_setup& f, const TNY_hotkey_info* changed, const QString& text) {
    if (!f.RB_hotkey_chat->Checked() && !f.RB_hotkey_msg->Checked())
        return dictionary_text(8000241);
    const QString shortcut = f.ED_hotkey_input->Text().trimmed();
    if (shortcut.isEmpty()) return dictionary_text(8000240);
    const QString kind =
        f.RB_hotkey_chat->Checked() ? QStringLiteral("chat") : QStringLiteral("note");
    const TNY_hotkey_list& list = setup_hotkey_list();
    for (int i = 0; i < list.Count(); ++i) {
        const TNY_hotkey_info* e = list.Items(i);
        if (e != changed && e->gubun == kind && e->shortcut == shortcut)
            return dictionary_text(8000239);
    }
    if (f.ED_hotkey_subject->Text().trimmed().isEmpty()) return QStringLiteral("제목없음");
    if (text.isEmpty()) return QStringLiteral("내용없음");
    return {};
}

}  // namespace

void TFM_setup::BTN_hotkey_saveClick() {
    const QString text = ED_hotkey_contents->convert_object_string();
    if (const QString no = hotkey_refusal(*this, nullptr, text); !no.isEmpty())
        return dialog_notice(this, no, 3000, uni_info);
    const QString key = QStringLiteral("hotkey_") + own_user_id().section(u'@', 0, 0) +
                        QLatin1Char('_') + get_now_stamp();
    setup_hotkey_list().add_hotkey(
        key, RB_hotkey_chat->Checked() ? QStringLiteral("chat") : QStringLiteral("note"),
        QStringLiteral("AES"), ED_hotkey_input->Text(), aes_cbc_encrypt_text(phrase_key(), text),
        ED_hotkey_subject->Text());
    PL_fill_hotkey_page();
    PL_reset_hotkey_editor();
}

void TFM_setup::BTN_hotkey_editClick() {
    if (!FC_selected_hotkey) return;
    const QString text = ED_hotkey_contents->convert_object_string();
    if (const QString no = hotkey_refusal(*this, FC_selected_hotkey, text); !no.isEmpty())
        return dialog_notice(this, no, 3000, uni_info);
    TNY_hotkey_info* e = setup_hotkey_list().update_hotkey(
        FC_selected_hotkey->key,
        RB_hotkey_chat->Checked() ? QStringLiteral("chat") : QStringLiteral("note"),
        ED_hotkey_input->Text(), aes_cbc_encrypt_text(phrase_key(), text),
        ED_hotkey_subject->Text());
    if (e) e->method = QStringLiteral("AES");
    PL_fill_hotkey_page();
    PL_reset_hotkey_editor();
}

void TFM_setup::BTN_hotkey_delClick() {
    auto* e = static_cast<TNY_hotkey_info*>(selected_row_data(LV_hotkey));
    if (!e) return PL_reset_hotkey_editor();
    FC_selected_hotkey = nullptr;
    setup_hotkey_list().delete_hotkey(e->key);
    PL_fill_hotkey_page();
    PL_reset_hotkey_editor();
}

void TFM_setup::PM_delete_shortcutClick() {
    if (active_card() == box_of(QStringLiteral("hotkey"))->parentWidget())
        BTN_hotkey_delClick();
    else if (active_card() == box_of(QStringLiteral("recommend"))->parentWidget())
        BTN_recommend_delClick();
}

void TFM_setup::PL_save_hotkey_page() {
    TNY_hotkey_list& list = setup_hotkey_list();
    if (list.Filename.isEmpty()) list.Filename = hotkey_file_name();
    if (!list.Filename.isEmpty()) (void)list.SaveFile();
    const QString name = hotkey_export_file_name();
    // Without rows an earlier export stays as it was.
    if (list_rows(LV_hotkey) == 0 || name.isEmpty()) return;
    QByteArray out;
    for (int i = 0; i < list_rows(LV_hotkey); ++i) {
        const QStringList row = list_row_texts(LV_hotkey, i);
        const QString kind =
            row.value(0) == chat_kind_text() ? QStringLiteral("chat") : QStringLiteral("msg");
        const QString line = kind + u'|' + row.value(1) + u'|' + row.value(2) + u'|' + row.value(3);
        out += to_ansi(aes_cbc_encrypt_text(phrase_key(), line)) + "\r\n";
    }
    if (!QDir().mkpath(QFileInfo(name).absolutePath())) return;
    QFile file(name);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(out);
}

// The shortcut box takes a digit, alone or with Alt or Ctrl; Del empties it.
static bool hotkey_input_key(TOnEdit* edit, QKeyEvent* e) {
    const int key = e->key();
    if (key == Qt::Key_Delete) {
        edit->SetText({});
        return true;
    }
    if (key < Qt::Key_0 || key > Qt::Key_Colon) return true;
    const QString digit = QString(QChar(key));
    if (e->modifiers() & Qt::AltModifier) {
        edit->SetText(QStringLiteral("Alt+") + digit);
        return true;
    }
    if (e->modifiers() & Qt::ControlModifier) {
        edit->SetText(QStringLiteral("Ctrl+") + digit);
        return true;
    }
    return false;
}

void TFM_setup::PL_wire_hotkey_page() {
    PM_shortcut_opt = new QMenu(this);
    PM_shortcut_opt->setObjectName(QStringLiteral("PM_shortcut_opt"));
    PM_delete_shortcut = PM_shortcut_opt->addAction(dictionary_text(800052));
    PM_delete_shortcut->setObjectName(QStringLiteral("PM_delete_shortcut"));
    connect(PM_delete_shortcut, &QAction::triggered, this, [this] { PM_delete_shortcutClick(); });
    QObject* input = ED_hotkey_input->NativeEdit()
                         ? static_cast<QObject*>(ED_hotkey_input->NativeEdit())
                         : ED_hotkey_input;
    hook_events(input, [this](QEvent* e) {
        if (e->type() != QEvent::KeyPress) return false;
        return hotkey_input_key(ED_hotkey_input, static_cast<QKeyEvent*>(e));
    });
    on_row_mouse(LV_hotkey,
                 [this](bool right, const QPoint& at) { LV_hotkeyMouseDown(right, at); });
    BTN_hotkey_save->OnClick = [this](TOnBitBtn*) { BTN_hotkey_saveClick(); };
    BTN_hotkey_edit->OnClick = [this](TOnBitBtn*) { BTN_hotkey_editClick(); };
    BTN_hotkey_del->OnClick = [this](TOnBitBtn*) { BTN_hotkey_delClick(); };
}
