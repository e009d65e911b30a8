// The list tabs of the main window's buddy card: the one switch to a kind, the choice of the
// right-hand card, the entry routines that the function-button bar and the organisation tab
// buttons call, and the small helpers of the same card (advert strip, search control strip,
// repaint of the current tree).
//
// Threads: main thread only.
#pragma once

#include <QString>

#include "layout/main_tab_kind.h"

class TNY_main_layout;
class TOnGraphicButton;

class TNY_list_tabs {
public:
    explicit TNY_list_tabs(TNY_main_layout& m) : m_(m) {}

    // The only writer of the three kind fields.
    void PL_change_visible_card_tab_panel(TNY_dadi_screen_tab_kind kind);
    void PL_change_visible_card_tab_right();
    void PL_refresh_current_treeview(const QString& reason);
    void PL_show_advert(bool show);
    void PL_show_search_ctrls(bool show);
    void PL_reset_top_buttons_down(bool keep);
    // Without a button it only raises the pressed function button (not while a login runs).
    void PL_click_main_top_btn(TOnGraphicButton* button);

    // ---- entry routines
    void PL_click_btn_top_org();
    void PL_click_org_tab_search();
    void PL_click_btn_top_addr();
    void PL_click_btn_top_phone();
    void PL_click_btn_top_alert();
    void PL_click_btn_top_chat();
    void PL_click_btn_top_inout();
    void PL_click_btn_top_alram_box();
    void PL_click_btn_top_notice();
    // The title bar's create buttons hidden: for the lists that have none of their own.
    void hide_create_buttons();

    // The notice view button last chosen ("noti_all", "noti_part"); empty when none.
    QString FC_current_noti_view_btn;
    // How often the current tree was repainted (a repaint request that passed).
    int refresh_count = 0;

private:
    TNY_main_layout& m_;
};
