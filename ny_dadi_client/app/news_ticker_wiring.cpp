// The news strip's place in the main window and its calls.
#include "app/news_ticker_wiring.h"

#include <QPointer>

#include "app/list_tab_calls.h"
#include "app/notice_tab_wiring.h"
#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "controls/align_layout.h"
#include "controls/on_vert_scroller.h"
#include "dispatch/arrival.h"
#include "fetch/fetch_client.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main/main_layout_events.h"
#include "main/main_login.h"
#include "main/main_menus.h"
#include "main_context/main_context.h"
#include "main_window/main_parts.h"
#include "memo/recv_msg_open.h"
#include "platform/event_wait.h"
#include "views/list_tab_events.h"
#include "views/news_ticker.h"
#include "views/notice_tab.h"

namespace {

// Decides where the strip sits, when it reads its address and which parts of the program may drive
// it. Show and hide requests go through place_news, while reads go through refresh_main_news,
// which records the address it used so that a later button package does not cause the same read
// twice. The composing function fills the strip's own calls and then hooks the menus, layout
// events, login, arrival and notice tab. The hooks look at this guarded pointer first, so they do
// nothing once the strip has been destroyed with its parent.
QPointer<TNY_news_ticker> g_news;
QString g_read_url;  // the notice address the strip read last

// Trimmed here so that the comparison with the last read address is not upset by stray blanks;
// empty when no notice button is remembered.
QString notice_address() {
    const TNY_dadi_btn_object* b = remembered_buttons().notice_btn;
    return b ? b->Furl.trimmed() : QString();
}

struct TNY_news_error_calls {
    TNY_call<void(const QString&, bool)> network_error{"news_ticker", "network_error"};
    TNY_call<void(TNY_fetch_packet_object*, const QString&, int)> fetch_error{"news_ticker",
                                                                              "fetch_error"};
};

// Built on the first use and kept for the rest of the run, so the returned reference stays valid
// for each client hooked with it.
const TNY_news_error_calls& error_calls() {
    static const TNY_news_error_calls calls = [] {
        TNY_news_error_calls c;
        c.network_error = list_tab_network_error;
        c.fetch_error = list_tab_fetch_error;
        return c;
    }();
    return calls;
}

// The strip sits on the list area's top edge or its bottom edge by the settings.
void place_news(TNY_main_layout& m, TNY_news_ticker& news, bool shown) {
    TNY_align_layout* area = TNY_align_layout::of(m.PA_buddy_client);
    QWidget* strip = news.VERTSCR_news;
    // The shown state is set even when the panel has no align layout; only the placing below needs
    // one.
    news.set_shown(shown);
    if (!area) return;
    const TAlign side = config()->Env_use_news_top_align ? alTop : alBottom;
    // The strip is taken out and added again only when it is new to the layout or on the wrong
    // edge. The index test comes first, so alignOf is not asked about a strip the layout does not
    // hold.
    if (area->indexOf(strip) < 0 || area->alignOf(strip) != side) {
        if (area->indexOf(strip) >= 0) area->removeWidget(strip);
        area->addAligned(strip, side);
    }
    // The layout is given the strip's present height on each call, also when the edge did not
    // change.
    area->setExtent(strip, strip->height());
    // Beneath the floating function bar, which opens over the list area.
    strip->lower();
}

}  // namespace

TNY_news_ticker* main_news_ticker() {
    return g_news.data();
}

void refresh_main_news(bool clear) {
    if (!g_news) return;
    // Noted before the read starts, and noted even when empty: a first read without buttons leaves
    // "" here, so the address that comes with the buttons counts as new.
    g_read_url = notice_address();
    g_news->PL_refresh_news(clear);
}

void news_after_buttons() {
    // isVisibleTo asks whether the strip would show along with its parent, so a strip switched on
    // in a window that is still hidden passes.
    if (!g_news || !g_news->VERTSCR_news->isVisibleTo(g_news->VERTSCR_news->parentWidget())) return;
    const QString url = notice_address();
    // With "" read at login and address A arriving, the strip reads A; a second package with A
    // stops here.
    if (url.isEmpty() || url == g_read_url) return;
    refresh_main_news(true);
}

TNY_news_ticker* compose_news_ticker(TFM_main& window) {
    // A second call returns the existing strip and hooks nothing again.
    if (g_news) return g_news.data();
    TNY_main_layout& m = window.main_layout();
    auto* news = new TNY_news_ticker(m.PA_buddy);
    news->setParent(m.PA_buddy);
    g_news = news;
    main_parts_calls().refresh_news = refresh_main_news;
    main_parts_calls().news_after_buttons = news_after_buttons;
    const QPointer<TFM_main> form(&window);
    TNY_news_ticker_calls& c = news->calls;
    c.notice_url = notice_address;
    c.open_notice_window = [form](const QString& title, const QString& url) {
        if (form) show_recv_msg_form_notice(form, {}, title, url, {}, get_main_topmost());
    };
    c.hook_errors = [](TNY_fetch_packet_object& client) {
        hook_client_errors(client, error_calls());
    };
    // The panel settings show the strip and read it; the debug view hides it.
    window.menus().calls.apply_news = [&m](bool shown) {
        if (!g_news) return;
        place_news(m, *g_news, shown);
        // After the login step that applies the panels: the read starts from the event loop.
        if (shown) queue_to_main_thread([] { refresh_main_news(true); });
    };
    // Places or hides the strip without starting a read, unlike the panel settings' call above.
    window.layout_events().calls.show_news = [&m](bool shown) {
        if (g_news) place_news(m, *g_news, shown);
    };
    window.login().calls.clear_news = [] {
        // Forgetting the address lets the next login read the same one again when its buttons
        // arrive.
        g_read_url.clear();
        if (g_news) g_news->PL_clear_news();
    };
    arrival_calls().news_visible = [] { return g_news && g_news->VERTSCR_news->isVisible(); };
    // Hooked only if the notice tab already exists, hence the order of the compose calls.
    if (TNY_notice_tab* notices = main_notice_tab())
        notices->calls.notice_removed = [](const QString& key) {
            if (g_news) g_news->remove_news(key);
        };
    return news;
}
