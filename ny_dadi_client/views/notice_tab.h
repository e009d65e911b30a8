// TNY_notice_tab: the main window's notice card - the two notice lists (all notices, the
// notices of the user's part) read page by page from the notice service of the server-delivered
// notice button, the buttons that choose a list, the empty-list panel, and the detail of a
// clicked notice read from the same service and shown in the memo pane beside the lists.
//
// The layout owns the card; the tab builds its controls into it. What lives elsewhere (the
// notice button, person lookups, the memo pane, notices and questions, the notice window)
// comes through TNY_notice_tab_calls, which app/ fills; each call is skipped (or answers its
// stated default) while unset, so the tab runs alone in tests.
//
// Split: notice_tab.cpp (the card, the list reads), notice_tab_detail.cpp (clicks, the detail,
// deleting and opening a notice).
//
// Threads: main thread only; the reads are synchronous requests that keep the event loop
// running.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "core/call_slot.h"

class QLabel;
class QWidget;
class TNY_fetch_packet_object;
class TNY_form;
class TOnChatStyle;
class TOnChatButton;
class TOnChatView;
class TOnGraphicButton;
class TNYChatLineInfo;

struct TNY_notice_tab_controls {
    TNY_form* host = nullptr;            // the main window
    QWidget* CARD_tab_notice = nullptr;  // the card of the lists
    QWidget* PA_tab_right_msg_form = nullptr;
    QWidget* PA_tab_right_msg_empty = nullptr;  // covers the form while shown
};

// What the detail pane shows of a notice: its sender, its contents (HTML) or its page, and
// its attachment list ("HTTP|name|size|url" entries, "|" joined).
struct TNY_notice_detail {
    QString sender_id, contents, page_url, files;
    bool html = false;  // contents as HTML; otherwise page_url in the pane's browser
};

struct TNY_notice_tab_calls {
    // The notice button's address (its Furl); empty without a notice button.
    TNY_call<QString()> notice_url{"notice_tab", "notice_url"};
    // The list find edit's text.
    TNY_call<QString()> find_text{"notice_tab", "find_text"};
    // Person profiles of ids ("|"-list) from the person server, waited for; default false.
    TNY_call<bool(const QString& ids)> search_ps_wait{"notice_tab", "search_ps_wait"};
    TNY_call<void(const QString& text, bool show)> network_error{"notice_tab", "network_error"};
    TNY_call<void(TNY_fetch_packet_object* client, const QString& text, int position)> fetch_error{
        "notice_tab", "fetch_error"};
    // The right-hand pane is used; the notice card shows; a logout runs.
    TNY_call<bool()> use_right{"notice_tab", "use_right"};
    TNY_call<bool()> card_active{"notice_tab", "card_active"};
    TNY_call<bool()> logging_out{"notice_tab", "logging_out"};
    // A short notice at the main window (title 91739), with the error picture or the info one.
    TNY_call<void(const QString& text, int ms, bool error)> hint{"notice_tab", "hint"};
    TNY_call<void()> hide_hint{"notice_tab", "hide_hint"};
    // The memo pane: still transferring attachments; shows a notice's detail for its line.
    TNY_call<bool()> files_transferring{"notice_tab", "files_transferring"};
    TNY_call<void(TNYChatLineInfo* line, const TNY_notice_detail& detail)> show_detail{
        "notice_tab", "show_detail"};
    // The memo pane's form shaded (or not) while a list reads.
    TNY_call<void(bool on)> shade_pane{"notice_tab", "shade_pane"};
    // The notice web window with a title and a page; true when one opened.
    TNY_call<bool(const QString& title, const QString& url)> open_notice_window{
        "notice_tab", "open_notice_window"};
    // The shared question box with a text number (OK 90978, Cancel 90979); default false.
    TNY_call<bool(int text_no)> confirm{"notice_tab", "confirm"};
    // The delete of a notice on the service (25862 with the key and the notice address);
    // true when it succeeded.
    TNY_call<bool(const QString& key, const QString& url)> delete_notice{"notice_tab",
                                                                         "delete_notice"};
    // A notice left the lists: the news ticker drops its item (by the notice's subject key).
    TNY_call<void(const QString& news_key)> notice_removed{"notice_tab", "notice_removed"};
};

class TNY_notice_tab : public QObject {
    Q_OBJECT

public:
    explicit TNY_notice_tab(const TNY_notice_tab_controls& controls);
    ~TNY_notice_tab() override;

    TNY_notice_tab_calls calls;
    TNY_notice_tab_controls ctl;

    // ---- the lists (notice_tab.cpp)
    // The notice buttons: "noti_all" or "noti_part" makes that list current and reads it.
    void BTN_noti_click(const QString& code);
    void PL_select_noti_tab_button(TOnGraphicButton* button);
    void PL_view_notice_find(const QString& find_text);
    void PL_view_notice();
    void PL_view_notice_fetch_after_read(TNY_fetch_packet_object* client, const QString& ids);
    void PL_view_notice_read_data_completed(TNY_fetch_packet_object* client);
    // The list shown (VIEW_noti_all or VIEW_noti_part), or null before one was chosen.
    [[nodiscard]] TOnChatView* current_view() const { return FC_current_tab_kind_ctrl; }

    // ---- clicks and the detail (notice_tab_detail.cpp)
    void VIEW_noti_allClick(TOnChatView* view);
    // Reads the notice of a notice page address and shows it in the memo pane; type empty
    // takes the address's own "type" parameter.
    void PL_view_notice_detail(const QString& url, const QString& type = {});
    // The same for the pane's line of another list (the memo tab's alert list): current gives
    // that list's line of the pane; a reply that comes after the line changed is dropped.
    void PL_view_notice_detail_of(const QString& url, const QString& type,
                                  const std::function<TNYChatLineInfo*()>& current);
    void PL_remove_notice_line(TNYChatLineInfo* line);
    void PL_delete_notice(TNYChatLineInfo* line);
    void PL_open_notice_line(TNYChatLineInfo* line);
    // The hover buttons of a notice list: open (0) and delete (1), the delete button only on
    // the user's own notices; added again when a list set-up cleared them.
    void PL_add_notice_buttons(TOnChatView* view);
    void PL_notice_hover_buttons(TOnChatView* view);
    void VIEW_noti_allTopButtonClick(TOnChatView* view, TNYChatLineInfo* line,
                                     const TOnChatButton* button);
    // The shown line of the pane (not owned; none after a list restart).
    TNYChatLineInfo* FC_select_tab_msg_lineinfo = nullptr;

    // ---- controls (children of the card)
    QWidget* PA_tab_noti_top_menu = nullptr;
    TOnGraphicButton *BTN_noti_all = nullptr, *BTN_noti_part = nullptr;
    TOnChatView *VIEW_noti_all = nullptr, *VIEW_noti_part = nullptr;
    QLabel* PA_tab_noti_view = nullptr;  // the empty-list panel
    TOnGraphicButton* FC_current_noti_view_btn = nullptr;
    QString FC_find_edit_noti_all_txt, FC_find_edit_noti_part_txt;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    [[nodiscard]] bool closing() const;
    [[nodiscard]] bool is_view(const QObject* o) const;
    TOnChatView* FC_current_tab_kind_ctrl = nullptr;
    // The find word each view read with, and whether it read a first page.
    QString FFindWord[2];
    bool FFirstReadData[2] = {false, false}, FLastReadData[2] = {false, false};
    bool FC_reading = false;
    TOnChatStyle* CHS_style = nullptr;
    QPointer<QWidget> guard_[3];  // the bar and the views while they live
};

// The list of a notice line's view kind for a fetch command (25860: all, 25861: part).
[[nodiscard]] int notice_view_index(int command);
