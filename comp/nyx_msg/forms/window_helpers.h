// Small helpers every window uses on its controls: emptying list views and owner-drawn trees,
// row heights and repaints of tree rows, bringing a window forward, focusing a control safely,
// the active-window and open-menu tests, a window dragged by its handles, text widths, the busy
// cursor on the screen, saving a transcript's text, the three layout steps that stack controls
// below or beside each other with a running position the caller keeps, and a centred row of
// controls.
//
// A closed window is never touched: a deleted one (the caller's QPointer is null) or a base
// form whose close has begun (form_close).
//
// Threads: main thread only.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <Qt>
#include <functional>
#include <initializer_list>

class QFont;
class QWidget;
class TOnTreeview;
class TOnTreeNode;

// True for a null window and for a base form whose close has begun.
[[nodiscard]] bool is_window_closed(const QWidget* window);

// ---- lists and trees ------------------------------------------------------------------------

// Empties a list view (QTreeWidget, QListWidget or QTableWidget) with its painting held until
// the end. Other widgets are left alone.
void clear_list_view(QWidget* list_view);

// Empties the tree inside one update; a call while a clear of the same tree runs (FClearing,
// also set by the deletion handlers it fires) does nothing. Then, for row_height above 0, the
// tree's item height becomes row_height.
void clear_owner_tree_view(TOnTreeview* tree, int row_height);
// The node's height in rows of the tree's item height (at least 1); the tree control lays its
// rows out again.
void set_tree_node_height(TOnTreeview* tree, TOnTreeNode* node, int height);
// Repaints the node's row; nothing for null.
void redraw_tree_node(TOnTreeNode* node);

// ---- windows and focus ----------------------------------------------------------------------

// A minimised window is shown normal again, then raised and activated; a hidden window stays
// hidden, a closed one is not touched.
void restore_and_focus_window(QWidget* window);
// The window is the active window and not minimised (false for a closed one).
[[nodiscard]] bool is_form_active(const QWidget* form);
// Focuses the control only when it has a parent, is shown and enabled and its parent can take
// the focus (shown and enabled, in a window that is not closed); with send_home it then gets
// a Home key press.
void safe_set_focus(QWidget* control, bool send_home);
// A popup menu of the program is open.
[[nodiscard]] bool is_menu_open();
// The cursor's position on the screen in *pos (when given), and whether the widget under it
// is the panel itself (a child of the panel does not count).
[[nodiscard]] bool cursor_over_panel(const QWidget* panel, QPoint* pos = nullptr);
// The pixel width of the text in the font.
[[nodiscard]] int get_text_width(const QFont& font, const QString& text);

// Installs the screen side of the busy cursor (core/window_hooks.h): the hourglass over every
// window of the program while a request runs.
void install_busy_cursor();

// A press that moves or sizes a window: the window system takes the window once the pointer has
// gone the drag distance with the left button down, never on the press alone (some window
// managers then keep the window on the pointer until the next click). Where the window system
// takes no drag, the window follows the pointer itself.
class TNY_press_drag {
public:
    // A left press at the global point: no edges moves the window, edges size it there.
    void press(QWidget* window, const QPoint& global, Qt::Edges edges);
    // A pointer move; true while a press is held (the move belongs to the drag).
    bool move(const QPoint& global, Qt::MouseButtons buttons);
    void release() { window_ = nullptr; }

private:
    QPointer<QWidget> window_;
    QPoint from_;
    QRect geometry_;
    Qt::Edges edges_;
    bool following_ = false;
};

// Moves the window by a drag on any of its handles (TNY_press_drag). edges, when given, names the
// edges a press at a point (window coordinates) sizes instead; none moves it. The handles keep
// their presses and double clicks.
void drag_window_by(QWidget* window, std::initializer_list<QWidget*> handles,
                    std::function<Qt::Edges(const QPoint& at)> edges = {});

// ---- saving a transcript --------------------------------------------------------------------

// What a transcript offers to save: its selected text and its whole text.
struct TNY_chat_text_source {
    std::function<QString()> selected_text;
    std::function<QString()> all_text;
};
// Asks for a file name (default extension "txt", the first filter entry); empty: cancelled.
using TNY_save_file_asker =
    std::function<QString(QWidget* owner, const QString& default_ext, const QString& filter)>;
// Asks for a file with ask (the program's save dialog when unset) and writes the selected
// text, or the whole text when nothing is selected, as UTF-8. When Env_open_after_download is
// set the written file is opened with the desktop's text program. The file written, or empty
// when cancelled or not writable.
QString save_chat_text_as(QWidget* owner, const TNY_chat_text_source& view, const QString& filter,
                          const TNY_save_file_asker& ask = {});

// ---- layout steps ---------------------------------------------------------------------------

// Moves control below above: running top grows by above's height + 8 (0 without above) and
// gap, and control's top becomes the running top. Nothing without a control.
void stack_control_below(const QWidget* above, QWidget* control, int& top, int gap);
// Places a shown control (any control when toggle is set) in a column at the running top;
// with toggle, an empty caption hides it and a caption shows it. The running top becomes gap
// + the control's top unless toggle is set and the caption is empty.
void stack_control_vertical(QWidget* control, int& top, bool place_at_top, int gap, bool toggle,
                            const QString& caption);
// Places a shown control in a row: sized to its caption (+ one "W" + extra) or to a positive
// extra; at the running left when at_start, else after previous (2 pixels apart, or -extra
// apart when extra < -4; at the running left when previous is hidden). The running left
// becomes the control's left. A hidden control after a shown previous one only moves there.
void stack_control_horizontal(const QWidget* form, QWidget* control, const QWidget* previous,
                              bool at_start, int extra, int& left, const QString& caption);
// Places the controls left to right from left, gap apart, each centred on its parent's height.
void place_centred_row(std::initializer_list<QWidget*> controls, int left, int gap);
