// TFM_view_kinds: the window of the list popup (view_kinds.h). The frame, the shared controls
// and the layout are in view_kinds_form.cpp; the person lists, the member list, the finds and
// the owner menu in view_kinds_persons.cpp; emoticons, colours, files, unsent memos, meeting
// accounts and reactions in view_kinds_content.cpp.
//
// Threads: main thread only.
#pragma once

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>
#include <vector>

#include "forms/ny_form.h"
#include "msgbox/view_kinds.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class TOnBitBtn;
class TOnChatStyle;
class TOnChatView;
class TOnTreeNode;
class TNY_capture_swatches;
class TNY_line_handlers;
struct TNYChatPersonInfo;
struct TNYChatUserInfo;
struct TNY_temp_msg_item;

class TFM_view_kinds : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_view_kinds(QWidget* owner = nullptr);
    ~TFM_view_kinds() override;

    bool FC_popup = true, FC_loading = true, FC_loaded = false;
    QString FC_title;
    TNY_dadi_ViewKinds FC_kind = utvk_chat;
    QString FC_value, FC_value2, FC_roomkey, FC_owner_id;
    QString FC_search_type;  // sort word of the member list; empty means "name"
    int FC_menu_row = 1;
    // One tile's picture and one tile of the button menu.
    QRect FC_menu_rect, FC_menu_line_rect;
    bool FC_view_user_file = false;
    QString FC_view_user_id;
    bool FC_close_after_click = false;
    TNY_chat_room_item* FC_room_item = nullptr;  // not owned
    QString FC_owner_form;
    int FC_find_idx = 0, FC_current_find_idx = 0;
    QString FC_prev_find_data;
    QStringList FC_find_content_list;
    int FC_read = 0;  // read filter of the recipient list: 0 all, 1 read, 2 unread
    bool FC_visible_recv_user = false;
    int FC_self_width = 0;
    QPointer<TNY_select_view_kinds_picker> FC_picker;  // not owned
    // The dictionary text of the last notice shown (0: none).
    int FC_last_hint = 0;

    void set_title(const QString& title);

    // ---- steps
    void PL_init();
    void PL_view();
    void PL_layout();
    void PL_find(const QString& text);
    void PL_draw_state(const QString& user_id, int state_index);
    // Asks the popup loop to end (nothing while a transfer runs).
    void request_close();
    // Reports the line to the picker's select event (when assigned).
    void report(const TNYChatLineInfo* line);

    // ---- person lists, members, finds (view_kinds_persons.cpp)
    void PL_view_person();
    void PL_view_member_list();
    void PL_view_birth_person();
    void PL_view_person_find();
    void PL_view_group_find();
    void PL_delete_person_click(TNYChatLineInfo* line);
    void PL_mark_delete_rows();
    [[nodiscard]] bool closed_room() const;
    void PL_owner_click(const TNYChatPersonInfo* person, int x, int y);
    void PM_kick_userClick();
    void PM_change_ownerClick();
    void PM_sort_nameClick(QAction* item);
    void BTN_inviteClick();
    void BTN_top_saveClick();
    void BTN_searchClick();
    void ED_srh_userEnter();
    void goto_found(const QString& key);
    void CB_search_typeChange(int index);
    void VIEW_contentPersonClick(const TNYChatPersonInfo* person, int x, int y);
    [[nodiscard]] int shown_count() const;

    // ---- other content (view_kinds_content.cpp)
    void PL_make_emoticon_group();
    void PL_make_emoticon(const QString& group);
    void PL_view_colors();
    void BTN_color_resetClick();
    void PL_load_temp_msg_list();
    void PM_temp_msg_delClick();
    void PL_view_zoom_list();
    void BTN_qzoomClick();
    void PL_view_reactions();
    void PL_show_reaction(const QString& word);
    void PL_view_files();
    // Chat background patterns from the skin's background folder (kind 19).
    void PL_make_pattern();
    // Tiles of the server's function buttons (kind 27).
    void PL_view_menu();
    // Saves a translated file: asks where, fetches it over http or https (into "<file>.part"
    // first), tells the result and shows the file in its folder. False when nothing was saved.
    bool PL_save_translated(const TNYChatLineInfo& line);
    // Queues every file of the list for download; the folder opens after with
    // Env_open_after_download. The number queued.
    int PL_download_all_files();
    // The file actions and transfers of the memo file list (the transcript's handlers).
    TNY_line_handlers* FC_file_handlers = nullptr;
    [[nodiscard]] QString favorites_file() const;
    // The strip's buttons: emoticon groups by their picture file, reactions by their word.
    [[nodiscard]] QStringList strip_keys() const { return FC_strip_keys; }
    void click_strip(int index);

    // ---- look
    void PL_assign_dictionary() override;
    void PL_apply_skin_color(TColor colour) override;

    // ---- controls
    QWidget* PA_main_client = nullptr;
    QLabel *LA_title = nullptr, *LA_cnt = nullptr;
    TOnBitBtn *btn_close = nullptr, *BTN_qzoom = nullptr, *btn_top_sort = nullptr,
              *btn_top_invite = nullptr, *BTN_top_save = nullptr, *BTN_search = nullptr,
              *BTN_color_reset = nullptr;
    QWidget* PA_client = nullptr;
    QWidget* PA_top_select = nullptr;  // the strip of group or reaction buttons
    TOnChatView* VIEW_content = nullptr;
    QLabel* PA_emoticon_empty = nullptr;
    TOnTreeviewWidget *TR_temp_msg_list = nullptr, *TR_content = nullptr;
    TNY_capture_swatches* VIEW_color = nullptr;
    QWidget* PA_bottom = nullptr;
    // Kind 17: the folder opens after the downloads.
    QCheckBox* CB_open_folder = nullptr;
    QWidget* PA_srh_recv_user = nullptr;
    QLineEdit* ED_srh_user = nullptr;
    QComboBox* CB_search_type = nullptr;
    QMenu *PM_owner = nullptr, *PM_sort = nullptr, *PM_temp_msg = nullptr;
    QAction *PM_kick_user = nullptr, *PM_change_owner = nullptr, *PM_sort_name = nullptr,
            *PM_sort_paycl = nullptr, *PM_sort_group = nullptr, *PM_temp_msg_del = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_controls();
    void show_hint(int text);
    void person_row(const QString& user_id, const QString& mark, bool owner_mark,
                    const QString& name_hint);
    void fill_strip(const QStringList& keys, const QStringList& pictures);
    [[nodiscard]] int list_text_height() const;
    // The cards of the person rows and the lines that show them, made after every fill, so a
    // presence change reaches its rows without a walk of the list.
    void index_rows();
    void clear_content();
    [[nodiscard]] TOnChatView* make_content_view();
    struct TNY_card_rows {
        TNYChatUserInfo* card = nullptr;  // the view's
        QVector<int> lines;
    };
    QHash<QString, TNY_card_rows> FC_card_rows;
    TOnChatStyle* CHS_style = nullptr;
    TColor FC_frame_color = clSilver;
    QStringList FC_strip_keys;
    QString FC_strip_current;
    // The members shown (kind 12: what is left after deletions).
    QString FC_changed_ids;
    bool FC_changed = false;
    // The owner-menu row's user.
    QString FC_menu_user_id, FC_menu_user_name;
    std::vector<std::unique_ptr<TNY_temp_msg_item>> FC_temp_items;
    // Clicks on a list's link still being handled (their report runs events), and the lists
    // replaced meanwhile: those go once the last such click is over.
    int FC_link_clicks = 0;
    std::vector<QPointer<TOnChatView>> FC_retired_views;
    friend class TNY_select_view_kinds_picker;
};

// The height a popup of this kind gets (list text height th, owner height, work-area height);
// 0 for the kinds of fixed size.
[[nodiscard]] int view_kinds_height(TNY_dadi_ViewKinds kind, int text_height, int owner_height,
                                    int work_height, double scale);
