// The pop-up control base.
#include "edits/on_inplace_popup.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>

#include "edits/on_inplace_edit.h"
#include "forms/common_form.h"
#include "forms/taskbar_skip.h"
#include "graphics/draw_helpers.h"

// Runs a drop-down window that closes itself when it loses the keyboard focus. ShowPopup animates
// and raises it; focusOutEvent calls HidePopup, which hides it, hands the focus to OwnerControl
// and posts TOnPopupClosedEvent there. The event's number is registered once, at the first call of
// type(), so a receiver must compare with type() and not with a constant.
QEvent::Type TOnPopupClosedEvent::type() {
    static const int t = QEvent::registerEventType();
    return QEvent::Type(t);
}

TOnInplacePopupControl::TOnInplacePopupControl(QWidget* parent, bool is_popup)
    : QWidget(parent), FIsPopupControl(is_popup) {
    if (is_popup) {
        // A tool window that never takes activation: the owner keeps the keyboard.
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                       Qt::WindowDoesNotAcceptFocus);
        setAttribute(Qt::WA_ShowWithoutActivating);
        keep_off_taskbar_at_every_show(this);
    }
}

// The margins keep child layouts off the frame that paintEvent draws inside the widget: with
// edit_pbFlat, a pop-up 100 wide leaves 96 for its content.
void TOnInplacePopupControl::SetPopupBorderStyle(TOnPopupBorderStyle v) {
    FPopupBorderStyle = v;
    int inset = 0;
    switch (v) {
        case edit_pbSingle:
            inset = 1;
            break;
        case edit_pbFrame3D:
        case edit_pbShadow:
            inset = 4;
            break;
        case edit_pbFlat:
            inset = 2;
            break;
        case edit_pbDefault:
            break;
    }
    setContentsMargins(inset, inset, inset, inset);
    update();
}

void TOnInplacePopupControl::ShowPopup() {
    AnimateWindowForm(false, true, true, last_tick_, y(), x(), this, true);
    raise();
}

void TOnInplacePopupControl::HidePopup(bool) {
    if (isVisible()) hide();
    if (!OwnerControl) return;
    // While another program is active the focus stays where it is, but the event below is still
    // posted.
    if (QApplication::applicationState() == Qt::ApplicationActive)
        OwnerControl->setFocus(Qt::OtherFocusReason);
    // Posting lets this call finish before the owner reacts; the event queue then owns and deletes
    // the event.
    QCoreApplication::postEvent(OwnerControl, new TOnPopupClosedEvent);
}

void TOnInplacePopupControl::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (!FIsPopupControl) return;
    HidePopup(false);
}

void TOnInplacePopupControl::paintEvent(QPaintEvent*) {
    if (!FDrawNC || FPopupBorderStyle == edit_pbDefault) return;
    QPainter painter(this);
    TNY_canvas canvas(&painter);
    TRect r{0, 0, width(), height()};
    if (FPopupBorderStyle == edit_pbFrame3D || FPopupBorderStyle == edit_pbShadow)
        gfx_draw_edge_3d(canvas, r, true);
    else
        gfx_frame_rect(canvas, r, clBtnShadow, false);
}
