// The application's hint window: measuring with the label column, placement on the monitor,
// painting, and the tooltip event filter.
#include "popups/on_hint_window.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "forms/form_helpers.h"
#include "forms/on_help_window.h"
#include "graphics/emoticons.h"
#include "graphics/markup_text.h"

namespace {
constexpr int kTooltipMs = 10000;
// Splits a hint line into fields; paintEvent looks at the first two when emoticons are on.
constexpr QChar kFieldSeparator = QChar(7);

}  // namespace

// ---- the window ----------------------------------------------------------------------------

TOnInternalHintWindow::TOnInternalHintWindow(TOnHintWindow* settings)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      settings_(settings) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // Single shot: each start gives one hide, and starting again while a hint is up begins the
    // full time anew.
    hide_timer_.setSingleShot(true);
    hide_timer_.callOnTimeout(this, [this] { HideHint(); });
}

TNY_font TOnInternalHintWindow::font() const {
    return settings_ ? settings_->Font : TNY_font{};
}

// Measures on a 1 x 1 scratch bitmap, since only the font matters. Without settings the
// word-wrapped box plus a margin is the result. With settings the width comes from the widest
// line, and text_line_count_ is left for paintEvent, which centres the block by it.
TRect TOnInternalHintWindow::CalcHintRect(int max_width, const QString& hint) {
    QImage scratch = gfx_new_bitmap(1, 1);
    TNY_canvas canvas(&scratch);
    canvas.Font = font();
    const int line_height = canvas.TextHeight(QStringLiteral("Wg"));
    TRect r{0, 0, std::max(1, max_width), 0};
    canvas.DrawText(hint, r, tfCalcRect | tfWordBreak | tfNoPrefix);
    if (!settings_) return {0, 0, r.Width() + 10, r.Height() + 8};
    text_line_count_ = 1;
    const QStringList lines = hint_text_lines(hint);
    int widest = 0;
    bool widest_has_emoticons = false;
    for (const QString& line : lines) {
        QString measured = line;
        int label = 0;
        const QString& mark = settings_->label_char;
        // Only the part after the mark is measured, and the label counts with its fixed width:
        // with mark "|" and label_width 60, "Name|Ann" is 60 plus the width of "Ann".
        if (!mark.isEmpty() && settings_->label_width > 0 && line.contains(mark)) {
            label = settings_->label_width;
            measured = line.mid(line.indexOf(mark) + mark.size());
        }
        const int plain = canvas.TextWidth(measured);
        const int w = settings_->emoticon_list
                          ? eml_get_markup_text_width(canvas, measured, nullptr, 100,
                                                      hint_delimiter(settings_->emoticon_start),
                                                      hint_delimiter(settings_->emoticon_end),
                                                      settings_->emoticon_list)
                          : plain;
        // A markup width that differs from the plain width shows that the line holds markup that
        // changes its size; only the widest line decides this.
        if (label + w > widest) {
            widest = label + w;
            widest_has_emoticons = w != plain;
        }
    }
    int height = r.Height();
    if (lines.size() > 1) {
        text_line_count_ = int(lines.size());
        // Three lines of 16 pixels give 48, plus one more line height of 16 as margin, so 64; with
        // markup in the widest line the emoticon height is the margin instead.
        height = line_height * text_line_count_;
        height += widest_has_emoticons && settings_->emoticon_list
                      ? settings_->emoticon_list->height
                      : line_height;
    } else {
        height += line_height;
    }
    return {0, 0, widest + canvas.TextWidth(QStringLiteral("W")), height};
}

void TOnInternalHintWindow::ActivateHintData(QPoint at, const QString& hint) {
    // Stops a nested call from placing the window again while an outer call is still measuring and
    // showing it.
    if (activating_) return;
    // The label character is emptied for the measuring and painting of this hint, and HideHint
    // puts it back. The label_set_aside_ test keeps a second call before that from saving the
    // emptied value over the real one.
    if (No_Label_char && settings_ && !label_set_aside_) {
        old_label_char_ = settings_->label_char;
        settings_->label_char.clear();
        label_set_aside_ = true;
    }
    if (hint.trimmed().isEmpty()) return;
    activating_ = true;
    hint_ = hint;
    const TRect work = get_work_area_at(at.x(), at.y());
    const TRect size = CalcHintRect(work.Width(), hint);
    // The two extra pixels in each direction are added to the measured size before the rectangle
    // is held on the monitor.
    const TRect b = hint_hold_on_monitor(
        {at.x(), at.y(), at.x() + size.Width() + 2, at.y() + size.Height() + 2}, -1);
    setGeometry(b.Left, b.Top, b.Width(), b.Height());
    hint_set_round_mask(this);
    hint_show_ = true;
    show();
    // show() does nothing for a window that is already visible, so the new text needs its own
    // repaint.
    update();
    hide_timer_.start(kTooltipMs);
    activating_ = false;
}

// Works also when no hint is up. No_Label_char is cleared here, so a caller has to set it again
// for each hint that should go without labels.
void TOnInternalHintWindow::HideHint() {
    hint_show_ = false;
    hide_timer_.stop();
    if (label_set_aside_ && settings_) {
        settings_->label_char = old_label_char_;
        label_set_aside_ = false;
    }
    No_Label_char = false;
    hide();
}

void TOnInternalHintWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TNY_canvas canvas(&painter);
    const TColor back = settings_ ? settings_->StartColor : clWindow;
    canvas.FillRect({0, 0, width(), height()}, back);
    canvas.FrameRect({0, 0, width(), height()}, gfx_color_darken(color_to_rgb(back), 64));
    canvas.Font = font();
    const int line_height = canvas.TextHeight(QStringLiteral("Wg"));
    const int block = line_height * text_line_count_;
    // Centres the lines counted by CalcHintRect: in a window 66 high, three lines of 16 start at
    // (66 - 48) / 2 = 9.
    int y = (height() - block) / 2;
    const QStringList lines = hint_text_lines(hint_);
    for (const QString& raw : lines) {
        QString line = raw;
        int left = 5;
        // The same split as in CalcHintRect; the two have to agree, or the text would not fit the
        // measured width.
        const QString mark = settings_ ? settings_->label_char : QString();
        if (!mark.isEmpty() && settings_->label_width > 0 && line.contains(mark)) {
            TRect label{left, y, left + settings_->label_width, y + line_height};
            // The label is drawn in its own colour, so the text colour is kept and set back before
            // the rest of the line.
            const TColor text_colour = canvas.Font.Color;
            canvas.Font.Color = settings_->label_color;
            canvas.DrawText(line.left(line.indexOf(mark)), label,
                            tfSingleLine | tfNoPrefix | tfEndEllipsis);
            canvas.Font.Color = text_colour;
            left += settings_->label_width;
            line = line.mid(line.indexOf(mark) + mark.size());
        }
        TRect r{left, y, width() - 2, y + line_height};
        if (settings_ && settings_->emoticon) {
            const QStringList fields = line.split(kFieldSeparator);
            // A line whose first field equals emoticon_no_char shows its second field as plain
            // text, so characters that would count as markup appear as they are.
            if (fields.size() > 1 && fields.front() == settings_->emoticon_no_char) {
                canvas.DrawText(fields.at(1), r, tfWordBreak | tfNoPrefix);
            } else {
                TNY_markup_options options;
                eml_draw_markup_text(canvas, r, {0, 0, width(), height()}, line,
                                     hint_delimiter(settings_->emoticon_start),
                                     hint_delimiter(settings_->emoticon_end), nullptr, nullptr,
                                     settings_->emoticon_list, options);
            }
        } else {
            canvas.DrawText(line, r, tfSingleLine | tfNoPrefix);
        }
        y += line_height;
    }
}

// ---- the component -------------------------------------------------------------------------

TOnHintWindow::TOnHintWindow(QWidget* form)
    : QObject(form), window_(new TOnInternalHintWindow(this)) {
    if (form) {
        const QFont f = form->font();
        Font.Name = f.family();
        // pointSize() is -1 for a font set in pixels; the default size then stays.
        if (f.pointSize() > 0) Font.Size = f.pointSize();
    }
    Font.Color = clWhite;
}

// The filter goes first, so no event can reach a deleted window. The hint window has no parent
// widget and must be deleted here.
TOnHintWindow::~TOnHintWindow() {
    SetEnabled(false);
    delete window_;
}

void TOnHintWindow::SetEnabled(bool on) {
    // Asking for the present state changes nothing, so the filter is not installed twice; without
    // an application object there is nothing to install it on.
    if (on == enabled_ || !qApp) return;
    enabled_ = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    if (!on) window_->HideHint();
}

// As a filter on the application it sees the events of all objects on the main thread. Returning
// true for a shown tooltip keeps Qt from showing its own; the other events are only watched and go
// on.
bool TOnHintWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ToolTip: {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (!widget) return false;
            const auto* help = static_cast<QHelpEvent*>(event);
            const QString text = widget->toolTip();
            if (text.isEmpty()) {
                window_->HideHint();
                // Passing the event on lets Qt offer it to the parent widgets, whose tooltip may
                // then be shown.
                return false;
            }
            // Twenty pixels below the pointer, so that the pointer does not cover the text: at
            // (300, 200) the hint starts at (300, 220).
            window_->ActivateHintData(help->globalPos() + QPoint(0, 20), text);
            return true;
        }
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            // Events of the hint window itself do not hide it.
            if (window_->HintShow() && watched != window_) window_->HideHint();
            return false;
        default:
            return false;
    }
}
