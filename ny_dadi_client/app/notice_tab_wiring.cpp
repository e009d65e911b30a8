// The notice card's place in the main window and its calls.
#include "app/notice_tab_wiring.h"

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>

#include "app/list_tab_calls.h"
#include "app/message_tab_wiring.h"
#include "config/dadi_buttons.h"
#include "config/names_search.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/url_info.h"
#include "dialogs/msgbox.h"
#include "dispatch/memo_helpers.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "memo/recv_msg_open.h"
#include "views/message_tab.h"
#include "views/notice_tab.h"
#include "web/control_factories.h"
#include "web/hint_windows.h"

namespace {

// Connects the notice tab to three neighbours: the layout that holds its card, the message tab
// that shares the right-hand pane, and the remembered notice button that supplies its address.
// Details read by the tab are handed to the message tab for display, and the message tab's own
// alert list sends its notices back through here to be read. The message tab therefore has to
// exist before composing, or that return path is not set. Calls coming from outside check this
// pointer, which turns null when the tab is deleted.
QPointer<TNY_notice_tab> g_notice;

}  // namespace

void release_notice_tab() {
    // The message tab's two calls into the notice side are emptied before the delete, so it no
    // longer offers notice reading once the tab is gone.
    if (TNY_message_tab* msg = main_message_tab()) {
        msg->calls.notice_base = nullptr;
        msg->calls.view_notice_detail = nullptr;
    }
    // Deleting null is harmless, so this may run without a tab or a second time; the pointer
    // clears itself.
    delete g_notice.data();
}

TNY_notice_tab* compose_notice_tab(TFM_main& window) {
    if (g_notice) return g_notice.data();
    TNY_main_layout& m = window.main_layout();
    TNY_notice_tab_controls ctl;
    ctl.host = &window;
    ctl.CARD_tab_notice = m.CARD_tab_notice;
    ctl.PA_tab_right_msg_form = m.PA_tab_right_msg_form;
    ctl.PA_tab_right_msg_empty = m.PA_tab_right_msg_empty;
    auto* tab = new TNY_notice_tab(ctl);
    g_notice = tab;
    // Registers the tab for main_notice_tab(), through which the news strip finds it when it is
    // composed later.
    set_main_notice_tab(tab);
    const QPointer<TFM_main> form(&window);
    TNY_notice_tab_calls& c = tab->calls;
    c.notice_url = [] {
        const TNY_dadi_btn_object* b = remembered_buttons().notice_btn;
        return b ? b->Furl : QString();
    };
    // The find box is read at the moment of the call, and a layout without one gives an empty
    // text.
    c.find_text = [&m] { return m.FC_find_edit ? m.FC_find_edit->Text() : QString(); };
    c.search_ps_wait = list_tab_search_ps;
    c.network_error = list_tab_network_error;
    c.fetch_error = list_tab_fetch_error;
    c.use_right = [&m] { return list_tab_use_right(m); };
    c.card_active = [&m] { return m.active_card() == m.CARD_tab_notice; };
    c.logging_out = [] { return is_logouting(); };
    c.hint = [form](const QString& text, int ms, bool) {
        if (form) display_hint(form, text, dictionary_text(91739), ms, {});
    };
    c.hide_hint = [] { hide_hint(false); };
    // Without a message tab nothing can be transferring, so the answer is false.
    c.files_transferring = [] {
        const TNY_message_tab* msg = main_message_tab();
        return msg && msg->files_transferring();
    };
    // The pane is brought to the front after the message tab has been given the detail, and also
    // when there is no message tab.
    c.show_detail = [&m](TNYChatLineInfo* line, const TNY_notice_detail& detail) {
        if (TNY_message_tab* msg = main_message_tab()) msg->PL_show_notice_detail(line, detail);
        m.PA_tab_right->setCurrentWidget(m.CARD_tab_right_msg);
    };
    c.shade_pane = [&m](bool on) {
        if (m.PA_tab_right_msg_form) show_shade_frame(on, m.PA_tab_right_msg_form, clBtnShadow);
    };
    // True only when a window really came; a main window already gone counts as failure.
    c.open_notice_window = [form](const QString& title, const QString& url) {
        if (!form) return false;
        return show_recv_msg_form_notice(form, {}, title, url, {}, get_main_topmost()) != nullptr;
    };
    // Only the OK answer confirms. Closing the question another way, or having no main window to
    // ask over, counts as a refusal.
    c.confirm = [form](int text_no) {
        return form && showmodal_dialog(form, nullptr, dictionary_text(text_no), {},
                                        dictionary_text(90978), dictionary_text(90979)) == umk_ok;
    };
    c.delete_notice = [](const QString& key, const QString& url) {
        return PL_dml_execute_fetch(25862, key, url, {});
    };

    // A notice of the memo tab's alert list is read as the notice card reads its own, for the
    // alert list's line of the pane.
    if (TNY_message_tab* msg = main_message_tab()) {
        // Gives the host part of the notice button's address as the base, or an empty text when
        // there is no button.
        msg->calls.notice_base = [] {
            const TNY_dadi_btn_object* b = remembered_buttons().notice_btn;
            return b ? get_url_info(QStringLiteral("GET"), b->Furl.trimmed(), false).HostRest
                     : QString();
        };
        // The line is passed as a function rather than a pointer, so it is looked up when the tab
        // asks for it. A selection changed meanwhile gives the new line, and a message tab gone
        // meanwhile gives null.
        msg->calls.view_notice_detail = [](const QString& url) {
            if (g_notice)
                g_notice->PL_view_notice_detail_of(url, {}, []() -> TNYChatLineInfo* {
                    const TNY_message_tab* tab = main_message_tab();
                    return tab ? tab->FC_select_tab_msg_lineinfo : nullptr;
                });
        };
    }

    // The layout's notice buttons read through the tab; the memo pane is the card's pane.
    m.calls.noti_click = [&m](const QString& code) {
        if (!g_notice) return;
        m.PA_tab_card->setCurrentWidget(m.CARD_tab_notice);
        // Without a remembered notice button the title keeps its former text, but the click still
        // goes through.
        if (const TNY_dadi_btn_object* b = remembered_buttons().notice_btn) {
            m.LA_title->setText(get_multi_lang_name(b->Fcaption));
            // The title bar measured the list's title before: again for this one.
            m.bars().PL_make_title_find_bar(true);
        }
        m.PA_tab_right->setCurrentWidget(m.CARD_tab_right_msg);
        if (m.FC_find_edit) m.FC_find_edit->SetEmptyText(dictionary_text(600313));
        g_notice->BTN_noti_click(code);
    };
    return tab;
}
