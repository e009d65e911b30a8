// The phone tab's place in the main window and its calls.
#include "app/phone_tab_wiring.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>

#include "app/list_tab_calls.h"
#include "controls/on_treeview_widget.h"
#include "core/process_state.h"
#include "dialogs/phone_packet.h"
#include "layout/main_layout.h"
#include "layout/title_find_bars.h"
#include "main/main_form.h"
#include "model/list_lines.h"
#include "rows/list_row_painters.h"
#include "rows/row_frame.h"
#include "views/phone_tab.h"
#include "web/rest_web_calls.h"

namespace {

// Puts the phone tab between the layout's call tree and the program's call list. Reads and
// searches asked of the layout go straight to the tab, while the clear, reading and at-end calls
// are shared with other lists and are therefore wrapped: "phone" is answered here and any other
// name goes to the call that was installed before. The wrapping needs those earlier calls to be in
// place first and must happen once. This pointer guards both that and the calls made after the tab
// is deleted.
QPointer<TNY_phone_tab> g_phone;

}  // namespace

TNY_phone_tab* main_phone_tab() {
    return g_phone.data();
}

void release_phone_tab() {
    // The pointer becomes null with the delete, so the layout calls that test it turn into no-ops.
    delete g_phone.data();
}

TNY_phone_tab* compose_phone_tab(TFM_main& window) {
    // Returning early also keeps the list calls from being wrapped around themselves a second
    // time.
    if (g_phone) return g_phone.data();
    TNY_main_layout& m = window.main_layout();
    TNY_phone_tab_controls ctl;
    ctl.TR_phone_list = m.TR_phone_list;
    ctl.PA_tab_right_phone_form = m.PA_tab_right_phone_form;
    ctl.PA_tab_right_phone_empty = m.PA_tab_right_phone_empty;
    auto* tab = new TNY_phone_tab(ctl);
    g_phone = tab;
    // The call rows' painter.
    if (m.TR_phone_list)
        hook_row_painter(m.TR_phone_list,
                         [](TOnTreeviewWidget* t, TOnTreeNode* node, TNY_canvas& canvas,
                            const TRect& row, unsigned state, int stage, bool& images, bool& draw) {
                             custom_drawitem_treeview_phonelist(t, node, canvas, row, state, stage,
                                                                images, draw, false);
                         });
    TNY_phone_tab_calls& c = tab->calls;
    c.order = [&m] { return m.FC_phone_order; };
    // The period box's entries are the days back (today first).
    c.term = [&m] {
        // An empty box or one without a selection has index -1, which is raised to 0 and so means
        // today; index 3 means three days back.
        const QComboBox* term = m.bars().CB_phone_term;
        return term ? std::max(0, term->currentIndex()) : 0;
    };
    c.server_datetime = [] { return get_server_datetime(); };
    c.network_error = list_tab_network_error;
    c.fetch_error = list_tab_fetch_error;
    c.use_right = [&m] { return list_tab_use_right(m); };
    c.logging_out = [] { return is_logouting(); };
    c.make_call = [](const QString& number) { make_call(own_user_id(), number, false, true); };

    // The layout's call list reads through the tab; its other lists keep their readers.
    TNY_layout_calls& l = m.calls;
    // Replaced outright, since reading the call list concerns no other list.
    l.read_call_list = [] {
        if (g_phone) g_phone->PL_read_call_list();
    };
    l.view_phone_find = [](const QString& text) {
        if (g_phone) g_phone->PL_view_phone_find(text);
    };
    // The former call is copied before it is overwritten and captured by value; a reference to the
    // member would make the new call call itself.
    const auto clear = l.clear_list;
    l.clear_list = [clear, &m](const QString& list) {
        if (list != u"phone") {
            if (clear) clear(list);
            return;
        }
        // The tree's nodes point into the call list: they go first.
        if (m.TR_phone_list) m.TR_phone_list->Items.Clear();
        phone_list().clear_object();
        // The paging state goes back together with the lines. An end flag left set would make
        // list_at_end report the emptied list as fully read.
        phone_list().FOffset = 0;
        phone_list().FFirstReadData = phone_list().FLastReadData = phone_list().FEndData = false;
        // The selected line belonged to the list just cleared, so the pointer would dangle if it
        // stayed.
        if (g_phone) g_phone->FC_select_tab_phone_lineinfo = nullptr;
    };
    const auto reading = l.list_reading;
    l.list_reading = [reading](const QString& list) {
        // A list name without an earlier call counts as not being read.
        if (list != u"phone") return reading ? reading(list) : false;
        return phone_list().FIsReadData;
    };
    const auto at_end = l.list_at_end;
    l.list_at_end = [at_end](const QString& list) {
        if (list != u"phone") return at_end ? at_end(list) : false;
        // Either flag is enough to report the end, so a caller need not know which of the two the
        // last read set.
        return phone_list().FEndData || phone_list().FLastReadData;
    };
    return tab;
}
