// The help window: its size from text, click caption and picture, its placement on the
// monitor, showing without activation, the show and hide timers, the click and painting.
#include "forms/on_help_window.h"

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QThread>
#include <algorithm>

#include "forms/form_helpers.h"
#include "graphics/composed_pictures.h"
#include "graphics/emoticons.h"
#include "graphics/markup_text.h"
#include "graphics/picture_cache.h"

namespace {
constexpr int kAnimateGapMs = 250;
constexpr int kAnimateMs = 100;
constexpr int kDelayShowMs = 10000;
constexpr int kTimerMs = 50;
constexpr Qt::WindowFlags kTopMostFlags =
    Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
constexpr Qt::WindowFlags kNormalFlags =
    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;

}  // namespace

QStringList hint_text_lines(const QString& text) {
    QString t = text;
    t.remove(u'\n');
    return t.split(u'\r');
}

QChar hint_delimiter(const QString& delimiter) {
    return delimiter.isEmpty() ? QChar(u'/') : delimiter.front();
}

TRect hint_hold_on_monitor(TRect b, int right_limit) {
    const TRect m = get_monitor_rect_at(b.Left, b.Top);
    b.Right = b.Left + std::min(b.Width(), m.Width());
    b.Bottom = b.Top + std::min(b.Height(), m.Height());
    if (b.Bottom > m.Bottom) {
        b.Top -= b.Bottom - m.Bottom;
        b.Bottom = m.Bottom;
    }
    if (b.Right > m.Right) {
        const int right = right_limit < 0 || right_limit > m.Right ? m.Right : right_limit;
        b.Left -= b.Right - right;
        b.Right = right;
    }
    if (b.Left < m.Left) {
        b.Right += m.Left - b.Left;
        b.Left = m.Left;
    }
    if (b.Bottom < m.Top) b.Top = m.Top;
    return b;
}

void hint_set_round_mask(QWidget* window) {
    QPainterPath round;
    round.addRoundedRect(QRectF(0, 0, window->width(), window->height()), 3, 3);
    window->setMask(QRegion(round.toFillPolygon().toPolygon()));
}

// ---- the window ----------------------------------------------------------------------------

// A tooltip-type window is kept above the others and never activated on any platform; the
// normal level (NoTopMost) is a tool window that refuses the focus.
TOnCustomDisplayWindow::TOnCustomDisplayWindow() : QWidget(nullptr, kTopMostFlags) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    show_timer_.setSingleShot(true);
    hide_timer_.setSingleShot(true);
    show_timer_.callOnTimeout(this, [this] {
        DisplayHint();
        if (HintHideInterval != 0) hide_timer_.start(HintHideInterval);
    });
    hide_timer_.callOnTimeout(this, [this] {
        HideHint(QStringLiteral("HideTimerEvent"));
        if (OnHide) OnHide();
    });
    frame_timer_.callOnTimeout(this, [this] {
        if (frames_.isEmpty()) return;
        frame_index_ = (frame_index_ + 1) % int(frames_.size());
        update();
    });
}

// The current animation frame, else the picture file; null when there is none.
QImage TOnCustomDisplayWindow::picture() const {
    if (UseAnimate) {
        if (frames_.isEmpty() || frame_index_ < 0) return {};
        return gfx_cached_picture(frames_.at(frame_index_));
    }
    return BitmapFile.isEmpty() ? QImage() : gfx_cached_picture(BitmapFile);
}

int TOnCustomDisplayWindow::line_height() const {
    return QFontMetrics(Font.to_qfont()).boundingRect(QStringLiteral("Wg")).height();
}

QSize TOnCustomDisplayWindow::CalcDisplaySize() const {
    QImage scratch = gfx_new_bitmap(1, 1);
    TNY_canvas canvas(&scratch);
    canvas.Font = Font;
    const int lh = line_height();
    const bool click = !ClickCaption.isEmpty() && UseClick;
    const QStringList lines =
        DisplayCaption.isEmpty() ? QStringList() : hint_text_lines(DisplayCaption);
    int e = 0, emoticon_lines = 0;
    for (int i = 0; i < lines.size(); ++i) {
        int w = eml_get_markup_text_width(
            canvas, lines[i], nullptr, i == lines.size() - 1 ? 40 : 100,
            hint_delimiter(emoticon_start), hint_delimiter(emoticon_end), emoticon_list);
        if (w != canvas.TextWidth(lines[i])) ++emoticon_lines;
        e = std::max(e, w);
    }
    const int click_w = click ? canvas.TextWidth(ClickCaption) : 0;
    if (click && e < click_w) e = click_w + 20;
    int width = e > 0 ? e + 40 : click_w;
    int p = 0;
    {
        const QImage picture =
            UseAnimate ? (frames_.isEmpty() ? QImage() : gfx_cached_picture(frames_.front()))
                       : this->picture();
        if (!picture.isNull()) {
            const bool avatar = person_shape != rvdsNone && !UseAnimate;
            width += (avatar ? person_width : picture.width()) + (click ? 20 : 40);
            p = avatar ? person_height : picture.height();
        }
    }
    int text_height = lh * (int(lines.size()) + (click ? 1 : 0));
    if (emoticon_list && emoticon_list->height > lh)
        text_height += emoticon_lines * (emoticon_list->height - lh);
    text_height_ = text_height;
    int height = std::max(text_height, p > text_height ? p + 8 : 0) + (click ? 2 * lh + 8 : lh + 8);
    if (lines.isEmpty()) height += p;
    return {width, height};
}

void TOnCustomDisplayWindow::ShowHint(bool hide_first) {
    if (activating_) return;
    show_timer_.stop();
    hide_timer_.stop();
    if (hide_first) HideHint(QStringLiteral("ShowHint"));
    UseClick = true;
    if (UseShowTimer) {
        show_timer_.start(std::max(0, HintShowInterval));
        return;
    }
    DisplayHint();
    if (HintHideInterval != 0) hide_timer_.start(HintHideInterval);
}

void TOnCustomDisplayWindow::DisplayHint() {
    if (activating_) return;
    activating_ = true;
    // The origin: the control, the fixed place (5 px lower), else the form.
    QPoint origin;
    const bool has_rect = !(HintRect == TRect{});
    if (HintControl && !HintControl->isWindow()) {
        origin = HintControl->mapToGlobal(QPoint(0, 0));
    } else if (has_rect) {
        origin = {HintRect.Left, HintRect.Top + 5};
    } else {
        QWidget* ref = Form ? Form.data() : QApplication::activeWindow();
        origin = ref ? ref->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    }
    frame_timer_.stop();
    if (UseAnimate) {
        if (!loaded_frames_ || frames_from_ != AniImageFiles) load_frames();
        frame_index_ = frames_.isEmpty() ? -1 : 0;
    }
    const QSize size = CalcDisplaySize();
    const int w = size.width(), h = size.height();

    int left = origin.x(), top = origin.y();
    if (HintControl && !HintControl->isWindow()) {
        left = origin.x() + (HintControl->width() - w) / 2;
        top = origin.y() + (HintControl->height() - h) / 2;
    } else if (!has_rect) {
        const TRect R = get_work_area_at(origin.x(), origin.y());
        switch (DisplayPos) {
            case uhp_left:
                left = R.Left;
                top = R.Top + R.Height() - h;
                break;
            case uhp_left_top:
                left = R.Left;
                top = R.Top + 2;
                break;
            case uhp_right:
                left = R.Left + R.Width() - w - 10;
                top = R.Top + R.Height() - h - 2;
                break;
            case uhp_right_top:
                left = R.Left + R.Width() - w - 10;
                top = R.Top + 2;
                break;
            case uhp_center: {
                QWidget* ref = Form ? Form.data() : QApplication::activeWindow();
                const QRect g =
                    ref ? ref->frameGeometry() : QRect(R.Left, R.Top, R.Width(), R.Height());
                left = g.x() + (g.width() - w) / 2;
                top = g.y() + (g.height() - h) / 2;
            }
        }
    }
    // Held on the monitor of the top-left corner.
    int right_limit = -1;
    if (PositionControl) {
        int control_left = PositionControl->mapToGlobal(QPoint(0, 0)).x();
        if (Form && Form != PositionControl)
            control_left = Form->x() + Form->width() - PositionControl->width();
        right_limit = control_left - 5;
    }
    const TRect b = hint_hold_on_monitor({left, top, left + w, top + h + 2}, right_limit);
    setGeometry(b.Left, b.Top, b.Width(), b.Height());
    hint_set_round_mask(this);
    const Qt::WindowFlags flags = NoTopMost ? kNormalFlags : kTopMostFlags;
    if (windowFlags() != flags) setWindowFlags(flags);

    const bool first = !isVisible();
    last_animated_ = first && (!last_active_.isValid() || last_active_.elapsed() > kAnimateGapMs) &&
                     QApplication::isEffectEnabled(Qt::UI_AnimateTooltip);
    if (last_animated_) {
        setWindowOpacity(0);
        auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
        fade->setDuration(kAnimateMs);
        fade->setEndValue(1.0);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        setWindowOpacity(1);
    }
    show();
    update();
    if (UseAnimate && !frames_.isEmpty()) frame_timer_.start(std::max(1, FrameDelay));
    last_active_.start();
    activating_ = false;
}

void TOnCustomDisplayWindow::load_frames() {
    // Frames that cannot be read are left out.
    frames_.clear();
    bool sized = false;
    for (const QString& f : AniImageFiles) {
        const QImage frame = gfx_cached_picture(f);
        if (frame.isNull()) continue;
        if (!sized) frame_size_ = frame.height();
        sized = true;
        frames_.append(f);
    }
    frames_from_ = AniImageFiles;
    loaded_frames_ = true;
}

void TOnCustomDisplayWindow::HideHint(const QString& pos) {
    (void)pos;
    show_timer_.stop();
    hide_timer_.stop();
    frame_timer_.stop();
    hide();
}

void TOnCustomDisplayWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
    bool can_hide = true;
    if (OnBeforeHide) OnBeforeHide(can_hide);
    if (!can_hide) return;
    HideHint(QStringLiteral("WMLButtonUp"));
    if (OnHide) OnHide();
}

void TOnCustomDisplayWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TNY_canvas canvas(&painter);
    canvas.FillRect({0, 0, width(), height()}, Color);
    canvas.Font = Font;
    const TRect client{5, 0, width() - 5, height()};
    const int lh = line_height();
    const bool click = !ClickCaption.isEmpty() && UseClick;
    int text_left = client.Left;
    {
        QImage picture = this->picture();
        if (!picture.isNull()) {
            if (!isEnabled()) picture = picture.convertToFormat(QImage::Format_Grayscale8);
            const bool avatar = person_shape != rvdsNone && !UseAnimate;
            const int pw = avatar ? person_width : picture.width();
            const int ph = avatar ? person_height : picture.height();
            const int px = DisplayCaption.isEmpty() ? client.Left + (client.Width() - pw) / 2 + 6
                                                    : client.Left + 10;
            const int py = (height() - ph) / 2;
            painter.save();
            if (person_shape == rvdsCircle || person_shape == rvdsRoundRect) {
                QPainterPath clip;
                if (person_shape == rvdsCircle)
                    clip.addEllipse(QRectF(px, py, pw, ph));
                else
                    clip.addRoundedRect(QRectF(px, py, pw, ph), person_round, person_round);
                painter.setClipPath(clip);
            }
            painter.drawImage(QRect(px, py, pw, ph), picture);
            painter.restore();
            if (avatar && UseInitialName && !User_name.isEmpty()) {
                TNY_font initials = Font;
                initials.Size += 1;
                canvas.Font = initials;
                eml_draw_initial_name(canvas, {px, py, px + pw, py + ph}, User_name,
                                      UseInitialColor, initials.Size, true, false);
                canvas.Font = Font;
            }
            if (!PercentCaption.isEmpty()) {
                TRect r{px, py, px + pw, py + ph};
                canvas.DrawText(PercentCaption, r, tfCenter | tfVCenter | tfSingleLine);
            }
            text_left = px + pw + 15;
        }
    }
    const int lines = int(hint_text_lines(DisplayCaption).size()) + (click ? 1 : 0);
    const int block = std::max(text_height_, lh * lines);
    const int top = (height() - block) / 2;
    TRect text{text_left, top, client.Right, top + block};
    TNY_markup_options options;
    options.Center = !HintDisplayLeft;
    options.WordBreak = true;
    options.TopAlign = true;
    eml_draw_markup_text(canvas, text, {0, 0, width(), height()}, DisplayCaption,
                         hint_delimiter(emoticon_start), hint_delimiter(emoticon_end), nullptr,
                         nullptr, emoticon_list, options);
    if (click) {
        // The last line of the centred block, which counts it (the block ends inside).
        const int y = top + block - lh;
        TRect r{client.Left, y, client.Right, y + lh};
        canvas.DrawText(ClickCaption, r, tfCenter | tfSingleLine);
    }
}

// ---- the component -------------------------------------------------------------------------

TOnHelpWindow::TOnHelpWindow(QObject* owner) : QObject(owner), window_(new TOnCustomDisplayWindow) {
    window_->OnHide = [this] {
        showing_ = false;
        if (OnHideEvent) OnHideEvent(this, hide_work);
    };
    window_->OnBeforeHide = [this](bool& can_hide) {
        if (OnBeforeHideEvent) OnBeforeHideEvent(this, can_hide);
    };
}

TOnHelpWindow::~TOnHelpWindow() {
    window_->HideHint(QStringLiteral("Destroy"));
    delete window_;
}

void TOnHelpWindow::prepare(const QString& hint) {
    window_->emoticon_start = emoticon_start;
    window_->emoticon_end = emoticon_end;
    window_->emoticon_list = emoticon_list;
    window_->Font = Font;
    window_->ClickCaption = ClickCaption;
    window_->Color = Color;
    window_->BitmapFile = BitmapFile;
    window_->HintDisplayLeft = HintDisplayLeft;
    window_->person_shape = person_shape;
    window_->person_width = person_width;
    window_->person_height = person_height;
    window_->person_round = person_round;
    window_->UseInitialName = UseInitialName;
    window_->UseInitialColor = UseInitialColor;
    window_->User_name = User_name;
    window_->NoTopMost = NoTopMost;
    window_->DisplayCaption = hint;
    window_->AniImageFiles = ImageFiles;
    window_->FrameDelay = FrameDelay;
    window_->UseAnimate = false;
    if (ScaleD > 0 && ScaleM != ScaleD)
        window_->Font.Size = std::max(1, Font.Size * ScaleM / ScaleD);
    window_->UseShowTimer = false;
    window_->HintRect = {};
    window_->HintControl = nullptr;
    window_->PositionControl = nullptr;
    window_->Form = nullptr;
    window_->DisplayPos = DisplayPos;
    showing_ = true;
}

void TOnHelpWindow::DisplayHintTimer(QWidget* control, const QString& hint, const TRect& rect,
                                     int show_ms, int hide_ms, bool hide_first) {
    const bool again = showing_ && window_->isVisible();
    prepare(hint);
    window_->HintRect = rect;
    window_->HintHideInterval = hide_ms;
    if (!again) {
        window_->HintControl = control;
        window_->UseShowTimer = show_ms > 0;
        window_->HintShowInterval = show_ms;
    }
    window_->ShowHint(hide_first);
}

void TOnHelpWindow::DisplayHintRect(QWidget* control, const QString& hint, const TRect& rect,
                                    int interval, bool hide_first) {
    prepare(hint);
    window_->HintControl = control;
    window_->HintRect = rect;
    window_->HintHideInterval = interval;
    window_->ShowHint(hide_first);
}

void TOnHelpWindow::DisplayHintXY(QWidget* form, QWidget* control, const QString& hint, int x,
                                  int y, int interval, bool hide_first, bool direct) {
    prepare(hint);
    const QPoint s = control ? control->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
    window_->HintRect = {s.x(), s.y(), s.x() + 10, s.y() + 10};
    window_->PositionControl = control;
    window_->Form = form;
    window_->HintHideInterval = interval;
    if (direct) {
        window_->UseClick = true;
        window_->DisplayHint();
        return;
    }
    window_->ShowHint(hide_first);
}

void TOnHelpWindow::DisplayHint(QWidget* control, const QString& hint, int interval) {
    prepare(hint);
    window_->HintControl = control;
    // A window named as the place is the one to centre on, active or not (none is active just
    // after a modal box closed).
    if (!control || control->isWindow())
        window_->Form = control ? control : QApplication::activeWindow();
    window_->HintHideInterval = interval;
    window_->ShowHint(true);
    window_->update();
}

void TOnHelpWindow::DisplayImage(QWidget* control, const QString& file, int interval) {
    BitmapFile = file;
    DisplayHint(control, QString(), interval);
}

void TOnHelpWindow::DisplayAnimate(QWidget* control, const QString& hint, int interval) {
    prepare(hint);
    window_->setObjectName(objectName() + QStringLiteral("_hint"));
    window_->UseAnimate = true;
    window_->HintControl = control;
    if (!control || control->isWindow())
        window_->Form = control ? control : QApplication::activeWindow();
    window_->HintHideInterval = interval;
    window_->ShowHint(true);
}

void TOnHelpWindow::HideHint(bool hide_work_done) {
    showing_ = false;
    window_->HideHint(QStringLiteral("HideHint"));
    if (!hide_work_done && OnHideEvent) OnHideEvent(this, hide_work);
}

void TOnHelpWindow::DelayShow() {
    QElapsedTimer clock;
    clock.start();
    while (showing_ && !QCoreApplication::closingDown() && clock.elapsed() < kDelayShowMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, kTimerMs);
        QThread::msleep(5);
    }
}

void TOnHelpWindow::Refresh(const QString& percent_caption) {
    window_->PercentCaption = percent_caption;
    window_->update();
}
