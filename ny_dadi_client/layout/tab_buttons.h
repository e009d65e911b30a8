// The tab buttons inside the list tabs (ordinary, open and agile room lists; received, sent
// and reserved memo lists; the alert and phone tabs' one list each) and the paging of the
// lists: a tree scrolled to its end asks for the next page through its read-more event.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <functional>

class TNY_main_layout;
class TOnGraphicButton;
class TOnTreeviewWidget;

class TNY_tab_buttons {
public:
    explicit TNY_tab_buttons(TNY_main_layout& m) : m_(m) {}

    void PL_click_tab_chat_btn(TOnGraphicButton* button);
    void PL_click_tab_msg_btn(TOnGraphicButton* button);
    void PL_click_tab_alert_btn();
    void PL_click_tab_phone_btn();
    // The link list again from its newest alert: the tree and the model list emptied, the
    // first page read after the current event.
    void PL_restart_link_list();
    // A filter button of the phone tab (all, received, sent, missed): the call list again with
    // that kind of call.
    void BTN_phone_allClick(class TOnBitBtn* button);

    // Read-more handlers, attached once to the trees.
    void attach_read_more();
    void TR_chat_listOnReadData(TOnTreeviewWidget* tree);
    void TR_msg_listOnReadData(TOnTreeviewWidget* tree);
    void TR_phone_listOnReadData(TOnTreeviewWidget* tree);
    void TR_link_listOnReadData(TOnTreeviewWidget* tree);

    TOnGraphicButton* FC_current_chat_view_btn = nullptr;
    TOnGraphicButton* FC_current_inout_view_btn = nullptr;
    int FC_find_msg_filter_idx = 0;
    // The chosen sort items by name (empty: none chosen).
    QString FC_current_inout_view_order_menu, FC_current_link_order_menu,
        FC_current_phone_order_menu;
    // The change flag the last memo tab passed to its read.
    bool FC_msg_change = false;

private:
    // The shared make-current step: bar and tree become the current list.
    void make_current(TOnTreeviewWidget* tree, class TOnScrollBar* bar);
    // Queues read unless a logout runs or the model list is being read or at its end.
    void queue_next_page(const QString& list, std::function<void()> read);
    TNY_main_layout& m_;
};
