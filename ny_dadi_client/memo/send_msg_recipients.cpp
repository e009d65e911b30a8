// The compose window's three recipient editors: adding typed, pasted and picked recipients,
// the checks (duplicates, active users, the limit, the search length), the count badge, the
// selection popups and moving entries between the editors.
#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "config/small_lists.h"
#include "controls/on_check_box.h"
#include "core/common_helpers_text.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/select_user.h"
#include "edits/on_custom_edit.h"
#include "edits/on_list_editor.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "memo/send_msg_texts.h"
#include "model/contacts_item.h"
#include "model/friends.h"
#include "model/select_users.h"
#include "model/user_names.h"

namespace {

const QChar kBel(7);
const QString kVirtualGroup = QStringLiteral("VIRTUAL_GROUP");
constexpr char kEntryMime[] = "application/x-nyx-memo-entry";

}  // namespace

void TFM_send_msg::PL_create_recipient_editor(TOnListEditor* editor) {
    editor->Seperator = QStringLiteral(",");
    editor->UserSeperator = QStringLiteral("|");
    editor->CloseImageFile = QStringLiteral("btn_msg_close.png");
    editor->setAcceptDrops(true);
    editor->installEventFilter(this);
    editor->OnReturnValue = [this](TOnListEditor* e, int left, int top, const QString& input, bool,
                                   bool& accept) {
        ED_dest_userReturnValue(e, left, top, input, accept);
    };
    editor->OnEditorPaste = [this](TOnListEditor* e, const QString& text) {
        ED_dest_userEditorPaste(e, text);
    };
    editor->OnCountClick = [this](TOnListEditor* e) { ED_dest_userCountClick(e); };
    editor->OnValueDelete = [this](TOnListEditor* e, TOnListValue*, bool&) {
        e->SetCountValue(e->Count() - 1);
        PL_set_count_image(e);
    };
    editor->OnValueEditDone = [](TOnListEditor*, TOnListValue* v, QString& text) {
        if (!v) return;
        v->SetDisplayText(text);
        v->SetValue(text);
    };
    editor->OnValueHint = [this](TOnListEditor*, TOnListValue* v, QString& hint) {
        if (!v) return;
        TNY_contacts_item* user = find_contacts_item_of_id(v->UserId);
        hint =
            !user || v->UserId == FC_hint_user_id ? QString() : get_user_hint_text(user, 0, true);
    };
    editor->OnStartDrag = [](TOnListEditor* e, TOnListValue* v) {
        if (!v) return;
        auto* drag = new QDrag(e);
        auto* data = new QMimeData;
        data->setData(QLatin1String(kEntryMime), e->objectName().toUtf8());
        drag->setMimeData(data);
        e->IsDragOver = true;
        drag->exec(Qt::MoveAction);
        e->IsDragOver = false;
        e->update();
    };
    PL_set_count_image(editor);
}

bool TFM_send_msg::eventFilter(QObject* watched, QEvent* event) {
    PL_layout_event(watched, event);
    if (watched == LV_files && event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (!FC_sending && LV_files->CurrentDrawInfo)
            PL_remove_file_line(LV_files->CurrentDrawInfo);
        return true;
    }
    if (ED_subject && watched == ED_subject->focusProxy() &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (event->type() == QEvent::KeyRelease) ED_subjectKeyUp(key);
            return true;
        }
    }
    if (FC_body_input && watched == FC_body_input && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            focusNextPrevChild(key->key() == Qt::Key_Tab &&
                               !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
        // A memo phrase's key, as its menu item shows it, with the menu closed.
        if (const std::optional<QString> phrase = hotkey_phrase_of_shortcut(
                QStringLiteral("note"), hotkey_shortcut_text(key->key(), key->modifiers()))) {
            PL_phrase_menuClick(*phrase);
            return true;
        }
    }
    auto* editor = qobject_cast<TOnListEditor*>(watched);
    if (!editor ||
        (editor != ED_dest_user && editor != ED_dest_refer_user && editor != ED_dest_hidden_user))
        return TNY_form::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::FocusIn:
            FC_current_editor = editor;
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (drag->mimeData()->hasFormat(QLatin1String(kEntryMime))) {
                drag->acceptProposedAction();
                return true;
            }
            break;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString source_name =
                QString::fromUtf8(drop->mimeData()->data(QLatin1String(kEntryMime)));
            for (TOnListEditor* source : {ED_dest_user, ED_dest_refer_user, ED_dest_hidden_user})
                if (source->objectName() == source_name) PL_drop_entry(source, editor);
            drop->acceptProposedAction();
            return true;
        }
        default:
            break;
    }
    return TNY_form::eventFilter(watched, event);
}

void TFM_send_msg::ED_subjectKeyUp(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) PL_setfocus_DED_content(true);
}

void TFM_send_msg::PL_drop_entry(TOnListEditor* source, TOnListEditor* target) {
    if (source != target && source->DragItem()) {
        TOnListValue* item = source->DragItem();
        if (!target->FindUserid(item->UserId)) {
            target->AddPair(item->UserId, item->DisplayText(), item->Value(), item->ImagePos, true);
            source->SetItemIndex(item->Index());
            source->DeleteItem();
        }
    }
    target->SetCountValue(target->Count());
    PL_set_count_image(target);
    source->IsDragOver = false;
    source->SetDragItem({});
    source->update();
}

QString TFM_send_msg::PL_user_state_picture(const QString& user_id) const {
    // The skin's state pictures go by their names; the entry draws a file.
    const auto in_skin = [](const QString& name) {
        const QString path = skin_image(name);
        return path.isEmpty() ? name : path;
    };
    TNY_contacts_item* user = find_contacts_item_of_id(user_id);
    if (!user) return in_skin(QStringLiteral("state_7.png"));
    if (user->connect_type_only_mobile())
        return in_skin(config()->Env_use_mobile_back_fore_state && user->user_state == 2
                           ? QStringLiteral("state_m_on.png")
                           : QStringLiteral("state_m_off.png"));
    QString file;
    if (const auto& get = memo_window_calls().get_state_filename) file = get(user->user_state - 2);
    return file.isEmpty() ? in_skin(QStringLiteral("state_7.png")) : in_skin(file);
}

void TFM_send_msg::PL_set_count_image(TOnListEditor* editor) {
    // A batch sets the badge once, at its end.
    if (FC_adding_batch) return;
    if (editor->Count() > 0) {
        editor->SetCountImageFile(QStringLiteral("person_badge.png"));
        editor->CountHint =
            fill_memo_arguments(dictionary_text(8000135), {QString::number(editor->Count())});
    } else {
        editor->SetCountImageFile(QStringLiteral("btn_msg_adduser.png"));
        editor->CountHint.clear();
    }
}

bool TFM_send_msg::PL_check_dest_count(bool notify, int extra) {
    const int limit = config()->Env_max_send_msg_cnt;
    if (limit <= 0) return true;
    if (extra + ED_dest_user->Count() + ED_dest_refer_user->Count() +
            ED_dest_hidden_user->Count() <=
        limit)
        return true;
    if (notify) {
        PL_hint(fill_memo_arguments(dictionary_text(3103), {QString::number(limit)}));
        ED_subject->setFocus();
        DED_content->caret_to_end();
    }
    return false;
}

void TFM_send_msg::PL_add_dest_users(TOnListEditor* editor, const QString& list, bool by_name) {
    const QStringList fields =
        list.trimmed().isEmpty() ? QStringList() : split_recipient_list(list, editor->Seperator);
    if (!by_name)
        if (const auto& search = memo_window_calls().search_ps) search(fields.join(u'|'));
    // Empty fields (the openers' lists end with "|") are no recipients; duplicates still count.
    int named = 0;
    for (const QString& field : fields) named += !field.trimmed().isEmpty();
    if (!PL_check_dest_count(true, named)) return;
    int added = 0;
    editor->BeginUpdate();
    FC_adding_batch = true;
    FC_batch_ids.clear();
    for (int i = 0; i < editor->Count(); ++i)
        FC_batch_ids.insert(editor->Values().Items(i)->UserId);
    for (const QString& field : fields) {
        if (field.contains(kVirtualGroup)) {
            const QStringList parts = field.split(kBel);
            if (parts.size() >= 4)
                PL_add_dest_user(editor, parts[2] + kBel + parts[3], parts[1], true, false, false);
            continue;
        }
        if (PL_add_dest_user(editor, field, {}, false, by_name, false)) ++added;
    }
    FC_adding_batch = false;
    FC_batch_ids.clear();
    if (added > 0) FC_edit_paste_yn = true;
    editor->EndUpdate();
    if (editor == ED_dest_user && ED_dest_user->FindUserid(own_user_id()))
        CB_send_self->SetChecked(true);
    editor->GoToHomeItem();
    editor->SetCountValue(editor->Count());
    PL_set_count_image(editor);
    PL_check_notice_message();
}

bool TFM_send_msg::PL_add_dest_user(TOnListEditor* editor, const QString& text,
                                    const QString& group_name, bool is_group, bool by_name,
                                    bool picked) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    if (is_group) {
        editor->AddPair(kVirtualGroup + kBel + group_name + kBel + t, group_name, group_name, {},
                        picked);
        if (picked) editor->SetCountValue(editor->Count());
        PL_set_count_image(editor);
        return false;
    }
    // In a batch the ids already in the editor are kept in a set: a pasted list of a thousand
    // ids would otherwise walk the entries once per id.
    TOnListValue* same = nullptr;
    if (by_name)
        same = editor->FindDisplayText(t);
    else if (!FC_adding_batch || FC_batch_ids.contains(t))
        same = editor->FindUserid(t);
    if (same) {
        if (picked)
            if (const auto& hint = memo_window_calls().display_hint)
                hint(this,
                     fill_memo_arguments(dictionary_text(500172),
                                         {by_name ? t : same->DisplayText()}),
                     dictionary_text(91739), 2000, false);
        return false;
    }
    TNY_contacts_item* user = nullptr;
    bool found = false;
    if (!by_name) {
        user = find_contacts_item(found, t, usc_id);
    } else {
        const auto& search = memo_window_calls().search_condition;
        const int matches = search ? search(QStringLiteral("NAME"), t)
                                   : (find_contacts_item(found, t, usc_name) ? 1 : 0);
        if (matches == 1) {
            user = find_contacts_item(found, t, usc_name);
        } else if (matches > 1) {
            picker_open() = true;
            FC_current_editor = editor;
            if (!PL_open_popup(mpk_person_find, dictionary_text(500168), t, editor))
                picker_open() = false;
            return false;
        }
    }
    if (!user) return false;
    if (!FC_nocheck && user->user_id != own_user_id() && user->user_f_status != u"A") return false;
    const QString name = get_user_display_name(nullptr, user, 0, false, false);
    editor->AddPair(user->user_id, name, name, PL_user_state_picture(user->user_id), picked);
    if (FC_adding_batch) FC_batch_ids.insert(user->user_id);
    if (picked) editor->SetCountValue(editor->Count());
    PL_set_count_image(editor);
    return true;
}

void TFM_send_msg::ED_dest_userReturnValue(TOnListEditor* editor, int, int, const QString& input,
                                           bool& accept) {
    const QString text = input.trimmed();
    accept = false;
    if (text.isEmpty()) return;
    const auto c = config();
    if (utf8_display_len(text) < c->Env_max_search_length) {
        PL_hint(fill_memo_arguments(dictionary_text(4103),
                                    {QString::number(c->Env_max_search_length / 2),
                                     QString::number(c->Env_max_search_length)}),
                3000, true, false);
        return;
    }
    if (!c->Env_permit_member) PL_hint(dictionary_text(8000571), 2000, false, false);
    const bool groups = !c->Env_virtual_group_list.isEmpty() && text.startsWith(u'#');
    FC_current_editor = editor;
    picker_open() = true;
    if (groups)
        PL_open_popup(mpk_group_find, dictionary_text(8000909), text, editor);
    else
        PL_open_popup(mpk_person_find, dictionary_text(500168), text, editor);
    picker_open() = false;
}

void TFM_send_msg::ED_dest_userEditorPaste(TOnListEditor* editor, const QString& text) {
    FC_edit_paste_yn = false;
    PL_add_dest_users(editor, text, false);
    if (!FC_edit_paste_yn) PL_add_dest_users(editor, text, true);
    editor->Edit()->SetText({});
}

void TFM_send_msg::ED_dest_userCountClick(TOnListEditor* editor) {
    picker_open() = true;
    editor->update();
    FC_current_editor = editor;
    if (editor->Count() == 0) {
        PL_select_dest_users(editor, true);
        picker_open() = false;
        return;
    }
    if (!PL_open_popup(mpk_msg_person, dictionary_text(500167),
                       editor->GetInputUserid(QStringLiteral("|"), true), editor))
        picker_open() = false;
}

bool TFM_send_msg::PL_open_popup(TNY_memo_popup_kind kind, const QString& title,
                                 const QString& value, QWidget* anchor) {
    const auto& show = memo_window_calls().show_view_kinds_picker;
    if (!show) return false;
    QPointer<TFM_send_msg> self(this);
    show(
        this, kind, title, value, anchor,
        [self](TNY_memo_popup_answer& a) {
            if (self) self->PL_view_kind_select(a);
        },
        [self](TNY_memo_popup_answer& a) {
            if (self) self->PL_view_kind_close(a);
        });
    return true;
}

void TFM_send_msg::PL_select_dest_users(TOnListEditor* editor, bool with_current) {
    TNY_select_users_list list;
    TNY_select_users_kind kind = usuk_msg;
    if (with_current && editor->Count() > 0) {
        make_select_users_of_ids(&list, editor->GetInputUserid(QStringLiteral("|"), true));
        kind = usuk_msg_invite;
    }
    FC_current_editor = editor;
    // The picker runs a loop in which this window may close and go (a logout closes them all).
    const QPointer<TFM_send_msg> self(this);
    const TNY_modal_kind answer = PL_show_select_user_form(this, kind, false, top_most, &list,
                                                           nullptr, {}, nullptr, false, {});
    if (self && answer != umk_cancel && answer != umk_close && FC_current_editor) {
        QStringList ids;
        for (const TNY_select_users* user : list) ids << user->user_id;
        FC_current_editor->Clear();
        PL_add_dest_users(FC_current_editor, ids.join(u'|'), false);
        if (list.empty()) PL_hint(dictionary_text(3102), 3000, false, true);
    }
    free_ny_select_users(&list);
}

void TFM_send_msg::PL_view_kind_select(TNY_memo_popup_answer& popup) {
    picker_escape_guard() = false;
    if (popup.click_invite) {
        PL_apply_recipient_change(popup);
        QPointer<TFM_send_msg> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self && self->FC_current_editor)
                    self->PL_select_dest_users(self->FC_current_editor, true);
            },
            Qt::QueuedConnection);
        return;
    }
    if (popup.kind == mpk_msg_tmp_list) {
        DED_content->replace_html(popup.value);
        FC_change_content = false;
        return;
    }
    // The toolbar's popups: the chosen line's address holds the colour or the emoticon.
    switch (popup.kind) {
        case mpk_color:
            if (popup.chosen) PL_set_font_color(popup.line_url);
            return;
        case mpk_font_back_color:
            if (popup.chosen) PL_set_font_back_color(popup.line_url);
            return;
        case mpk_back_color:
            if (popup.chosen) PL_set_body_back_color(popup.line_url);
            return;
        case mpk_emo:
            if (popup.chosen) PL_add_emoticon(popup.line_url);
            return;
        default:
            break;
    }
    if (!popup.chosen || !FC_current_editor) return;
    if (popup.kind == mpk_person_find) {
        if (PL_check_dest_count(true, 1))
            PL_add_dest_user(FC_current_editor, popup.line_key, {}, false, false, true);
    } else if (popup.kind == mpk_group_find) {
        PL_add_dest_user(FC_current_editor, popup.line_key, popup.line_sender, true, false, true);
    }
}

void TFM_send_msg::PL_view_kind_close(TNY_memo_popup_answer& popup) {
    picker_open() = false;
    PL_apply_recipient_change(popup);
}

void TFM_send_msg::PL_apply_recipient_change(TNY_memo_popup_answer& popup) {
    if (popup.kind != mpk_msg_person || !popup.changed || !FC_current_editor) return;
    FC_current_editor->Clear();
    PL_add_dest_users(FC_current_editor, popup.change_ids, false);
    popup.changed = false;
}

QString TFM_send_msg::PL_get_editor_user_names(TOnListEditor* editor, bool groups) const {
    QStringList names;
    for (int i = 0; i < editor->Count(); ++i) {
        const TOnListValue* v = editor->Values().Items(i);
        if (v->UserId.contains(kVirtualGroup)) {
            if (groups) names << u'#' + v->UserId.section(kBel, 1, 1);
            continue;
        }
        if (TNY_contacts_item* user = find_contacts_item_of_id(v->UserId))
            names << get_user_display_name(nullptr, user, 0, false, false);
    }
    return names.join(u',');
}

void TFM_send_msg::CB_send_selfClick() {
    const QString own = own_user_id();
    QStringList ids =
        ED_dest_user->GetInputUserid(QStringLiteral("|"), true).split(u'|', Qt::SkipEmptyParts);
    ids.removeAll(own);
    const bool tick = CB_send_self->Checked();
    ED_dest_user->Clear();
    PL_add_dest_users(ED_dest_user, ids.join(u'|'), false);
    CB_send_self->SetChecked(tick);
    if (tick) {
        PL_add_dest_user(ED_dest_user, own, {}, false, false, false);
        ED_dest_user->SetCountValue(ED_dest_user->Count());
        PL_set_count_image(ED_dest_user);
    }
}
