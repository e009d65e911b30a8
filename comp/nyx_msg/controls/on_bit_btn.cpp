// The owner-drawn push button: properties, kinds, clicks, keys, hover and the frame animation.
// Painting lives in on_bit_btn_paint.cpp.
#include "controls/on_bit_btn.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QTimer>
#include <QVariant>

#include "core/text_lookup.h"
#include "forms/form_controls.h"
#include "forms/ny_form.h"
#include "graphics/markup_pictures.h"

namespace {

// What a kind sets: its modal result and the Default and Cancel flags.
struct TKindTraits {
    int modal_result;
    bool default_button, cancel_button;
};

// bkHelp, bkClose and bkCustom have no entry and fall to the default: no modal result and neither
// flag. Switching to bkHelp or bkClose thus clears Default and Cancel.
TKindTraits kind_traits(TOnBitBtnKind kind) {
    switch (kind) {
        case bkOK:
            return {mrOk, true, false};
        case bkCancel:
            return {mrCancel, false, true};
        case bkYes:
            return {mrYes, true, false};
        case bkNo:
            return {mrNo, false, true};
        case bkAbort:
            return {mrAbort, false, false};
        case bkRetry:
            return {mrRetry, false, false};
        case bkIgnore:
            return {mrIgnore, false, false};
        case bkAll:
            return {mrAll, false, false};
        default:
            return {mrNone, false, false};
    }
}

bool is_enter_key(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

}  // namespace

TOnBitBtn::TOnBitBtn(QWidget* parent) : QAbstractButton(parent) {
    // Derived once from the initial end colour. A later SetEndColor does not change the line
    // colour, which has its own setter.
    FLineColor = gfx_color_darken(gfx_color_lighten(FEndColor, 200), 32);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    resize(75, 25);
    // Mouse, Enter, Escape and accelerator clicks all arrive through clicked, so Click() is the
    // one place that acts on them.
    connect(this, &QAbstractButton::clicked, this, [this] { Click(); });
    // Listens to the whole application because the look of a Default button also depends on focus
    // moving between other widgets.
    connect(qApp, &QApplication::focusChanged, this, [this] { update_focus_look(); });
}

TOnBitBtn::~TOnBitBtn() {
    // FTimer is a child object and still exists here; QObject's destructor deletes it later.
    stop_animation();
}

// ---- property writers ----------------------------------------------------------------------

void TOnBitBtn::SetAlignment(TAlignment v) {
    if (FAlignment == v) return;
    FAlignment = v;
    repaint_now();
}

void TOnBitBtn::SetAnimate(bool v) {
    if (FAnimate == v) return;
    FAnimate = v;
    if (v)
        start_animation();
    else
        stop_animation();
    repaint_now();
}

void TOnBitBtn::SetAnimateFrames(int v) {
    if (FAnimateFrames == v) return;
    FAnimateFrames = v;
    // A running animation starts over, so the counter begins at frame 1 under the new limit
    // instead of continuing from a frame that may be beyond it.
    if (FAnimating) {
        stop_animation();
        start_animation();
        repaint_now();
    }
}

void TOnBitBtn::SetAnimateInterval(unsigned v) {
    if (FAnimateInterval == v) return;
    FAnimateInterval = v;
    // QTimer receives the interval in start_animation, so a running one has to be restarted to
    // take on the new value.
    if (FAnimating) {
        stop_animation();
        start_animation();
        repaint_now();
    }
}

void TOnBitBtn::SetImageVisible(bool v) {
    if (FImageVisible == v) return;
    FImageVisible = v;
    repaint_now();
}

// Applies the traits of a kind. Going to bkCustom resets only the modal result; caption, images,
// Default and Cancel stay as the previous kind left them.
void TOnBitBtn::SetKind(TOnBitBtnKind v) {
    if (FKind == v) return;
    const TOnBitBtnKind previous = FKind;
    FKind = v;
    if (v == bkCustom) {
        ModalResult = mrNone;
    } else {
        const TKindTraits traits = kind_traits(v);
        SetDefault(traits.default_button);
        SetCancel(traits.cancel_button);
        // Leaving bkCustom drops the button's own text and images. The empty text is what makes
        // caption_text() fall back to the kind's caption, and a caption set afterwards wins again.
        // Moving between two other kinds keeps such a caption.
        if (previous == bkCustom) {
            setText(QString());
            FImages = nullptr;
        }
        ModalResult = traits.modal_result;
    }
    // Has to follow setText, which replaces the accelerator with that of the new text, here none.
    update_shortcuts();
    repaint_now();
}

void TOnBitBtn::SetLayout(TOnBitBtnLayout v) {
    if (FLayout == v) return;
    FLayout = v;
    repaint_now();
}

void TOnBitBtn::SetMargin(int v) {
    // -1 is the lowest value accepted; anything below leaves the margin as it was.
    if (v == FMargin || v < -1) return;
    FMargin = v;
    repaint_now();
}

void TOnBitBtn::SetOwnerDraw(bool v) {
    if (FOwnerDraw == v) return;
    FOwnerDraw = v;
    repaint_now();
}

void TOnBitBtn::SetSpacing(int v) {
    if (FSpacing == v) return;
    FSpacing = v;
    repaint_now();
}

void TOnBitBtn::SetStyle(TOnGradientType v) {
    FStyle = v;
    repaint_now();
}

void TOnBitBtn::SetStartColor(TColor v) {
    FStartColor = v;
    repaint_now();
}

void TOnBitBtn::SetEndColor(TColor v) {
    FEndColor = v;
    repaint_now();
}

void TOnBitBtn::SetLineColor(TColor v) {
    FLineColor = v;
    repaint_now();
}

void TOnBitBtn::SetLineWidth(int v) {
    FLineWidth = v < 1 ? 1 : v;
    repaint_now();
}

void TOnBitBtn::SetSteps(std::uint16_t v) {
    FSteps = v;
    repaint_now();
}

void TOnBitBtn::SetBoxStyle(TOnBoxStyle v) {
    FBoxStyle = v;
    repaint_now();
}

void TOnBitBtn::SetBitmapFile(const QString& v) {
    if (FBitmapFile == v) return;
    FBitmapFile = v;
    repaint_now();
}

void TOnBitBtn::SetFont(const TNY_font& v) {
    Font = v;
    repaint_now();
}

void TOnBitBtn::SetCaption(const QString& v) {
    setText(v);
    update_shortcuts();
    repaint_now();
}

void TOnBitBtn::SetImages(const TNY_image_list* v) {
    FImages = v;
    repaint_now();
}

void TOnBitBtn::SetImageIndex(int v) {
    if (FImageIndex == v) return;
    FImageIndex = v;
    repaint_now();
}

void TOnBitBtn::SetDefault(bool v) {
    FDefault = v;
    // The shortcut is made the first time the flag is set and afterwards only switched on and off,
    // so repeated calls do not add a second one that would make the key ambiguous.
    if (v && !FDefaultKey) {
        FDefaultKey = new QShortcut(this);
        FDefaultKey->setKeys({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
        FDefaultKey->setContext(Qt::WindowShortcut);
        connect(FDefaultKey, &QShortcut::activated, this, [this] {
            // A focused button takes Enter itself (see event()); other buttons keep theirs.
            const QWidget* focus = QApplication::focusWidget();
            if (focus && focus != this && qobject_cast<const QAbstractButton*>(focus)) return;
            if (isEnabled()) click();
        });
    }
    if (FDefaultKey) FDefaultKey->setEnabled(v);
    // FDefault is an input of the focus look, so the look is worked out again even though the
    // focus has not moved.
    update_focus_look();
}

void TOnBitBtn::SetCancel(bool v) {
    FCancel = v;
    if (v && !FCancelKey) {
        FCancelKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        // Window-wide, so Escape reaches the button whichever widget of the window has the focus;
        // a disabled button ignores it.
        FCancelKey->setContext(Qt::WindowShortcut);
        connect(FCancelKey, &QShortcut::activated, this, [this] {
            if (isEnabled()) click();
        });
    }
    if (FCancelKey) FCancelKey->setEnabled(v);
}

int TOnBitBtn::HelpContext() const {
    // Kept as a dynamic property so that Click() can read it from any parent widget, not just from
    // buttons. A widget without it yields 0, which counts as no context.
    return property(kHelpContextProperty).toInt();
}

void TOnBitBtn::SetHelpContext(int v) {
    setProperty(kHelpContextProperty, v);
}

// ---- kinds and clicks ------------------------------------------------------------------------

QString TOnBitBtn::GetKindCaption() const {
    switch (FKind) {
        case bkOK:
            return dictionary_text(94220);
        case bkCancel:
            return dictionary_text(94221);
        case bkHelp:
            return dictionary_text(94222);
        case bkYes:
            return dictionary_text(94223);
        case bkNo:
            return dictionary_text(94224);
        case bkClose:
            return dictionary_text(94225);
        case bkAbort:
            return dictionary_text(94226);
        case bkRetry:
            return dictionary_text(94227);
        case bkIgnore:
            return dictionary_text(94228);
        case bkAll:
            return dictionary_text(94229);
        default:
            return {};
    }
}

// An own text comes first; the kind's caption fills in when it is empty. update_shortcuts() uses
// the same test, so the accelerator matches the caption chosen here.
QString TOnBitBtn::caption_text() const {
    const QString caption = text();
    if (FKind != bkCustom && caption.isEmpty()) return GetKindCaption();
    return caption;
}

void TOnBitBtn::update_shortcuts() {
    // setText gives the button its own caption's accelerator; a kind caption needs the same.
    if (FKind != bkCustom && text().isEmpty())
        setShortcut(QKeySequence::mnemonic(GetKindCaption()));
}

// Tries help, then close, then the ordinary path. A button that is its own window has no form and
// closes nothing, so it just calls OnClick.
void TOnBitBtn::Click() {
    QWidget* window = this->window();
    TNY_form* form = window != this ? qobject_cast<TNY_form*>(window) : nullptr;
    if (FKind == bkHelp && form && form->OnHelp) {
        // The nearest context wins, starting at the button itself: if the button has 0 and its
        // panel 120, OnHelp receives 120. When no widget up the chain has one, the click goes on
        // as an ordinary one.
        for (const QWidget* w = this; w; w = w->parentWidget()) {
            const int context = w->property(kHelpContextProperty).toInt();
            if (context == 0) continue;
            form->OnHelp(context);
            return;
        }
    }
    // A closing button returns early: neither the form's ModalResult nor OnClick is reached.
    if (FKind == bkClose && window != this) {
        window->close();
        return;
    }
    // Set before OnClick runs, so the handler can still replace the form's result.
    if (form) form->ModalResult = ModalResult;
    if (OnClick) OnClick(this);
}

// ---- keys, focus and hover -------------------------------------------------------------------

bool TOnBitBtn::event(QEvent* event) {
    // A focused button answers Enter itself, before the Default button's shortcut sees it.
    if (event->type() == QEvent::ShortcutOverride && hasFocus() &&
        is_enter_key(static_cast<QKeyEvent*>(event))) {
        // Accepting a ShortcutOverride tells Qt to deliver the key as a normal press instead of
        // matching shortcuts; keyPressEvent then makes the click.
        event->accept();
        return true;
    }
    return QAbstractButton::event(event);
}

void TOnBitBtn::keyPressEvent(QKeyEvent* event) {
    // Holding Enter down clicks once; the repeats go to the base class.
    if (is_enter_key(event) && !event->isAutoRepeat()) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TOnBitBtn::update_focus_look() {
    bool look = hasFocus();
    if (!look && FDefault) {
        const QWidget* focus = QApplication::focusWidget();
        // A Default button also looks focused while the focus is on a widget of the same window
        // that is not a button, such as an input field. There Enter would reach this button
        // through its shortcut.
        look = focus && focus->window() == window() && !qobject_cast<const QAbstractButton*>(focus);
    }
    // Focus changes anywhere in the application lead here, so the button repaints only when its
    // own look changes.
    if (look == FIsFocused) return;
    FIsFocused = look;
    repaint_now();
}

void TOnBitBtn::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    if (use_default_cursor) setCursor(Qt::ArrowCursor);
    // While some widget holds the mouse grab, as during a drag, entering does not count as hover
    // and OnMouseEnter is not called.
    if (FMouseInControl || !isEnabled() || QWidget::mouseGrabber()) return;
    FMouseInControl = true;
    if (OnMouseEnter) OnMouseEnter(this);
}

void TOnBitBtn::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    // OnMouseLeave is reported only after an entry that was counted, so a skipped enter has no
    // leave either.
    if (!FMouseInControl || !isEnabled()) return;
    FMouseInControl = false;
    if (OnMouseLeave) OnMouseLeave(this);
}

void TOnBitBtn::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        repaint_now();
}

// ---- animation -------------------------------------------------------------------------------

void TOnBitBtn::start_animation() {
    if (!FTimer) {
        FTimer = new QTimer(this);
        connect(FTimer, &QTimer::timeout, this, [this] { advance_animation(); });
    }
    // Starting from 0 and stepping once by hand shows frame 1 at once instead of after the first
    // interval.
    FCurrentAnimateFrame = 0;
    advance_animation();
    FTimer->start(int(FAnimateInterval));
    FAnimating = true;
}

void TOnBitBtn::stop_animation() {
    // Also protects the timer pointer, which is null until the first start; FAnimating is set only
    // after the timer exists.
    if (!FAnimating) return;
    FTimer->stop();
    FCurrentAnimateFrame = 0;
    FAnimating = false;
}

// Frames count from 1: with FAnimateFrames 4 the sequence is 1, 2, 3, 4, 1. With 0 frames the
// counter stays at 1.
void TOnBitBtn::advance_animation() {
    FCurrentAnimateFrame = std::uint8_t(FCurrentAnimateFrame + 1);
    if (FCurrentAnimateFrame > FAnimateFrames) FCurrentAnimateFrame = 1;
    repaint_now();
}

int TOnBitBtn::CurrentImageIndex() {
    if (!FAnimating) return FImageIndex;
    // Frame 1 is the base image itself: with FImageIndex 10, frame 3 gives 12. OnGetAnimateIndex
    // is called with this index before it is returned.
    int index = FImageIndex + FCurrentAnimateFrame - 1;
    if (OnGetAnimateIndex) OnGetAnimateIndex(this, FCurrentAnimateFrame, index);
    return index;
}

// Equal start and end colours make the gradient a flat face, and a line of the same colour lets
// the outline merge with it. The font is copied first, so its other attributes survive and SetFont
// does the repaint.
void set_solid_button(TOnBitBtn* button, TColor face, TColor text) {
    button->SetStartColor(face);
    button->SetEndColor(face);
    button->SetLineColor(face);
    TNY_font font = button->Font;
    font.Color = text;
    button->SetFont(font);
}
