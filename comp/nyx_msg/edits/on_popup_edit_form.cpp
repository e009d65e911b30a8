// The pop-up edit's window: its frame, system panel, size grip and close button, sizing from
// the corner away from the edit, the list of open pop-ups, closing, and its own loop.
//
// The loop is a nested QEventLoop, built like the program's other own loops: an application
// event filter watches what is dispatched and ends the loop by its own rules. The window never
// takes activation on showing, so "deactivation" is the user pressing outside: a press closes
// every pop-up newer than the one it lands in, or all of them when it lands in none. Only
// the innermost running loop watches.
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QTimer>

#include "edits/on_popup_edit.h"
#include "forms/form_helpers.h"
#include "forms/ny_form.h"
#include "forms/taskbar_skip.h"
#include "graphics/draw_helpers.h"

namespace {

std::vector<TOnPopupEditForm*>& open_list() {
    static std::vector<TOnPopupEditForm*> list;
    return list;
}

int scroll_extent() {
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// The non-client height of a drop-down's panel.
int drop_down_nc_height() {
    return scroll_extent() + 3;
}

// w is the window or lies below it, windows of its controls (a combo's list) included.
bool is_in(const QWidget* w, const QWidget* window) {
    for (; w && window; w = w->parentWidget())
        if (w == window) return true;
    return false;
}

}  // namespace

// The running loop of one pop-up window.
class TOnPopupEditLoop : public QObject {
public:
    explicit TOnPopupEditLoop(TOnPopupEditForm* form) : form_(form), owner_(form->OwnerControl) {
        stack().push_back(this);
        qApp->installEventFilter(this);
        QObject::connect(&tick_, &QTimer::timeout, this, [this] { test(); });
        tick_.start(10);
    }
    ~TOnPopupEditLoop() override {
        qApp->removeEventFilter(this);
        std::erase(stack(), this);
    }
    TOnPopupEditLoop(const TOnPopupEditLoop&) = delete;
    TOnPopupEditLoop& operator=(const TOnPopupEditLoop&) = delete;

    void run() {
        test();
        while (!done_) {
            // -1: the application is leaving and refuses new loops.
            if (loop_.exec() == -1) terminating_ = true;
            // The application's exit ends every running loop: so does this one.
            if (terminating_ || QCoreApplication::closingDown()) done_ = true;
        }
    }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (stack().empty() || stack().back() != this || done_) return false;
        switch (e->type()) {
            case QEvent::Quit:
                terminating_ = true;
                finish();
                return false;
            case QEvent::ApplicationDeactivate:
                deactivated_ = true;
                QTimer::singleShot(0, this, [this] { test(); });
                return false;
            case QEvent::ApplicationStateChange:
                if (QGuiApplication::applicationState() != Qt::ApplicationActive) {
                    deactivated_ = true;
                    QTimer::singleShot(0, this, [this] { test(); });
                }
                return false;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::NonClientAreaMouseButtonPress:
            case QEvent::NonClientAreaMouseButtonDblClick:
                if (auto* w = qobject_cast<QWidget*>(obj)) return pressed(w, e);
                return false;
            case QEvent::KeyPress: {
                auto* k = static_cast<QKeyEvent*>(e);
                const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
                return enter && (k->modifiers() & Qt::AltModifier);  // Alt+Enter is dropped
            }
            default:
                return false;
        }
    }

private:
    static std::vector<TOnPopupEditLoop*>& stack() {
        static std::vector<TOnPopupEditLoop*> s;
        return s;
    }
    void finish() {
        done_ = true;
        loop_.quit();
    }
    void test() {
        if (done_) return;
        // The window system's answer to the showing has come by now.
        if (form_ && ++ticks_ > 5) form_->FShowing = false;
        if (!form_ || !owner_ || !form_->isVisible() || terminating_) return finish();
        if (form_->ModalResult != 0) {
            form_->ClosePopup(form_->ModalResult == mrOk);
        } else if (deactivated_) {
            deactivated_ = false;
            form_->ClosePopup(false);
        }
        if (!form_ || !form_->isVisible()) finish();
    }
    // A press closes the pop-ups newer than the one it lands in (all when none). A press on
    // a closing pop-up's edit, over its button or on an edit that drops down on any press,
    // is dropped: it closes the pop-up and must not open it again.
    bool pressed(QWidget* w, QEvent* e) {
        std::vector<QPointer<TOnPopupEditForm>> open;
        for (TOnPopupEditForm* f : TOnPopupEditForm::OpenPopups()) open.emplace_back(f);
        int inside = -1;
        for (int i = int(open.size()) - 1; i >= 0 && inside == -1; --i)
            if (open[size_t(i)] && is_in(w, open[size_t(i)])) inside = i;
        bool drop = false;
        for (int i = int(open.size()) - 1; i > inside; --i) {
            TOnPopupEditForm* f = open[size_t(i)];
            if (!f || !f->isEnabled()) continue;
            TOnCustomPopupEdit* edit = f->OwnerControl;
            if (edit && is_in(w, edit)) {
                const auto* m = static_cast<QMouseEvent*>(e);
                const QPoint p = edit->mapFromGlobal(m->globalPosition().toPoint());
                bool over_button = false;
                for (const TRect& r : edit->ButtonRects())
                    over_button = over_button || (p.x() >= r.Left && p.x() < r.Right &&
                                                  p.y() >= r.Top && p.y() < r.Bottom);
                drop = drop || over_button || edit->ImmediatePopup || edit->HideEditCursor();
            }
            f->ClosePopup(false);
        }
        QTimer::singleShot(0, this, [this] { test(); });
        return drop;
    }

    QPointer<TOnPopupEditForm> form_;
    QPointer<TOnCustomPopupEdit> owner_;
    QEventLoop loop_;
    QTimer tick_;
    bool done_ = false, terminating_ = false, deactivated_ = false;
    int ticks_ = 0;
};

// ---- the window ------------------------------------------------------------------------------

TOnPopupEditForm::TOnPopupEditForm() : QWidget(nullptr) {
    // A tool window shown without activation; its controls may still take the focus.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    keep_off_taskbar_at_every_show(this);
    setMouseTracking(true);
    setAutoFillBackground(false);
}

TOnPopupEditForm::~TOnPopupEditForm() {
    std::erase(open_list(), this);
}

std::vector<TOnPopupEditForm*> TOnPopupEditForm::OpenPopups() {
    return open_list();
}

void TOnPopupEditForm::SetPopupFormBorderStyle(TOnPopupEditFormBorderStyle v) {
    FStyle = v;
    layout_content();
    update();
}

void TOnPopupEditForm::SetSizingCorner(TOnCorner v) {
    FSizingCorner = v;
    layout_content();
    update();
}

QMargins TOnPopupEditForm::FrameMargins() const {
    int m;
    if (FStyle == pbsSimple || FStyle == pbsSysPanel) {
        m = 1;
        if (ClientEdge) m += FlatBorder ? 3 : 2;
    } else {
        m = Sizeable ? 4 : 3;  // the dialog frame
    }
    QMargins margins(m, m, m, m);
    if (FStyle == pbsSysPanel) {
        int h = qMax(scroll_extent() + 2, drop_down_nc_height() - 1);
        if (FlatBorder && !ClientEdge) ++h;
        if (FSizingCorner == coTopLeft || FSizingCorner == coTopRight)
            margins.setTop(margins.top() + h);
        else
            margins.setBottom(margins.bottom() + h);
    }
    return margins;
}

void TOnPopupEditForm::SetClientSize(const QSize& size) {
    const QMargins m = FrameMargins();
    resize(size.width() + m.left() + m.right(), size.height() + m.top() + m.bottom());
}

QSize TOnPopupEditForm::ClientSize() const {
    return rect().marginsRemoved(FrameMargins()).size();
}

QRect TOnPopupEditForm::SysPanelRect() const {
    if (FStyle != pbsSysPanel) return {};
    const QMargins m = FrameMargins();
    const bool top = FSizingCorner == coTopLeft || FSizingCorner == coTopRight;
    const int h = top ? m.top() - m.left() : m.bottom() - m.left();
    return top ? QRect(m.left(), m.left(), width() - 2 * m.left(), h)
               : QRect(m.left(), height() - m.left() - h, width() - 2 * m.left(), h);
}

QRect TOnPopupEditForm::GripRect() const {
    const QRect panel = SysPanelRect();
    if (panel.isEmpty() || !Sizeable) return {};
    const int s = qMin(panel.height(), scroll_extent());
    const bool left = FSizingCorner == coTopLeft || FSizingCorner == coBottomLeft;
    return left ? QRect(panel.left(), panel.top(), s, panel.height())
                : QRect(panel.right() - s + 1, panel.top(), s, panel.height());
}

QRect TOnPopupEditForm::CloseButtonRect() const {
    const QRect panel = SysPanelRect();
    if (panel.isEmpty()) return {};
    const int s = panel.height() - 2;
    const bool grip_left = FSizingCorner == coTopLeft || FSizingCorner == coBottomLeft;
    return grip_left ? QRect(panel.right() - s - 1, panel.top() + 1, s, s)
                     : QRect(panel.left() + 1, panel.top() + 1, s, s);
}

int TOnPopupEditForm::SizingHitAt(const QPoint& p) const {
    if (!Sizeable) return HTNOWHERE;
    if (GripRect().contains(p)) return hit_test_by_corner(int(FSizingCorner));
    if (CloseButtonRect().contains(p) || !rect().contains(p)) return HTNOWHERE;
    const QRect inner = rect().marginsRemoved(FrameMargins());
    if (inner.contains(p) || SysPanelRect().contains(p)) return HTNOWHERE;
    const int cx = scroll_extent(), cy = scroll_extent();
    const bool left = p.x() < cx, right = p.x() >= width() - cx;
    const bool top = p.y() < cy, bottom = p.y() >= height() - cy;
    int hit;
    if (top && left)
        hit = HTTOPLEFT;
    else if (top && right)
        hit = HTTOPRIGHT;
    else if (bottom && left)
        hit = HTBOTTOMLEFT;
    else if (bottom && right)
        hit = HTBOTTOMRIGHT;
    else if (p.y() < inner.top())
        hit = HTTOP;
    else if (p.y() > inner.bottom())
        hit = HTBOTTOM;
    else
        hit = p.x() < inner.left() ? HTLEFT : HTRIGHT;
    // Only the edges and the corner next to the sizing corner size the window.
    switch (FSizingCorner) {
        case coTopLeft:
            return hit == HTLEFT || hit == HTTOP || hit == HTTOPLEFT ? hit : HTNOWHERE;
        case coTopRight:
            return hit == HTRIGHT || hit == HTTOP || hit == HTTOPRIGHT ? hit : HTNOWHERE;
        case coBottomLeft:
            return hit == HTLEFT || hit == HTBOTTOM || hit == HTBOTTOMLEFT ? hit : HTNOWHERE;
        case coBottomRight:
            return hit == HTRIGHT || hit == HTBOTTOM || hit == HTBOTTOMRIGHT ? hit : HTNOWHERE;
    }
    return HTNOWHERE;
}

void TOnPopupEditForm::layout_content() {
    const QRect inner = rect().marginsRemoved(FrameMargins());
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow()) child->setGeometry(inner);
}

void TOnPopupEditForm::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layout_content();
}

void TOnPopupEditForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TNY_canvas canvas(&painter);
    const TRect all{0, 0, width(), height()};
    canvas.FillRect(all, clBtnFace);
    if (FStyle == pbsDialog || FStyle == pbsDialogHelp) {
        gfx_draw_edge_3d(canvas, all, true);
        return;
    }
    const QMargins m = FrameMargins();
    if (ClientEdge) {
        const TRect edge{1, 1, width() - 1, height() - 1};
        gfx_draw_edge_3d(canvas, edge, FlatBorder);
    }
    const QRect panel = SysPanelRect();
    if (!panel.isEmpty()) {
        canvas.FillRect({panel.left(), panel.top(), panel.right() + 1, panel.bottom() + 1},
                        clBtnFace);
        const QRect g = GripRect();
        if (!g.isEmpty()) {
            // Three diagonal strokes pointing to the sizing corner.
            const bool left = FSizingCorner == coTopLeft || FSizingCorner == coBottomLeft;
            const bool top = FSizingCorner == coTopLeft || FSizingCorner == coTopRight;
            QPainter* p = canvas.painter();
            p->setPen(QColor(128, 128, 128));
            for (int k = 3; k <= 11; k += 4) {
                const int x0 = left ? g.left() : g.right(), y0 = top ? g.top() : g.bottom();
                const int dx = left ? k : -k, dy = top ? k : -k;
                p->drawLine(x0 + dx, y0, x0, y0 + dy);
            }
        }
        const QRect c = CloseButtonRect();
        const TRect cr{c.left(), c.top(), c.right() + 1, c.bottom() + 1};
        if (FMouseAboveCloseButton) gfx_draw_edge_3d(canvas, cr, !FCloseButtonIsTracking);
        gfx_draw_close_glyph(canvas, gfx_inset_rect(cr, 3));
    }
    (void)m;
    TRect frame = all;
    gfx_frame_rect(canvas, frame, PopupBorderColor, false);
}

void TOnPopupEditForm::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    if (CloseButtonRect().contains(p)) {
        FCloseButtonIsTracking = true;
        update();
        return;
    }
    sizing_ = SizingHitAt(p);
    drag_start_ = e->globalPosition().toPoint();
    drag_geometry_ = geometry();
}

void TOnPopupEditForm::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    const bool above = CloseButtonRect().contains(p);
    if (above != FMouseAboveCloseButton) {
        FMouseAboveCloseButton = above;
        update();
    }
    if (!sizing_) {
        switch (SizingHitAt(p)) {
            case HTLEFT:
            case HTRIGHT:
                setCursor(Qt::SizeHorCursor);
                break;
            case HTTOP:
            case HTBOTTOM:
                setCursor(Qt::SizeVerCursor);
                break;
            case HTTOPLEFT:
            case HTBOTTOMRIGHT:
                setCursor(Qt::SizeFDiagCursor);
                break;
            case HTTOPRIGHT:
            case HTBOTTOMLEFT:
                setCursor(Qt::SizeBDiagCursor);
                break;
            default:
                unsetCursor();
        }
        return;
    }
    const QPoint d = e->globalPosition().toPoint() - drag_start_;
    QRect g = drag_geometry_;
    const int min_w = PopupMinWidth, min_h = PopupMinHeight;
    const bool l = sizing_ == HTLEFT || sizing_ == HTTOPLEFT || sizing_ == HTBOTTOMLEFT;
    const bool r = sizing_ == HTRIGHT || sizing_ == HTTOPRIGHT || sizing_ == HTBOTTOMRIGHT;
    const bool t = sizing_ == HTTOP || sizing_ == HTTOPLEFT || sizing_ == HTTOPRIGHT;
    const bool b = sizing_ == HTBOTTOM || sizing_ == HTBOTTOMLEFT || sizing_ == HTBOTTOMRIGHT;
    if (l) g.setLeft(qMin(g.left() + d.x(), g.right() - min_w + 1));
    if (r) g.setRight(qMax(g.right() + d.x(), g.left() + min_w - 1));
    if (t) g.setTop(qMin(g.top() + d.y(), g.bottom() - min_h + 1));
    if (b) g.setBottom(qMax(g.bottom() + d.y(), g.top() + min_h - 1));
    setGeometry(g);
}

void TOnPopupEditForm::mouseReleaseEvent(QMouseEvent* e) {
    sizing_ = 0;
    if (!FCloseButtonIsTracking) return;
    FCloseButtonIsTracking = false;
    update();
    if (CloseButtonRect().contains(e->position().toPoint()))
        QTimer::singleShot(0, this, [this] { ClosePopup(false); });
}

void TOnPopupEditForm::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Shown without activation: an activation that came with the showing goes back to the
    // edit's window (a click into the content may still activate it later).
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && FShowing) {
        FShowing = false;
        if (OwnerControl) OwnerControl->window()->activateWindow();
    }
}

void TOnPopupEditForm::closeEvent(QCloseEvent* e) {
    ClosePopup(false);
    e->accept();
}

// ---- closing and the loop --------------------------------------------------------------------

void TOnPopupEditForm::ClosePopup(bool accept) {
    // Once at a time, and only while shown: a pop-up closes once per drop-down.
    if (FClosePopup || std::find(open_list().begin(), open_list().end(), this) == open_list().end())
        return;
    QPointer<TOnPopupEditForm> self(this);
    FClosePopup = true;
    TOnCustomPopupEdit* owner = OwnerControl;
    if (accept) {
        if (owner && !owner->QueryPopupClose()) {
            ModalResult = mrNone;
            FClosePopup = false;
            return;
        }
        ModalResult = mrOk;
    }
    // Pop-ups opened from this one go first, newest first.
    const auto list = open_list();
    auto me = std::find(list.begin(), list.end(), this);
    if (me != list.end()) {
        for (auto it = list.end(); it != me + 1;) {
            --it;
            QPointer<TOnPopupEditForm> newer(*it);
            if (newer && newer->isEnabled()) newer->ClosePopup(false);
        }
    }
    if (!self) return;
    std::erase(open_list(), this);
    hide();
    if (owner) owner->PopupClosed(accept);
    if (self) FClosePopup = false;
}

void TOnPopupEditForm::ShowPopup() {
    setWindowFlag(Qt::WindowStaysOnTopHint, StayOnTop);
    if (!OwnerControl) return;
    QPointer<TOnCustomPopupEdit> owner = OwnerControl;
    const QString tip = owner->toolTip();
    owner->setToolTip(QString());  // no hint of the edit over its pop-up
    open_list().push_back(this);
    FShowing = true;
    show();
    raise();
    if (OnShow) OnShow();
    ModalResult = mrNone;
    QPointer<TOnPopupEditForm> self(this);
    {
        TOnPopupEditLoop loop(this);
        loop.run();
    }
    // A loop ended by the application's exit leaves the window open: close it untaken.
    if (self && self->isVisible()) self->ClosePopup(false);
    if (owner) owner->setToolTip(tip);
}
