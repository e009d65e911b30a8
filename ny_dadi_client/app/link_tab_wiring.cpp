// The alert tab's place in the main window and its calls.
#include "app/link_tab_wiring.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>

#include "app/line_handlers_wiring.h"
#include "app/list_tab_calls.h"
#include "app/message_tab_wiring.h"
#include "chatview/on_chat_view.h"
#include "controls/on_bit_btn.h"
#include "controls/on_treeview_widget.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "dialogs/msgbox.h"
#include "dialogs/person.h"
#include "dispatch/arrival.h"
#include "dispatch/dispatch_rows.h"
#include "dispatch/memo_helpers.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "layout/title_find_bars.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "memo/recv_msg_open.h"
#include "model/contacts_item.h"
#include "model/list_lines.h"
#include "model/list_paging.h"
#include "model/url_params_item.h"
#include "ns/ns_client.h"
#include "ns/ns_commands.h"
#include "ns/ns_requests.h"
#include "views/link_tab.h"
#include "views/message_tab.h"
#include "web/web_link_openers.h"

namespace {

QPointer<TNY_link_tab> g_link;

}  // namespace

TNY_link_tab* main_link_tab() {
    return g_link.data();
}

void release_link_tab() {
    delete g_link.data();
}

TNY_link_tab* compose_link_tab(TFM_main& window) {
    if (g_link) return g_link.data();
    TNY_main_layout& m = window.main_layout();
    TNY_link_tab_controls ctl;
    ctl.TR_link_list = m.TR_link_list;
    ctl.PA_tab_right_link_form = m.PA_tab_right_link_form;
    ctl.PA_tab_right_link_empty = m.PA_tab_right_link_empty;
    auto* tab = new TNY_link_tab(ctl);
    g_link = tab;
    const QPointer<TFM_main> form(&window);
    // The alert list shown again: its pane forgets the alert it showed.
    m.calls.clear_link_doc = [] {
        if (TNY_message_tab* msg = main_message_tab(); msg && msg->DED_link_content)
            msg->PL_view_link_html({}, {});
        if (g_link) g_link->FC_select_tab_link_lineinfo = nullptr;
    };
    // The sender's picture opens the sender's card; the subject of an alert with a link opens
    // the link, as its button does.
    on_click(tab->IMG_link_users, [tab] {
        const QString id = tab->IMG_link_users->property("persons").toString().section(u'|', 0, 0);
        if (TNY_contacts_item* user = id.isEmpty() ? nullptr : find_contacts_item_of_id(id))
            (void)show_user_profile_local(user, tab->IMG_link_users);
    });
    on_click(tab->LA_link_subject_text, [tab] {
        if (tab->BTN_link_url->isVisible()) tab->BTN_link_url->click();
    });
    TNY_link_tab_calls& c = tab->calls;
    c.filters = [&m] {
        TNY_link_filters f;
        const TNY_title_find_bars& bars = m.bars();
        if (m.FC_find_edit_link) f.find_text = m.FC_find_edit_link->Text();
        if (bars.LA_link_unread) f.unread_only = bars.LA_link_unread->property("tag").toInt() != 0;
        if (bars.CB_link_system && bars.CB_link_system->currentIndex() >= 0)
            f.system = bars.CB_link_system->currentData().toString();
        if (bars.CB_link_type && bars.CB_link_type->currentIndex() >= 0)
            f.level = bars.CB_link_type->currentData().toString();
        return f;
    };
    c.search_ps_wait = list_tab_search_ps;
    c.network_error = list_tab_network_error;
    c.fetch_error = list_tab_fetch_error;
    c.use_right = [&m] { return list_tab_use_right(m); };
    c.logging_out = [] { return is_logouting(); };
    c.show_content = [](const QString& text, const QString& key) {
        if (TNY_message_tab* msg = main_message_tab()) msg->PL_view_link_html(text, key);
    };
    c.link_confirm = [](TNYChatLineInfo* line) { PL_link_confirm(line); };
    c.open_link = [form](TNYChatLineInfo* line) {
        if (form && line)
            PL_show_recv_msg_form(form, umfk_link, line, get_main_topmost(), rsm_normal,
                                  line->Linekey, {}, {}, {}, {});
    };
    // A link that asks for the web tokens gets them (and only then asks for one).
    c.open_link_url = [form](TNYChatLineInfo* line) {
        if (!form || !line) return;
        const QString options = line->extra().Value4;
        if (options.contains(QLatin1String("NY_JWT")))
            PL_open_with_login_tokens(form, line->url);
        else
            PL_run_explorer(form, line->url, options, TNY_url_params_item{}, QStringLiteral("GET"),
                            {});
    };

    // Only web addresses leave for the desktop's browser.
    c.open_in_browser = [](const QString& url) {
        const QString address = outside_address(url);
        if (!address.isEmpty() && !address.startsWith(u"mailto:")) (void)shell_open_url(address);
    };
    c.confirm = [form](int text_no) {
        return form && showmodal_dialog(form, form, dictionary_text(text_no), {},
                                        dictionary_text(90978), dictionary_text(90979)) == umk_ok;
    };
    c.send_json = [](int command, const QString& json) {
        if (TNY_ns_packet_object* ns = ns_client()) (void)send_json_cmd_packet(*ns, command, json);
    };
    // Read, then out of the link store; once it is out, out of the link views too.
    c.delete_local = [](TNYChatLineInfo* line) {
        if (!line) return;
        PL_link_confirm(line);
        const QString key = line->Linekey;
        if (PL_dml_execute_fetch(25821, key, {}, {}))
            if (const auto& view = dispatch_calls().delete_link_view) view(key);
    };
    c.recount_unread = [] {
        PL_read_local_link_count();
        if (const auto& sync = arrival_calls().sync_link_btn) sync();
    };

    c.send_delete_link = [](const QString& key) {
        if (TNY_ns_packet_object* ns = ns_client()) (void)send_delete_link(*ns, key);
    };
    // An alert deleted from its read window leaves the main window's link views.
    dispatch_calls().delete_link_view = [](const QString& key) {
        if (g_link) g_link->PL_delete_link_inout_view(key);
        // A line its own click handler still holds stays until the next list read.
        TNY_message_tab* msg = main_message_tab();
        TOnChatView* view = msg ? msg->VIEW_link_list : nullptr;
        if (const TNYChatLineInfo* line = view ? view->find_linekey(key, false, false) : nullptr;
            line && !line->clicked && !line->loading_data)
            view->delete_linekey(key);
    };
    // The bottom bar's buttons: every alert of the chosen system read or deleted.
    const TNY_title_find_bars& bars = m.bars();
    if (bars.BTN_link_all_delete)
        bars.BTN_link_all_delete->OnClick = [](TOnBitBtn*) {
            if (g_link) g_link->BTN_link_all_deleteClick(true);
        };
    if (bars.BTN_link_all_read)
        bars.BTN_link_all_read->OnClick = [](TOnBitBtn*) {
            if (g_link) g_link->BTN_link_all_deleteClick(false);
        };

    // A link alert that arrives joins the top of the alert list; other kinds keep their views.
    TNY_arrival_calls& a = arrival_calls();
    const auto inout = a.append_inout_view;
    a.append_inout_view = [inout](const TNY_info_message_record& memo,
                                  int kind) -> TNYChatLineInfo* {
        if (kind != utvk_link) return inout.is_set() ? inout(memo, kind) : nullptr;
        if (!g_link) return nullptr;
        TNY_add_view_args v;
        v.kind = utvk_link;
        v.key = memo.msg_key;
        v.image = memo.sysname;
        v.subject = memo.subject;
        v.date = v.utc_date = memo.recv_date;
        v.send_name = memo.send_name;
        v.sender_id = memo.send_id;
        v.recv_date = memo.read_date;
        v.count = memo.read_date.isEmpty() || memo.read_date.contains(u"00000000") ? 1 : 0;
        v.content = link_alert_content_text(memo.contents);
        return add_view(v);
    };
    a.add_link_line = [](TNYChatLineInfo* line, bool visible) {
        TOnTreeviewWidget* tree = g_link ? g_link->ctl.TR_link_list : nullptr;
        if (!line) return;
        if (!tree || msg_list_link().find_msg_key(line->Linekey)) {
            delete line;  // already listed, or no list: the line was the caller's
            return;
        }
        TOnTreeNode* node = add_link_alert_line(tree, line, true, true);
        if (node) node->Visible = visible;
        tree->setVisible(tree->Items.Count() > 0);
        tree->update();
    };
    a.find_link_line = [](const QString& key) { return msg_list_link().find_msg_key(key); };
    // The filters as the server's answers compare them: empty for all.
    const auto chosen = [](const QComboBox* box) {
        const QString key = box && box->currentIndex() >= 0 ? box->currentData().toString() : "";
        return key == u"ALL" ? QString() : key;
    };
    a.link_system_filter = [&m, chosen] { return chosen(m.bars().CB_link_system); };
    a.link_type_filter = [&m, chosen] { return chosen(m.bars().CB_link_type); };
    a.link_find_text = [&m] {
        return m.FC_find_edit_link ? m.FC_find_edit_link->Text() : QString();
    };
    a.repaint_link_list = [&m] {
        if (m.TR_link_list) m.TR_link_list->update();
    };
    // The server changed the alerts: the list starts again with its find text.
    a.reload_link_list = [&m] {
        if (g_link)
            g_link->PL_view_link_find(m.FC_find_edit_link ? m.FC_find_edit_link->Text()
                                                          : QString());
    };

    // The layout's link list reads through the tab; its other lists keep their readers.
    TNY_layout_calls& l = m.calls;
    l.read_link_list = [] {
        if (g_link) g_link->PL_read_link_list();
    };
    l.view_link_find = [](const QString& text) {
        if (g_link) g_link->PL_view_link_find(text);
    };
    const auto clear = l.clear_list;
    l.clear_list = [clear](const QString& list) {
        if (list != u"link") {
            if (clear) clear(list);
            return;
        }
        msg_list_link().clear_all_msg_list();
        if (g_link) g_link->FC_select_tab_link_lineinfo = nullptr;
    };
    const auto reading = l.list_reading;
    l.list_reading = [reading](const QString& list) {
        if (list != u"link") return reading ? reading(list) : false;
        return msg_list_link().FIsReadData;
    };
    const auto at_end = l.list_at_end;
    l.list_at_end = [at_end](const QString& list) {
        if (list != u"link") return at_end ? at_end(list) : false;
        return msg_list_link().FEndData || msg_list_link().FLastReadData;
    };
    return tab;
}
