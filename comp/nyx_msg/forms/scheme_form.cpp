// The skinned frame: skin switch, fitting, hit test, system commands, activation, caption
// buttons and their mouse handling. Painting is in scheme_form_paint.cpp.
#include "forms/scheme_form.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <cmath>
#include <cstdlib>

#include "core/text_lookup.h"
#include "forms/common_form.h"
#include "forms/form_controls.h"
#include "forms/form_helpers.h"
#include "graphics/picture_cache.h"

// Runs the frame of a skinned window: a child widget under the content panel that carries the
// caption, its buttons and the resize bands for its owner. Filters on the owner and its native
// window feed in resizes, activation, state changes and edge presses, and act while the skin is
// active. The hit test sorts a point into button, caption, band or content, and a press turns that
// into a click or a drag. The button row is rebuilt from the right edge, so an index into it holds
// until the next layout.
int caption_strip_frame_width(int strip_width, int n) {
    const int frames = n <= 0 ? 4 : n;
    const int w = strip_width / frames;
    // A strip of 120 pixels with n = 0 counts as 4 frames of 30. One of 20 pixels would give
    // frames of 5, too narrow, so the whole strip is one frame, as it is for a count of 1 to 3.
    return w <= 5 || frames < 4 ? strip_width : w;
}

namespace {

// One hook serves all frames. As a function-local static it is built at first use, so it can be
// set at any point of the program's start.
TOnFramePanelHook& frame_panel_hook() {
    static TOnFramePanelHook hook;
    return hook;
}

}  // namespace

// Frames look the hook up at each activation change, so a new one takes effect from the next
// change on. A hook that lacks make, show or hide turns the panel off.
void set_frame_panel_hook(TOnFramePanelHook hook) {
    frame_panel_hook() = std::move(hook);
}

TOnSchemeForm::TOnSchemeForm(TNY_common_form* owner) : QWidget(owner), owner_(owner) {
    setObjectName(QStringLiteral("Skin_form"));
    setMouseTracking(true);
    Caption.Font.Color = clWindowText;
    SecondCaption.Font.Color = clWindowText;
    // The filter goes on now but passes events through until the skin is active. The native window
    // may not exist yet; its own filter waits for showEvent.
    if (owner_) owner_->installEventFilter(this);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
            watch_screen(screen);
            DisplayChanged();
        });
        connect(app, &QGuiApplication::screenRemoved, this, [this] { DisplayChanged(); });
        // Screens that are already there raise no screenAdded, so their geometry watch is set up
        // here.
        for (QScreen* screen : QGuiApplication::screens()) watch_screen(screen);
    }
}

void TOnSchemeForm::watch_screen(QScreen* screen) {
    connect(screen, &QScreen::availableGeometryChanged, this, [this] { DisplayChanged(); });
}

TOnSchemeForm::~TOnSchemeForm() {
    over_in_control_ = nullptr;
    InControls.clear();
    // The hook made the panel for the owner, so it is deleted here by hand rather than left to
    // this widget's children.
    delete frame_panel_.data();
}

void TOnSchemeForm::log(const QString& text) {
    if (OnLog) OnLog(this, text);
}

void TOnSchemeForm::set_button_flag(bool& flag, bool on) {
    if (flag == on) return;
    flag = on;
    // The layout must be forced: the width has not changed, and the row would otherwise be kept as
    // it was.
    ResetButtonPosition(true);
    update();
}

void TOnSchemeForm::SetColor(TColor colour) {
    // The colour is kept even without an owner; SetSkinActive puts the stored one on when the skin
    // is switched on.
    color_ = colour;
    if (owner_) {
        QPalette p = owner_->palette();
        p.setColor(QPalette::Window, QColor::fromRgb(gfx_rgb_to_pixel(colour)));
        owner_->setPalette(p);
    }
    update();
}

// The result depends on Sizeable and UseSizeableFrame as they stand at the call, so they have to
// be set first. A width of 4 gives 4 on a sizeable window with the sizeable frame and 0 on a fixed
// one; without that frame it gives 5 and 4.
void TOnSchemeForm::SetBorderWidth(int width) {
    if (UseSizeableFrame)
        border_width_ = Sizeable ? width : 0;
    else
        border_width_ = Sizeable ? std::max(1, width + 1) : width;
    update();
}

void TOnSchemeForm::SetRoundValue(int value) {
    round_value_ = value;
    if (value > 0 && skin_active_) apply_window_region();
}

void TOnSchemeForm::SetSlidePosImgFile(const QString& file) {
    slide_file_ = file;
    const QImage knob = gfx_cached_picture(file);
    // The knob's height is the height of the slider's button, hence the forced layout below. An
    // unreadable picture keeps the earlier height.
    if (!knob.isNull()) slide_height_ = knob.height();
    ResetButtonPosition(true);
    update();
}

void TOnSchemeForm::SetSlideBarPosition(int value) {
    // The limits may be given in either order, but std::clamp needs the lower one first.
    value = std::clamp(value, std::min(slide_min_, slide_max_), std::max(slide_min_, slide_max_));
    // The listener hears of real changes alone, and it finds the new position already stored.
    if (value == slide_position_) return;
    slide_position_ = value;
    update();
    if (OnSlidbarPositionChange) OnSlidbarPositionChange(this, value);
}

void TOnSchemeForm::SetNoFormSize(bool on) {
    no_form_size_ = on;
    if (!owner_) return;
    // A fixed size sets minimum and maximum to the same value, so switching back has to restore
    // both.
    if (on)
        owner_->setFixedSize(owner_->size());
    else {
        owner_->setMinimumSize(min_width_, min_height_);
        owner_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void TOnSchemeForm::SetFormMinWidth(int width) {
    min_width_ = width;
    // While the size is fixed the minimum is just remembered, since applying it would loosen the
    // lock; SetNoFormSize(false) puts it on.
    if (owner_ && !no_form_size_) owner_->setMinimumWidth(width);
}

void TOnSchemeForm::SetFormMinHeight(int height) {
    min_height_ = height;
    if (owner_ && !no_form_size_) owner_->setMinimumHeight(height);
}

void TOnSchemeForm::SetTopmostPushed(bool on) {
    if (!owner_) return;
    // The state is held outside the button as well, because a new layout wipes the row and copies
    // it back from here.
    topmost_pushed_ = on;
    if (topmost_idx_ >= 0) buttons_[topmost_idx_].pushed = on;
    owner_->top_most = on;
    set_top_most_now(owner_, on);
    update();
}

void TOnSchemeForm::SetSkinActive(bool on) {
    if (!owner_) return;
    if (on == skin_active_) {
        if (on) ResizePanel();
        return;
    }
    skin_active_ = on;
    // Switching off clears the flag, which idles the event filter; the owner stays frameless.
    if (!on) return;
    SetColor(color_);
    if (!owner_->windowFlags().testFlag(Qt::FramelessWindowHint)) {
        // Qt hides a window whose flags change, so a visible one has to be shown again.
        const bool visible = owner_->isVisible();
        owner_->setWindowFlag(Qt::FramelessWindowHint, true);
        if (visible) owner_->show();
    }
    if (!no_form_size_) owner_->setMinimumSize(min_width_, min_height_);
    lower();
    apply_window_region();
    RefreshFrame(true);
}

void TOnSchemeForm::SetPanel(QWidget* panel) {
    if (panel_ == panel) return;
    panel_ = panel;
    if (panel_) {
        // The frame spans the whole owner and lies beneath, so the panel fills its own background;
        // otherwise the frame's painting would show between its controls.
        panel_->setAutoFillBackground(true);
        QPalette p = panel_->palette();
        p.setColor(QPalette::Window, QColor::fromRgb(gfx_rgb_to_pixel(color_)));
        panel_->setPalette(p);
        panel_->raise();
        ResizePanel();
    }
}

void TOnSchemeForm::ResizePanel() {
    if (!owner_) return;
    const QRect c = owner_->rect();
    setGeometry(c);
    lower();
    if (!panel_) return;
    const int b = border_width_;
    // In a 400 x 300 window with a caption of 30, a border of 4 and the sizeable frame, the panel
    // starts at 35 and measures 392 x 261: the border is taken off left, right and bottom. A fixed
    // size drops the extra pixel at the top.
    const int t = c.top() + CaptionHeight + b + (UseSizeableFrame && !no_form_size_ ? 1 : 0);
    if (b > 0)
        panel_->setGeometry(b, t, c.width() - 2 * b, c.height() - t - b);
    else if (no_form_size_)
        panel_->setGeometry(0, t, c.width() + 2, c.height() - CaptionHeight);
    else
        panel_->setGeometry(0, t, c.width() + 1, c.height() - CaptionHeight + 1);
}

void TOnSchemeForm::RefreshFrame(bool resize_panel) {
    if (resize_panel) ResizePanel();
    update();
}

TColor TOnSchemeForm::TitleColor() {
    PaintFrame(true);
    return LoginColor != clNone ? LoginColor : CurrentColor;
}

void TOnSchemeForm::BlendTopColor(TColor colour, int amount) {
    // A light colour is darkened and a dark one lightened, so the change stays visible at both
    // ends; an amount of 0 or less takes the colour as given.
    if (amount > 0)
        colour = gfx_is_light_color(colour) ? gfx_color_darken(colour, amount)
                                            : gfx_color_lighten(colour, amount);
    blend_color = colour;
    CurrentColor = colour;
    update();
}

void TOnSchemeForm::FillCaption(TColor colour) {
    blend_color = colour;
    inactive_color = colour;
    RefreshFrame(true);
}

void TOnSchemeForm::ApplyCaptionBtnFile(const QString& active, const QString& inactive,
                                        const QString& dark_inactive, const QString& dark_active) {
    const bool has_active = !gfx_cached_picture(active).isNull();
    const bool has_inactive = !gfx_cached_picture(inactive).isNull();
    // The files are applied from general to special: the active strip also serves the dark scheme,
    // a missing inactive one falls back to the active, and the dark files override last. An
    // unreadable file leaves the strips it would have set as they were.
    if (has_active) strip_active_ = strip_dark_active_ = active;
    if (has_inactive)
        strip_inactive_ = strip_dark_inactive_ = inactive;
    else if (has_active)
        strip_inactive_ = strip_dark_inactive_ = active;
    if (!dark_active.isEmpty() && !gfx_cached_picture(dark_active).isNull())
        strip_dark_active_ = dark_active;
    if (!dark_inactive.isEmpty() && !gfx_cached_picture(dark_inactive).isNull())
        strip_dark_inactive_ = dark_inactive;
    Scheme.CaptionButtonsFile = strip_active_;
    update();
}

void TOnSchemeForm::ApplySlidePosFile(const QString& bright, const QString& dark) {
    slide_bright_ = bright;
    slide_dark_ = dark;
    SetSlidePosImgFile(dark);
}

// ---- caption controls ----------------------------------------------------------------------

void TOnSchemeForm::AddControl(QWidget* control) {
    // Controls are held by weak pointers and belong to others: one destroyed elsewhere reads null,
    // and the loops over the list skip it.
    if (control) InControls.emplace_back(control);
}

void TOnSchemeForm::VisibleControls(bool on) {
    for (const QPointer<QWidget>& c : InControls) {
        if (!c) continue;
        // A control marked with kHiddenHelpContext stays hidden even when the others are shown.
        if (c->property(kHelpContextProperty).toInt() == kHiddenHelpContext)
            c->hide();
        else
            c->setVisible(on);
    }
}

void TOnSchemeForm::EnableControls(bool on) {
    for (const QPointer<QWidget>& c : InControls)
        if (c) c->setEnabled(on);
}

void TOnSchemeForm::BringToFrontControls() {
    for (const QPointer<QWidget>& c : InControls)
        if (c) c->raise();
}

QWidget* TOnSchemeForm::caption_control_at(int x, int y) const {
    if (closing_) return nullptr;
    for (const QPointer<QWidget>& c : InControls) {
        if (!c || !c->isVisible()) continue;
        // The geometry is relative to the control's parent, so the test holds for controls whose
        // parent shares the frame's origin. The area ends two pixels early on the right: a control
        // at 100 with a width of 50 is tested up to 148.
        const QRect g = c->geometry();
        if (point_in_rect(x, y,
                          {g.left(), g.top(), g.left() + g.width() - 2, g.top() + g.height()}))
            return c.data();
    }
    return nullptr;
}

// ---- layout and hit test -------------------------------------------------------------------

void TOnSchemeForm::ResetButtonPosition(bool force) {
    if (!ShowCaption) return;
    const int h = SKIN_FORM_BtnHeight, w = SKIN_FORM_BtnWidth;
    int a = 12;
    if (CaptionHeight > 0) {
        // Without top buttons the row is centred in the caption: a caption of 30 and a button
        // height of 10 give 10. A caption text that starts lower, say at 12, pulls the row down to
        // it.
        a = Scheme.UseTopButton() ? border_width_ + Scheme.TopGap() + 5 : (CaptionHeight - h) / 2;
        if (!Scheme.UseTopButton() && text_top_ > a) a = text_top_;
    }
    int x = width() - 15;
    // The row hangs on the right edge, so an unchanged width needs no new layout. Changes of
    // flags, hints or the knob have to force one.
    if (x == last_layout_x_ && !force) return;
    last_layout_x_ = x;
    buttons_count_ = 0;
    topmost_idx_ = -1;
    for (TOnSkinBtnRect& b : buttons_) b = TOnSkinBtnRect{};
    buttons_left_ = 0;
    const auto add = [&](int kind, const TRect& r, const QString& hint,
                         TCaptionBtnsNotifyEvent action) {
        // Five window buttons, the menu and the slider make seven entries at most, which stays
        // below this bound.
        if (buttons_count_ >= 8) return;
        TOnSkinBtnRect& b = buttons_[buttons_count_];
        b.R = r;
        b.kind = kind;
        b.Hint = hint;
        b.Action = std::move(action);
        if (kind == 4) {
            topmost_idx_ = buttons_count_;
            b.pushed = topmost_pushed_;
        }
        if (kind == 5) b.checked = ShowMiniPushed;
        ++buttons_count_;
    };
    const struct {
        int kind;
        bool shown;
        QString hint;
    } row[] = {
        {1, (BorderIcons & biSystemMenu) != 0, CloseHint},
        {2, (BorderIcons & biMaximize) && show_maximize_, MaximizeHint},
        {3, (BorderIcons & biMinimize) != 0, MinimizeHint},
        {4, show_pushpin_, PushpinHint},
        {5, show_mini_, QString()},
    };
    // The row runs from right to left, and a hidden button takes no room. At a width of 400 the
    // first right edge is 385; with buttons 20 wide the first spans 365 to 385 and the next one
    // ends at 353.
    for (const auto& r : row) {
        if (!r.shown) continue;
        // The kind is captured by value, because the action outlives this loop and the table it
        // reads.
        add(r.kind, {x - w, a, x, a + h}, r.hint, [kind = r.kind](TOnSchemeForm* f, int i) {
            switch (kind) {
                case 1:
                    f->DoClose();
                    break;
                case 2:
                    f->MaximizeButtonClick();
                    break;
                case 3:
                    f->MinimizeButtonClick();
                    break;
                case 4:
                    f->PushpinButtonClick(i);
                    break;
                default:
                    f->MiniButtonClick(i);
                    break;
            }
        });
        x -= w + 12;
    }
    if (Menuenable) {
        x -= 8;
        menu_x_ = x;
        add(6, {x - BtnMenuWidth, a, x, a + h}, MenuHint,
            [](TOnSchemeForm* f, int) { f->MenuButtonClick(); });
        x -= BtnMenuWidth + 12;
    }
    if (show_alpha_) {
        x -= 5;
        // The slider is kind 0 and has no action; the mouse handlers move it directly.
        add(0, {x - slide_width_, a, x, a + slide_height_}, AlphaHint, {});
        x -= slide_width_ + 12;
    }
    // This is the left end of the row with its gap already taken off, or 0 when there are no
    // buttons.
    buttons_left_ = buttons_count_ > 0 ? x : 0;
}

int TOnSchemeForm::ButtonAt(int x, int y) const {
    if (!ShowCaption) return -1;
    for (int i = 0; i < buttons_count_; ++i)
        if (buttons_[i].kind >= 0 && point_in_rect(x, y, buttons_[i].R)) return i;
    return -1;
}

int TOnSchemeForm::caption_band() const {
    // When the scheme's active caption has no height, the band is 30 pixels whatever CaptionHeight
    // says.
    return Scheme.ActiveCaption.height() >= 1 ? CaptionHeight : 30;
}

// The order decides: buttons first, then the inside of the caption, then the bands. It also leaves
// state behind, namely Resizing for a band and over_in_control_ for the caption. In a sizeable 400
// x 300 window without a button there, (5, 150) is HTLEFT, (5, 5) and (15, 5) are HTTOPLEFT, (200,
// 5) is HTTOP and (395, 290) is HTBOTTOMRIGHT.
int TOnSchemeForm::HitTest(int x, int y) {
    if (OnHitTest) OnHitTest(this);
    Resizing = false;
    if (!owner_) return HTNOWHERE;
    const int wf = width(), hf = height();
    const int wo = owner_->width(), ho = owner_->height();
    const int c = caption_band();
    if (ButtonAt(x, y) >= 0) return HTCLIENT;
    // The outer 12 pixels are left out of the caption so that the window can still be sized from
    // its upper edge and corners.
    if (12 < x && x < wf - 12 && 12 < y && y < c) {
        over_in_control_ = caption_control_at(x, y);
        return over_in_control_ ? HTCLIENT : HTCAPTION;
    }
    if (!Sizeable) return HTCLIENT;
    int hit = HTNOWHERE;
    if (x < 12)
        hit = y < 20 ? HTTOPLEFT : (y > hf - 20 ? HTBOTTOMLEFT : HTLEFT);
    else if (x > wo - 12)
        hit = y < 20 ? HTTOPRIGHT : (y > ho - 20 ? HTBOTTOMRIGHT : HTRIGHT);
    else if (y < 12)
        hit = x < 20 ? HTTOPLEFT : (x > wo - 20 ? HTTOPRIGHT : HTTOP);
    else if (y > ho - 12)
        hit = x < 20 ? HTBOTTOMLEFT : (x > wo - 20 ? HTBOTTOMRIGHT : HTBOTTOM);
    if (hit != HTNOWHERE) Resizing = true;
    // Inside every band the press belongs to the control under it.
    return hit == HTNOWHERE ? HTCLIENT : hit;
}

// ---- monitors ------------------------------------------------------------------------------

bool TOnSchemeForm::CheckMultiMonitors() {
    return screen_layout().monitors.size() > 1;
}

void TOnSchemeForm::GetPrimaryMonitorWorkArea(bool work_area, TRect& rect) {
    const TNY_screen_layout l = screen_layout();
    rect = work_area ? l.monitors.front().work : l.monitors.front().bounds;
}

void TOnSchemeForm::GetMonitorWorkArea(const QWidget* window, bool work_area, TRect& rect) {
    // With a single monitor the window is not looked at, so null is accepted. With several, a null
    // window leaves rect as it was, and a window across two of them belongs to the one at its
    // centre.
    if (!CheckMultiMonitors()) return GetPrimaryMonitorWorkArea(work_area, rect);
    if (!window) return;
    const QPoint centre = window->frameGeometry().center();
    const TNY_screen_layout l = screen_layout();
    const TNY_monitor& m = l.monitors[size_t(nearest_monitor(centre.x(), centre.y()))];
    rect = work_area ? m.work : m.bounds;
}

void TOnSchemeForm::DisplayChanged() {
    if (!skin_active_ || !owner_) return;
    log(QStringLiteral("WM_DISPLAYCHANGE"));
    TRect work;
    GetMonitorWorkArea(owner_, true, work);
    // A window that still fits into the work area keeps its layout.
    if (work.Width() < owner_->width() || work.Height() < owner_->height()) RefreshFrame(true);
}

// The largest a drag on a resize band makes the window: the work area of its monitor.
void TOnSchemeForm::hold_tracking_size() {
    // Resizing is set by the hit test on a band, so a size given by the program is not held back
    // here.
    if (!owner_ || no_form_size_ || !Resizing) return;
    TRect work;
    GetMonitorWorkArea(owner_, true, work);
    if (work.Width() <= 0 || work.Height() <= 0) return;
    const int w = std::min(owner_->width(), work.Width());
    const int h = std::min(owner_->height(), work.Height());
    // This raises another resize event from within the first; it finds the size within the limits
    // and goes no further.
    if (w != owner_->width() || h != owner_->height()) owner_->resize(w, h);
}

namespace {

// The window edges a sizing hit stands for; none for the others.
Qt::Edges edges_of_hit(int hit) {
    switch (hit) {
        case HTLEFT:
            return Qt::LeftEdge;
        case HTRIGHT:
            return Qt::RightEdge;
        case HTTOP:
            return Qt::TopEdge;
        case HTBOTTOM:
            return Qt::BottomEdge;
        case HTTOPLEFT:
            return Qt::TopEdge | Qt::LeftEdge;
        case HTTOPRIGHT:
            return Qt::TopEdge | Qt::RightEdge;
        case HTBOTTOMLEFT:
            return Qt::BottomEdge | Qt::LeftEdge;
        case HTBOTTOMRIGHT:
            return Qt::BottomEdge | Qt::RightEdge;
        default:
            return {};
    }
}

}  // namespace

bool TOnSchemeForm::drag_allowed(int hit) const {
    if (!owner_) return false;
    if (hit == HTCAPTION) return Moveable;
    // Hits without an edge, such as HTCLIENT, convert to false here, so a press on the content
    // starts no drag.
    return !no_form_size_ && Sizeable && edges_of_hit(hit);
}

bool TOnSchemeForm::start_system_drag(int hit) {
    // There is no native handle until the window has been created; the drag is then refused.
    QWindow* window = owner_ ? owner_->windowHandle() : nullptr;
    if (!window || !drag_allowed(hit)) return false;
    if (hit == HTCAPTION) return window->startSystemMove();
    return window->startSystemResize(edges_of_hit(hit));
}

void TOnSchemeForm::press_drag(int hit, const QPoint& global) {
    // A move is stored as a drag without edges. A press that may not drag clears what an earlier
    // press left behind.
    if (drag_allowed(hit))
        drag_.press(owner_, global, hit == HTCAPTION ? Qt::Edges() : edges_of_hit(hit));
    else
        drag_.release();
}

// ---- system commands and activation --------------------------------------------------------

bool TOnSchemeForm::SystemCommand(int command) {
    log(QStringLiteral("%1] WM_SYSCOMMAND").arg(command, 4, 16, QLatin1Char('0')));
    if (!owner_) return false;
    // The return value tells whether the command was carried out. With the skin active, a window
    // that may not be moved refuses every command, closing included; without it the command goes
    // straight to the switch below.
    if (skin_active_) {
        if (!Moveable) return false;
        if (command == SC_MINIMIZE) {
            mini_working_ = true;
            SaveFormWidth = owner_->width();
            SaveFormHeight = owner_->height();
        } else if (command == SC_RESTORE) {
            mini_working_ = false;
        }
        if (no_form_size_ && (command == SC_MAXIMIZE || command == SC_MINIMIZE)) return false;
        if (command == SC_CLOSE) {
            // Set before the close begins: from here on caption_control_at finds no control and an
            // activation change brings up no frame panel.
            closing_ = true;
            over_in_control_ = nullptr;
            log(QStringLiteral("[SC_CLOSE-Close=True"));
        } else if (command == SC_MINIMIZE) {
            // Set before showMinimized, so the state change that follows does not store the
            // minimum size a second time. The stored values come back with SC_RESTORE.
            minimized_ = true;
            min_height_ = owner_->minimumHeight();
            min_width_ = owner_->minimumWidth();
            if (OnMinimizeButton) OnMinimizeButton(this);
        } else if (command == SC_RESTORE) {
            if (owner_->blink_mode) return false;  // a blinking window stays minimised
            restore_ = true;
            minimized_ = false;
            // The frame is relaid and the minimum size put back before the window itself is
            // restored by the switch below.
            RefreshFrame(true);
            if (!no_form_size_) owner_->setMinimumSize(min_width_, min_height_);
            if (OnRestoreForm) OnRestoreForm(this);
        }
    }
    switch (command) {
        case SC_CLOSE:
            // A window may refuse to close, and NoClose runs in that case.
            if (!owner_->close()) NoClose();
            break;
        case SC_MINIMIZE:
            owner_->showMinimized();
            break;
        case SC_MAXIMIZE:
            owner_->showMaximized();
            break;
        case SC_RESTORE:
            owner_->showNormal();
            break;
        case SC_MOVE:
            start_system_drag(HTCAPTION);
            break;
        default:
            break;
    }
    return true;
}

void TOnSchemeForm::track_activation(bool active) {
    if (!owner_) return;
    if (!active) {
        old_form_active_ = FormActive = call_activate_ = false;
        if (OnDeActivate) OnDeActivate(owner_);
    } else if (!owner_->blink_mode || FormActive) {
        const bool changed = !FormActive;
        FormActive = true;
        // OnActivate fires once per activation: call_activate_ blocks repeats until a deactivation
        // clears it, so active, active, inactive, active gives two calls.
        if ((changed || old_form_active_ != FormActive) && !call_activate_) {
            call_activate_ = true;
            if (OnActivate) OnActivate(owner_);
        }
    }
    old_form_active_ = FormActive;
    RefreshFrame(true);
    if (!closing_) show_frame_panel(FormActive);
    restore_ = false;
}

void TOnSchemeForm::show_frame_panel(bool active) {
    const TOnFramePanelHook& hook = frame_panel_hook();
    if (!ShowFrame || !owner_ || !hook.make || !hook.show || !hook.hide) return;
    // The panel belongs to the inactive window: activation hides it and deactivation shows it. It
    // is made at the first deactivation and reused afterwards.
    if (active) {
        if (frame_panel_) hook.hide(frame_panel_);
        return;
    }
    if (!frame_panel_) frame_panel_ = hook.make(owner_);
    if (frame_panel_)
        hook.show(frame_panel_, owner_, CaptionHeight, BorderColor,
                  gfx_color_lighten(inactive_color, 64));
}

void TOnSchemeForm::fire_sized() {
    if (!OnSized) return;
    bool size = true;
    OnSized(owner_, size);
}

bool TOnSchemeForm::eventFilter(QObject* watched, QEvent* event) {
    // Two objects report here, the owner widget and its native window. Returning true swallows the
    // event; the others go on to their receiver.
    if (!skin_active_ || !owner_) return QWidget::eventFilter(watched, event);
    if (watched == owner_) {
        switch (event->type()) {
            case QEvent::Resize:
                // The size is held first, so that the layout below works with the final measures.
                hold_tracking_size();
                if (UseSizeTimer) {
                    // With the timer the buttons follow at once, while the panel and OnSized wait
                    // until no resize has come for 10 ms: events at 0, 6 and 12 ms lead to a
                    // single layout at about 22 ms.
                    ResetButtonPosition(false);
                    if (!size_timer_) {
                        size_timer_ = new QTimer(this);
                        size_timer_->setSingleShot(true);
                        size_timer_->setInterval(10);
                        connect(size_timer_, &QTimer::timeout, this, [this] {
                            // Time has passed since the timer was started, so skin and owner are
                            // checked again.
                            if (!skin_active_ || !owner_) return;
                            ResizePanel();
                            fire_sized();
                        });
                    }
                    size_timer_->start();
                    break;
                }
                ResizePanel();
                ResetButtonPosition(false);
                fire_sized();
                break;
            case QEvent::Move:
                if (OnTitleMove) OnTitleMove(owner_);
                break;
            case QEvent::ActivationChange:
                track_activation(owner_->isActiveWindow());
                break;
            case QEvent::Close:
                // The window system's close: swallowed when the window may not be moved.
                if (event->spontaneous() && !Moveable) {
                    event->ignore();
                    return true;
                }
                break;
            case QEvent::WindowStateChange: {
                auto* change = static_cast<QWindowStateChangeEvent*>(event);
                const Qt::WindowStates now = owner_->windowState();
                if (event->spontaneous()) {
                    // The window system restored or minimised the window by itself.
                    const bool restoring =
                        (change->oldState() & Qt::WindowMinimized) && !(now & Qt::WindowMinimized);
                    // Three changes are undone by setting the old state again: any change of a
                    // window that may not move, a restore while it blinks, and minimising or
                    // maximising a window of fixed size.
                    if (!Moveable || (restoring && owner_->blink_mode) ||
                        (no_form_size_ && (now & (Qt::WindowMinimized | Qt::WindowMaximized)))) {
                        owner_->setWindowState(change->oldState());
                        return true;
                    }
                }
                // When SystemCommand has already marked the window as minimised, its stored
                // minimum size is left alone.
                if ((now & Qt::WindowMinimized) && !no_form_size_ && !minimized_) {
                    FormActive = false;
                    minimized_ = true;
                    min_height_ = owner_->minimumHeight();
                    min_width_ = owner_->minimumWidth();
                } else if (now & Qt::WindowMaximized) {
                    if (!no_form_size_) Maximized = true;
                } else if (minimized_ && !no_form_size_ && !owner_->blink_form) {
                    minimized_ = false;
                    restore_ = true;
                }
                RefreshFrame(true);
                break;
            }
            default:
                break;
        }
        return QWidget::eventFilter(watched, event);
    }
    // The owner's window: a drag from the edge bands resizes, wherever the mouse is. The window
    // system takes it once the pointer has gone the drag distance: started on the press, a click
    // would leave some window managers sizing the window until the next click.
    if (event->type() == QEvent::MouseButtonPress) {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = mapFrom(owner_, e->position().toPoint());
        if (e->button() == Qt::LeftButton) {
            const int hit = HitTest(p.x(), p.y());
            // Caption and content hits fall outside the range of sizing codes and go on to the
            // widgets; the frame's own mousePressEvent starts the move.
            if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT && drag_allowed(hit)) {
                press_drag(hit, e->globalPosition().toPoint());
                edge_press_ = true;
                // The widget under the band never sees this press, which is why the matching
                // release is swallowed as well.
                return true;
            }
        }
    } else if (event->type() == QEvent::MouseButtonRelease && edge_press_) {
        edge_press_ = false;
        drag_.release();
        return true;
    } else if (event->type() == QEvent::MouseMove && edge_press_) {
        auto* e = static_cast<QMouseEvent*>(event);
        // A false answer means the drag no longer needs the moves, so the edge press ends with it.
        if (!drag_.move(e->globalPosition().toPoint(), e->buttons())) edge_press_ = false;
        return true;
    } else if (event->type() == QEvent::MouseMove) {
        auto* e = static_cast<QMouseEvent*>(event);
        // The sizing cursors appear while no button is held; during a press the widgets keep their
        // own moves.
        if (e->buttons() == Qt::NoButton && Sizeable && !no_form_size_) {
            const QPoint p = mapFrom(owner_, e->position().toPoint());
            Qt::CursorShape shape = Qt::ArrowCursor;
            switch (HitTest(p.x(), p.y())) {
                case HTLEFT:
                case HTRIGHT:
                    shape = Qt::SizeHorCursor;
                    break;
                case HTTOP:
                case HTBOTTOM:
                    shape = Qt::SizeVerCursor;
                    break;
                case HTTOPLEFT:
                case HTBOTTOMRIGHT:
                    shape = Qt::SizeFDiagCursor;
                    break;
                case HTTOPRIGHT:
                case HTBOTTOMLEFT:
                    shape = Qt::SizeBDiagCursor;
                    break;
                default:
                    break;
            }
            // The hit test has set this for mere hovering. Left on, it would make
            // hold_tracking_size cut a later resize that no drag caused.
            Resizing = false;
            if (shape == Qt::ArrowCursor)
                owner_->unsetCursor();
            else
                owner_->setCursor(shape);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TOnSchemeForm::showEvent(QShowEvent* event) {
    // The native window exists by the first show at the latest, and the flag keeps the filter from
    // being installed again at each further show.
    if (!filter_on_window_ && owner_ && owner_->windowHandle()) {
        owner_->windowHandle()->installEventFilter(this);
        filter_on_window_ = true;
    }
    LoadedForm = true;
    RefreshFrame(true);
    ResetButtonPosition(false);
    QWidget::showEvent(event);
}

void TOnSchemeForm::apply_window_region() {
    if (!owner_) return;
    update();
    if (round_value_ <= 0) return;
    QPainterPath path;
    // The value is the corner's diameter: 16 gives a radius of 8. The mask is cut for the owner's
    // size at this moment.
    path.addRoundedRect(QRectF(0, 0, owner_->width(), owner_->height()), round_value_ / 2.0,
                        round_value_ / 2.0);
    owner_->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

// ---- mouse ---------------------------------------------------------------------------------

void TOnSchemeForm::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (OnTitleDown) OnTitleDown(this, p.x(), p.y(), event->button());
    down_kind_ = down_idx_ = -1;
    const int i = ButtonAt(p.x(), p.y());
    if (i >= 0) {
        // A left press is just noted here. The button's action waits for the release, while the
        // slider starts to follow the pointer.
        if (event->button() == Qt::LeftButton) {
            down_kind_ = buttons_[i].kind;
            down_idx_ = i;
        }
        update();
        return;
    }
    if (event->button() == Qt::LeftButton)
        press_drag(HitTest(p.x(), p.y()), event->globalPosition().toPoint());
}

void TOnSchemeForm::mouseMoveEvent(QMouseEvent* event) {
    // While a window drag is running, the buttons under the pointer get neither cursor nor hint.
    if (drag_.move(event->globalPosition().toPoint(), event->buttons())) return;
    const QPoint p = event->position().toPoint();
    const int i = ButtonAt(p.x(), p.y());
    if (i < 0) {
        unsetCursor();
        return;
    }
    setCursor(Qt::PointingHandCursor);
    // Hint and repaint are renewed when the kind of button changes, not for each pixel of
    // movement.
    if (buttons_[i].kind != move_kind_) {
        move_kind_ = buttons_[i].kind;
        move_idx_ = i;
        setToolTip(buttons_[i].Hint);
        update();
    }
    // The slider follows when the press began on it, not when the pointer comes in with a button
    // held elsewhere.
    if (buttons_[i].kind == 0 && down_kind_ == 0) set_slider_from(p.x(), buttons_[i]);
}

void TOnSchemeForm::mouseReleaseEvent(QMouseEvent* event) {
    drag_.release();
    const QPoint p = event->position().toPoint();
    if (OnTitleUp) OnTitleUp(this, p.x(), p.y(), event->button());
    const int i = ButtonAt(p.x(), p.y());
    down_kind_ = down_idx_ = -1;
    if (i >= 0) {
        // A copy is needed: the action may change a button flag, and the new layout would clear
        // the entry together with the function that is still running.
        const TOnSkinBtnRect b = buttons_[i];
        if (b.kind == 0) {
            if (event->button() == Qt::LeftButton) set_slider_from(p.x(), b);
        } else if (b.Action) {
            // The action runs for whichever mouse button was released.
            b.Action(this, i);
        }
    }
    update();
}

void TOnSchemeForm::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // A double click on a button never reaches the title: no maximising and no OnTitleDblClick.
    if (ButtonAt(p.x(), p.y()) >= 0) return;
    if (HitTest(p.x(), p.y()) == HTCAPTION) MaximizeButtonClick();
    if (OnTitleDblClick) OnTitleDblClick(owner_);
}

void TOnSchemeForm::enterEvent(QEnterEvent* event) {
    // over_in_control_ marks a pointer that went onto a control in the caption. Enter and leave
    // are then not reported, since the pointer is still within the caption.
    if (!over_in_control_ && OnMouseEnter) OnMouseEnter(this);
    QWidget::enterEvent(event);
}

void TOnSchemeForm::leaveEvent(QEvent* event) {
    log(QStringLiteral("[CMMouseLeave]"));
    if (!over_in_control_) {
        if (OnMouseLeave) OnMouseLeave(this);
        down_kind_ = down_idx_ = move_kind_ = move_idx_ = -1;
        update();
    }
    QWidget::leaveEvent(event);
}

void TOnSchemeForm::set_slider_from(int x, const TOnSkinBtnRect& b) {
    const int w = slide_width_ == 0 ? 1 : slide_width_;
    // The pointer's share of the width is mapped onto the range: with the left edge at 100, a
    // width of 50 and a range of 0 to 255, x = 120 gives 102. A width of 0 counts as 1 to keep the
    // division valid.
    const double v = double(x - b.R.Left) / w * (slide_max_ - slide_min_) + slide_min_;
    SetSlideBarPosition(std::abs(gfx_nearest(v)));
}

// ---- button actions ------------------------------------------------------------------------

void TOnSchemeForm::DoClose() {
    if (!owner_) return;
    // A listener takes the close over completely: it has to close the window itself. Without one,
    // UseTray makes the button do nothing here.
    if (OnCloseButton) {
        OnCloseButton(this);
        return;
    }
    if (UseTray) return;
    closing_ = true;
    log(QStringLiteral("[DoClose-Close=True"));
    if (!owner_->close()) NoClose();
}

void TOnSchemeForm::MaximizeButtonClick() {
    if (!owner_ || !show_maximize_) return;
    // Restoring works even when biMaximize is missing. Since a double click on the caption also
    // comes here, show_maximize_ is checked above and not just in the button row.
    if (owner_->isMaximized()) {
        owner_->showNormal();
        Maximized = false;
    } else if (BorderIcons & biMaximize) {
        owner_->showMaximized();
        Maximized = true;
    } else {
        return;
    }
    if (OnMaximizeButton) OnMaximizeButton(this);
}

void TOnSchemeForm::MinimizeButtonClick() {
    if (!owner_) return;
    // The minimum size is read before the state changes, for SC_RESTORE to put back.
    min_height_ = owner_->minimumHeight();
    min_width_ = owner_->minimumWidth();
    if (owner_->isMinimized()) {
        owner_->showNormal();
        minimized_ = false;
        Maximized = false;
    } else {
        SaveFormWidth = owner_->width();
        SaveFormHeight = owner_->height();
        owner_->showMinimized();
        minimized_ = true;
    }
    if (OnMinimizeButton) OnMinimizeButton(this);
}

void TOnSchemeForm::PushpinButtonClick(int index) {
    if (index < 0 || index >= buttons_count_) return;
    buttons_[index].pushed = !buttons_[index].pushed;
    SetTopmostPushed(buttons_[index].pushed);
}

void TOnSchemeForm::MiniButtonClick(int index) {
    if (!show_mini_ || index < 0 || index >= buttons_count_) return;
    buttons_[index].checked = !buttons_[index].checked;
    // The state is copied out of the row, because the next layout builds the entry anew from
    // ShowMiniPushed.
    ShowMiniPushed = buttons_[index].checked;
    if (OnMiniForm) OnMiniForm(this, ShowMiniPushed);
    update();
}

void TOnSchemeForm::MenuButtonClick() {
    if (OnMenuButton) OnMenuButton(this);
}

// The row holds copies of these texts, so they show after the next rebuild by ResetButtonPosition:
// call this before the first layout or force one afterwards.
void PL_skin_form_hint_lang(TOnSchemeForm* skin_form) {
    if (!skin_form) return;
    skin_form->CloseHint = dictionary_text(600400);
    skin_form->MaximizeHint = dictionary_text(600401);
    skin_form->MinimizeHint = dictionary_text(600402);
    skin_form->PushpinHint = dictionary_text(600403);
    skin_form->MenuHint = dictionary_text(600404);
    skin_form->AlphaHint = dictionary_text(600405);
}
