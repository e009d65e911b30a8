// TFM_linkbox: the link box, one small modeless window that lists the link alerts of the
// logged-in user (notices that the organisation's outside systems send through the server).
// The list is read one page at a time from the query server (33040) with the box's filters:
// system, level, unread only and a keyword. A double click opens a row in the received-message
// popup; the row menu opens the row, follows its link or deletes the selected rows; the bottom
// buttons mark all rows of the chosen system read or delete them. The read and delete commands
// go out on the notification connection; the list changes only when the server confirms them.
//
// Split by concern: the frame, the opener, the filter and find bars (link_box.cpp); the list
// read, the rows, the commands, the mouse and the row menu (link_box_list.cpp).
//
// What the box needs of the main window (the person search, its system filter, the popup, the
// notification connection, balloons) goes through TNY_link_box_calls, which app/ fills; every
// call is skipped while unset.
//
// Threads: main thread only. A read queued on the main thread holds only a guard pointer and
// checks the closing flag, so nothing reaches a closed box.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "core/call_slot.h"
#include "forms/ny_form.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class TNYChatLineInfo;
class TNY_fetch_packet_object;
class TOnBitBtn;
class TOnEdit;
class TOnGraphicButton;
class TOnSchemeForm;
class TOnScrollBar;
class TOnTreeNode;
class TOnTreeviewWidget;
class TFM_linkbox;

// The kinds of box; the link box is the only one.
enum TNY_box_kind { ubk_link };

// One entry of a system filter: its text and its key ("ALL" for all systems).
using TNY_link_system = std::pair<QString, QString>;

struct TNY_link_box_calls {
    // Loads the profiles of a '|' id list from the person server (6005) with the waiting
    // animation at view and waits for them; false when the search failed.
    TNY_call<bool(const QString& ids, QWidget* view)> search_ps_wait{"link_box", "search_ps_wait"};
    // The entries of the main window's system filter ("ALL" first).
    TNY_call<std::vector<TNY_link_system>()> main_link_systems{"link_box", "main_link_systems"};
    // A JSON command on the notification connection; false when it was not sent.
    TNY_call<bool(int command, const QString& json)> send_json_cmd{"link_box", "send_json_cmd"};
    // The received-message popup of a link line (kind umfk_link).
    TNY_call<void(TFM_linkbox* box, TNYChatLineInfo* line, bool top_most)> show_recv_msg_form{
        "link_box", "show_recv_msg_form"};
    // A balloon at the box: text, title, milliseconds, icon file of the skin.
    TNY_call<void(QWidget* at, const QString& text, const QString& title, int ms,
                  const QString& icon)>
        display_hint{"link_box", "display_hint"};
    // The main window's stay-on-top pin is pushed.
    TNY_call<bool()> main_top_most{"link_box", "main_top_most"};
    // A logout is running.
    TNY_call<bool()> logging_out{"link_box", "logging_out"};
    // Gives the list its link-alert row painter.
    TNY_call<void(TOnTreeviewWidget* tree)> hook_rows{"link_box", "hook_rows"};
};
void set_link_box_calls(const TNY_link_box_calls& calls);
[[nodiscard]] const TNY_link_box_calls& link_box_calls();

// The rows a read asks for, and the key that asks for the newest rows.
inline constexpr int kLinkBoxPage = 20;
inline const QString kLinkBoxResetKey = QStringLiteral("99999999999999999");

// A filter frame: rounded, in the colours of a set or an unset filter.
class TNY_link_filter_shape : public QWidget {
    Q_OBJECT

public:
    explicit TNY_link_filter_shape(QWidget* parent);
    void set_marked(bool marked);
    [[nodiscard]] bool marked() const { return marked_; }
    [[nodiscard]] QColor pen() const;
    [[nodiscard]] QColor brush() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool marked_ = false;
};

class TFM_linkbox : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_linkbox(QWidget* owner = nullptr);
    ~TFM_linkbox() override;

    // ---- properties
    [[nodiscard]] TNY_box_kind box_kind() const { return FC_box_kind; }
    void set_box_kind(TNY_box_kind kind);
    [[nodiscard]] const QString& title() const { return FC_title; }
    void set_title(const QString& text);
    QString empty_text;
    QString result_box;

    // ---- controls (owned by the window)
    // The skinned frame and the panel below its caption that holds everything else.
    TOnSchemeForm* Skin_form = nullptr;
    QWidget* PA_form = nullptr;
    QWidget* PA_buddy_title = nullptr;
    QLabel* LA_title = nullptr;
    QWidget* CARD_link = nullptr;
    QWidget* PA_link_filter = nullptr;
    TNY_link_filter_shape *SP_link_system = nullptr, *SP_link_type = nullptr,
                          *SP_link_unread = nullptr;
    QComboBox *CB_link_system = nullptr, *CB_link_type = nullptr;
    QLabel* LA_link_unread = nullptr;
    QWidget* PA_link_find = nullptr;
    TNY_link_filter_shape* FC_find_edit_link_shape = nullptr;
    TOnEdit* FC_find_edit_link = nullptr;
    TOnGraphicButton* FC_link_refresh_srh = nullptr;
    QWidget* PA_link_view = nullptr;
    QLabel* LA_link_empty = nullptr;
    TOnTreeviewWidget* TR_link_list = nullptr;
    TOnScrollBar* SCR_link_tree_vert = nullptr;
    QWidget* PA_link_bottom = nullptr;
    TOnBitBtn *BTN_link_all_read = nullptr, *BTN_link_all_delete = nullptr;
    QMenu* PM_view_link_list = nullptr;
    QAction *PM_view_link_open = nullptr, *PM_view_link_goto_url = nullptr,
            *PM_view_delete_link = nullptr;

    // ---- state
    QString FC_find_edit_link_txt;  // the last searched text
    bool FC_loading_link = false;
    bool FC_form_close = false;
    TOnTreeviewWidget* FC_cur_treeview = nullptr;
    TOnTreeNode* FC_last_node = nullptr;  // the last row selected with the mouse
    // The selected rows in the order they were selected.
    [[nodiscard]] std::vector<TOnTreeNode*> selected_rows() const;

    // ---- the list (link_box_list.cpp)
    void PL_read_link_list();
    void PL_after_read_link_list(TNY_fetch_packet_object* client, const QString& ids);
    void PL_read_link_list_completed(TNY_fetch_packet_object* client);
    void PL_callback_network_error(const QString& error, bool show);
    void PL_error_packet_object(TNY_fetch_packet_object* client, const QString& text, int position);
    void PL_view_link_list_find(const QString& text);
    void PL_load_link();
    void PL_received_confirm_link();
    // Empties the tree and the shared list, resets the key and queues a read.
    void PL_reload_link_list(bool keep_list);
    // The commands, each after the user confirmed: 4821 with "confirm" or "delete" for the
    // chosen system, 4820 with the selected rows' keys.
    void BTN_link_all_readClick(TOnBitBtn* sender);
    void PM_view_delete_linkClick();
    void PM_view_link_openClick();
    void PM_view_link_goto_urlClick();
    void PM_view_link_listPopup();
    void TR_link_listDblClick();
    // The selected row's line; null when none.
    [[nodiscard]] TNYChatLineInfo* selected_line() const;

    // ---- the filters and the find bar (link_box.cpp)
    void PL_copy_system_list();
    void CB_link_filterChange(QComboBox* combo, TNY_link_filter_shape* shape);
    void LA_link_unreadClick();
    void PL_change_find_link_edit();
    void FC_link_refresh_srhClick();
    // The unread switch is on.
    [[nodiscard]] bool unread_only() const;

    void PL_assign_dictionary() override;
    void PL_apply_skin_form() override;
    void PL_apply_form() override;
    void PL_set_menu_skin_color() override {}
    bool CloseQuery() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void build_frame();
    void build_title();
    void build_filter_bar();
    void build_find_bar();
    void build_view();
    void build_bottom_bar();
    void build_row_menu();
    void layout_find_bar();
    void layout_bottom_bar();
    void hint(const QString& text, int ms);
    void TR_link_listMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x,
                               int y);
    void TR_link_listMouseUp(Qt::MouseButton button, int x, int y);
    void send_all_command(const QString& gubun);

    TNY_box_kind FC_box_kind = ubk_link;
    QString FC_title;
    bool reading_ = false;
    // Rows of the last read, for the completion step.
    int last_rows_ = 0;
};

// The open link box; null when none is open.
[[nodiscard]] TFM_linkbox* link_box_form();

// Opens the link box over the main window (null: nothing). A second call while a box is open
// makes none, brings the open box forward (or pins it on top when the main window is pinned)
// and returns null. A failed creation is logged and leaves no box.
TFM_linkbox* show_box(TNY_form* main, TNY_box_kind kind, const QString& caption,
                      const QString& empty_text);
