// The link box's wiring.
#include "app/link_box_wiring.h"

#include <QComboBox>
#include <QPointer>

#include "addons/link_box.h"
#include "controls/on_treeview_widget.h"
#include "core/process_state.h"
#include "dispatch/arrival.h"
#include "layout/main_layout.h"
#include "layout/title_find_bars.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "main_window/compose_ns_connection.h"
#include "main_window/func_buttons.h"
#include "memo/recv_msg_open.h"
#include "net/ps_client.h"
#include "ns/ns_client.h"
#include "ns/ns_requests.h"
#include "rows/memo_list_rows.h"
#include "rows/row_frame.h"
#include "trees/person_search.h"
#include "web/hint_windows.h"

namespace {

QPointer<TFM_main> g_main;
// What the main window did with a new system list before the box was wired.
TNY_call<void(const QStringList& names)> g_previous_systems;

// The main window's system filter gets the server's systems ("ALL" first), the chosen one kept.
void fill_main_systems(const QStringList& names) {
    QComboBox* combo = g_main ? g_main->main_layout().bars().CB_link_system : nullptr;
    if (!combo || names.isEmpty()) return;
    const QSignalBlocker quiet(combo);
    const QString chosen = combo->currentData().toString();
    combo->clear();
    combo->addItem(names.first(), QStringLiteral("ALL"));
    for (qsizetype i = 1; i < names.size(); ++i) combo->addItem(names[i], names[i]);
    const int again = combo->findData(chosen);
    combo->setCurrentIndex(again >= 0 ? again : 0);
}

}  // namespace

void install_link_box_wiring(TFM_main& window) {
    g_main = &window;
    TNY_link_box_calls calls;
    calls.search_ps_wait = [](const QString& ids, QWidget* view) {
        TNY_person_search* search = ns_connection_parts().search;
        return search && search->PL_search_ps_wait(6005, false, true, {nullptr, view},
                                                   upict_inout_item, ids, false);
    };
    calls.main_link_systems = [] {
        std::vector<TNY_link_system> systems;
        QComboBox* combo = g_main ? g_main->main_layout().bars().CB_link_system : nullptr;
        if (!combo) return systems;
        for (int i = 0; i < combo->count(); ++i)
            systems.emplace_back(combo->itemText(i), combo->itemData(i).toString());
        return systems;
    };
    calls.send_json_cmd = [](int command, const QString& json) {
        TNY_ns_packet_object* ns = ns_client();
        return ns && send_json_cmd_packet(*ns, command, json);
    };
    calls.show_recv_msg_form = [](TFM_linkbox* box, TNYChatLineInfo* line, bool top_most) {
        if (line)
            (void)PL_show_recv_msg_form(box, umfk_link, line, top_most, rsm_normal, line->Linekey,
                                        {}, {}, {}, {});
    };
    calls.display_hint = [](QWidget* at, const QString& text, const QString& title, int ms,
                            const QString& icon) { display_hint(at, text, title, ms, icon); };
    calls.main_top_most = [] { return get_main_topmost(); };
    calls.logging_out = [] { return is_logouting(); };
    calls.hook_rows = [](TOnTreeviewWidget* tree) {
        hook_row_painter(tree, [](TOnTreeviewWidget* t, TOnTreeNode* node, TNY_canvas& canvas,
                                  const TRect& row, unsigned state, int stage, bool& images,
                                  bool& draw) {
            custom_drawitem_treeview_linklist(t, t, node, canvas, row, state, stage, images, draw);
        });
    };
    set_link_box_calls(calls);

    func_btn_calls().show_link_box = [] {
        if (g_main) (void)show_box(g_main.data(), ubk_link, {}, {});
    };
    // A new list of link systems reaches the main window's filter and the open box's copy.
    g_previous_systems = arrival_calls().set_link_systems;
    arrival_calls().set_link_systems = [](const QStringList& names) {
        if (g_previous_systems)
            g_previous_systems(names);
        else
            fill_main_systems(names);
        if (TFM_linkbox* box = link_box_form()) box->PL_copy_system_list();
    };
    // The server confirmed a read or a delete: the open box reads its list again.
    arrival_calls().link_box_confirm = [](const QString&) {
        if (TFM_linkbox* box = link_box_form()) box->PL_received_confirm_link();
    };
}

void release_link_box_wiring() {
    if (TFM_linkbox* box = link_box_form()) delete box;
    func_btn_calls().show_link_box = nullptr;
    arrival_calls().link_box_confirm = nullptr;
    arrival_calls().set_link_systems = g_previous_systems;
    g_previous_systems = nullptr;
    set_link_box_calls({});
    g_main = nullptr;
}
