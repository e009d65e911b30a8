// TFM_setup: the client's multi-page settings dialog. A column of page buttons on the left
// selects one card of the page area; each page is laid out in code when it is selected, filled
// from the settings when the window shows, and saved back (key by key into nyx_config.ini)
// with the save button or, without one, when the window closes. One window at most is open.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "controls/on_shape.h"
#include "forms/ny_form.h"

class TOnSlideBar;
class TOnSchemeForm;
class QStackedWidget;
class TOnBitBtn;
class TOnChatRichEdit;
class TOnCheckBox;
class TOnCheckControl;
class TOnComboEdit;
class TOnEdit;
class TOnGradientPanel;
class TOnGraphicButton;
class TOnRadioButton;
class TOnScrollBar;
class TOnScrollBox;
class TOnSectionLabel;
class QMenu;
class QLabel;
class QAction;
class TNY_hotkey_list;
class TNY_recommend_list;
struct TNY_hotkey_info;
struct TNY_recommend_info;
struct TNY_dadi_config;

// The page numbers of the opener.
inline constexpr int kSetupPageProfileCaret = 2;
inline constexpr int kSetupPageProfile = 3;
inline constexpr int kSetupPagePhone = 11;
inline constexpr int kSetupPageBuddy = 12;

class TFM_setup : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_setup(QWidget* owner = nullptr);
    ~TFM_setup() override;

    // ---- life cycle (setup_form.cpp)
    void FormCreate();
    void FormShow();
    bool CloseQuery() override;
    void FormClose();
    void PL_select_page(TOnGraphicButton* button);
    // Every page button's click.
    void PL_BTN_kind_click(TOnGraphicButton* sender);
    void BTN_saveClick();

    // ---- look
    void PL_layout_side_list();
    void PL_apply_charset();
    void PL_apply_skin_form() override;
    void PL_apply_form() override;
    void PL_apply_skin_color(TColor colour) override;
    // The check boxes', radio buttons' and labels' texts for the grounds they stand on now
    // (again after a page is laid out: a label may have moved onto or off a white frame).
    void PL_apply_text_colours();
    void PL_load_image_file() override;
    void PL_assign_dictionary() override;
    void PL_apply_scale(bool apply_to_main) override;
    void PL_keep_on_screen();

    // ---- page layouts (setup_layout.cpp)
    void PL_layout_normal_page();
    void PL_layout_profile_page();
    void PL_layout_chat_page();
    void PL_layout_msg_page();
    void PL_layout_alram_page();
    void PL_layout_hotkey_page();
    void PL_layout_recommend_page();
    void PL_layout_buddy_page();
    void PL_layout_view_page();
    void PL_layout_phone_page();
    void PL_layout_coninfo_page();

    // ---- values (setup_values.cpp)
    void PL_fill_normal_visibility();
    void PL_fill_normal_page();
    void PL_fill_profile_page();
    void PL_fill_chat_page();
    void PL_fill_msg_page();
    void PL_fill_alram_page();
    void PL_fill_view_page();
    void PL_fill_phone_page();
    void PL_fill_coninfo_page();
    // Every page into the settings and the file, one published snapshot.
    void PL_save_all_pages();
    // "data/msg/<own id>_temp.dat" under the data root; empty for an id unsafe as a name.
    [[nodiscard]] static QString footer_file_name();
    // "data/msg/<own id><suffix>" under the data root; empty for an id unsafe as a name.
    [[nodiscard]] static QString own_msg_file_name(const QString& suffix);

    // ---- hot-key page (setup_hotkeys.cpp)
    void PL_wire_hotkey_page();
    void PL_fill_hotkey_page();
    void PL_reset_hotkey_editor();
    void PL_save_hotkey_page();
    void LV_hotkeyMouseDown(bool right, const QPoint& global);
    void BTN_hotkey_saveClick();
    void BTN_hotkey_editClick();
    void BTN_hotkey_delClick();
    void PM_delete_shortcutClick();
    // "data/msg/<own id>_hotkey.dat" under the data root; empty for an id unsafe as a name.
    [[nodiscard]] static QString hotkey_export_file_name();

    // ---- recommended-answer page (setup_answers.cpp)
    void PL_wire_recommend_page();
    void PL_fill_recommend_page(bool with_switch);
    void PL_reset_recommend_editor();
    void PL_save_recommend_page();
    void LV_recommendMouseDown(bool right, const QPoint& global);
    void BTN_recommend_saveClick();
    void BTN_recommend_editClick();
    void BTN_recommend_delClick();
    // The page's working copy and the answers removed on it (rebuilt at each opening).
    std::unique_ptr<TNY_recommend_list> FC_work_recommend, FC_deleted_recommend;
    // Keys of listed answers changed in this opening: only they are sent as updates.
    QStringList FC_recommend_changed;

    // ---- profile page (setup_profile.cpp)
    // The status text's size limit in UTF-8 bytes.
    [[nodiscard]] static int status_limit();
    void PL_wire_profile_state();
    void ED_profile_stateChange();
    void BTN_chg_self_picClick();
    void PM_pic_chgClick();
    void PM_pic_delClick();
    // Draws the picture file into IMG_self_picture.
    void PL_show_self_picture(const QString& file);
    // The own picture's position on the picture server; empty without a picture.
    QString FC_own_pic_pos;

    // ---- page actions (setup_actions.cpp)
    void PL_wire_page_actions();
    void CB_view_use_picClick();
    void BT_card_normal_upgradeClick();
    void PL_check_theme();
    void BTN_get_proxyClick();
    void BTN_con_testClick();
    void PL_fill_buddy_page();
    void PM_buddy_okClick();
    // The pages' option handlers.
    void ED_card_normal_downdirButtonClick();
    void ED_viewer_dirButtonClick();
    void CB_con_use_proxyClick();
    void ED_con_proxy_kindChange();
    void CB_chat_openClick();
    void CB_msg_openClick();
    void CB_msg_use_bottomClick();
    void CB_alert_openClick();
    void CB_alert_use_popupClick();
    // At most five of the list's columns may be chosen.
    void CB_view_payclClick();
    void RB_chat_theme_normalClick();
    void RB_chat_theme_bubbleClick();
    void SLBAR_chat_transChange();
    void SLBAR_msg_transChange();
    void PL_show_apply_notice();
    // A colour picked for a font swatch paints it; the save stores it.
    void PL_picker_select(TShape* swatch, const QString& colour);
    void LV_buddyMouseDown(bool right, const QPoint& global);
    void BTN_buddy_okClick();
    void PL_color_buddy_save_button();
    QMenu* PM_buddy = nullptr;

    // ---- function-button page (setup_funcbtn.cpp)
    void PL_make_funcbtn_page();
    void PL_funcbtn_click(TOnBitBtn* sender);
    void PL_set_func_config(const QString& code, const QString& type);
    std::vector<QWidget*> FC_func_list;
    std::vector<TOnBitBtn*> FC_left_list, FC_more_list;

    // ---- phone page (setup_phone.cpp)
    bool PL_apply_phone_config();
    void BTN_phone_applyClick();

    // ---- fields
    TNY_hotkey_info* FC_selected_hotkey = nullptr;
    TNY_recommend_info* FC_selected_recommend = nullptr;
    QMenu* PM_shortcut_opt = nullptr;
    QAction* PM_delete_shortcut = nullptr;
    QString FC_phone_ext, FC_phone_fwd_num;
    bool FC_phone_hard_dnd = false, FC_phone_soft_dnd = false, FC_phone_use_fwd = false;
    bool FC_phone_visible_ext = false, FC_phone_visible_dnd = false, FC_phone_visible_fwd = false;
    bool FC_loginScreen = false;
    int FC_goto_page = 0;
    int FC_selected_thema = 0;
    int FC_old_scale_index = 0;
    QString FC_old_language, FC_old_font;
    bool FC_func_btn_change = false;
    bool FC_saving = false;
    bool FC_first = true;
    TColor FC_skin_colour = clNone;  // the last colour the window took
    bool FC_working_end = false;
    QString FC_pic_file;
    bool FC_pic_del = false;

    // ---- frame and page list
    QWidget* PA_form = nullptr;
    TOnSchemeForm* Skin_form = nullptr;
    QWidget* PA_list = nullptr;
    QWidget* PA_page = nullptr;
    QStackedWidget* CARD_kind = nullptr;
    TOnGraphicButton *BTN_normal = nullptr, *BTN_profile = nullptr, *BTN_alram = nullptr,
                     *BTN_chat = nullptr, *BTN_msg = nullptr, *BTN_coninfo = nullptr,
                     *BTN_device = nullptr, *BTN_view = nullptr, *BTN_hotkey = nullptr,
                     *BTN_recommend = nullptr, *BTN_funcbtn = nullptr, *BTN_phone = nullptr,
                     *BTN_buddy = nullptr;
    TShape* SP_right = nullptr;
    TOnBitBtn* BTN_save = nullptr;

    // One page: its card, scroll box and scroll bar.
    struct Page {
        QString name;
        QWidget* card = nullptr;
        TOnScrollBox* box = nullptr;
        TOnScrollBar* bar = nullptr;
        TOnGraphicButton* button = nullptr;
        TShape* line = nullptr;
    };
    std::vector<Page> pages;
    [[nodiscard]] const Page* page_of(const TOnGraphicButton* button) const;
    [[nodiscard]] TOnScrollBox* box_of(const QString& page) const;
    [[nodiscard]] QWidget* active_card() const;

    // ---- general page
    TOnSectionLabel *LA_card_normal_basic = nullptr, *LA_card_normal_lang = nullptr,
                    *LA_card_normal_stpos = nullptr, *LA_card_normal_login = nullptr,
                    *LA_card_normal_empty = nullptr, *LA_card_normal_action = nullptr,
                    *LA_card_normal_dbclick = nullptr, *LA_card_normal_con_alert = nullptr,
                    *LA_card_normal_live_filter = nullptr, *LA_card_normal_down = nullptr,
                    *LA_viewer_dir = nullptr, *LA_card_normal_postit = nullptr,
                    *LA_card_normal_backup = nullptr, *LA_card_normal_sync = nullptr,
                    *LA_card_normal_pass = nullptr, *LA_card_normal_info = nullptr,
                    *LA_card_normal_ver_info = nullptr;
    TOnComboEdit *CB_card_normal_lang = nullptr, *CB_card_normal_stpos = nullptr,
                 *CB_card_normal_empty = nullptr, *CB_card_normal_dbclick = nullptr;
    TOnCheckBox *CB_card_normal_autorun = nullptr, *CB_card_normal_use_empty_lock = nullptr,
                *CB_card_normal_con_alert = nullptr, *CB_card_normal_live_filter = nullptr,
                *CB_card_normal_down_open = nullptr, *CB_card_normal_down_make = nullptr,
                *CB_card_normal_auto_postit = nullptr;
    TOnEdit *ED_card_normal_downdir = nullptr, *ED_viewer_dir = nullptr;
    TOnGraphicButton *BT_card_normal_backup = nullptr, *BT_card_normal_restore = nullptr,
                     *BT_card_normal_sync = nullptr, *BT_card_normal_pass = nullptr,
                     *BT_card_normal_upgrade = nullptr, *BT_card_normal_info = nullptr;

    // ---- profile page
    QLabel* IMG_self_picture = nullptr;
    QMenu* PM_pic = nullptr;
    QAction *PM_pic_chg = nullptr, *PM_pic_del = nullptr;
    TOnGraphicButton *BTN_chg_self_pic = nullptr, *BTN_state_emo = nullptr;
    TOnSectionLabel *LA_profile_state = nullptr, *LA_profile_company = nullptr,
                    *LA_profile_mobile = nullptr, *LA_profile_fax = nullptr,
                    *LA_profile_email = nullptr, *LA_profile_work = nullptr;
    TOnGradientPanel *PA_profile_state = nullptr, *PA_profile_state_btn = nullptr;
    TOnChatRichEdit* ED_profile_state = nullptr;
    TOnEdit *ED_profile_company = nullptr, *ED_profile_mobile = nullptr, *ED_profile_fax = nullptr,
            *ED_profile_email = nullptr;
    TOnCheckBox* CB_profile_work = nullptr;

    // ---- chat page
    TOnSectionLabel *LA_chat_basic = nullptr, *LA_chat_theme = nullptr, *LA_chat_sort = nullptr,
                    *LA_chat_recv_type = nullptr, *LA_chat_etc = nullptr, *LA_chat_trans = nullptr,
                    *LA_chat_trans_info = nullptr, *LA_chat_font = nullptr,
                    *LA_chat_font_info = nullptr;
    TOnGradientPanel *PA_chat_theme = nullptr, *PA_chat_sort = nullptr,
                     *PA_chat_recv_type = nullptr;
    TOnRadioButton *RB_chat_theme_normal = nullptr, *RB_chat_theme_bubble = nullptr,
                   *RB_chat_sort_both = nullptr, *RB_chat_sort_left = nullptr;
    TOnCheckBox *CB_chat_open = nullptr, *CB_chat_use_state = nullptr, *CB_chat_use_alias = nullptr,
                *CB_chat_use_enter_send = nullptr, *CB_chat_use_popup_contents = nullptr,
                *CB_chat_alert_onec = nullptr;
    TOnComboEdit *CB_chat_open_index = nullptr, *CB_chat_fontname = nullptr,
                 *CB_chat_fontsize = nullptr;
    TOnSlideBar* SLBAR_chat_trans = nullptr;
    TShape* SP_chat_fontcolor = nullptr;

    // ---- message page
    TOnSectionLabel *LA_msg_basic = nullptr, *LA_msg_recv_type = nullptr, *LA_msg_reply = nullptr,
                    *LA_msg_position = nullptr, *LA_msg_etc = nullptr, *LA_msg_trans = nullptr,
                    *LA_msg_trans_info = nullptr, *LA_msg_font = nullptr,
                    *LA_msg_font_info = nullptr, *LA_msg_absent = nullptr,
                    *LA_msg_absent_info = nullptr, *LA_msg_bottom = nullptr;
    TOnGradientPanel *PA_msg_recv_type = nullptr, *PA_msg_absent = nullptr,
                     *PA_msg_bottom = nullptr;
    TOnCheckBox *CB_msg_open = nullptr, *CB_msg_reply_contents = nullptr,
                *CB_msg_reply_close = nullptr, *CB_msg_use_popup_contents = nullptr,
                *CB_msg_use_absent = nullptr, *CB_msg_use_bottom = nullptr;
    TOnComboEdit *CB_msg_open_index = nullptr, *CB_msg_position = nullptr,
                 *CB_msg_fontname = nullptr, *CB_msg_fontsize = nullptr;
    TOnSlideBar* SLBAR_msg_trans = nullptr;
    TShape* SP_msg_fontcolor = nullptr;
    TOnChatRichEdit *ED_msg_absent = nullptr, *ED_msg_bottom = nullptr;

    // ---- alarm page
    TOnSectionLabel *LA_alert_basic = nullptr, *LA_alert_display_time = nullptr,
                    *LA_alert_display_pos = nullptr, *LA_alert_etc = nullptr,
                    *LA_alert_sound = nullptr, *LA_alert_use = nullptr, *LA_alert_config = nullptr,
                    *LA_alert_config_info = nullptr, *LA_alert_config_device = nullptr;
    TOnCheckBox *CB_alert_use_popup = nullptr, *CB_alert_open = nullptr,
                *CB_alert_use_popup_contents = nullptr, *CB_alert_use_sound = nullptr,
                *CB_alert_use = nullptr;
    TOnComboEdit *CB_alert_open_index = nullptr, *CB_alert_display_time = nullptr,
                 *CB_alert_display_pos = nullptr, *CB_alert_sound = nullptr;

    // ---- hot-key, recommended-answer and buddy-request pages
    TOnSectionLabel *LA_hotkey_info = nullptr, *LA_hotkey_type = nullptr,
                    *LA_hotkey_subject = nullptr, *LA_hotkey_contents = nullptr,
                    *LA_hotkey_input = nullptr, *LA_hotkey_memo = nullptr,
                    *LA_hotkey_memo2 = nullptr;
    // The three list views (TOnListview, made in setup_lists.cpp).
    QWidget* LV_hotkey = nullptr;
    TShape* SP_hotkey_config = nullptr;
    TOnRadioButton *RB_hotkey_chat = nullptr, *RB_hotkey_msg = nullptr;
    TOnEdit *ED_hotkey_subject = nullptr, *ED_hotkey_input = nullptr;
    TOnChatRichEdit* ED_hotkey_contents = nullptr;
    TOnBitBtn *BTN_hotkey_save = nullptr, *BTN_hotkey_edit = nullptr, *BTN_hotkey_del = nullptr;
    TOnSectionLabel *LA_recommend_info = nullptr, *LA_recommend_keyword = nullptr,
                    *LA_recommend_contents = nullptr;
    TOnCheckBox* CB_use_recommend = nullptr;
    QWidget* LV_recommend = nullptr;
    TShape* SP_recommend_box = nullptr;
    TOnEdit* ED_recommend_keyword = nullptr;
    TOnChatRichEdit* ED_recommend_contents = nullptr;
    TOnBitBtn *BTN_recommend_save = nullptr, *BTN_recommend_edit = nullptr,
              *BTN_recommend_del = nullptr;
    TOnSectionLabel* LA_buddy_info = nullptr;
    QWidget* LV_buddy = nullptr;
    TOnBitBtn* BTN_buddy_ok = nullptr;

    // ---- view page
    TOnSectionLabel *LA_view_option = nullptr, *LA_view_option_info = nullptr, *LA_memo = nullptr,
                    *LA_view_pic = nullptr, *LA_view_consult = nullptr,
                    *LA_view_consult_info = nullptr;
    TOnCheckBox *CB_view_id = nullptr, *CB_view_paycl = nullptr, *CB_view_payra = nullptr,
                *CB_view_class = nullptr, *CB_view_alias = nullptr, *CB_view_groupname = nullptr,
                *CB_view_mobile = nullptr, *CB_view_tel_direct = nullptr,
                *CB_view_tel_company = nullptr, *CB_view_company = nullptr,
                *CB_view_email = nullptr, *CB_view_memo = nullptr, *CB_view_use_pic = nullptr,
                *CB_view_use_consult = nullptr, *CB_view_use_portal_contacts = nullptr,
                *CB_view_use_portal_share = nullptr;
    TOnGradientPanel *PA_memo = nullptr, *PA_view_consult = nullptr;
    TOnRadioButton *RB_memo_novisible = nullptr, *RB_memo_visible_front = nullptr,
                   *RB_memo_visible_back = nullptr;
    // The twelve column boxes in the order of the five-column rule.
    [[nodiscard]] std::vector<TOnCheckBox*> view_columns() const;

    // ---- phone page
    TOnSectionLabel *LA_phone_basic = nullptr, *LA_phone_num = nullptr, *LA_phone_mynum = nullptr,
                    *LA_phone_dnd = nullptr, *LA_phone_hard = nullptr, *LA_phone_soft = nullptr,
                    *LA_phone_fwd = nullptr, *LA_phone_config = nullptr;
    TOnEdit *ED_phone_num = nullptr, *ED_phone_fwd = nullptr;
    TOnGradientPanel *PA_phone_hard = nullptr, *PA_phone_soft = nullptr, *PA_phone_config = nullptr;
    TOnRadioButton *RB_phone_hard_check = nullptr, *RB_phone_hard_uncheck = nullptr,
                   *RB_phone_soft_check = nullptr, *RB_phone_soft_uncheck = nullptr;
    TOnCheckBox *CB_phone_fwd = nullptr, *CB_phone_show_dial = nullptr,
                *CB_phone_close_dial = nullptr, *CB_phone_nouse_popup = nullptr;
    TOnBitBtn* BTN_phone_apply = nullptr;

    // ---- connection page
    TOnSectionLabel *LA_card_con_ds = nullptr, *LA_con_ds_ip = nullptr, *LA_con_ds_port = nullptr,
                    *LA_card_con_proxy = nullptr, *LA_con_proxy_kind = nullptr,
                    *LA_con_proxy_ip = nullptr, *LA_con_proxy_port = nullptr,
                    *LA_con_proxy_user = nullptr, *LA_con_proxy_pass = nullptr;
    TOnEdit *ED_con_ds_ip = nullptr, *ED_con_ds_port = nullptr, *ED_con_proxy_ip = nullptr,
            *ED_con_proxy_port = nullptr, *ED_con_proxy_user = nullptr,
            *ED_con_proxy_pass = nullptr;
    TOnComboEdit* ED_con_proxy_kind = nullptr;
    TOnCheckBox* CB_con_use_proxy = nullptr;
    TOnBitBtn *BTN_con_test = nullptr, *BTN_get_proxy = nullptr;

    // ---- function-button page
    TOnSectionLabel *LA_funcbtn_new_svc = nullptr, *LA_funcbtn_new_svc_info = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // setup_build.cpp: the control tree.
    void PL_build_controls();
    void PL_build_normal_page(QWidget* box);
    void PL_build_profile_page(QWidget* box);
    void PL_build_chat_page(QWidget* box);
    void PL_build_msg_page(QWidget* box);
    void PL_build_alram_page(QWidget* box);
    void PL_build_list_pages();
    void PL_build_view_page(QWidget* box);
    void PL_build_phone_page(QWidget* box);
    void PL_build_coninfo_page(QWidget* box);
    void PL_fill_choice_lists();
    // setup_values.cpp
    void PL_save_normal_page(TNY_dadi_config& c);
    void PL_save_profile_page();
    void PL_save_chat_page(TNY_dadi_config& c);
    void PL_save_msg_page(TNY_dadi_config& c);
    void PL_save_alram_page(TNY_dadi_config& c);
    void PL_save_view_page(TNY_dadi_config& c);
    void PL_save_phone_options(TNY_dadi_config& c);
    void PL_save_coninfo_page(TNY_dadi_config& c);
    void PL_enable_proxy_edits();
    // The folder box's picture button: a folder chosen goes into the box.
    void PL_pick_folder(TOnEdit* edit);

    bool closed_ = false;
};

// Opens the settings window (modal, one at a time) on the page: 2 the profile page with the
// caret in the status text, 3 the profile page, 11 the phone page, 12 the buddy-request page,
// any other the general page; with login_screen only the connection page. A second call while
// the window is open brings it forward and returns umk_none.
TNY_modal_kind showmodal_setup(QWidget* main_form, bool top_most, bool login_screen, int page);
// Makes owner's window the transient parent of the dialog's window (no task-bar entry of its
// own, kept above the owner) without making it a child widget.
void set_transient_owner(QWidget* dialog, QWidget* owner);
// The open settings window, or none.
[[nodiscard]] TFM_setup* open_setup_form();
// The program's hot keys: the settings window changes them and writes their file.
[[nodiscard]] TNY_hotkey_list& setup_hotkey_list();
