// The service tab's place in the main window and its calls.
#include "app/service_tab_wiring.h"

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>

#include "config/dadi_buttons.h"
#include "config/names_search.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/shell_helpers.h"
#include "dispatch/change_handlers.h"
#include "layout/main_layout.h"
#include "layout/title_find_bars.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "main_window/compose_ns_connection.h"
#include "main_window/main_parts.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_open.h"
#include "model/url_params_item.h"
#include "views/service_tab.h"
#include "web/web_link_openers.h"
#include "web/web_services.h"

namespace {

QPointer<TNY_service_tab> g_service;

// A page of the service tab opens only as http or https.
bool web_address(const QString& url) {
    const QString address = outside_address(url);
    return !address.isEmpty() && !address.startsWith(u"mailto:");
}

}  // namespace

TNY_service_tab* main_service_tab() {
    return g_service.data();
}

void release_service_tab() {
    delete g_service.data();
}

TNY_service_tab* compose_service_tab(TFM_main& window) {
    if (g_service) return g_service.data();
    TNY_main_layout& m = window.main_layout();
    auto* tab = new TNY_service_tab(m.TR_svc);
    g_service = tab;
    main_parts_calls().show_service_tab = show_service_tab;
    const QPointer<TFM_main> form(&window);
    TNY_service_tab_calls& c = tab->calls;
    c.run_explorer = [form](const QString& url, const QString& options) {
        if (!form) return;
        if (!web_address(url)) {
            add_log(QStringLiteral("[TR_svc] not a web address"), 1);
            return;
        }
        PL_run_explorer(form, url, options, TNY_url_params_item{}, QStringLiteral("GET"), {});
    };
    c.open_web = [form](const QString& url, const QString& title, const QString& options) {
        if (!form || !web_address(url)) return;
        // The window's caption rides in the recipients' place of a web window.
        if (TFM_recv_msg* w = show_recv_msg_form_kind(form, url, title, url, options,
                                                      get_main_topmost(), umfk_web, {}))
            w->set_position_at_side(form, true, false);
    };
    // This organisation has no customer portal: its login and token refresh return at once.
    c.call_login_url = [] { PL_call_login_url(); };
    c.get_tevra_token = [] { PL_get_tevra_token(); };
    if (TNY_change_handlers* handlers = ns_connection_parts().handlers)
        handlers->calls.build_service_tab = [] {
            if (g_service) g_service->build_service_tab();
        };
    return tab;
}

void show_service_tab(TFM_main& window) {
    TNY_main_layout& m = window.main_layout();
    if (!m.CARD_tab_svc || !m.TR_svc) return;
    m.PA_tab_card->setCurrentWidget(m.CARD_tab_svc);
    if (const TNY_dadi_btn_object* b = remembered_buttons().svc_tab_btn) {
        m.LA_title->setText(get_multi_lang_name(b->Fcaption));
        // The title bar measured its title before: again for this one.
        m.bars().PL_make_title_find_bar(true);
    }
    m.FC_current_treeview = m.TR_svc;
    m.FC_current_tab_kind_ctrl = m.TR_svc;
    m.FC_current_tree_vert_scollbar = nullptr;
    if (g_service && m.TR_svc->Items.Count() == 0) g_service->build_service_tab();
    m.TR_svc->show();
}
