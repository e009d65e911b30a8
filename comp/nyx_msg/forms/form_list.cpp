// The open-window registry, the dialog list and the picker registry.
#include "forms/form_list.h"

#include <QMutexLocker>
#include <algorithm>
#include <exception>

#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "core/process_state.h"

namespace {

TNY_form_list* g_list = nullptr;

QString window_name(const TNY_form* form) {
    return form ? form->objectName() : QString();
}

QString handle_text(const TNY_form* form) {
    return QString::number(quintptr(form), 16);
}

}  // namespace

TNY_form_list* form_list() {
    return g_list;
}
void set_form_list(TNY_form_list* list) {
    g_list = list;
}

void TNY_form_list::report(const QString& text) {
    if (OnError) OnError(nullptr, text);
}

std::vector<TNY_form_data> TNY_form_list::live(bool reverse) {
    std::vector<TNY_form_data> out;
    for (const auto& r : records_)
        if (r->form) out.push_back(*r);
    if (reverse) std::reverse(out.begin(), out.end());
    return out;
}

void TNY_form_list::add_form(TNY_form_type type, TNY_form* form, bool enabled, const QString& key) {
    QMutexLocker guard(&lock_);
    if (!form) return;
    form->form_type = type;
    auto record = std::make_unique<TNY_form_data>();
    record->form_key = key;
    record->form_type = type;
    record->form = form;
    record->enabled = enabled;
    records_.push_back(std::move(record));
    add_log(QStringLiteral("[%1] [%2] add_form (%3)")
                .arg(window_name(form), form->form_key(), handle_text(form)),
            3);
}

TNY_form* TNY_form_list::find_form(const QString& key) {
    QMutexLocker guard(&lock_);
    for (const auto& r : records_)
        if (r->form && r->form_key == key) return r->form.data();
    return nullptr;
}

TNY_form* TNY_form_list::find_profile_form(const QString& key) {
    QMutexLocker guard(&lock_);
    for (const auto& r : records_)
        if (r->form && r->form_key == key && r->form_type == uft_profile) return r->form.data();
    return nullptr;
}

int TNY_form_list::find_form_type(TNY_form_type type) {
    QMutexLocker guard(&lock_);
    int n = 0;
    for (const auto& r : records_)
        if (r->form && r->form_type == type) ++n;
    return n;
}

void TNY_form_list::find_form_list(std::vector<TNY_form*>& list, TNY_form_type type) {
    QMutexLocker guard(&lock_);
    for (const auto& r : records_)
        if (r->form && r->form_type == type && !r->form->form_close) list.push_back(r->form.data());
}

TNY_form* TNY_form_list::find_form_name(const QString& name) {
    QMutexLocker guard(&lock_);
    const QString wanted = name.toLower();
    for (const auto& r : records_)
        if (r->form && r->form->objectName().toLower().contains(wanted)) return r->form.data();
    return nullptr;
}

void TNY_form_list::remove_window(TNY_form* form, const QString& caller) {
    QMutexLocker guard(&lock_);
    if (!form) return;
    for (auto it = records_.begin(); it != records_.end(); ++it) {
        // Called from the window's destructor, while the record's pointer is still set.
        if ((*it)->form.data() != form) continue;
        report(QStringLiteral("[%1] [%2]remove_window(%3)")
                   .arg(window_name(form), caller, handle_text(form)));
        records_.erase(it);
        return;
    }
}

void TNY_form_list::close_windows(TNY_form_close_type kind, const QString& caller) {
    {
        QMutexLocker guard(&lock_);
        report(QStringLiteral("[%1] close_windows(%2)").arg(caller).arg(int(kind)));
        try {
            for (const TNY_form_data& record : live(true)) {
                TNY_form* form = record.form;
                if (!form) continue;
                const TNY_form_type type = record.form_type;
                if (type == uft_backup) continue;
                bool close = false;
                switch (kind) {
                    case ufct_modal:
                    case ufct_modaless:
                    case ufct_all:
                        close = true;
                        break;
                    case ufct_chat:
                        close = type == uft_chat;
                        break;
                    case uft_mini_chat:
                        if (type == uft_chat || type == uft_message) {
                            form->showMinimized();
                            continue;
                        }
                        close = true;
                        break;
                    case ufct_message:
                        close = type == uft_message;
                        break;
                    case ufct_recv_message:
                    case ufct_web:
                        close = type == uft_web || type == uft_recv_message;
                        break;
                    case ufct_profile:
                        close = type == uft_profile;
                        break;
                    case ufct_alert:
                        close = type == uft_alert;
                        break;
                    case ufct_search:
                        close = type == utf_search;
                        break;
                    case ufct_sms:
                        close = type == uft_sms;
                        break;
                }
                if (!close) continue;
                form->force_close = true;
                form->close();
            }
        } catch (const std::exception& e) {
            report(QStringLiteral("[%1] close_windows-1(%2)%3")
                       .arg(caller)
                       .arg(int(kind))
                       .arg(QString::fromUtf8(e.what())));
        }
    }
    if (kind == ufct_all) Clear();
}

void TNY_form_list::close_form(const QString& key) {
    QMutexLocker guard(&lock_);
    TNY_form* form = find_form(key);
    if (!form) return;
    form->blink_form = false;
    form->blink_mode = false;
    form->unread_data = false;
    form->showing_end = true;
    form->working_end = true;
    form->force_close = true;
    form->close();
}

void TNY_form_list::close_all_forms(bool force) {
    close_windows(ufct_profile, QStringLiteral("close_all_forms-ufct_modal"));
    close_windows(ufct_modal, QStringLiteral("close_all_forms-ufct_modal"));
    close_windows(ufct_alert, QStringLiteral("close_all_forms-ufct_alert"));
    close_windows(ufct_modaless, QStringLiteral("close_all_forms-ufct_modaless"));
    close_windows(ufct_sms, QStringLiteral("close_all_forms-ufct_sms"));
    close_windows(ufct_web, QStringLiteral("close_all_forms-ufct_web"));
    const auto c = config();
    const auto flags = [] {
        return QStringLiteral("self_pc_power_suspend is %1, self_program_close is %2")
            .arg(is_pc_suspended() ? QStringLiteral("True") : QStringLiteral("False"),
                 is_program_close() ? QStringLiteral("True") : QStringLiteral("False"));
    };
    if (!c->Env_noclose_chat_yes || force) {
        close_windows(ufct_chat, QStringLiteral("close_all_forms"));
    } else if (!is_pc_suspended()) {
        add_log(QStringLiteral("[PL_close_all_forms-chat] ") + flags(), 3);
        close_windows(ufct_chat, QStringLiteral("close_all_forms"));
    }
    if (!c->Env_noclose_msg_yes || force) {
        add_log(QStringLiteral("[close_all_forms-message]"), 0);
        close_windows(ufct_message, QStringLiteral("close_all_forms"));
        close_windows(ufct_recv_message, QStringLiteral("close_all_forms"));
    } else if (!is_pc_suspended()) {
        add_log(QStringLiteral("[PL_close_all_forms-message] ") + flags(), 0);
        close_windows(ufct_message, QStringLiteral("close_all_forms"));
        close_windows(ufct_recv_message, QStringLiteral("close_all_forms"));
    }
}

void TNY_form_list::change_picture(const QString& user_id) {
    QMutexLocker guard(&lock_);
    for (const TNY_form_data& record : live(false)) {
        TNY_form* form = record.form;
        if (!form || record.form_type == uft_modaless || record.form_type == uft_profile) continue;
        try {
            form->PL_display_attended_users(form, user_id);
        } catch (const std::exception& e) {
            report(QStringLiteral("[TNY_form_list] change_picture(%1)%2")
                       .arg(user_id, QString::fromUtf8(e.what())));
        }
    }
}

void TNY_form_list::resize_form_type(TNY_form_type type, int width, int height) {
    QMutexLocker guard(&lock_);
    for (const TNY_form_data& record : live(false)) {
        if (!record.form || record.form_type != type) continue;
        if (width > 0) record.form->resize(width, record.form->height());
        if (height > 0 && record.form) record.form->resize(record.form->width(), height);
    }
}

void TNY_form_list::Clear() {
    QMutexLocker guard(&lock_);
    report(QStringLiteral("Clear"));
    records_.clear();
}

int TNY_form_list::count() {
    QMutexLocker guard(&lock_);
    return int(records_.size());
}

void TNY_form_list::apply_dictionary_windows(int) {
    QMutexLocker guard(&lock_);
    try {
        if (MainForm) MainForm->PL_assign_dictionary();
        for (const TNY_form_data& record : live(false))
            if (record.form) record.form->PL_assign_dictionary();
    } catch (const std::exception&) {
    }
}

void TNY_form_list::apply_image_file_windows() {
    QMutexLocker guard(&lock_);
    try {
        if (MainForm) MainForm->PL_load_image_file();
        for (const TNY_form_data& record : live(false))
            if (record.form) record.form->PL_load_image_file();
    } catch (const std::exception&) {
    }
}

void TNY_form_list::apply_scale(bool apply_to_main) {
    QMutexLocker guard(&lock_);
    try {
        if (MainForm) MainForm->PL_apply_scale(apply_to_main);
        for (const TNY_form_data& record : live(false)) {
            if (record.form) record.form->PL_apply_scale(apply_to_main);
            if (record.form) record.form->PL_resize_form();
        }
    } catch (const std::exception&) {
    }
}

void TNY_form_list::apply_skin_color_windows(TColor colour) {
    QMutexLocker guard(&lock_);
    // The main window keeps no record of its own; it takes the colour first, as it takes
    // every other broadcast.
    std::vector<QPointer<TNY_form>> forms;
    if (MainForm) forms.emplace_back(MainForm);
    for (const TNY_form_data& record : live(false))
        if (record.form != MainForm) forms.emplace_back(record.form);
    for (const QPointer<TNY_form>& form : forms) {
        if (!form || form->objectName().toUpper().contains(QLatin1String("FM_NYX_OPTION")))
            continue;
        try {
            form->PL_apply_skin_color(colour);
        } catch (const std::exception&) {
        }
    }
}

bool TNY_form_list::apply_toggle_skin_form_windows(bool on) {
    QMutexLocker guard(&lock_);
    for (const TNY_form_data& record : live(false))
        if (record.form && record.enabled) record.form->PL_toggle_skin_form(on);
    return true;
}

void TNY_form_list::apply_form(const QString& data) {
    if (data != QLatin1String("CHAT")) return;
    QMutexLocker guard(&lock_);
    for (const TNY_form_data& record : live(false)) {
        if (!record.form ||
            !record.form->objectName().toUpper().contains(QLatin1String("FM_NYX_CHAT")))
            continue;
        try {
            record.form->PL_apply_form();
        } catch (const std::exception&) {
        }
    }
}

// ---- dialogs ----------------------------------------------------------------------------------

void TNY_form_list_nofree::add_dialog(TNY_form* form) {
    if (form) dialogs_.emplace_back(form);
}

void TNY_form_list_nofree::delete_dialog(TNY_form* form) {
    for (auto it = dialogs_.begin(); it != dialogs_.end(); ++it)
        if (it->data() == form) {
            dialogs_.erase(it);
            return;
        }
}

void TNY_form_list_nofree::close_dialogs() {
    const auto dialogs = dialogs_;
    for (const QPointer<TNY_form>& d : dialogs)
        if (d) d->close_auto();
    dialogs_.clear();
}

void TNY_form_list_nofree::show_dialogs(TNY_form* form) {
    if (!form) return;
    for (const QPointer<TNY_form>& d : dialogs_)
        if (d && d->ParentName == form->objectName()) d->ShowForeground();
}

// ---- pickers ----------------------------------------------------------------------------------

TNY_select_picker_list::~TNY_select_picker_list() {
    ClearPickers();
}

void TNY_select_picker_list::add_picker(QObject* picker, const QString& key, TNY_form* form) {
    QMutexLocker guard(&lock_);
    auto record = std::make_unique<TNY_picker_data>();
    record->form_key = key;
    record->picker = picker;
    record->picker_form = form;
    records_.push_back(std::move(record));
}

QObject* TNY_select_picker_list::find_picker(const QString& key) {
    QMutexLocker guard(&lock_);
    for (const auto& r : records_)
        if (r->form_key == key) return r->picker.data();
    return nullptr;
}

void TNY_select_picker_list::close_picker() {
    QMutexLocker guard(&lock_);
    for (const auto& r : records_) {
        if (!r->picker || !r->picker_form) continue;
        if (r->picker_form->use_form)
            r->picker_form->close();
        else
            r->picker_form->form_close = true;
    }
}

void TNY_select_picker_list::remove_picker(QObject* component) {
    QMutexLocker guard(&lock_);
    if (!component) return;
    for (auto it = records_.begin(); it != records_.end(); ++it) {
        TNY_picker_data& r = **it;
        if (!r.picker) continue;
        const bool by_picker = r.picker.data() == component;
        if (!by_picker && r.picker_form.data() != component) continue;
        add_log(by_picker ? QStringLiteral("[TNY_select_picker_list.remove_picker-picker]")
                          : QStringLiteral("[TNY_select_picker_list.remove_picker-form]"),
                0);
        delete r.picker.data();
        records_.erase(it);
        return;
    }
}

void TNY_select_picker_list::remove_picker_key(const QString& key) {
    QMutexLocker guard(&lock_);
    for (auto it = records_.begin(); it != records_.end(); ++it) {
        if (!(*it)->picker || (*it)->form_key != key) continue;
        delete (*it)->picker.data();
        records_.erase(it);
        return;
    }
}

void TNY_select_picker_list::ClearPickers() {
    QMutexLocker guard(&lock_);
    records_.clear();
}

int TNY_select_picker_list::count() {
    QMutexLocker guard(&lock_);
    return int(records_.size());
}

std::vector<QPointer<TNY_form>> TNY_select_picker_list::picker_forms() {
    QMutexLocker guard(&lock_);
    std::vector<QPointer<TNY_form>> out;
    for (const auto& r : records_)
        if (r->picker_form) out.push_back(r->picker_form);
    return out;
}
