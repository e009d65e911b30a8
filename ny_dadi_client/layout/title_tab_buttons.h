// The tab buttons of the title area: the organisation tabs (contacts, organisation charts,
// person search) in PA_org_select with their overflow menu, the chat tabs in PA_chat_list, the
// message tabs in PA_msg_list, and the organisation name labels of PA_org_tab. Built from the
// settings' tab lists after the first connection, laid out on resize and tab changes.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QWidget;
class TNY_main_layout;
class TNY_round_shape;
class TOnGraphicButton;

class TNY_title_tab_buttons {
public:
    explicit TNY_title_tab_buttons(TNY_main_layout& m);
    ~TNY_title_tab_buttons();

    void PL_make_title_tab_org_info();
    void PL_make_chat_tab_info();
    void PL_make_title_tab_org_buttons();
    void PL_make_title_tab_chat_buttons();
    // The message tabs (FC_msg_tab_list) into PA_msg_list, laid out as the chat tabs.
    void PL_make_title_tab_msg_buttons();
    void PL_reposition_org_tab_labels();
    [[nodiscard]] bool PL_is_org_tab_visible() const;
    void PL_reposition_title_top_tab_button();
    void PL_reposition_title_chat_tab_button();
    void PL_reposition_title_msg_tab_button();
    // A button sender, or none (a repaint of the row).
    void PL_click_title_tab_btn(TOnGraphicButton* button);
    // Organisation tab 1..3 becomes the shown list and its tree is built; false for another
    // number.
    bool PL_choose_org_tab(int n);
    // A click on an organisation name label: its tab is chosen and the label marked.
    void LA_orgClick(QLabel* label);
    // The name of organisation tab 1..3 (the own department's for its tab), and whether the
    // tab has an organisation code.
    [[nodiscard]] static QString org_tab_caption(int n);
    [[nodiscard]] static bool org_tab_set(int n);
    // The organisation tab chosen last (its label clicked again).
    void PL_show_org_tab();
    // The organisation tab shown: 1, 2 or 3 (0 before the first choice).
    int FC_current_org_tab = 0;
    // An overflow item of PM_org_tab: a hidden tab, or an extra organisation group (the last
    // button then shows that group).
    void PL_click_title_tab_item(QAction* item);
    // The tabs marked for the list shown: the contacts tab with the buddy tree, none but the
    // chosen chart's (left to its click) with a chart or the search, none with other cards.
    void PL_mark_card_tab();

    // Owned lists of created buttons (freed as a whole before each rebuild).
    std::vector<TOnGraphicButton*> FC_tit_tab_btns, FC_chat_tab_btns, FC_msg_tab_btns;
    TOnGraphicButton* FC_last_org_tab_btn = nullptr;
    TOnGraphicButton* FC_current_org_btn = nullptr;
    TOnGraphicButton* FC_current_org_tab_btn = nullptr;
    // The code of the extra organisation group in use.
    QString extra_org_group_code;
    QMenu* PM_org_tab = nullptr;
    QAction *PM_org_1 = nullptr, *PM_org_2 = nullptr, *PM_org_3 = nullptr;
    QLabel *LA_org_1 = nullptr, *LA_org_2 = nullptr, *LA_org_3 = nullptr;
    TNY_round_shape *SP_org_1 = nullptr, *SP_org_2 = nullptr, *SP_org_3 = nullptr;
    // The popup-arrow frame of the tab buttons.
    static constexpr int kFrameSize = 20;

private:
    // A name label drawn chosen (the selection colour and a readable font) or not.
    void paint_org_label(QLabel* label, TNY_round_shape* shape, bool selected) const;
    void free_buttons(std::vector<TOnGraphicButton*>& list);
    // The extra organisation groups as items of PM_org_tab after the hidden tabs.
    void make_org_group_items();
    void make_row_buttons(std::vector<TOnGraphicButton*>& list, QWidget* strip, bool chat);
    void reposition_row(std::vector<TOnGraphicButton*>& list, QWidget* strip, bool show = true);
    TNY_main_layout& m_;
};

// The window's skinned frame forgets the tab buttons (buttons with a code) it holds as
// caption controls.
void clear_org_buttons(QWidget* form);

// The tag of a tab button (its running number; 99 for the contacts tab).
[[nodiscard]] int tab_button_tag(const TOnGraphicButton* button);
