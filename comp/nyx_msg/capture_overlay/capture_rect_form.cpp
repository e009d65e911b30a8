// The screen-capture overlay: creation, the screen picture, selecting the area, keys and the
// modal run (see capture_rect_form.h). Drawing, undo and text boxes: capture_rect_draw.cpp.
#include "capture_overlay/capture_rect_form.h"

#include <QCursor>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "capture_overlay/capture_btns_form.h"
#include "capture_overlay/capture_screen_grab.h"
#include "controls/graphic_button.h"
#include "controls/on_section_label.h"
#include "edits/on_chat_rich_edit.h"
#include "forms/ny_form.h"

// Runs the overlay from the screen grab to its modal result. ShowModal takes the picture, shows
// the window and waits in a nested event loop while IMG_capture forwards its mouse events to the
// image_mouse handlers. Those handlers serve two phases, told apart by FC_cur_draw_style: first a
// drag selects the area, then end_selection opens the tool bar and later drags draw figures.
// ReturnCapture copies the committed selection into this bitmap, and SetModalResult ends the loop.
// Closing the window also ends the run, as a cancel if no result was set.
QImage* capture_bitmap = nullptr;

// ---- the picture control ---------------------------------------------------------------------

TNY_capture_image::TNY_capture_image(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(false);
}

void TNY_capture_image::paintEvent(QPaintEvent* e) {
    if (Picture.isNull()) return;
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // Source and target are the same rectangle, so picture pixels and widget points match one to
    // one and a small update copies only its own area.
    p.drawImage(e->rect(), Picture, e->rect());
}

void TNY_capture_image::mousePressEvent(QMouseEvent* e) {
    if (OnMouseDown) OnMouseDown(e);
}
void TNY_capture_image::mouseMoveEvent(QMouseEvent* e) {
    if (OnMouseMove) OnMouseMove(e);
}
void TNY_capture_image::mouseReleaseEvent(QMouseEvent* e) {
    if (OnMouseUp) OnMouseUp(e);
}

// ---- creation ----------------------------------------------------------------------------------

TFM_capture_rect::TFM_capture_rect(QWidget* owner) : TNY_common_form(owner) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The full-screen picture is painted whole by IMG_capture: never erase the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    const QRect desktop = QGuiApplication::primaryScreen()
                              ? QGuiApplication::primaryScreen()->virtualGeometry()
                              : QRect();
    FC_scr_left = desktop.left();
    FC_scr_top = desktop.top();

    IMG_capture = new TNY_capture_image(this);
    IMG_capture->setCursor(Qt::CrossCursor);
    IMG_capture->OnMouseDown = [this](QMouseEvent* e) { image_mouse_down(e); };
    IMG_capture->OnMouseMove = [this](QMouseEvent* e) { image_mouse_move(e); };
    IMG_capture->OnMouseUp = [this](QMouseEvent* e) { image_mouse_up(e); };

    LA_mouse_pos = new TOnSectionLabel(this);
    LA_mouse_pos->SetColor(make_rgb(249, 233, 157));
    LA_mouse_pos->SetRoundValue(2);
    LA_mouse_pos->SetLine(make_rgb(128, 128, 128));
    LA_mouse_pos->SetLineDraw(true);
    LA_mouse_pos->Setcaption_center(true);
    LA_mouse_pos->SetTransparent(false);
    LA_mouse_pos->SetCaption_font(TNY_font{QStringLiteral("Tahoma"), 12, clBlack, fsBold, 1});
    // The label sits in the middle of the selection and stays up after a drag that ends empty; the
    // next press on it must still reach IMG_capture.
    LA_mouse_pos->setAttribute(Qt::WA_TransparentForMouseEvents);
    LA_mouse_pos->resize(0, 0);
    LA_mouse_pos->hide();

    LA_font.Size = 12;
    LA_font.Color = clBlack;
    FEdit = new TOnChatRichEdit(this);
    FEdit->setFrameStyle(0);
    FEdit->hide();
    FEdit->realKeyDown = [this](TOnChatRichEdit*, int& key, Qt::KeyboardModifiers shift) {
        text_key_down(key, shift);
    };

    set_pen_info(4, make_rgb(249, 148, 96), cpm_mask);
}

TFM_capture_rect::~TFM_capture_rect() {
    if (capture_btns() && capture_btns()->ParentForm() == this) close_capture_btns();
}

void TFM_capture_rect::SetFontName(const QString& name) {
    FFontName = name;
    LA_font.Name = name;
    TNY_font f = LA_mouse_pos->Caption_font();
    f.Name = name;
    LA_mouse_pos->SetCaption_font(f);
}

void TFM_capture_rect::SetFontSize(int size) {
    FFontSize = size;
    TNY_font f = LA_mouse_pos->Caption_font();
    f.Size = size + 2;
    LA_mouse_pos->SetCaption_font(f);
}

TFM_capture_btns* TFM_capture_rect::capture_btns() const {
    TFM_capture_btns* bar = current_capture_btns();
    return bar && bar->ParentForm() == this ? bar : nullptr;
}

// ---- the screen picture ------------------------------------------------------------------------

void TFM_capture_rect::SetScreenPicture(const QImage& picture, QPoint origin) {
    // Takes effect only if set before the first grab; grab_screen then uses this picture's size
    // and origin instead of the monitor it picked.
    injected_ = picture;
    has_injected_ = true;
    FC_scr_left = origin.x();
    FC_scr_top = origin.y();
}

void TFM_capture_rect::grab_screen() {
    QScreen* primary = QGuiApplication::primaryScreen();
    QRect area = primary ? primary->virtualGeometry() : QRect();
    if (!use_capture_multi && primary) {
        const QList<QScreen*> screens = QGuiApplication::screens();
        QScreen* under = QGuiApplication::screenAt(QCursor::pos());
        // Counts from 1, so the lookup below subtracts 1: a pointer on the second screen gives 2
        // and reads entry 1. With no screen under the pointer it is 1, the first entry.
        FC_scr_idx = under ? int(screens.indexOf(under)) + 1 : 1;
        QScreen* s = screens.value(FC_scr_idx - 1, primary);
        // The monitor's work-area corner and its full size.
        area = QRect(s->availableGeometry().topLeft(), s->geometry().size());
    }
    QImage picture;
    if (has_injected_) {
        picture = injected_;
        area = QRect(QPoint(FC_scr_left, FC_scr_top), injected_.size());
    } else {
        picture = capture_grab_screen(area, &grab_error_);
    }
    FC_scr_left = area.left();
    FC_scr_top = area.top();
    setGeometry(area);
    IMG_capture->setGeometry(0, 0, area.width(), area.height());
    // FC_dest_bitmap stays null in this case, which makes the press and move handlers ignore the
    // mouse.
    if (picture.isNull()) return;  // the overlay stays empty
    FC_dest_bitmap = picture.convertToFormat(QImage::Format_RGB32);
    FC_dark_bitmap = FC_dest_bitmap.copy();
    gfx_dim_bitmap_area(FC_dark_bitmap, FC_dark_bitmap.width(), FC_dark_bitmap.height());
    IMG_capture->Picture = FC_dark_bitmap.copy();
    LA_mouse_pos->SetCaption(QString());
}

void TFM_capture_rect::showEvent(QShowEvent* e) {
    TNY_common_form::showEvent(e);
    // ShowModal has normally grabbed already; this covers a plain show(). A recorded grab error
    // stops a second attempt.
    if (FC_dest_bitmap.isNull() && grab_error_.isEmpty()) grab_screen();
}

void TFM_capture_rect::resizeEvent(QResizeEvent* e) {
    TNY_common_form::resizeEvent(e);
    IMG_capture->setGeometry(rect());
}

// ---- selecting the area ------------------------------------------------------------------------

void TFM_capture_rect::repaint_area(const TRect& r) {
    if (!r.is_empty()) IMG_capture->update(QRect(r.Left, r.Top, r.Width(), r.Height()));
}

void TFM_capture_rect::draw_selection(int x, int y) {
    QImage& picture = IMG_capture->Picture;
    const TRect old = FC_last_rect;
    // The old area must be dimmed before the new one is brightened. The two usually overlap, and
    // in the other order the dimming would darken pixels that belong to the new selection.
    gfx_copy_image_area(picture, FC_dark_bitmap, old);
    TRect e;
    gfx_restore_image_area(picture, FC_dest_bitmap, e, QPoint(FC_X1, FC_Y1), QPoint(x, y));
    FC_last_rect = e;
    FC_X2 = x;
    FC_Y2 = y;
    repaint_area(old);
    repaint_area(e);
    show_size_label(e);
}

void TFM_capture_rect::show_size_label(const TRect& r) {
    const QString text = QStringLiteral("%1 x %2").arg(r.Width()).arg(r.Height());
    LA_mouse_pos->SetCaption(text);
    const QFontMetrics m(LA_mouse_pos->Caption_font().to_qfont());
    const int w = m.horizontalAdvance(text) + m.horizontalAdvance(QLatin1Char('W'));
    const int h = m.height() + 8;
    // Centred on the selection even when the label is wider: an 80-pixel label on a 20-pixel
    // selection starts 30 pixels left of it, since (20 - 80) / 2 = -30.
    LA_mouse_pos->setGeometry(r.Left + (r.Width() - w) / 2, r.Top + (r.Height() - h) / 2, w, h);
    LA_mouse_pos->show();
    LA_mouse_pos->raise();
}

void TFM_capture_rect::end_selection(int x, int y) {
    // A release can come at a point no move event reported, so the picture catches up first. A
    // plain click matches the press point, draws nothing and leaves the rectangle empty.
    if (x != FC_X2 || y != FC_Y2) draw_selection(x, y);
    FC_capture_rect = gfx_normalize_rect(TRect{FC_X1, FC_Y1, x, y});
    if (FC_capture_rect.is_empty()) return;  // still selecting: the user can drag again
    // Until now this held the bright screenshot. From here on it is the dimmed screen with the
    // bright selection, the base that records and commits build on.
    FC_dest_bitmap = IMG_capture->Picture.copy();
    LA_mouse_pos->hide();
    FC_cur_draw_style = NYDS_pen;
    IMG_capture->setCursor(Qt::ArrowCursor);
    apply_tool_pen();
    const TRect& c = FC_capture_rect;
    show_capture_btns(this, TRect{c.Left, c.Bottom + 5, c.Right, c.Bottom + 5}, btns_info,
                      FFontSize, FFontName);
}

// ---- the mouse ---------------------------------------------------------------------------------

void TFM_capture_rect::image_mouse_down(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || FC_dest_bitmap.isNull()) return;
    if (TFM_capture_btns* bar = capture_btns()) bar->raise();
    // A press ends an open text box. This must come before the snapshot below, or the first rubber
    // band would restore the area without the text just painted.
    if (FEdit->isVisible()) {
        commit_text();
        commit_picture();
    }
    const QPoint at = e->position().toPoint();
    FC_X1 = FC_X2 = at.x();
    FC_Y1 = FC_Y2 = at.y();
    pressed_ = true;
    IMG_reverse = IMG_capture->Picture.copy();
    apply_tool_pen();
    if (FC_cur_draw_style == NYDS_capture) {
        FC_capture_rect = TRect{at.x(), at.y(), at.x(), at.y()};
        return;
    }
    pen_pos_ = at;
}

void TFM_capture_rect::image_mouse_move(QMouseEvent* e) {
    if (!pressed_ || !(e->buttons() & Qt::LeftButton) || FC_dest_bitmap.isNull()) return;
    const QPoint at = e->position().toPoint();
    if (FC_cur_draw_style == NYDS_capture) {
        draw_selection(at.x(), at.y());
        return;
    }
    draw_figure(at.x(), at.y());
}

void TFM_capture_rect::image_mouse_up(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !pressed_ || FC_close) return;
    pressed_ = false;
    const QPoint at = e->position().toPoint();
    if (FC_cur_draw_style == NYDS_capture) {
        end_selection(at.x(), at.y());
        return;
    }
    TFM_capture_btns* bar = capture_btns();
    if (bar) bar->raise();
    // The record is made before commit_picture, while FC_dest_bitmap still shows the state to
    // return to.
    push_record(gfx_normalize_rect(TRect{FC_X1, FC_Y1, at.x(), at.y()}));
    if (bar) bar->BTN_prev->setEnabled(true);
    // The text tool does not commit here: its frame stays in the shown picture only, while the
    // editor is open, and reaches FC_dest_bitmap once the text is committed or is removed by an
    // undo.
    if (FC_cur_draw_style == NYDS_edit)
        text_box_release(at.x(), at.y());
    else
        commit_picture();
}

// ---- keys and ending ---------------------------------------------------------------------------

void TFM_capture_rect::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F4) {
        if (!e->isAutoRepeat()) {
            e->accept();
            return;
        }
    } else if (e->key() == Qt::Key_Escape) {
        TFM_capture_btns* bar = capture_btns();
        // With the tool bar open, Escape takes back one stroke per press and does nothing once no
        // records remain. It cancels the overlay only while there is no bar, that is before an
        // area is selected.
        if (bar && FC_cur_draw_style != NYDS_capture)
            CancelDraw(bar->BTN_prev);
        else if (!bar && !FC_close)
            SetModalResult(mrCancel);
        e->accept();
        return;
    }
    TNY_common_form::keyPressEvent(e);
}

void TFM_capture_rect::ReturnCapture() {
    if (capture_bitmap) {
        // Text still in the editor is painted first, so that the commit and the copy below include
        // it. A null capture_bitmap skips all of this, yet the run still ends with mrOk.
        if (FEdit->isVisible()) commit_text();
        commit_picture();
        const TRect& r = FC_capture_rect;
        *capture_bitmap = FC_dest_bitmap.copy(r.Left, r.Top, r.Width(), r.Height())
                              .convertToFormat(QImage::Format_ARGB32);
    }
    SetModalResult(mrOk);
}

void TFM_capture_rect::SetModalResult(int result) {
    modal_result_ = result;
    // Before the loop exists the result is only stored; ShowModal checks it and then skips the
    // loop.
    if (result != mrNone && loop_) loop_->quit();
}

int TFM_capture_rect::ShowModal() {
    modal_result_ = mrNone;
    FC_close = false;
    // Grabbed while this window is still hidden, so the overlay does not appear in its own
    // picture.
    if (FC_dest_bitmap.isNull()) grab_screen();
    show();
    raise();
    activateWindow();
    setFocus();
    QEventLoop loop;
    loop_ = &loop;
    if (modal_result_ == mrNone) loop.exec();
    // The loop is a local object, so the pointer must be cleared before it goes out of scope.
    loop_ = nullptr;
    close();
    return modal_result_;
}

void TFM_capture_rect::closeEvent(QCloseEvent* e) {
    FC_close = true;
    // Only a close without a result counts as a cancel, and this also quits the waiting loop. The
    // close() at the end of ShowModal finds the result set and keeps it.
    if (modal_result_ == mrNone) SetModalResult(mrCancel);
    close_capture_btns();
    FC_bitmap_list.clear();
    TNY_common_form::closeEvent(e);
}
