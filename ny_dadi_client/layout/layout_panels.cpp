// The bar panel, the frame shape and the find edit of the main window's layout.
#include "layout/layout_panels.h"

#include <QMouseEvent>
#include <QPainter>

#include "config/dadi_config.h"
#include "controls/on_bit_btn.h"
#include "core/common_helpers_text.h"
#include "forms/scheme_form.h"

namespace {

// Paints the layout's flat bars and rounded frames, and gives find edits and other widgets their
// key and click hooks. Colours stay TColor until painting, when the low byte is taken as red:
// 0xE6E2DE gives red 0xDE, green 0xE2 and blue 0xE6. Owners attach through std::function members,
// which are skipped while unset.
QColor qt_colour(TColor colour) {
    const TColor c = color_to_rgb(colour);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

}  // namespace

TNY_bar_panel::TNY_bar_panel(const QString& name, QWidget* parent, TColor colour)
    : QWidget(parent), Color(colour) {
    setObjectName(name);
}

void TNY_bar_panel::SetBottomBorder(bool on) {
    if (bottom_border_ == on) return;
    bottom_border_ = on;
    update();
}

void TNY_bar_panel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), qt_colour(Color));
    // Drawn over the fill in the last pixel row, so the border takes no extra height.
    if (bottom_border_) p.fillRect(0, height() - 1, width(), 1, qt_colour(BorderColor));
}

void TNY_bar_panel::resizeEvent(QResizeEvent*) {
    if (OnResize) OnResize();
}

TNY_round_shape::TNY_round_shape(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
}

void TNY_round_shape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(qt_colour(Pen));
    p.setBrush(qt_colour(Brush));
    // The half-pixel inset centres the outline on whole pixels and keeps it inside: a 100 by 30
    // widget draws from 0.5 to 99.5 and from 0.5 to 29.5.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

TNY_find_edit::TNY_find_edit(const QString& name, QWidget* parent) : TOnCustomEdit(parent) {
    setObjectName(name);
    // A find edit has no caption box of its own.
    EditLabel().SetCaption({});
    EditLabel().SetWidth(0);
}

void TNY_find_edit::KeyDown(int& key, Qt::KeyboardModifiers shift) {
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && OnEnterKey) OnEnterKey(key);
    if (key == Qt::Key_Escape && OnEscapeKey) {
        OnEscapeKey(key);
        // The edit's own Esc would undo its text; the handler has decided instead.
        key = 0;
    }
    // A handler that leaves Enter's key unchanged lets the base edit handle it too.
    if (key == 0) return;
    TOnCustomEdit::KeyDown(key, shift);
}

TOnSchemeForm* skin_frame(QWidget* form) {
    return form ? form->findChild<TOnSchemeForm*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

TColor frame_title_color(QWidget* form) {
    TOnSchemeForm* frame = skin_frame(form);
    return frame ? frame->TitleColor() : clWindow;
}

namespace {

// Owned by the widget it watches and deleted with it, so fn must not delete that widget directly
// while it runs.
class TClickFilter : public QObject {
public:
    TClickFilter(QWidget* widget, std::function<void()> fn) : QObject(widget), fn_(std::move(fn)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A press that is dragged off the widget before release doesn't count as a click.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
            static_cast<QWidget*>(watched)->rect().contains(
                static_cast<QMouseEvent*>(event)->position().toPoint()))
            fn_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> fn_;
};

}  // namespace

void on_click(QWidget* widget, std::function<void()> fn) {
    widget->installEventFilter(new TClickFilter(widget, std::move(fn)));
}
