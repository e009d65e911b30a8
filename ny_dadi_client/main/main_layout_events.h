// The main window's layout events that carry a decision of their own: the debug view that
// Ctrl with a left click on the count bar (or a tab's find and filter panels) toggles, the
// list-height slider and the number of text lines per list row, the function bar's hover,
// hide timer and docking, and the download box's open-after-download choice.
//
// The lists, the news scroller and the debug panel's test buttons belong to other concerns and
// are reached through TNY_layout_event_calls (app/ installs them; each is skipped while unset).
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "core/call_slot.h"

class QAbstractSlider;
class QPlainTextEdit;
class QPoint;
class QTimer;
class QWidget;
class TFM_main;
class TOnChatView;

struct TNY_layout_event_calls {
    // The transcript lists of the window that take the main line count (not the chat tab's
    // and not the address list), and the address list.
    TNY_call<std::vector<TOnChatView*>()> main_lists{"layout_event", "main_lists"};
    TNY_call<TOnChatView*()> addr_list{"layout_event", "addr_list"};
    // The current tab's list and the chat list repainted in full.
    TNY_call<void()> repaint_lists{"layout_event", "repaint_lists"};
    // The message box window (when open) takes the line count.
    TNY_call<void(int lines)> inout_box_line_count{"layout_event", "inout_box_line_count"};
    // The news scroller shown or hidden; the advert splitter's height.
    TNY_call<void(bool visible)> show_news{"layout_event", "show_news"};
    TNY_call<void(int height)> set_advert_splitter_height{"layout_event",
                                                          "set_advert_splitter_height"};
    // The debug panel's test buttons shown or hidden.
    TNY_call<void(bool visible)> show_test_buttons{"layout_event", "show_test_buttons"};
    // The link list's and the notice lists' hover at a point of the list.
    TNY_call<void(QWidget* list, const QPoint& pos)> list_hover{"layout_event", "list_hover"};
    // The lists of the current tab repainted (after the function bar hid).
    TNY_call<void()> repaint_tab_lists{"layout_event", "repaint_tab_lists"};
};

// The list-height slider's kinds.
enum TNY_list_height_kind { ulhk_main = 1, ulhk_addr = 2 };

class TNY_main_layout_events {
public:
    explicit TNY_main_layout_events(TFM_main& window);
    ~TNY_main_layout_events();
    TNY_main_layout_events(const TNY_main_layout_events&) = delete;
    TNY_main_layout_events& operator=(const TNY_main_layout_events&) = delete;

    TNY_layout_event_calls calls;

    // ---- the debug view ----------------------------------------------------------------------
    // The release of a mouse button over the count bar and the panels that share the handler.
    void PA_count_btnsMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    [[nodiscard]] bool debug_visible() const { return debug_visible_; }
    // The on-screen log memo in the advert panel (made on first show).
    QPlainTextEdit* ME_debug = nullptr;
    // Appends a log line to the memo when it exists.
    void append_debug_line(const QString& line);
    // The program log's line sink: any thread; a line reaches the shown debug view on the
    // main thread, and costs nothing while no view shows.
    static void log_line(const QString& line);

    // ---- list height ---------------------------------------------------------------------------
    // The slider's position changed: its hint, then (deferred) the line count applied.
    void SLBAR_list_heightChange(QAbstractSlider* slider, TNY_list_height_kind kind);
    // Applies and stores the text lines per list row.
    void PL_appy_chatview_view_line_count(TNY_list_height_kind kind, int lines);

    // ---- the function bar ----------------------------------------------------------------------
    // The bar (made by whoever builds the function buttons); its hide timer.
    QPointer<QWidget> PA_func_btns;
    QTimer* TM_func_hide = nullptr;
    void PA_func_btnsMouseEnter();
    // cursor: the pointer in screen coordinates.
    void PA_func_btnsMouseLeave(const QPoint& cursor);
    void PA_func_btnsHide();
    // A mouse move over a list at pos (the list's coordinates).
    void PL_show_list_hover(QWidget* list, const QPoint& pos);
    // The bar into the list area: aligned left when it is always shown.
    void PL_dock_func_bar();

    // ---- the download box ----------------------------------------------------------------------
    void CB_msg_down_openClick(bool checked);

private:
    void set_debug_visible(bool on);
    [[nodiscard]] bool bar_by_option() const;
    TFM_main& w_;
    bool debug_visible_ = false;
    bool FC_applying_chat_view = false;
    int last_slider_position_ = -1;
};
