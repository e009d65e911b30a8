// The drop-down edit: the buttons' collection, layout, hot tracking and pressing, the opening
// keys, the wheel, the placement of the drop-down window, and the button edit.
#include "edits/on_drop_down_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>

#include "forms/form_helpers.h"
#include "graphics/draw_helpers.h"

// ---- buttons ---------------------------------------------------------------------------------

TOnEditButton::TOnEditButton(TOnEditButtons* collection)
    : collection_(collection), FGlyph([this] { changed(); }) {}

// A change travels from the button to its collection and from there to the owner's callback. A
// button without a collection changes silently.
void TOnEditButton::changed() {
    if (collection_) collection_->Changed();
}

// Keeps at most one default button. The others are cleared through the field, so listeners hear of
// one change instead of several. Setting false on a lone button does not last, because the
// collection makes it the default again.
void TOnEditButton::SetDefault(bool v) {
    if (FDefault == v) return;
    if (v && collection_)
        for (int i = 0; i < collection_->Count(); ++i) collection_->GetItem(i)->FDefault = false;
    FDefault = v;
    changed();
}

// Found by address; -1 without a collection.
int TOnEditButton::Index() const {
    if (!collection_) return -1;
    for (int i = 0; i < collection_->Count(); ++i)
        if (collection_->GetItem(i) == this) return i;
    return -1;
}

// Copies glyph, kind, visibility and width. Colour, caption and the default mark are not touched
// here; the collection's Assign adds them. The update bracket turns the single changes into one
// notification.
void TOnEditButton::Assign(const TOnEditButton& o) {
    if (collection_) collection_->BeginUpdate();
    assign_glyph_settings(FGlyph, o.FGlyph);
    SetKind(o.FKind);
    SetVisible(o.FVisible);
    SetWidth(o.FWidth);
    if (collection_) collection_->EndUpdate();
}

void TOnEditButton::RestoreDefaults() {
    if (collection_) collection_->BeginUpdate();
    SetKind(edit_bkEllipsis);
    SetVisible(true);
    // A width of 0 stands for kDefaultEditButtonWidth, which the button edit fills in during
    // layout.
    SetWidth(0);
    if (collection_) collection_->EndUpdate();
}

TOnEditButtons::TOnEditButtons(QWidget* owner, std::function<void()> on_change)
    : owner_(owner), on_change_(std::move(on_change)) {}

// The collection owns the button. The pointer survives later calls of Add, since the vector holds
// pointers, but ends with Delete, Clear or Assign. At the limit it throws before anything has
// changed.
TOnEditButton* TOnEditButtons::Add() {
    if (Count() >= kMaxEditButtons)
        throw TOnEditError(
            QStringLiteral("You can create up to %1 buttons.").arg(kMaxEditButtons).toStdString());
    items_.push_back(std::make_unique<TOnEditButton>(this));
    Changed();
    return items_.back().get();
}

void TOnEditButtons::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    items_.erase(items_.begin() + index);
    // May leave a single button, which this call then makes the default.
    Changed();
}

void TOnEditButtons::Clear() {
    if (items_.empty()) return;
    items_.clear();
    Changed();
}

// Null for an index out of range; SetItem and the functions for visible buttons rely on that
// instead of checking for themselves.
TOnEditButton* TOnEditButtons::GetItem(int index) const {
    return index >= 0 && index < Count() ? items_[size_t(index)].get() : nullptr;
}

void TOnEditButtons::SetItem(int index, const TOnEditButton& value) {
    if (TOnEditButton* b = GetItem(index)) b->Assign(value);
}

int TOnEditButtons::GetVisibleCount() const {
    int n = 0;
    for (const auto& b : items_) n += b->Visible();
    return n;
}

// Turns a position among the visible buttons into one among all. With the second of three hidden,
// 1 gives 2, and 2 gives -1. The counter moves only for a visible button, because the test for it
// comes first.
int TOnEditButtons::GetAbsoluteIndex(int visible_index) const {
    if (visible_index < 0) return -1;
    int v = -1;
    for (int i = 0; i < Count(); ++i)
        if (items_[size_t(i)]->Visible() && ++v == visible_index) return i;
    return -1;
}

// The way back: with the second of three hidden, 2 gives 1, and the hidden button itself gives -1.
int TOnEditButtons::GetVisibleIndex(int absolute_index) const {
    if (absolute_index < 0 || absolute_index >= Count() ||
        !items_[size_t(absolute_index)]->Visible())
        return -1;
    int v = 0;
    for (int i = 0; i < absolute_index; ++i) v += items_[size_t(i)]->Visible();
    return v;
}

// An unknown visible index becomes -1 on the way and ends as null.
TOnEditButton* TOnEditButtons::GetVisibleItem(int visible_index) const {
    return GetItem(GetAbsoluteIndex(visible_index));
}

void TOnEditButtons::SetVisibleItem(int visible_index, const TOnEditButton& value) {
    if (TOnEditButton* b = GetVisibleItem(visible_index)) b->Assign(value);
}

void TOnEditButtons::RestoreDefaults() {
    // Each button opens a bracket of its own inside this one; the counter lets them nest, and the
    // owner hears once at the end.
    BeginUpdate();
    for (auto& b : items_) b->RestoreDefaults();
    EndUpdate();
}

// Builds new buttons in place of the old ones, so pointers to the old ones end here. Every setter
// would report a change, hence the bracket.
void TOnEditButtons::Assign(const TOnEditButtons& o) {
    BeginUpdate();
    items_.clear();
    for (const auto& b : o.items_) {
        items_.push_back(std::make_unique<TOnEditButton>(this));
        items_.back()->Assign(*b);
        items_.back()->SetColor(b->Color());
        items_.back()->SetCaption(b->Caption());
        items_.back()->SetDefault(b->Default());
    }
    EndUpdate();
}

void TOnEditButtons::EndUpdate() {
    // Only the outermost bracket reports, so each BeginUpdate needs its EndUpdate, or the
    // collection stays silent.
    if (--updating_ == 0) Changed();
}

void TOnEditButtons::Changed() {
    if (updating_ > 0) return;
    // A lone button is the one the click key presses.
    if (!Loading && Count() == 1 && !items_[0]->Default()) {
        ++updating_;
        items_[0]->SetDefault(true);
        --updating_;
    }
    if (on_change_) on_change_();
}

// ---- the drop-down edit ----------------------------------------------------------------------

TOnCustomDropDownEdit::TOnCustomDropDownEdit(QWidget* parent)
    : TOnCustomMaskEdit(parent), FButtonGlyph([this] { LayoutChanged(); }) {
    EditStyle().SetButtonStyle(edit_bvsSimple);
    // The hot button follows the pointer without a pressed mouse button, and Qt sends such moves
    // only with tracking on.
    setMouseTracking(true);
    // Presses on the text go to the native edit rather than to this widget; the filter is how they
    // reach TextAreaPressed.
    NativeEdit()->installEventFilter(this);
    LayoutChanged();
}

TOnCustomDropDownEdit::~TOnCustomDropDownEdit() = default;

void TOnCustomDropDownEdit::SetButtonGlyph(const TOnGlyph& v) {
    assign_glyph_settings(FButtonGlyph, v);
    LayoutChanged();
}

void TOnCustomDropDownEdit::SetButtonKind(TOnEditButtonKind v) {
    FButtonKind = v;
    LayoutChanged();
}

void TOnCustomDropDownEdit::SetButtonColor(TColor v) {
    FButtonColor = v;
    LayoutChanged();
}

void TOnCustomDropDownEdit::SetButtonCaption(const QString& v) {
    FButtonCaption = v;
    LayoutChanged();
}

void TOnCustomDropDownEdit::SetButtonWidth(int v) {
    FButtonWidth = v;
    LayoutChanged();
}

// Unless a style is set, the popup follows the edit's border; an edit without a border gets the 3D
// frame.
TOnPopupBorderStyle TOnCustomDropDownEdit::PopupBorderStyle() const {
    if (PopupBorder != edit_pbDefault) return PopupBorder;
    switch (const_cast<TOnCustomDropDownEdit*>(this)->EditStyle().BorderStyle()) {
        case edit_bsSingle:
        case edit_bs3D:
            return edit_pbSingle;
        case edit_bsFlatLowered:
        case edit_bsFlatRaised:
            return edit_pbFlat;
        case edit_bsNone:
            break;
    }
    return edit_pbFrame3D;
}

// A visible list alone is not enough: unless the edit keeps the focus and sends its keys on, the
// focus has to be inside the list. FListVisible is the plain flag without that condition.
bool TOnCustomDropDownEdit::DroppedDown() const {
    if (!FActiveList || !FActiveList->isVisible()) return false;
    const QWidget* f = QApplication::focusWidget();
    return FSendChildrenStyle || (f && (f == FActiveList || FActiveList->isAncestorOf(f)));
}

void TOnCustomDropDownEdit::SetDroppedDown(bool v) {
    if (v == DroppedDown()) return;
    // Closing happens at once and discards the choice; opening is posted.
    if (!v) return CloseUp(false);
    // Opens after the event being handled, as a posted message would.
    PostOnce(FDropDownQueued, [this] { DropDown(); });
}

// Runs the call once from the event loop, however often it is asked for before then. The flag is
// held by reference until that moment, so it must be a member of this object; Qt drops the queued
// call when the object is destroyed.
void TOnCustomDropDownEdit::PostOnce(bool& pending, std::function<void()> call) {
    if (pending) return;
    pending = true;
    QMetaObject::invokeMethod(
        this,
        [&pending, call = std::move(call)] {
            // Cleared first, so that the call itself can post again.
            pending = false;
            call();
        },
        Qt::QueuedConnection);
}

// The focus inside the open list counts as the edit's own.
bool TOnCustomDropDownEdit::IsFocused() const {
    if (hasFocus()) return true;
    const QWidget* f = QApplication::focusWidget();
    return FListVisible && FActiveList && f && (f == FActiveList || FActiveList->isAncestorOf(f));
}

// The handler gets both by reference, so it can change the value or refuse it.
void TOnCustomDropDownEdit::DoCloseUp(QString& value, bool& accept) {
    if (OnCloseUp) OnCloseUp(this, value, accept);
}

void TOnCustomDropDownEdit::EditButtonClick() {
    // The focus is asked for first, but the handler runs even if the edit could not get it.
    TakeFocus();
    if (OnEditButtonClick) OnEditButtonClick();
}

// Asks for the focus through a visible focus proxy if there is one. A hidden or disabled edit
// answers false without trying.
bool TOnCustomDropDownEdit::TakeFocus() {
    if (!isEnabled() || !isVisible()) return false;
    QWidget* target = focusProxy() && focusProxy()->isVisible() ? focusProxy() : this;
    if (target->hasFocus()) return true;
    if (!window()->isActiveWindow()) window()->activateWindow();
    target->setFocus(Qt::OtherFocusReason);
    // An inactive window takes the focus child at once and the focus when it is activated.
    return target->hasFocus() || window()->focusWidget() == target;
}

// ---- layout ----------------------------------------------------------------------------------

std::unique_ptr<TOnEditViewData> TOnCustomDropDownEdit::CreateViewData(
    bool for_client_paint) const {
    auto base = TOnCustomMaskEdit::CreateViewData(for_client_paint);
    auto v = std::make_unique<TOnDropDownEditViewData>();
    // The inherited function has built a smaller object, so its whole content is copied into the
    // larger one. ButtonRects relies on the result being this type.
    static_cast<TOnCustomEditViewData&>(*v) = static_cast<const TOnCustomEditViewData&>(*base);
    v->ActiveButtonIndex = FActiveButton;
    v->PressedButtonIndex = FPressedButton;
    return v;
}

// Describes the single built-in button; the button edit overrides this with its collection. The
// glyph is borrowed, and the width is passed on as set, 0 included.
void TOnCustomDropDownEdit::CalcButtonsInfo(TOnDropDownEditViewData& view) const {
    view.ButtonCount = 1;
    TOnEditButtonInfo& b = view.Buttons[0];
    b.Glyph = &FButtonGlyph;
    b.Index = 0;
    b.Kind = FButtonKind;
    b.Width = FButtonWidth;
    b.Color = FButtonColor;
    b.Caption = FButtonCaption;
}

void TOnCustomDropDownEdit::CalcViewInfo(TOnEditViewData& view, bool auto_size,
                                         TOnEditViewInfo& info) const {
    TOnCustomMaskEdit::CalcViewInfo(view, auto_size, info);
    // A view of another type has no buttons, so its layout stays as the mask edit made it.
    auto* v = dynamic_cast<TOnDropDownEditViewData*>(&view);
    if (!v) return;
    CalcButtonsInfo(*v);
    // The buttons take the right end of the frame: the text area gives way to them.
    for (int i = 0; i < v->ButtonCount; ++i) info.ClientBounds.Right -= v->Buttons[size_t(i)].Width;
}

// Works out the layout afresh and places the buttons from the right end inwards. With the frame
// ending at 198 and widths of 17 and 20, the second button takes 178 to 198 and the first 161 to
// 178. The index is the one among visible buttons.
std::vector<TRect> TOnCustomDropDownEdit::ButtonRects() const {
    auto view = CreateViewData(false);
    TOnEditViewInfo info;
    CalcViewInfo(*view, false, info);
    const auto& v = static_cast<const TOnDropDownEditViewData&>(*view);
    std::vector<TRect> rects(size_t(v.ButtonCount));
    TRect frame = gfx_inset_rect(info.Bounds, info.BorderSize);
    int right = frame.Right;
    for (int i = v.ButtonCount - 1; i >= 0; --i) {
        const int w = v.Buttons[size_t(i)].Width;
        rects[size_t(i)] = {right - w, frame.Top, right, frame.Bottom};
        right -= w;
    }
    return rects;
}

int TOnCustomDropDownEdit::ButtonAt(const QPoint& p) const {
    const std::vector<TRect> rects = ButtonRects();
    for (int i = int(rects.size()) - 1; i >= 0; --i) {
        const TRect& r = rects[size_t(i)];
        // Right and bottom edges do not belong to a button, so neighbours never share a pixel and
        // a button of width 0 cannot be hit.
        if (p.x() >= r.Left && p.x() < r.Right && p.y() >= r.Top && p.y() < r.Bottom) return i;
    }
    return -1;
}

void TOnCustomDropDownEdit::SetActiveButton(int index) {
    // Mouse moves call this all the time; without a change there is no repaint.
    if (FActiveButton == index) return;
    FActiveButton = index;
    // The buttons show the hand over them.
    if (index != -1)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

void TOnCustomDropDownEdit::SetSelected(bool value) {
    TOnCustomMaskEdit::SetSelected(value);
    if (!value) SetActiveButton(-1);
}

// Places the popup below the edit, or above it when there is no room, and keeps it inside the work
// area sideways.
void TOnCustomDropDownEdit::CalcPosition(QWidget* popup, bool correct_width) {
    if (!popup) return;
    auto view = CreateViewData(false);
    TOnEditViewInfo info;
    CalcViewInfo(*view, false, info);
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    const int width = info.Bounds.Width();
    int pw = popup->width();
    const int ph = popup->height();
    // Widens a narrow popup to the edit's width; a wider one keeps its own.
    if (correct_width && pw < width) pw = width;
    const TOnEditBorderStyle border = EditStyle().BorderStyle();
    const int inset = border == edit_bsSingle ? 1 : (border == edit_bsNone ? 2 : 0);
    const int anchor_left = origin.x() + info.Bounds.Left;
    const int anchor_top = origin.y() + inset;
    const int anchor_bottom = origin.y() + this->height() - inset;
    int x = anchor_left;
    // For an edit 200 wide and a popup of 300, centring starts 50 to the left of the edit and
    // right alignment 100.
    if (PopupAlignment == taCenter) x = anchor_left + (width - pw) / 2;
    if (PopupAlignment == taRightJustify) x = anchor_left + width - pw;
    int y = anchor_bottom;
    const TRect work = get_work_area_at(x, y);
    // The left edge is corrected last, so a popup wider than the work area shows its beginning.
    if (x + pw > work.Right) x = work.Right - pw;
    if (x < work.Left) x = work.Left;
    // Ends the popup at the top of the edit: with the edit from 700 to 720, a height of 200 and a
    // work area down to 800, y becomes 500.
    if (y + ph > work.Bottom) y = y - ph - (anchor_bottom - anchor_top);
    // With several monitors a negative x can be a proper place on a screen to the left, so it is
    // corrected for a single one alone.
    if (screen_layout().monitors.size() == 1 && x < 0) x = 0;
    if (y < 0) y = 0;
    popup->setGeometry(x, y, pw, ph);
}

// ---- keys ------------------------------------------------------------------------------------

void TOnCustomDropDownEdit::DropDownKeys(int& key, Qt::KeyboardModifiers shift) {
    const bool alt = shift & Qt::AltModifier;
    // Alt+Up, Alt+Down and F2 toggle the list, and closing it this way accepts the choice. Key 0
    // tells KeyDown to go no further.
    if (((key == Qt::Key_Up || key == Qt::Key_Down) && alt) || (key == Qt::Key_F2 && !alt)) {
        if (FListVisible)
            CloseUp(true);
        else
            DropDown();
        key = 0;
    } else if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) && !alt &&
               FListVisible) {
        // The whole key is taken here, so no Enter character follows into the text.
        CloseUp(key != Qt::Key_Escape);
        key = 0;
    }
}

void TOnCustomDropDownEdit::KeyDown(int& key, Qt::KeyboardModifiers shift) {
    // With this style the edit keeps the focus while the list is open, so it must handle the
    // list's keys and send on the rest. Otherwise the edit only has to open the list.
    if (FSendChildrenStyle) {
        DropDownKeys(key, shift);
        // While the list is open, a key sent on to it does not act on the text as well.
        if (key != 0 && FListVisible && FActiveList) {
            SendKeyToList(key, shift, QString());
            key = 0;
        }
    } else {
        const bool alt = shift & Qt::AltModifier;
        if (((key == Qt::Key_Up || key == Qt::Key_Down) && alt) || (key == Qt::Key_F2 && !alt)) {
            DropDown();
            key = 0;
        }
    }
    if (key != 0) EditKeyDown(key, shift);
}

void TOnCustomDropDownEdit::EditKeyDown(int& key, Qt::KeyboardModifiers shift) {
    TOnCustomMaskEdit::KeyDown(key, shift);
}

void TOnCustomDropDownEdit::SendKeyToList(int key, Qt::KeyboardModifiers shift,
                                          const QString& text) {
    if (!FActiveList) return;
    // The list's focused child gets the key if there is one, as it would with real focus.
    // sendEvent returns after the handling, so an event on the stack is enough.
    QWidget* target = FActiveList->focusWidget() ? FActiveList->focusWidget() : FActiveList.data();
    QKeyEvent e(QEvent::KeyPress, key, shift, text);
    QApplication::sendEvent(target, &e);
}

void TOnCustomDropDownEdit::DoKillFocus() {
    TOnCustomMaskEdit::DoKillFocus();
    // A window system that activates every window it shows hands the activation to the
    // drop-down window; that window gives it back, and the drop-down stays.
    const QWidget* active = QApplication::activeWindow();
    if (FListVisible && FActiveList && active == FActiveList) return;
    if (ClosesOnKillFocus()) CloseUp(false);
}

// ---- mouse -----------------------------------------------------------------------------------

void TOnCustomDropDownEdit::ButtonDown(bool, int index) {
    // With the list open, a press closes it in the style that keeps the focus in the edit, and
    // does nothing here in the other.
    if (FListVisible) {
        if (FSendChildrenStyle) CloseUp(false);
        return;
    }
    // Takes the hot button, not the index passed in, so callers that hit a button must call
    // SetActiveButton first. A press in the text passes 0 just to open the list.
    FPressedButton = FActiveButton;
    update();
    if (index != -1) SetDroppedDown(true);
}

void TOnCustomDropDownEdit::ReleasePressed() {
    if (FPressedButton == -1) return;
    FPressedButton = -1;
    update();
}

void TOnCustomDropDownEdit::TextAreaPressed(bool) {
    if (ImmediatePopup) ButtonDown(true, 0);
}

void TOnCustomDropDownEdit::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return TOnCustomMaskEdit::mousePressEvent(e);
    // Buttons are tested first, and a press on one does not reach the inherited handler.
    const int hit = ButtonAt(e->position().toPoint());
    if (hit != -1) {
        SetActiveButton(hit);
        ButtonDown(false, hit);
        return e->accept();
    }
    TOnCustomMaskEdit::mousePressEvent(e);
    if (!TextAreaRect().contains(e->position().toPoint())) return;
    TextAreaPressed(false);
    e->accept();  // taken here: the window under the edit does not see it
}

void TOnCustomDropDownEdit::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return TOnCustomMaskEdit::mouseDoubleClickEvent(e);
    const int hit = ButtonAt(e->position().toPoint());
    // Qt reports the second of two quick presses as a double click, so without this every other
    // fast click on a button would be lost.
    if (hit != -1) {  // a further press
        SetActiveButton(hit);
        ButtonDown(false, hit);
        return e->accept();
    }
    if (!TextAreaRect().contains(e->position().toPoint())) return;
    TextAreaPressed(true);
    e->accept();
}

void TOnCustomDropDownEdit::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    const bool held = e->buttons() & Qt::LeftButton;
    // Qt keeps sending the moves of a held mouse button to the widget that was pressed, so the
    // list would not see the drag by itself. This applies to a drag that began on a button.
    if (held && FListVisible && FActiveList && (FPressedButton != -1 || FForwardingToList)) {
        const QPoint g = e->globalPosition().toPoint();
        const QPoint local = FActiveList->mapFromGlobal(g);
        // A press dragged from the button into the list goes on as a press in the list.
        if (!FForwardingToList && FActiveList->rect().contains(local)) {
            // The button is let go first, so the later release belongs to the list and makes no
            // button click.
            ReleasePressed();
            FForwardingToList = true;
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), QPointF(g), Qt::LeftButton,
                              Qt::LeftButton, e->modifiers());
            QApplication::sendEvent(FActiveList, &press);
            return;
        }
        // Once begun, the drag is sent on outside the list too, so the list can follow it beyond
        // its edge.
        if (FForwardingToList) {
            QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(g), Qt::NoButton,
                             e->buttons(), e->modifiers());
            QApplication::sendEvent(FActiveList, &move);
            return;
        }
    }
    const int hit = ButtonAt(p);
    // While a button is held, it looks hot only under the pointer, and no other button lights up.
    if (FPressedButton == -1)
        SetActiveButton(hit);
    else
        SetActiveButton(hit == FPressedButton ? hit : -1);
    TOnCustomMaskEdit::mouseMoveEvent(e);
}

void TOnCustomDropDownEdit::mouseReleaseEvent(QMouseEvent* e) {
    if (FForwardingToList && e->button() == Qt::LeftButton) {
        // Cleared before the event is sent, since the list may close or vanish while handling it.
        FForwardingToList = false;
        if (FActiveList) {
            const QPoint g = e->globalPosition().toPoint();
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(FActiveList->mapFromGlobal(g)),
                                QPointF(g), Qt::LeftButton, Qt::NoButton, e->modifiers());
            QApplication::sendEvent(FActiveList, &release);
        }
        return;
    }
    if (FPressedButton != -1 && e->button() == Qt::LeftButton) {
        // Saved because ReleasePressed sets the field to -1. The click comes last, when the
        // pressed and hot states are settled, as its handler can run code of any length.
        const int pressed = FPressedButton;
        const bool counted = ButtonAt(e->position().toPoint()) != -1;
        ReleasePressed();
        SetActiveButton(ButtonAt(e->position().toPoint()));
        if (counted) ButtonClick(pressed);
        return e->accept();
    }
    TOnCustomMaskEdit::mouseReleaseEvent(e);
}

void TOnCustomDropDownEdit::leaveEvent(QEvent* e) {
    TOnCustomMaskEdit::leaveEvent(e);
    SetActiveButton(-1);
}

void TOnCustomDropDownEdit::wheelEvent(QWheelEvent* e) {
    if (!IsFocused()) return TOnCustomMaskEdit::wheelEvent(e);
    const int dy = e->angleDelta().y();
    // A purely horizontal turn is left for the parent.
    if (dy == 0) return e->ignore();
    if (FListVisible && FActiveList) {
        QWheelEvent copy(e->position(), e->globalPosition(), e->pixelDelta(), e->angleDelta(),
                         e->buttons(), e->modifiers(), e->phase(), e->inverted());
        QApplication::sendEvent(FActiveList, &copy);
    } else {
        // Only the direction counts: a delta of 120 and one of 240 both move one entry, upwards
        // for a positive value.
        SelectNext(dy > 0 ? -1 : 1, false);
    }
    e->accept();
}

bool TOnCustomDropDownEdit::event(QEvent* e) {
    // The popup reports its own closing by this event; without it FListVisible would stay set, and
    // the next press would be taken as one on an open list.
    if (e->type() == TOnPopupClosedEvent::type()) {
        FListVisible = false;
        update();
        return true;
    }
    return TOnCustomMaskEdit::event(e);
}

bool TOnCustomDropDownEdit::eventFilter(QObject* watched, QEvent* e) {
    if (watched == NativeEdit() &&
        (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        TextAreaPressed(e->type() == QEvent::MouseButtonDblClick);
    // The press is only noticed here; the native edit still gets it and places its caret, unless
    // the inherited filter takes it.
    return TOnCustomMaskEdit::eventFilter(watched, e);
}

// ---- in-place use ----------------------------------------------------------------------------

void TOnCustomDropDownEdit::HideInPlace(bool in_place) {
    // The list is hidden and its flag cleared before the inherited work, which then finds the edit
    // closed up.
    if (FListVisible && FActiveList) FActiveList->hide();
    FListVisible = false;
    TOnCustomMaskEdit::HideInPlace(in_place);
}

void TOnCustomDropDownEdit::ShowInPlace(bool in_place) {
    FListVisible = false;
    TOnCustomMaskEdit::ShowInPlace(in_place);
}

void TOnCustomDropDownEdit::ActivateEdit() {
    if (ImmediatePopup) SetDroppedDown(true);
}

// ---- the button edit -------------------------------------------------------------------------

TOnCustomButtonEdit::TOnCustomButtonEdit(QWidget* parent) : TOnCustomDropDownEdit(parent) {
    // The collection is stored before the first button is added, because adding calls back into
    // the layout, and that reads FEditButtons. The first button becomes the default on its own.
    FEditButtons = std::make_unique<TOnEditButtons>(this, [this] { LayoutChanged(); });
    FEditButtons->Add();
}

TOnCustomButtonEdit::~TOnCustomButtonEdit() = default;

// Starts the loading of a stored form. While Loading is set, a lone button is not made the
// default.
void TOnCustomButtonEdit::BeginLoad() {
    FExistButtons = false;
    FEditButtons->Loading = true;
}

void TOnCustomButtonEdit::EndLoad() {
    // Has to come before Changed, which then makes up for the default choice held back during
    // loading.
    FEditButtons->Loading = false;
    // The button the constructor added goes when the stored form had none.
    if (!FExistButtons) FEditButtons->Clear();
    FEditButtons->Changed();
}

void TOnCustomButtonEdit::CalcButtonsInfo(TOnDropDownEditViewData& view) const {
    // The inherited button stands until the collection exists. After that the collection's visible
    // buttons replace it, and with none visible the count is 0.
    TOnCustomDropDownEdit::CalcButtonsInfo(view);
    if (!FEditButtons) return;
    view.ButtonCount = FEditButtons->GetVisibleCount();
    for (int i = 0; i < view.ButtonCount; ++i) {
        const TOnEditButton* b = FEditButtons->GetVisibleItem(i);
        TOnEditButtonInfo& info = view.Buttons[size_t(i)];
        info.Glyph = &b->Glyph();
        info.Kind = b->Kind();
        info.Width = b->Width() == 0 ? kDefaultEditButtonWidth : b->Width();
        info.Color = b->Color();
        info.Caption = b->Caption();
        // The position among the visible buttons, which ButtonClick later turns back into the one
        // in the collection.
        info.Index = i;
    }
}

// Hit testing counts visible buttons, whereas the handler is given the index in the whole
// collection. The general click handler follows in either case.
void TOnCustomButtonEdit::ButtonClick(int index) {
    const int absolute = FEditButtons->GetAbsoluteIndex(index);
    if (OnButtonClick && absolute != -1) OnButtonClick(this, absolute);
    EditButtonClick();
}

// Looks among the visible buttons only, so a hidden default button is not pressed by the key.
void TOnCustomButtonEdit::DefaultButtonClick() {
    for (int i = 0; i < FEditButtons->GetVisibleCount(); ++i)
        if (FEditButtons->GetVisibleItem(i)->Default()) return ButtonClick(i);
}

void TOnCustomButtonEdit::KeyDown(int& key, Qt::KeyboardModifiers shift) {
    // Drops other modifiers such as the keypad mark, which would make the same key compare as
    // different.
    const Qt::KeyboardModifiers mods =
        shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // When the edit may not be changed, the key is not taken here and goes on as an ordinary one.
    if (FEditButtons->Count() > 0 && !ClickKey.isEmpty() &&
        QKeySequence(QKeyCombination(mods, Qt::Key(key))) == ClickKey && CanModify()) {
        DefaultButtonClick();
        key = 0;
        return;
    }
    TOnCustomDropDownEdit::KeyDown(key, shift);
}
