// The gradient panel: properties, client insets, the frame states and the hide timer, the
// button menu with its modal run, the mouse, and the skinned frame's inactive panel. Painting
// is in gradient_panel_paint.cpp.
#include "controls/gradient_panel.h"

#include <QApplication>
#include <QEnterEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include "controls/on_treeview_widget.h"
#include "core/record_defaults.h"
#include "forms/scheme_form.h"
#include "graphics/graphic_colors.h"
#include "graphics/markup_text.h"
#include "graphics/picture_cache.h"

TOnGradientPanel::TOnGradientPanel(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends moves only while a button is held, and mouseMoveEvent could not
    // show the hand cursor over a menu button.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    back_.OnLog = [this](const QString& text) { log(text); };
    back_.OnChangedBackGround = [this](const QImage& bitmap) {
        if (OnChangedBackGround) OnChangedBackGround(this, bitmap);
    };
    Font.Color = clWindowText;
}

TOnGradientPanel::~TOnGradientPanel() {
    end_modal();
}

void TOnGradientPanel::log(const QString& text) {
    if (OnLog) OnLog(this, text);
}

// ---- properties -----------------------------------------------------------------------------

void TOnGradientPanel::SetBackImageFile(const QString& file) {
    const TRect r = ClientRect();
    back_.SetBackImageFile(file, r.Width(), r.Height());
    erase_color_ = erase_color();
    erase_bottom_color_ = erase_bottom_color();
    update();
}

void TOnGradientPanel::SetBackgroundStyle(TOnNYBackgroundStyle v) {
    back_.BackgroundStyle = v;
    update();
}

void TOnGradientPanel::SetBackLogoStyle(TOnNYBackgroundLogoStyle v) {
    back_.BackLogoStyle = v;
    update();
}

void TOnGradientPanel::SetBorderStyle(TOnPanelBorderStyle v) {
    if (border_style_ == v) return;
    border_style_ = v;
    // The border style changes ClientRect, so the margins of the children have to follow; a
    // repaint alone would leave them in place.
    realign();
}

void TOnGradientPanel::SetBeginColor(TColor v) {
    begin_color_ = v;
    // BottomColor follows whichever gradient end was set last, so a caller with a bottom colour of
    // its own sets it after both ends.
    BottomColor = v;
    update();
}

void TOnGradientPanel::SetEndColor(TColor v) {
    end_color_ = v;
    BottomColor = v;
    update();
}

void TOnGradientPanel::SetCaption(const QString& text) {
    if (caption_ == text) return;
    caption_ = text;
    update();
}

void TOnGradientPanel::SetRoundRadius(int v) {
    if (round_radius_ == v) return;
    round_radius_ = v;
    apply_mask();
    update();
}

TRect TOnGradientPanel::ClientRect() const {
    TRect r{0, 0, width(), height()};
    // A single border takes one pixel on each side, and the separate border flags and gaps are not
    // looked at.
    if (border_style_ == bsSingle) return {1, 1, r.Right - 1, r.Bottom - 1};
    // One pixel for the line plus the gap: with a gap of 4, a bottom border alone turns a 200 by
    // 100 panel into 0, 0, 200, 95, and side borders move left and right to 5 and 195.
    const int inset = border_gap_ + 1;
    if (border_bottom_ || border_top_) {
        if (border_top_) r.Top += inset;
        r.Bottom -= inset;
    }
    if (border_side_) {
        r.Left += inset;
        r.Right -= inset;
    }
    return r;
}

void TOnGradientPanel::realign() {
    const TRect r = ClientRect();
    // Margins are distances from the edges while the rectangle holds coordinates: a Right of 195
    // in a width of 200 becomes a margin of 5.
    setContentsMargins(r.Left, r.Top, width() - r.Right, height() - r.Bottom);
    update();
}

// ---- frame states ---------------------------------------------------------------------------

void TOnGradientPanel::ShowFrame() {
    // A hide still pending from HideFrameTimer must not close the frame that is shown now.
    if (hide_timer_) hide_timer_->stop();
    if (parentWidget() && height() < parentWidget()->height() && !FixFrame)
        resize(width(), parentWidget()->height());
    // showEvent clears this as well, but it doesn't come when the panel is already visible.
    frame_paint_ = false;
    show_frame_ = true;
    setVisible(true);
    raise();
    update();
}

void TOnGradientPanel::HideFrame() {
    frame_paint_ = false;
    show_frame_ = false;
    setVisible(false);
    // Gives the tree back the picture that ShowModalFrame stored. The stored name is kept, so the
    // second pass through here after a modal run sets the same picture.
    if (auto* tree = dynamic_cast<TOnTreeviewWidget*>(ControlPopup.data())) {
        tree->SetAddButtonFile(add_button_file_);
        tree->update();
    }
    end_modal();
    update();
}

void TOnGradientPanel::HideFrameTimer() {
    // A repeated call returns here, so it doesn't start the countdown again.
    if (!show_frame_) return;
    // Cleared before the panel disappears: hide_timer_fired tells by this flag whether the frame
    // was shown again during the wait.
    show_frame_ = false;
    end_modal();
    if (UseHideTimer) {
        if (!hide_timer_) {
            // Made at the first delayed hide and reused from then on; as a child of the panel it
            // is deleted with it.
            hide_timer_ = new QTimer(this);
            hide_timer_->setSingleShot(true);
            connect(hide_timer_, &QTimer::timeout, this, [this] { hide_timer_fired(); });
        }
        hide_timer_->start(HideInterval);
    } else {
        if (hide_timer_) hide_timer_->stop();
        frame_paint_ = false;
        setVisible(false);
    }
}

void TOnGradientPanel::hide_timer_fired() {
    hide_timer_->stop();
    if (show_frame_) return;  // shown again meanwhile
    frame_paint_ = false;
    setVisible(false);
    // Reports the delayed hide; HideFrame and the immediate branch of HideFrameTimer don't call
    // it.
    if (OnHide) OnHide(this);
}

void TOnGradientPanel::ShowAni(int speed) {
    // The slide is the window system's; the panel is shown at its height at once.
    (void)speed;
    setVisible(true);
    if (height() == 0) move(x(), 0);
    update();
}

void TOnGradientPanel::SetPanelColor(TColor colour) {
    // With both gradient ends equal the panel becomes one flat colour. The fields are written
    // directly, so a single update serves the whole change.
    color_ = begin_color_ = end_color_ = erase_color_ = colour;
    BottomColor = colour;
    Font.Color = gfx_contrast_color(colour, clWindowText);
    border_color_ = gfx_color_shade(colour, 24);
    update();
}

// ---- button menu ----------------------------------------------------------------------------

void TOnGradientPanel::AddButtonMenu(TOnButtonMenuItem* button) {
    // The panel takes ownership, so the item must come from new and must not be deleted elsewhere.
    // Null is ignored.
    if (button) menus_.emplace_back(button);
}

TOnButtonMenuItem* TOnGradientPanel::GetButtonMenu(int index) const {
    return index >= 0 && index < int(menus_.size()) ? menus_[size_t(index)].get() : nullptr;
}

// Deletes the items: pointers obtained from GetButtonMenu or FindButtonMenu are invalid
// afterwards.
void TOnGradientPanel::ClearButtonMenu() {
    while (!menus_.empty()) menus_.pop_back();
}

void TOnGradientPanel::draw_button_menus() {
    if (menus_.empty()) return;
    // Nothing is painted here; the one-pixel bitmap just supplies a canvas on which to measure
    // text in the panel's font.
    TNY_bitmap scratch(1, 1);
    TNY_canvas& canvas = scratch.Canvas();
    canvas.Font = Font;
    int mw = 0;
    for (const auto& item : menus_)
        mw = std::max(mw, eml_get_text_width(canvas, item->Caption, false, true));
    // The widest caption sets one text width for the whole menu, so the pictures of captioned
    // items start in one column.
    mw += 20;
    // Line height from the text's height: one row of text beside its picture.
    const int text_h = canvas.TextHeight(QStringLiteral("Wg"));
    int top = MenuButtonTop;
    // The last item stands at MenuButtonTop and the earlier ones stack upwards. With MenuButtonTop
    // at 200 and two items whose pictures are 36 high (taller than the text), lh is 40, the last
    // gets 200 to 240 and the first 152 to 192.
    for (int i = int(menus_.size()) - 1; i >= 0; --i) {
        TOnButtonMenuItem* item = menus_[size_t(i)].get();
        const QImage pic = gfx_cached_picture(item->ButtonFile);
        const int iw = pic.width(), ih = pic.height();
        const int lh = std::max(ih, text_h) + 4;
        if (i != int(menus_.size()) - 1) top -= lh + 8;
        // A captioned item begins mw to the left, which puts its picture at MenuButtonLeft.
        const int left = item->Caption.isEmpty() ? MenuButtonLeft : MenuButtonLeft - mw;
        item->BtnRect = {left, top, left + mw + iw, top + lh};
    }
    menus_shown_ = true;
    update();
}

TOnButtonMenuItem* TOnGradientPanel::FindButtonMenu(int x, int y) const {
    TOnButtonMenuItem* found = nullptr;
    for (int i = int(menus_.size()) - 1; i >= 0; --i) {
        TOnButtonMenuItem* item = menus_[size_t(i)].get();
        const TRect& r = item->BtnRect;
        // A rectangle without a positive edge counts as not laid out and ends the scan, leaving
        // items of lower index untested. draw_button_menus must therefore have run for the present
        // items.
        if (r.Left <= 0 && r.Top <= 0 && r.Right <= 0 && r.Bottom <= 0) break;
        // Right and bottom edges count as inside: an item from 152 to 192 answers for y 192 too.
        if (x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom) {
            if (r.Right <= 1 && r.Bottom < 2) break;
            found = item;
        }
    }
    return found;
}

// ---- modal frame ----------------------------------------------------------------------------

void TOnGradientPanel::ShowModalFrame() {
    if (modal_loop_) return;
    if (hide_timer_) hide_timer_->stop();
    if (auto* tree = dynamic_cast<TOnTreeviewWidget*>(ControlPopup.data())) {
        // The tree's picture is put aside and blanked for the modal run; HideFrame restores it.
        add_button_file_ = tree->AddButtonFile();
        tree->SetAddButtonFile(QString());
        tree->update();
    }
    frame_paint_ = false;
    show_frame_ = true;
    setVisible(true);
    raise();
    update();
    draw_button_menus();
    QEventLoop loop;
    // Points to a local object, so it has to be null again before this method returns.
    modal_loop_ = &loop;
    // A filter on the application sees the events of its other widgets too, so a press outside the
    // panel also closes the frame.
    qApp->installEventFilter(this);
    const QMetaObject::Connection quit =
        connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    // If the panel didn't become visible, for instance under a hidden parent, the loop is skipped;
    // it would wait for a press on something the user can't see.
    if (isVisible() && show_frame_ && !QCoreApplication::closingDown()) loop.exec();
    disconnect(quit);
    qApp->removeEventFilter(this);
    // Cleared before HideFrame, whose end_modal then finds no loop to quit.
    modal_loop_ = nullptr;
    menus_shown_ = false;
    HideFrame();
}

// Only asks the loop to stop. ShowModalFrame cleans up once the current event is done, so
// ModalRunning stays true until then.
void TOnGradientPanel::end_modal() {
    if (modal_loop_) modal_loop_->quit();
}

bool TOnGradientPanel::eventFilter(QObject* watched, QEvent* event) {
    if (!modal_loop_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(event);
            // Qt hands a press to the window object before the widget; the type test lets just the
            // widget's turn count.
            if (me->button() != Qt::LeftButton || !watched->isWidgetType()) break;
            // A press ends the loop; it still reaches its target after the loop, except a
            // press on a menu button that only closes.
            end_modal();
            // The position is relative to the watched object, so it fits the menu rectangles only
            // when that object is the panel.
            if (watched == this) {
                const QPoint p = me->position().toPoint();
                if (TOnButtonMenuItem* item = FindButtonMenu(p.x(), p.y());
                    item && item->BtnNoClick)
                    return true;
            }
            break;
        }
        case QEvent::ApplicationDeactivate:
        case QEvent::WindowDeactivate:
            // The deactivation of some other window doesn't end the run.
            if (watched == qApp || watched == window()) end_modal();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- mouse and visibility -------------------------------------------------------------------

void TOnGradientPanel::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (menus_shown_ && FindButtonMenu(p.x(), p.y()))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

void TOnGradientPanel::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // menus_shown_ is still set while the press that ends a modal run is delivered, because
    // ShowModalFrame clears it after the loop returns. That same press can therefore trigger the
    // item's OnClick.
    if (menus_shown_)
        if (TOnButtonMenuItem* item = FindButtonMenu(p.x(), p.y()); item && item->OnClick)
            item->OnClick(item);
    QWidget::mousePressEvent(event);
}

void TOnGradientPanel::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    // A release outside the panel is no click, so dragging off before letting go cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        OnClick)
        OnClick(this);
    if (event->button() == Qt::RightButton && PopupMenu)
        PopupMenu->popup(event->globalPosition().toPoint());
}

void TOnGradientPanel::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (OnMouseEnter) OnMouseEnter(this);
}

void TOnGradientPanel::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (OnMouseLeave) OnMouseLeave(this);
}

void TOnGradientPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) update();
}

void TOnGradientPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    frame_paint_ = false;
    update();
}

void TOnGradientPanel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    frame_paint_ = false;
    // A spontaneous hide comes from the window system, such as minimising, and leaves the modal
    // run going; a hide by the program ends it.
    if (!event->spontaneous()) end_modal();
}

void TOnGradientPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    back_.Sized = true;
    // This style is cut again at once for the new client size; for the other styles just the Sized
    // mark is left.
    if (back_.BackgroundStyle == bsResizeFill) {
        const TRect r = ClientRect();
        back_.CutBackground(false, r.Width(), r.Height());
    }
    realign();
    apply_mask();
}

void TOnGradientPanel::RefreshSize() {
    back_.Sized = true;
    update();
}

void TOnGradientPanel::refresh_child(QWidget* form) {
    if (!form) return;
    // findChildren searches all levels below the form; the parent test keeps the panel's direct
    // children.
    for (QWidget* w : form->findChildren<QWidget*>())
        if (w->parentWidget() == this) w->update();
}

// ---- colours --------------------------------------------------------------------------------

TColor TOnGradientPanel::erase_color() const {
    return back_.EraseColor(begin_color_);
}

TColor TOnGradientPanel::erase_bottom_color() const {
    return back_.EraseBottomColor(begin_color_);
}

TColor TOnGradientPanel::GetImageColor(int left, int top) const {
    return back_.ImageColor(left, top, begin_color_);
}

TColor TOnGradientPanel::GetBackColor(TColor colour, int left, int width, int top) const {
    if (last_composite_.isNull()) return colour;
    // The canvas needs a writable image. QImage shares pixels until a write, so the copy is cheap
    // and last_composite_ stays as painted.
    QImage copy = last_composite_;
    TNY_canvas canvas(&copy);
    return gfx_sample_dominant_color(canvas, left, top, width, colour);
}

// ---- the frame panel of the skinned frame ---------------------------------------------------

TOnGradientPanel* make_frame_panel(QWidget* control, TColor colour, TColor frame_colour) {
    // A desktop older than the blending generation gets no frame panel.
    if (!control || !windows_version.win10_or_later) return nullptr;
    // The control is the Qt parent, so the panel is destroyed with it unless it was deleted
    // earlier.
    auto* panel = new TOnGradientPanel(control);
    panel->hide();
    panel->SetBorderStyle(bsSingle);
    panel->ParentImageControl = control;
    panel->setGeometry(0, 0, control->width(), control->height());
    panel->SetGradientStyle(gtFrame);
    const TColor dark = gfx_color_darken(colour, 128);
    panel->SetBeginColor(dark);
    panel->SetEndColor(dark);
    panel->SetColor(dark);
    // clNone stands for no frame colour: border and pen then take the button shadow colour, and
    // the brush takes black.
    panel->SetBorderColor(frame_colour == clNone ? clBtnShadow : frame_colour);
    panel->SetframePenColor(frame_colour == clNone ? clBtnShadow : frame_colour);
    panel->SetframeBrushColor(frame_colour == clNone ? clBlack : frame_colour);
    panel->ShowFrame();
    return panel;
}

void install_frame_panel_hook() {
    TOnFramePanelHook hook;
    hook.make = [](QWidget* owner) -> QWidget* {
        auto* panel = new TOnGradientPanel(owner);
        panel->setObjectName(QStringLiteral("frame_panel"));
        panel->hide();
        return panel;
    };
    hook.show = [](QWidget* w, QWidget* owner, int height, TColor border, TColor brush) {
        // The cast is unchecked: show and hide must be given a widget that make returned.
        auto* panel = static_cast<TOnGradientPanel*>(w);
        panel->setGeometry(0, 0, owner->width(), height);
        panel->ParentImageControl = owner;
        // The panel stays over the caption band (a frame otherwise grows to its parent).
        panel->FixFrame = true;
        panel->SetBorderStyle(bsSingle);
        panel->SetGradientStyle(gtFrame);
        panel->SetBorderColor(border);
        panel->SetframeBrushColor(brush);
        // Comes last because ShowFrame reads FixFrame; with it set, the panel keeps the given
        // height under a taller owner.
        panel->ShowFrame();
    };
    hook.hide = [](QWidget* w) { static_cast<TOnGradientPanel*>(w)->HideFrame(); };
    set_frame_panel_hook(std::move(hook));
}
