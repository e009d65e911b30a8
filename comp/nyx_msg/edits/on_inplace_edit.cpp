// The edit base: settings, view data, layout, the frame, colours by state, focus chaining,
// Esc and validation.
#include "edits/on_inplace_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>

#include "forms/form_message_box.h"
#include "graphics/draw_helpers.h"
#include "graphics/draw_text.h"

namespace {

// Width of the frame on one side. The default covers the two flat styles and 3D, which DrawBorder
// builds from two one-pixel frames.
int border_size_of(TOnEditBorderStyle s) {
    switch (s) {
        case edit_bsNone:
            return 0;
        case edit_bsSingle:
            return 1;
        default:
            return 2;
    }
}

// Window switches and menus move the keyboard focus without leaving the control.
bool is_window_switch(Qt::FocusReason reason) {
    // For these reasons HandleFocusOut skips validation and OnExit, and HandleFocusIn keeps the
    // text saved for Esc.
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

}  // namespace

TNY_font edit_canvas_font(const QFont& font, TColor colour) {
    TNY_font f;
    f.Name = font.family();
    // QFont gives a point size of -1 when the font was set in pixels; such a font becomes 9 points
    // here.
    f.Size = font.pointSize() > 0 ? font.pointSize() : 9;
    f.Color = colour;
    f.Style = (font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) |
              (font.underline() ? fsUnderline : 0) | (font.strikeOut() ? fsStrikeOut : 0);
    return f;
}

// ---- settings objects ----------------------------------------------------------------------

void TOnEditSettings::changed() {
    // Settings without an edit just store their values.
    if (edit_) edit_->LayoutChanged();
}

TOnEditStyle::TOnEditStyle(TOnInplaceEdit* edit) : TOnEditSettings(edit) {
    // Color() can be read although the edit is still in its constructor: member initialisers have
    // run before the constructor body creates this object.
    FFocusColor = FKillColor = edit ? edit->Color() : clWindow;
}

void TOnEditStyle::SetKillColor(TColor v) {
    FKillColor = v;
    if (!edit_) return;
    // The colour is applied at once, even in a focused edit, while the view's BkColor goes on
    // using FocusColor until the focus leaves.
    edit_->SetColor(v);
    edit_->LayoutChanged();
}

void TOnEditStyle::Assign(const TOnEditStyle& o) {
    // The fields are written directly, not through the setters, so the edit is laid out once for
    // the whole copy. Unlike SetKillColor, this leaves the edit's current colour alone.
    FKillColor = o.FKillColor;
    FFocusColor = o.FFocusColor;
    FBorderColor = o.FBorderColor;
    FBorderStyle = o.FBorderStyle;
    FButtonStyle = o.FButtonStyle;
    FEdges = o.FEdges;
    FHotTrack = o.FHotTrack;
    if (edit_) edit_->LayoutChanged();
}

void TOnEditDisableColor::Assign(const TOnEditDisableColor& o) {
    FBackColor = o.FBackColor;
    FTextColor = o.FTextColor;
    if (edit_) edit_->LayoutChanged();
}

// ---- the control ---------------------------------------------------------------------------

TOnInplaceEdit::TOnInplaceEdit(QWidget* parent) : QWidget(parent) {
    // Both settings objects come first because FillViewData, which runs in each layout and paint,
    // dereferences them without a check.
    FStyle = std::make_unique<TOnEditStyle>(this);
    FEditDisableColor = std::make_unique<TOnEditDisableColor>(this);
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt repaint the widget when the mouse enters or leaves.
    setAttribute(Qt::WA_Hover);
    resize(200, 24);
}

TOnInplaceEdit::~TOnInplaceEdit() = default;

// Switching it off keeps the present size, since the layout resizes the control only while
// FAutoSize is set.
void TOnInplaceEdit::SetAutoSize(bool v) {
    if (FAutoSize == v) return;
    FAutoSize = v;
    UpdateBoundsAndRegion();
}

void TOnInplaceEdit::SetOffsetSize(const TRect& v) {
    if (FOffsetSize == v) return;
    FOffsetSize = v;
    UpdateBoundsAndRegion();
}

void TOnInplaceEdit::SetColor(TColor v) {
    FColor = v;
    // Lets descendants recolour their text window before the repaint is requested.
    ColorsChanged();
    update();
}

void TOnInplaceEdit::SetFontColor(TColor v) {
    FFontColor = v;
    ColorsChanged();
    update();
}

void TOnInplaceEdit::SetText(const QString& text) {
    // Setting the same text again raises no OnChange. For a new text FText is stored before
    // Change(), so a handler already reads the new value.
    if (FText == text) return;
    FText = text;
    update();
    Change();
}

void TOnInplaceEdit::SetEditValue(const QString& value) {
    SetText(value);
}

void TOnInplaceEdit::PropertiesChanged() {
    DoSetReadOnly(false);
}

QString TOnInplaceEdit::GetDisplayValue(bool) const {
    return Text();
}

QString TOnInplaceEdit::GetEditValue() const {
    return Text();
}

void TOnInplaceEdit::Change() {
    if (OnChange) OnChange();
}

// The keys that alter text without typing a character: Ctrl+V, Ctrl+X, Backspace, Delete and
// Shift+Insert. Ctrl+C and Ctrl+Insert are not among them.
bool TOnInplaceEdit::IsEditingKey(int key, Qt::KeyboardModifiers shift) const {
    const bool ctrl = shift & Qt::ControlModifier;
    return (ctrl && (key == Qt::Key_V || key == Qt::Key_X)) || key == Qt::Key_Backspace ||
           key == Qt::Key_Delete || (key == Qt::Key_Insert && (shift & Qt::ShiftModifier));
}

void TOnInplaceEdit::RestorePrevText() {
    // In this class IsResetTextClass follows IsEditClass, which is false, so Esc changes nothing
    // until a descendant overrides one of them.
    if (!GetModified() || !IsResetTextClass()) return;
    SetText(FPrevTextValue);
    // The flag is put back last, so whatever a change handler did to it during SetText does not
    // stay.
    SetModified(FPrevModified);
}

void TOnInplaceEdit::Reset() {
    RestorePrevText();
}

void TOnInplaceEdit::SetActive(bool value) {
    // A repeated call with the same value must not reach the lines below: it would replace the
    // text saved at entry, and Esc would restore the wrong one.
    if (FActive == value) return;
    FPrevModified = GetModified();
    FPrevTextValue = Text();
    FActive = value;
    if (IsNeededRedraw()) InvalidateEdit();
}

void TOnInplaceEdit::DoSetAlignment(TAlignment value) {
    if (FAlignment == value) return;
    FAlignment = value;
    LayoutChanged();
}

void TOnInplaceEdit::LayoutChanged() {
    // Size, mask and text area are settled before the repaint is requested.
    UpdateBoundsAndRegion();
    update();
}

// FVisible records showing in place, apart from the widget's own visibility. Hiding in place
// clears it and shrinks the control to nothing, so the next MoveRect counts as a first showing; a
// plain hide leaves it as it was.
void TOnInplaceEdit::HideInPlace(bool in_place) {
    if (!in_place) {
        hide();
        return;
    }
    if (FVisible) update();
    hide();
    setGeometry(0, 0, 0, 0);
    FVisible = false;
}

void TOnInplaceEdit::ShowInPlace(bool in_place) {
    show();
    if (in_place) FVisible = true;
}

void TOnInplaceEdit::MoveRect(const TRect& r) {
    if (r.is_empty()) return;
    // Read before ShowInPlace sets FVisible, so that ActivateEdit runs on the first showing and
    // not when a shown edit is moved.
    const bool was_shown = FVisible;
    // A cell from (10, 20) to (110, 40) gives an edit at (8, 18) that is 104 x 24.
    setGeometry(r.Left - 2, r.Top - 2, r.Width() + 4, r.Height() + 4);
    ShowInPlace(true);
    setFocus(Qt::OtherFocusReason);
    SelectAll();
    if (!was_shown && FLockActivate == 0) ActivateEdit();
}

void TOnInplaceEdit::InvalidateEdit() {
    update();
    // Descendants keep their text in a child window that paints itself, so the direct children are
    // asked to repaint too.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->update();
}

void TOnInplaceEdit::SetEditingText(const QString& value) {
    if (EditCanModify()) SetText(value);
    SetModified(true);
}

bool TOnInplaceEdit::ValidateEdit() {
    // An unmodified value passes without asking the handler, as does any value while LockValidate
    // is in force.
    if (!GetModified() || FLockValidate != 0) return true;
    // Acceptance is the default, so an edit without a handler takes every value. The handler may
    // also reword error_text.
    bool accept = true;
    QString error_text = QStringLiteral("The input value is the invalid value.");
    if (OnValidate) OnValidate(this, error_text, accept);
    if (accept) return true;
    QApplication::beep();
    // The focus is still on its way to the next control: take it back and answer once it
    // has arrived, so the box is not shown in the middle of the focus change.
    QTimer::singleShot(0, this, [this, error_text] {
        // An edit hidden in the meantime does not take the focus back, but the message still
        // appears. The timer is tied to the edit, so nothing runs if it is destroyed first.
        if (isVisible()) setFocus(Qt::OtherFocusReason);
        show_form_message(this, fbk_warning, error_text);
    });
    return false;
}

// ---- view data and layout ------------------------------------------------------------------

std::unique_ptr<TOnEditViewData> TOnInplaceEdit::CreateViewData(bool for_client_paint) const {
    // Descendants with view data of their own create that type here and call FillViewData for the
    // base's part.
    auto v = std::make_unique<TOnEditViewData>();
    FillViewData(*v, for_client_paint);
    return v;
}

void TOnInplaceEdit::FillViewData(TOnEditViewData& view, bool for_client_paint) const {
    TOnEditViewData* v = &view;
    v->Enabled = isEnabled();
    v->Focused = IsFocused();
    v->Selected = IsSelected();
    v->EditHeight = height();
    v->BorderColor = FStyle->BorderColor();
    v->BorderHotColor = FStyle->BorderHotColor();
    v->BorderStyle = FStyle->BorderStyle();
    v->BorderHotStyle = FStyle->BorderHotStyle();
    v->ButtonStyle = FStyle->ButtonStyle();
    // A default button style is derived from the border: single gives simple, 3D gives 3D, the
    // flat ones give flat, and no border stays default. This happens before the hot border is put
    // in below, so hovering does not change the button style.
    if (v->ButtonStyle == edit_bvsDefault) {
        switch (v->BorderStyle) {
            case edit_bsNone:
                v->ButtonStyle = edit_bvsDefault;
                break;
            case edit_bsSingle:
                v->ButtonStyle = edit_bvsSimple;
                break;
            case edit_bs3D:
                v->ButtonStyle = edit_bvs3D;
                break;
            default:
                v->ButtonStyle = edit_bvsFlat;
                break;
        }
    }
    // The layout takes the border width from BorderStyle, so a hot style of another width also
    // moves the text area. That is why the hover handlers lay the control out again and do not
    // just repaint.
    if (!for_client_paint && v->Selected && FStyle->HotTrack()) v->BorderStyle = v->BorderHotStyle;
    v->Edges = FStyle->Edges();
    v->Transparent = !v->Focused && FTransparent;
    v->ViewBounds = {0, 0, width(), height()};
    v->OffsetSize = FOffsetSize;
    v->EditAlignment = edit_alSingleLine;
    v->EditFont = edit_canvas_font(font(), FFontColor);
    // Brush follows FColor, while BkColor below follows the focus. Without hot tracking the focus
    // does not change FColor, so the text area and the strips around it can differ in colour.
    v->Brush = color_to_rgb(FColor);
    if (v->Enabled) {
        v->BkColor = color_to_rgb(v->Focused ? FStyle->FocusColor() : FStyle->KillColor());
        v->TextColor = color_to_rgb(FFontColor);
    } else {
        // A disabled edit changes its strip and text colours here; Brush keeps FColor.
        v->BkColor = color_to_rgb(FEditDisableColor->BackColor());
        v->TextColor = color_to_rgb(FEditDisableColor->TextColor());
    }
    v->Alignment = FAlignment;
    v->IsEditClass = IsEditClass();
    v->DataLength = 0;
    v->Data = GetDisplayValue(for_client_paint);
}

int TOnInplaceEdit::GetMinHeight(const TOnEditViewData& view) const {
    // The sample has a tall letter and one with a descender. A text height of 16 gives 20.
    return gfx_text_size_font(view.EditFont, QStringLiteral("Wg")).height() + 2 * 1 + 2;
}

void TOnInplaceEdit::CalcViewInfo(TOnEditViewData& view, bool auto_size,
                                  TOnEditViewInfo& info) const {
    info = {};
    // Without auto-size the bounds are simply the control's present size.
    info.Bounds = info.EditBounds = view.ViewBounds;
    info.BorderSize = border_size_of(view.BorderStyle);
    info.ClientBounds = gfx_inset_rect(info.Bounds, info.BorderSize);
    if (auto_size) {
        const TRect m = GetMinRect(view);
        int h;
        // An empty minimum rectangle, which this class returns, means that only the height is
        // fitted and the width stays.
        if (m.is_empty()) {
            h = GetMinHeight(view);
        } else {
            info.Bounds.Right = info.Bounds.Left + m.Width() + 4;
            info.ClientBounds.Right = info.Bounds.Left + m.Width() + 2;
            h = m.Height();
        }
        // With a minimum height of 20 the control becomes 24 high and its client area ends at 22,
        // which leaves 2 pixels below.
        info.Bounds.Bottom = info.Bounds.Top + h + 4;
        info.ClientBounds.Bottom = info.Bounds.Top + h + 2;
    }
    info.FlagLeft = view.Edges & edit_dgLeft;
    info.FlagTop = view.Edges & edit_dgTop;
    info.FlagRight = view.Edges & edit_dgRight;
    info.FlagBottom = view.Edges & edit_dgBottom;
    const int b = info.BorderSize;
    // The border rectangle starts as the client area and grows only on sides that have an edge. A
    // 200 x 24 control with a border of 2 and no left edge gets 2 to 200 across and 0 to 24 down.
    info.BorderRect = info.ClientBounds;
    if (info.FlagLeft) info.BorderRect.Left -= b;
    if (info.FlagTop) info.BorderRect.Top -= b;
    if (info.FlagRight) info.BorderRect.Right += b;
    if (info.FlagBottom) info.BorderRect.Bottom += b;
}

QRect TOnInplaceEdit::TextAreaRect() const {
    const auto view = CreateViewData(false);
    TOnEditViewInfo info;
    CalcViewInfo(*view, false, info);
    // For a 200 x 24 control with a single border the client area is (1, 1) to (199, 23), so the
    // text area starts at (5, 2) and ends before (195, 23).
    const int left = info.ClientBounds.Left - info.Bounds.Left + 4;
    const int top = info.ClientBounds.Top - info.Bounds.Top + 1;
    int right = width() - (info.Bounds.Right - info.ClientBounds.Right + 4);
    const int bottom = height() - (info.Bounds.Bottom - info.ClientBounds.Bottom);
    // A control too narrow for its margins gets a text area of width 0, not a negative one.
    if (right < left) right = left;
    // QRect takes its corner points as inclusive, hence the 1 taken off right and bottom.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void TOnInplaceEdit::UpdateBoundsAndRegion() {
    // The resize below can come back here through resizeEvent; the flag stops that nested call.
    if (FUpdatingBounds) return;
    FUpdatingBounds = true;
    const auto view = CreateViewData(false);
    TOnEditViewInfo info;
    CalcViewInfo(*view, FAutoSize, info);
    if (FAutoSize && (info.Bounds.Width() != width() || info.Bounds.Height() != height()))
        resize(info.Bounds.Width(), info.Bounds.Height());
    // A missing edge is cut out of the widget by the mask, as BorderRect does not reach that side.
    // A full frame of 2 pixels needs no mask.
    const bool all = info.FlagLeft && info.FlagTop && info.FlagRight && info.FlagBottom;
    if (info.BorderSize > 1 && all)
        clearMask();
    else
        setMask(QRegion(info.BorderRect.Left, info.BorderRect.Top, info.BorderRect.Width(),
                        info.BorderRect.Height()));
    // TextAreaRect computes the layout anew, so it already sees the size set by the resize above.
    PlaceTextArea(TextAreaRect());
    FUpdatingBounds = false;
}

// ---- painting ------------------------------------------------------------------------------

void TOnInplaceEdit::DrawBorder(TNY_canvas& canvas, const TOnEditViewInfo& info,
                                const TOnEditViewData& view) const {
    const TRect& br = info.BorderRect;
    const TRect& cb = info.ClientBounds;
    // The strips stop where TextAreaRect begins: with a full single border the top one covers rows
    // 0 and 1, the left one columns 0 to 4. The bottom needs none, because the text area reaches
    // the end of the client area. The frame is drawn over them afterwards.
    canvas.FillRect({br.Left, br.Top, br.Right, cb.Top + 1}, view.BkColor);
    canvas.FillRect({br.Left, br.Top, br.Left + cb.Left + 4, br.Bottom}, view.BkColor);
    canvas.FillRect({cb.Right - 4, br.Top, br.Right, br.Bottom}, view.BkColor);
    const int b = info.BorderSize;
    switch (view.BorderStyle) {
        case edit_bsNone:
            break;
        case edit_bsSingle: {
            // Selected means hovered with hot tracking, or focused, in an enabled control.
            const TColor c = view.Selected ? view.BorderHotColor : view.BorderColor;
            if (info.FlagLeft && info.FlagTop && info.FlagRight && info.FlagBottom) {
                TRect r = br;
                for (int i = 0; i < b; ++i) gfx_frame_rect(canvas, r, c, true);
                break;
            }
            // Without a top edge br.Top is already the client top; with a border of 1 that is 1,
            // and the side lines start at 0.
            const int side_top = info.FlagTop ? br.Top : br.Top - b;
            if (info.FlagLeft) canvas.FillRect({br.Left, side_top, br.Left + b, br.Bottom}, c);
            if (info.FlagRight) canvas.FillRect({br.Right - b, side_top, br.Right, br.Bottom}, c);
            if (info.FlagTop) canvas.FillRect({br.Left, br.Top, br.Right, br.Top + b}, c);
            if (info.FlagBottom) canvas.FillRect({br.Left, br.Bottom - b, br.Right, br.Bottom}, c);
            break;
        }
        case edit_bsFlatLowered:
        case edit_bs3D: {
            // The same r goes through both calls, which together make up the 2 pixels that
            // border_size_of reports.
            TRect r = br;
            gfx_frame_3d(canvas, r, clBtnShadow, 1, clBtnHighlight);
            gfx_frame_3d(canvas, r, view.BorderStyle == edit_bs3D ? cl3DDkShadow : clBtnFace, 1,
                         view.BorderStyle == edit_bs3D ? cl3DLight : clBtnFace);
            break;
        }
        case edit_bsFlatRaised: {
            TRect r = br;
            gfx_frame_3d(canvas, r, clBtnHighlight, 1, clBtnShadow);
            gfx_frame_3d(canvas, r, clBtnFace, 1, clBtnFace);
            break;
        }
    }
}

bool TOnInplaceEdit::DrawClientArea(TNY_canvas& canvas, const TRect& r, bool,
                                    TOnEditViewData& view) const {
    // With CalcHeight set the view data serves measuring, so nothing is painted.
    if (!view.CalcHeight) canvas.FillRect(r, view.Brush);
    return true;
}

void TOnInplaceEdit::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TNY_canvas canvas(&painter);
    // The frame and the text use separate snapshots: this one may carry the hot border style, the
    // one for the text area does not.
    const auto view = CreateViewData(false);
    TOnEditViewInfo info;
    CalcViewInfo(*view, false, info);
    DrawBorder(canvas, info, *view);
    // An edit with a native text window stops after the frame; the window paints the text in its
    // own paint events.
    if (IsEditClass()) return;
    const QRect a = TextAreaRect();
    auto client = CreateViewData(true);
    // QRect's right and bottom are inclusive and TRect's are not: columns 5 to 194 become Left 5,
    // Right 195.
    DrawClientArea(canvas, {a.left(), a.top(), a.right() + 1, a.bottom() + 1}, false, *client);
}

void TOnInplaceEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The mask and the text area depend on the size, so both are redone here. A resize made by the
    // layout itself returns at its guard.
    UpdateBoundsAndRegion();
}

void TOnInplaceEdit::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // Enabling also decides whether the edit counts as selected, and so which border it has;
        // colours alone would not be enough.
        ColorsChanged();
        LayoutChanged();
    } else if (event->type() == QEvent::FontChange) {
        UpdateBoundsAndRegion();
    }
}

void TOnInplaceEdit::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (FStyle->HotTrack()) {
        // The state is set before the layout, whose snapshot reads it.
        SetSelected(true);
        LayoutChanged();
    }
    if (OnMouseEnter) OnMouseEnter();
}

void TOnInplaceEdit::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (FStyle->HotTrack()) {
        // A focused edit keeps its hot frame after the mouse has gone, because IsSelected also
        // counts the focus.
        SetSelected(false);
        LayoutChanged();
    }
    if (OnMouseLeave) OnMouseLeave();
}

// ---- focus ---------------------------------------------------------------------------------

void TOnInplaceEdit::DoSetFocus() {
    // With hot tracking the focus may bring a border of another width, so the layout is redone,
    // and FocusColor replaces whatever SetColor had set. Without it FColor stays.
    if (FStyle->HotTrack()) {
        UpdateBoundsAndRegion();
        SetColor(FStyle->FocusColor());
    }
    if (NeedsRepaintOnFocus()) InvalidateEdit();
    update();
}

void TOnInplaceEdit::DoKillFocus() {
    if (FStyle->HotTrack()) {
        UpdateBoundsAndRegion();
        SetColor(FStyle->KillColor());
    }
    if (NeedsRepaintOnFocus()) InvalidateEdit();
    update();
}

void TOnInplaceEdit::DoEnter() {
    // The text for Esc is saved before OnEnter runs, so changes made by the handler can be undone
    // with it.
    SetActive(true);
    if (OnEnter) OnEnter();
}

void TOnInplaceEdit::DoExit() {
    // A refused value keeps the edit active: the focus comes back to it, and Esc still
    // restores the text it had when it was entered.
    if (!ValidateEdit()) return;
    // The edit is already inactive when OnExit runs.
    SetActive(false);
    if (OnExit) OnExit();
}

void TOnInplaceEdit::HandleFocusIn(Qt::FocusReason reason) {
    // Colours follow each arrival of the focus. After a refused value the edit is still active, so
    // DoEnter raises OnEnter again but SetActive returns early and keeps the text first saved.
    DoSetFocus();
    // The first focus of a window that opens enters the edit as well.
    if (!is_window_switch(reason) || !FActive) DoEnter();
}

void TOnInplaceEdit::HandleFocusOut(Qt::FocusReason reason) {
    // The colours change before validation, so a refused edit shows its unfocused look until the
    // focus is back.
    DoKillFocus();
    if (!is_window_switch(reason)) DoExit();
}

void TOnInplaceEdit::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    HandleFocusIn(event->reason());
}

void TOnInplaceEdit::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    HandleFocusOut(event->reason());
}

// ---- keys and mouse ------------------------------------------------------------------------

void TOnInplaceEdit::KeyDown(int& key, Qt::KeyboardModifiers shift) {
    FShiftKeyPress = shift & Qt::ShiftModifier;
    // Esc is not consumed: key keeps its value and the event goes on to the default handling.
    if (key == Qt::Key_Escape) Reset();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter && IsEnterValidate()) ValidateEdit();
    if (!enter) return;
    if (shift & Qt::ShiftModifier) {
        if (FocusPrevEdit) {
            // Enter is consumed even when the target is disabled; the focus then stays where it
            // is.
            if (FocusPrevEdit->isEnabled()) FocusPrevEdit->setFocus(Qt::BacktabFocusReason);
            key = 0;
        }
    } else if (!(shift & Qt::ControlModifier) && FocusNextEdit) {
        // Ctrl+Enter does not come here and keeps its key, so the caller handles it further.
        if (FocusNextEdit->isEnabled()) FocusNextEdit->setFocus(Qt::TabFocusReason);
        key = 0;
    }
}

void TOnInplaceEdit::KeyPress(QChar& ch) {
    const char16_t c = ch.unicode();
    // IsValidChar is asked only for codes 32 to 255, so a letter with code 1078 is not checked by
    // it. Refusal beeps and nulls the character, while the branches below drop it silently.
    if (c >= 32 && c <= 255 && !IsValidChar(ch)) {
        QApplication::beep();
        ch = QChar();
    } else if (c == 27) {
        ch = QChar();
    } else if (c >= 32 && c <= 63735 && IsEditClass() && !EditCanModify()) {
        ch = QChar();
    }
}

void TOnInplaceEdit::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    KeyDown(key, event->modifiers());
    // KeyDown sets key to 0 once it has dealt with the key, and accepting the event keeps it from
    // the parent widget.
    if (key == 0) return event->accept();
    const QString text = event->text();
    // Control characters such as Backspace, Ctrl combinations and texts of two UTF-16 units are
    // left to QWidget.
    if (text.size() == 1 && text[0] >= u' ' && !(event->modifiers() & Qt::ControlModifier)) {
        QChar ch = text[0];
        KeyPress(ch);
        // Typing appends at the end, as there is no caret here. A dropped character is still
        // accepted below, so it does not reach the parent.
        if (!ch.isNull() && EditCanModify()) SetText(Text() + ch);
        return event->accept();
    }
    QWidget::keyPressEvent(event);
}

void TOnInplaceEdit::mousePressEvent(QMouseEvent* event) {
    // The mouse reason is not a window switch, so this focus change enters the edit through
    // HandleFocusIn.
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}
