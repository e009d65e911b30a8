// Window, list, tree, focus and layout helpers.
#include "forms/window_helpers.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "core/shell_helpers.h"
#include "core/window_hooks.h"
#include "forms/common_form.h"
#include "forms/ny_form.h"
#include "treenodes/tree_nodes.h"

namespace {

// Standard Qt controls measure on their window's font; our own controls paint with their own.
bool is_own_control(const QWidget* w) {
    // metaObject() reports the nearest class declared with Q_OBJECT, so a subclass without that
    // macro counts under its base's name.
    return !QByteArray(w->metaObject()->className()).startsWith('Q');
}

// The widget under a screen point. Platforms without a window stack of their own (offscreen)
// answer none from widgetAt; then the active window, else the first shown window that holds
// the point, is asked for its child there.
QWidget* widget_under(const QPoint& at) {
    if (QWidget* w = QApplication::widgetAt(at)) return w;
    QWidget* window = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || top->isMinimized() || !top->frameGeometry().contains(at)) continue;
        // The first window that holds the point is kept until an active one replaces it.
        if (!window || top->isActiveWindow()) window = top;
    }
    if (!window) return nullptr;
    QWidget* child = window->childAt(window->mapFromGlobal(at));
    return child ? child : window;
}

}  // namespace

bool is_window_closed(const QWidget* window) {
    if (!window) return true;
    const auto* form = qobject_cast<const TNY_form*>(window);
    // A widget that is not a TNY_form has no close flag and counts as open as long as it exists.
    return form && form->form_close;
}

// ---- lists and trees ------------------------------------------------------------------------

void clear_list_view(QWidget* list_view) {
    if (!list_view) return;
    // The earlier setting is put back rather than true, so a caller that holds the updates itself
    // keeps its hold.
    const bool updates = list_view->updatesEnabled();
    list_view->setUpdatesEnabled(false);
    if (auto* tree = qobject_cast<QTreeWidget*>(list_view))
        tree->clear();
    else if (auto* list = qobject_cast<QListWidget*>(list_view))
        list->clear();
    else if (auto* table = qobject_cast<QTableWidget*>(list_view))
        table->setRowCount(0);
    list_view->setUpdatesEnabled(updates);
}

void clear_owner_tree_view(TOnTreeview* tree, int row_height) {
    // Clearing can run handlers that call back here. The flag ends such a nested call at once,
    // before the row height as well, and the outer call finishes the work.
    if (!tree || tree->FClearing) return;
    tree->FClearing = true;
    tree->BeginUpdate();
    tree->Items.Clear();
    tree->EndUpdate();
    tree->FClearing = false;
    if (row_height > 0) tree->SetItemHeightPixels(row_height);
}

void set_tree_node_height(TOnTreeview* tree, TOnTreeNode* node, int height) {
    (void)tree;  // the node knows its tree
    if (node) node->SetHeight(height);
}

void redraw_tree_node(TOnTreeNode* node) {
    if (node && node->Owner()) node->Owner()->NodeChanged(node);
}

// ---- windows and focus ----------------------------------------------------------------------

void restore_and_focus_window(QWidget* window) {
    if (is_window_closed(window)) return;
    restore_and_focus_form(window);
}

bool is_form_active(const QWidget* form) {
    if (is_window_closed(form) || form->isMinimized()) return false;
    // The second test compares with the form's top-level window, so a form embedded in another
    // window is covered.
    return form->isActiveWindow() || QApplication::activeWindow() == form->window();
}

void safe_set_focus(QWidget* control, bool send_home) {
    if (!control) return;
    QWidget* parent = control->parentWidget();
    // A control without a parent, such as a top-level window, is not focused here.
    if (!parent || !control->isVisible() || !control->isEnabled()) return;
    if (!parent->isVisible() || !parent->isEnabled() || is_window_closed(control->window())) return;
    control->setFocus(Qt::OtherFocusReason);
    if (!send_home) return;
    // sendEvent delivers at once and does not take ownership, so both events can live on the
    // stack.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Home, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &press);
    QCoreApplication::sendEvent(control, &release);
}

bool is_menu_open() {
    // The active popup may be something other than a menu, such as a combo box list, so the
    // top-level widgets are searched as well.
    if (qobject_cast<QMenu*>(QApplication::activePopupWidget())) return true;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu*>(w) && w->isVisible()) return true;
    return false;
}

bool cursor_over_panel(const QWidget* panel, QPoint* pos) {
    const QPoint at = QCursor::pos();
    // Written before the panel is tested, so the caller gets the position even for a null or
    // hidden panel.
    if (pos) *pos = at;
    return panel && panel->isVisible() && widget_under(at) == panel;
}

int get_text_width(const QFont& font, const QString& text) {
    return QFontMetrics(font).horizontalAdvance(text);
}

void install_busy_cursor() {
    set_busy_cursor_hook([](bool busy) {
        // Without a QApplication there is no cursor to set. Qt stacks override cursors, so a call
        // with true needs its matching call with false.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
}

// ---- saving a transcript --------------------------------------------------------------------

QString save_chat_text_as(QWidget* owner, const TNY_chat_text_source& view, const QString& filter,
                          const TNY_save_file_asker& ask) {
    QString file = ask ? ask(owner, QStringLiteral("txt"), filter)
                       : QFileDialog::getSaveFileName(owner, {}, {}, filter);
    if (file.isEmpty()) return {};
    // Only a name without any suffix is extended: "chat" becomes "chat.txt", while "chat.log"
    // stays.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".txt");
    QString text = view.selected_text ? view.selected_text() : QString();
    // An empty selection and a missing selected_text function lead alike to the whole text.
    if (text.isEmpty() && view.all_text) text = view.all_text();
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text.toUtf8()) < 0) {
        add_log(QStringLiteral("[save_chat_text_as] cannot write ") + file, 1);
        out.remove();
        return {};
    }
    // Closing writes out what QFile still buffers, so the program opened next reads the complete
    // file.
    out.close();
    if (config()->Env_open_after_download && QFile::exists(file)) shell_open(file);
    return file;
}

// ---- layout steps ---------------------------------------------------------------------------

void stack_control_below(const QWidget* above, QWidget* control, int& top, int gap) {
    if (!control) return;
    // With top 10, an upper control 20 high and a gap of 4, top becomes 10 + 28 + 4 = 42.
    top += (above ? above->height() + 8 : 0) + gap;
    control->move(control->x(), top);
}

void stack_control_vertical(QWidget* control, int& top, bool place_at_top, int gap, bool toggle,
                            const QString& caption) {
    // isHidden() tells whether the control itself was hidden, so the layout also works while its
    // window is not shown yet.
    if (!control || (control->isHidden() && !toggle)) return;
    const bool hide = toggle && caption.isEmpty();
    // With top 50, height 20 and gap 6, a control placed at the top sits at 50 and top becomes 56;
    // otherwise it sits at 70 and top becomes 76. A control being hidden is moved to 50 and top
    // stays, so the next one takes its place.
    if (place_at_top || hide)
        control->move(control->x(), top);
    else
        control->move(control->x(), top + control->height());
    if (hide)
        control->hide();
    else if (toggle && !place_at_top)
        control->show();
    if (!hide) top = gap + control->y();
}

void place_centred_row(std::initializer_list<QWidget*> controls, int left, int gap) {
    for (QWidget* c : controls) {
        // The controls and their parents must exist; nothing is tested here. In a parent 40 high a
        // control of 24 gets y 8; from left 10, with a width of 50 and a gap of 6, the next starts
        // at 66.
        c->move(left, (c->parentWidget()->height() - c->height()) / 2);
        left += c->width() + gap;
    }
}

void stack_control_horizontal(const QWidget* form, QWidget* control, const QWidget* previous,
                              bool at_start, int extra, int& left, const QString& caption) {
    if (!control) return;
    const bool previous_shown = previous && !previous->isHidden();
    // left is not touched here, so a hidden control takes no part in the running position.
    if (control->isHidden()) {
        if (previous_shown) control->move(left + previous->width() + 2, control->y());
        return;
    }
    if (!caption.isEmpty()) {
        // The text is measured in the font it is painted with: the control's own for the program's
        // controls, the form's for Qt's.
        const QFont font = is_own_control(control) || !form ? control->font() : form->font();
        // A text of 60, a "W" of 12 and an extra of 8 give a width of 80. A negative extra adds
        // nothing, as it carries the spacing used below.
        control->resize(get_text_width(font, caption) + get_text_width(font, QStringLiteral("W")) +
                            std::max(extra, 0),
                        control->height());
    } else if (extra > 0) {
        control->resize(extra, control->height());
    }
    // left is still the previous control's left, so its width has to be added. With left 10 and a
    // previous width of 50 the control goes to 62, or to 70 with an extra of -10. Without a
    // previous control, and not at the start, it stays where it is.
    if (at_start)
        control->move(left, control->y());
    else if (previous && !previous_shown)
        control->move(left, control->y());
    else if (previous && extra < -4)
        control->move(left + previous->width() - extra, control->y());
    else if (previous)
        control->move(left + previous->width() + 2, control->y());
    left = control->x();
}

// ---- dragging a window by its handles -------------------------------------------------------

void TNY_press_drag::press(QWidget* window, const QPoint& global, Qt::Edges edges) {
    window_ = window;
    from_ = global;
    // The geometry at the press is kept because the followed drag is worked out from it.
    geometry_ = window ? window->geometry() : QRect();
    edges_ = edges;
    following_ = false;
}

bool TNY_press_drag::move(const QPoint& global, Qt::MouseButtons buttons) {
    if (!window_) return false;
    // The button may have been let go without a release event reaching the handle; the drag ends
    // here then.
    if (!(buttons & Qt::LeftButton)) {
        release();
        return false;
    }
    // Measured from the press, not from the last move, so rounding and clamping do not add up.
    const QPoint by = global - from_;
    if (!following_) {
        // The press is still held, so the move counts as the drag's although the window has not
        // moved.
        if (by.manhattanLength() < QApplication::startDragDistance()) return true;
        QWindow* w = window_->windowHandle();
        // Both calls return false where the platform cannot do it. Once the window system has the
        // drag, our own state is dropped so the two do not move the window together.
        if (w && (edges_ ? w->startSystemResize(edges_) : w->startSystemMove())) {
            release();
            return true;
        }
        // From here on the window system is not asked again during this press.
        following_ = true;
    }
    if (!edges_) {
        window_->move(geometry_.topLeft() + by);
        return true;
    }
    // Only the dragged edge is limited, so the opposite one stays put. QRect's right edge is left
    // + width - 1: with left 100, width 200 and a minimum of 150, right is 299, the left edge may
    // go up to 150 and the right edge down to 249.
    const QSize least = window_->minimumSize();
    QRect r = geometry_;
    if (edges_ & Qt::LeftEdge)
        r.setLeft(std::min(r.left() + by.x(), r.right() + 1 - least.width()));
    if (edges_ & Qt::RightEdge)
        r.setRight(std::max(r.right() + by.x(), r.left() + least.width() - 1));
    if (edges_ & Qt::TopEdge) r.setTop(std::min(r.top() + by.y(), r.bottom() + 1 - least.height()));
    if (edges_ & Qt::BottomEdge)
        r.setBottom(std::max(r.bottom() + by.y(), r.top() + least.height() - 1));
    window_->setGeometry(r);
    return true;
}

namespace {

// One filter serves all handles of a drag_window_by call, so they share one drag state. As a child
// of the window it goes when the window goes, which is why a plain pointer to it is enough.
class TWindowDrag : public QObject {
public:
    TWindowDrag(QWidget* window, std::function<Qt::Edges(const QPoint&)> edges)
        : QObject(window), window_(window), edges_(std::move(edges)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* handle = qobject_cast<QWidget*>(watched);
        if (!handle) return false;
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* m = static_cast<QMouseEvent*>(event);
                if (m->button() != Qt::LeftButton) break;
                drag_.press(
                    window_, m->globalPosition().toPoint(),
                    edges_ ? edges_(handle->mapTo(window_, m->position().toPoint())) : Qt::Edges());
                break;
            }
            case QEvent::MouseMove: {
                auto* m = static_cast<QMouseEvent*>(event);
                drag_.move(m->globalPosition().toPoint(), m->buttons());
                break;
            }
            case QEvent::MouseButtonRelease:
                drag_.release();
                break;
            default:
                break;
        }
        // Events are never swallowed, so the handles keep their own mouse behaviour.
        return false;
    }

private:
    QWidget* window_;
    std::function<Qt::Edges(const QPoint&)> edges_;
    TNY_press_drag drag_;
};

}  // namespace

void drag_window_by(QWidget* window, std::initializer_list<QWidget*> handles,
                    std::function<Qt::Edges(const QPoint& at)> edges) {
    if (!window) return;
    auto* drag = new TWindowDrag(window, std::move(edges));
    // Null handles are skipped, so optional controls can be listed as they are.
    for (QWidget* handle : handles)
        if (handle) handle->installEventFilter(drag);
}
