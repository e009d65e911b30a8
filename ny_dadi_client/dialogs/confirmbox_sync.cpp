// The confirm box's history sync: the button starts it (logout first, then a request on the
// history-sync worker); the routine runs there and hands each status change to the main
// thread, where it reaches the box that asked, if that box still exists.
#include <QApplication>
#include <QCheckBox>
#include <QMetaObject>
#include <QPointer>

#include "controls/on_bit_btn.h"
#include "controls/on_section_label.h"
#include "core/log_thread.h"
#include "core/ny_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/confirmbox.h"
#include "dialogs/dialog_common.h"
#include "model/work_records.h"
#include "platform/context_post.h"

namespace {

// The box whose sync runs; main thread only.
QPointer<TFM_confirmbox>& sync_box() {
    static QPointer<TFM_confirmbox> box;
    return box;
}

// From the worker: runs fn with the sync's box on the main thread, when it still exists.
void to_box(std::function<void(TFM_confirmbox*)> fn) {
    post_to_context(qApp, [fn = std::move(fn)] {
        if (TFM_confirmbox* box = sync_box()) fn(box);
    });
}

}  // namespace

void TFM_confirmbox::BTN_syncClick() {
    if (FC_sync_ok) {
        form_close = true;
        return;
    }
    set_confirm_syncing();
    BTN_sync->SetCaption(dictionary_text(8000841));
    BTN_sync->setEnabled(false);
    CB_sync_msg->setEnabled(false);
    CB_sync_chat->setEnabled(false);
    LA_sync_info->SetCaption(dictionary_text(8000837));
    sync_box() = this;
    if (dialog_calls().another_logout) dialog_calls().another_logout();
    auto job = std::make_unique<TNY_sync_data>();
    const bool msg = CB_sync_msg->isChecked(), chat = CB_sync_chat->isChecked();
    job->sync_gubun = msg && chat ? QStringLiteral("all")
                      : msg       ? QStringLiteral("msg")
                      : chat      ? QStringLiteral("chat")
                                  : QString();
    job->sync_term = dialog_list_key(CB_sync_term);
    if (!push_sync_data(std::move(job))) {
        // No worker took the request: nothing runs, so the box reports the failure at once.
        add_log(QStringLiteral("[BTN_syncClick] the history-sync worker refused the request"), 1);
        clear_confirm_syncing();
        sync_finished(false);
    }
}

void TFM_confirmbox::sync_progress(const QString& text) {
    LA_sync_info->SetCaption(text);
}

void TFM_confirmbox::sync_finished(bool ok) {
    if (ok) {
        LA_sync_info->SetCaption(dictionary_text(8000840));
        BTN_sync->SetCaption(dictionary_text(800037));
        FC_sync_ok = true;
    } else {
        LA_sync_info->SetCaption(dictionary_text(8000842));
        BTN_sync->SetCaption(dictionary_text(8000834));
    }
    paint_dialog_button(BTN_sync, true);
    CB_sync_msg->setEnabled(true);
    CB_sync_chat->setEnabled(true);
}

void confirmbox_sync_routine(TNY_thread* sender, std::unique_ptr<TNY_sync_data> job) {
    if (!job || (sender && sender->GetStopped())) return;
    const TNY_dialog_calls calls = dialog_calls();
    const QString kind = job->sync_gubun, term = job->sync_term;
    bool ok = true;
    try {
        if (kind == u"all" || kind == u"chat") {
            to_box([](TFM_confirmbox* b) { b->sync_progress(dictionary_text(8000839)); });
            QStringList rooms;
            const QStringList kinds{QStringLiteral("CHAT"), QStringLiteral("OPEN"),
                                    QStringLiteral("AGILE")};
            if (calls.sync_chat_list_all && !calls.sync_chat_list_all(kinds, term, rooms))
                ok = false;
            for (const QString& line : rooms) {
                if (!calls.sync_chat_data_all) break;
                if (!calls.sync_chat_data_all(line.section(u'|', 0, 0), line.section(u'|', 1, 1),
                                              QStringLiteral("7")))
                    ok = false;
            }
        }
        if (kind == u"all" || kind == u"msg") {
            to_box([](TFM_confirmbox* b) { b->sync_progress(dictionary_text(8000838)); });
            const QStringList kinds{QStringLiteral("RECV"), QStringLiteral("SEND"),
                                    QStringLiteral("RES")};
            if (calls.sync_msg_data_all && !calls.sync_msg_data_all(kinds, term)) ok = false;
        }
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[confirmbox sync] ") + QString::fromUtf8(e.what()), 1);
        ok = false;
    } catch (...) {
        ok = false;
    }
    try {
        if (calls.sync_finished) calls.sync_finished();
    } catch (...) {
        add_log(QStringLiteral("[confirmbox sync] the end step failed"), 1);
    }
    // The flag is cleared before the box hears of the end, so that its next click may close.
    clear_confirm_syncing();
    to_box([ok](TFM_confirmbox* b) { b->sync_finished(ok); });
}
