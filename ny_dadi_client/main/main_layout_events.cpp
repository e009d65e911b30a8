// The main window's layout events: debug view, list height, function bar, download box.
#include "main/main_layout_events.h"

#include <QAbstractSlider>
#include <QCursor>
#include <QPlainTextEdit>
#include <QTimer>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/prog_opt.h"
#include "controls/align_layout.h"
#include "core/callbacks.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "main/main_form.h"

namespace {

constexpr int kDebugAdvertHeight = 300;
constexpr int kDebugSplitterHeight = 8;
constexpr int kSliderHint = 600411;
// With 16, list rows at y 0 to 15 count as the hover band and y 16 is already outside it.
constexpr int kBarHoverBand = 16;
// Grace time before the bar hides. Coming back to the bar within it stops the timer, so a brief
// slip off the bar does not make it flicker.
constexpr int kBarHideMs = 500;

void call(const std::function<void()>& fn) {
    if (fn) fn();
}

// Sets the height in both places. The align layout, when the widget has one, is told the new
// extent, and the widget is resized at once as well, because set_debug_visible reads the panel's
// rectangle right after this call.
void set_extent(QWidget* w, int extent) {
    if (TNY_align_layout* layout = TNY_align_layout::of(w)) layout->setExtent(w, extent);
    w->resize(w->width(), extent);
}

void post_callback(const QString& name, std::function<void()> fn) {
    auto* callback = new TNY_callback(
        0, {}, {}, [fn = std::move(fn)](int) { fn(); }, nullptr, {}, name);
    if (!add_dadi_callback(callback, 0)) {
        // Without the callback queue (tests, shutdown) the step runs after the current event.
        delete callback;
        QTimer::singleShot(0, [fn] { fn(); });
    }
}

}  // namespace

TNY_main_layout_events::TNY_main_layout_events(TFM_main& window) : w_(window) {
    TM_func_hide = new QTimer(&window);
    TM_func_hide->setObjectName(QStringLiteral("TM_func_hide"));
    // Single shot, so one leave gives one hide. Calling start() while it runs begins the 500 ms
    // again.
    TM_func_hide->setSingleShot(true);
    TM_func_hide->setInterval(kBarHideMs);
    QObject::connect(TM_func_hide, &QTimer::timeout, &window, [this] {
        // The bar is held by a QPointer and may be gone or hidden by now. Checking both means the
        // tab lists are repainted only when the bar really disappears.
        if (PA_func_btns && !PA_func_btns->isHidden()) {
            PA_func_btns->hide();
            PA_func_btnsHide();
        }
    });
}

TNY_main_layout_events::~TNY_main_layout_events() = default;

// ---- the debug view
// ------------------------------------------------------------------------------

void TNY_main_layout_events::PA_count_btnsMouseUp(Qt::MouseButton button,
                                                  Qt::KeyboardModifiers modifiers) {
    // Needs the left button together with Ctrl; a plain click on these panels changes nothing
    // here.
    if (button != Qt::LeftButton || !(modifiers & Qt::ControlModifier)) return;
    if (!config()->Env_use_memo_log) return;
    set_debug_visible(!debug_visible_);
}

// Switches the advert panel between its normal content and the log memo. Showing takes the panel
// over: news off, splitter set, panel enlarged, memo fitted. Hiding does not restore a remembered
// state but works the panel, splitter and news out again from the configuration, so settings
// changed in the meantime take effect.
void TNY_main_layout_events::set_debug_visible(bool on) {
    TNY_main_layout& m = w_.main_layout();
    // Leaves before debug_visible_ changes, so the flag does not claim a view that has no panel to
    // stand in.
    if (!m.PA_advert) return;
    debug_visible_ = on;
    if (on) {
        if (!ME_debug) {
            // The panel is the Qt parent and deletes the memo with itself. The memo is made once
            // and afterwards only hidden, so its text is still there at the next show.
            ME_debug = new QPlainTextEdit(m.PA_advert);
            ME_debug->setObjectName(QStringLiteral("ME_debug"));
            ME_debug->setReadOnly(true);
            // Bounds the memory of a long session: past 5000 lines the oldest ones drop out.
            ME_debug->setMaximumBlockCount(5000);
        }
        if (calls.show_news) calls.show_news(false);
        if (calls.set_advert_splitter_height)
            calls.set_advert_splitter_height(kDebugSplitterHeight);
        m.PA_advert->show();
        set_extent(m.PA_advert, kDebugAdvertHeight);
        // Has to follow set_extent, since the rectangle must already have the new height of 300.
        ME_debug->setGeometry(m.PA_advert->rect());
        ME_debug->show();
        if (calls.show_test_buttons) calls.show_test_buttons(true);
        return;
    }
    if (calls.show_test_buttons) calls.show_test_buttons(false);
    if (ME_debug) ME_debug->hide();
    if (calls.set_advert_splitter_height) calls.set_advert_splitter_height(0);
    const auto c = config();
    const bool advert = c->Env_main_advert && c->Env_main_advert_visible;
    // With the advert switched off the panel is reduced to a height of 1 and then hidden.
    set_extent(m.PA_advert, advert ? c->Env_main_advert_height : 1);
    m.PA_advert->setVisible(advert);
    if (calls.show_news) calls.show_news(c->Env_main_news && c->Env_main_news_visible);
}

// Lines that arrive before the first show are dropped, while a memo that exists but is hidden goes
// on collecting them.
void TNY_main_layout_events::append_debug_line(const QString& line) {
    if (ME_debug) ME_debug->appendPlainText(line);
}

// ---- list height
// -----------------------------------------------------------------------------------

void TNY_main_layout_events::SLBAR_list_heightChange(QAbstractSlider* slider,
                                                     TNY_list_height_kind kind) {
    // The last position starts at -1, so a first report of 0 still passes; a repeated report of
    // the same value, say 3 and then 3, ends here and queues no second step.
    if (!slider || slider->value() == last_slider_position_) return;
    last_slider_position_ = slider->value();
    slider->setToolTip(QString::number(last_slider_position_) + u' ' +
                       dictionary_text(kSliderHint));
    // The number is copied now because the deferred step must not touch the slider, which may have
    // moved on or been deleted.
    const int lines = last_slider_position_;
    // The step runs later, when the window may already be destroyed; the guarded pointer turns
    // null in that case and the step does nothing.
    QPointer<QWidget> alive = &w_;
    post_callback(QStringLiteral("TFM_main.SLBAR_list_heightChange"), [this, alive, kind, lines] {
        if (!alive) return;
        PL_appy_chatview_view_line_count(kind, lines);
        if (calls.inout_box_line_count) calls.inout_box_line_count(lines);
    });
}

void TNY_main_layout_events::PL_appy_chatview_view_line_count(TNY_list_height_kind kind,
                                                              int lines) {
    // Guards against re-entry: a call that arrives while the lists and settings are being changed
    // is ignored.
    if (FC_applying_chat_view) return;
    FC_applying_chat_view = true;
    if (kind == ulhk_main) {
        if (calls.main_lists)
            for (TOnChatView* view : calls.main_lists()) view->MaxViewCtrlLineCount = lines;
        // The count goes to two places: the field in memory, which running code reads, and the
        // stored setting for the next start.
        update_config([lines](TNY_dadi_config& c) {
            c.Env_main_viewlist_line_count = lines;
            c.UpdateInteger(QStringLiteral("program"), QStringLiteral("main_viewlist_line_count"),
                            lines);
        });
    } else if (kind == ulhk_addr) {
        if (TOnChatView* view = calls.addr_list ? calls.addr_list() : nullptr)
            view->MaxViewCtrlLineCount = lines;
        update_config([lines](TNY_dadi_config& c) {
            c.Env_addr_viewlist_line_count = lines;
            c.UpdateInteger(QStringLiteral("program"), QStringLiteral("addr_viewlist_line_count"),
                            lines);
        });
    }
    // The repaint is posted instead of done here, so it happens after the new count is in the
    // lists and the configuration.
    QPointer<QWidget> alive = &w_;
    post_callback(QStringLiteral("TFM_main.PL_appy_chatview_view_line_count"), [this, alive] {
        if (alive) call(calls.repaint_lists);
    });
    FC_applying_chat_view = false;
}

// ---- the function bar
// --------------------------------------------------------------------------------

bool TNY_main_layout_events::bar_by_option() const {
    // Either option takes the bar out of hover control; the enter, leave and list-hover handlers
    // then all return without touching it.
    return prog_opt().opt_no_visible_left_menu || config()->Env_main_func_always;
}

void TNY_main_layout_events::PA_func_btnsMouseEnter() {
    if (bar_by_option() || !PA_func_btns) return;
    // Cancels a hide that an earlier leave started; otherwise the bar would vanish under the
    // pointer.
    TM_func_hide->stop();
    PA_func_btns->show();
    PA_func_btns->raise();
}

void TNY_main_layout_events::PA_func_btnsMouseLeave(const QPoint& cursor) {
    if (bar_by_option() || !PA_func_btns) return;
    const QRect bar(PA_func_btns->mapToGlobal(QPoint(0, 0)), PA_func_btns->size());
    // A leave event can also come when the pointer moves onto one of the bar's own children. Still
    // being inside the rectangle means the bar was not really left.
    if (bar.contains(cursor)) return;
    add_log(QStringLiteral("[PA_func_btnsMouseLeave] hide."), 0);
    TM_func_hide->start();
}

void TNY_main_layout_events::PA_func_btnsHide() {
    call(calls.repaint_tab_lists);
}

// Passes the move on to the lists' own hover first, whatever the bar's options, and then decides
// whether the pointer calls the bar up or lets it go.
void TNY_main_layout_events::PL_show_list_hover(QWidget* list, const QPoint& pos) {
    if (calls.list_hover) calls.list_hover(list, pos);
    if (bar_by_option() || !PA_func_btns || !list) return;
    const QPoint screen = list->mapToGlobal(pos);
    const QRect bar(PA_func_btns->mapToGlobal(QPoint(0, 0)), PA_func_btns->size());
    // Both ends count, as QRect::right() is the last column inside. A bar at screen x 100 with
    // width 60 matches 100 to 159.
    const bool over_bar_area = screen.x() >= bar.left() && screen.x() <= bar.right();
    if (pos.y() >= 0 && pos.y() < kBarHoverBand && over_bar_area) {
        PA_func_btnsMouseEnter();
        return;
    }
    // Every move outside the bar starts the 500 ms again, so the hide comes after the pointer has
    // rested or gone. If the bar is already hidden, the timer's handler does nothing.
    if (PA_func_btns->isHidden() || !bar.contains(screen)) TM_func_hide->start();
}

void TNY_main_layout_events::PL_dock_func_bar() {
    if (prog_opt().opt_no_visible_left_menu || !PA_func_btns) return;
    TNY_main_layout& m = w_.main_layout();
    if (!m.PA_buddy) return;
    // Leaves the old layout before the parent changes, so that layout does not keep placing a
    // widget that now belongs elsewhere.
    if (TNY_align_layout* old = TNY_align_layout::of(PA_func_btns)) old->removeWidget(PA_func_btns);
    // Qt hides a widget when its parent is set, hence the explicit show() for the docked bar. The
    // hover bar stays hidden until the pointer reaches the band.
    PA_func_btns->setParent(m.PA_buddy);
    if (config()->Env_main_func_always) {
        if (auto* layout = dynamic_cast<TNY_align_layout*>(m.PA_buddy->layout()))
            layout->addAligned(PA_func_btns, alLeft);
        PA_func_btns->show();
    } else {
        // Without the option the bar takes no room in the layout; it floats at the top left corner
        // above its siblings.
        PA_func_btns->move(0, 0);
        PA_func_btns->raise();
    }
}

// ---- the download box
// -------------------------------------------------------------------------------

void TNY_main_layout_events::CB_msg_down_openClick(bool checked) {
    update_config([checked](TNY_dadi_config& c) {
        c.Env_open_after_download = checked;
        c.UpdateBool(QStringLiteral("box"), QStringLiteral("open_after_download"), checked);
    });
}
