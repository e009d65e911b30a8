// The title bar and the find bars of the main window's lists, made once at run time (buttons,
// frame shapes, find edits, the phone, link and search filter strips) and laid out again on
// every switch of list tab; the phone bottom bar.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <functional>

class QComboBox;
class QLabel;
class QWidget;
class TNY_main_layout;
class TNY_round_shape;
class TNY_find_edit;
class TOnBitBtn;
class TOnGraphicButton;

class TNY_title_find_bars {
public:
    explicit TNY_title_find_bars(TNY_main_layout& m) : m_(m) {}

    // ---- made once, in this order
    void PL_make_title_buddy_bar();
    void PL_make_phone_find_bar();
    void PL_make_link_find_bar();
    void PL_make_chat_find_bar();
    void PL_make_msg_find_bar();
    void PL_make_search_filter_bar();
    // Sizes the filter strip's labels and combos to their texts and places them in a row.
    void PL_fit_search_filters();

    // Lays the title bar and the main find bar out for the active card and sets the find
    // edit's prompt. The flag is not used.
    void PL_make_title_find_bar(bool flag);
    void PL_reposition_phone_tab();
    // Call counts (received, sent, missed) of today and of the chosen period; their reader
    // stores them here.
    int FC_today_call_counts[3] = {}, FC_period_call_counts[3] = {};
    // Today's counts on the counters of the bottom bar (and on the call-kind filter while the
    // period is today).
    void PL_refresh_today_call_count();
    // The counts on the call-kind filter buttons.
    void PL_refresh_search_call_count(int received, int sent, int missed);
    // The anchored controls of each bar, laid out again when its bar changes size.
    void layout_title_buttons();
    void layout_chat_find();
    void layout_msg_find();
    void layout_link_find();
    void layout_phone_find();
    void layout_link_bottom();
    // The alert filters' shapes and combos, sized to the combos' entries.
    void layout_link_filter();
    // Hooks the layouts above to the bars' size changes (once, after the bars are made).
    void anchor();

    // The buddy-card prompt: 91754 when the dictionary has it, else 91752. lookup answers a
    // text number's text (the dictionary by default).
    [[nodiscard]] static QString buddy_prompt(const std::function<QString(int)>& lookup = {});

    // ---- controls of the strips
    TNY_round_shape* SP_phone_term = nullptr;
    QComboBox* CB_phone_term = nullptr;
    QWidget* PA_phone_term = nullptr;
    TNY_round_shape *SP_link_system = nullptr, *SP_link_type = nullptr, *SP_link_unread = nullptr;
    QComboBox *CB_link_system = nullptr, *CB_link_type = nullptr;
    QLabel* LA_link_unread = nullptr;
    // The call-kind filter of the phone tab (the pressed one has tag 99) and the alert tab's
    // buttons for all alerts of a system.
    TOnBitBtn *BTN_phone_all = nullptr, *BTN_phone_recv = nullptr, *BTN_phone_send = nullptr,
              *BTN_phone_busy = nullptr;
    TOnBitBtn *BTN_link_all_read = nullptr, *BTN_link_all_delete = nullptr;
    QLabel *LA_search_company = nullptr, *LA_search_type = nullptr;
    TNY_round_shape *SP_search_company = nullptr, *SP_search_type = nullptr;
    QComboBox *CB_search_company = nullptr, *CB_search_type = nullptr;
    QWidget *PA_search_company = nullptr, *PA_search_type = nullptr;
    // The phone bottom bar's controls.
    TOnGraphicButton *BTN_phone_ctrl_fwd = nullptr, *BTN_phone_ctrl_ivr = nullptr,
                     *BTN_phone_ctrl_stop = nullptr, *BTN_phone_ctrl_delete = nullptr,
                     *BTN_phone_ctrl_call = nullptr, *BTN_phone_ctrl_pad = nullptr,
                     *BTN_phone_ctrl_contacts = nullptr;
    // Today's call counters above the number field.
    TOnGraphicButton *BTN_phone_ctrl_recv = nullptr, *BTN_phone_ctrl_send = nullptr,
                     *BTN_phone_ctrl_busy = nullptr;
    QWidget* PA_phone_count = nullptr;
    TNY_round_shape* SP_phone_number = nullptr;
    QWidget* ED_phone_number = nullptr;

    // The change handlers of the link filter combo boxes, attached after their entries are
    // filled.
    std::function<void()> CB_link_systemChange, CB_link_typeChange;
    QString FC_search_type, FC_search_company;
    // The link filters: a chosen system or type, or the unread switch, is drawn marked and
    // reads the list again from its newest alert.
    void CB_link_filterChange(QComboBox* combo, TNY_round_shape* shape);
    void LA_link_unreadClick();
    // The person search's filters: the first company, then a search at every change.
    void PL_search_company_set();
    void PL_change_search_company();
    void PL_change_search_type();

private:
    // The common frame, clear button and edit of a find bar.
    void layout_find_bar(QWidget* bar, TNY_round_shape* frame, TOnGraphicButton* clear,
                         TNY_find_edit* edit, int frame_width, int frame_height);
    TNY_main_layout& m_;
};

// An image button of the bars: hidden until laid out, hand cursor, a strip of frames (the
// skin picture picture), hover on; hint is a text number's text (empty for none).
TOnGraphicButton* make_bar_button(QWidget* parent, const char* name, int w, int h, int frames,
                                  const QString& hint, std::function<void()> click,
                                  const char* picture = nullptr);

// The pictures of the title bar's toggle: collapse (full mode) and expand.
inline constexpr char kCollapsePicture[] = "btn_msg_alignright.png";
inline constexpr char kExpandPicture[] = "btn_profile_open.png";
// The property of a bar button that names its skin picture.
inline constexpr char kBarPictureProperty[] = "bar_picture";
