// The pop-up edit: running a drop-down, lifting the control into the window and giving it
// back, the placement under or above the edit, and the close query and close-up events.
#include "edits/on_popup_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "forms/form_helpers.h"
#include "forms/form_message_box.h"

// Runs the edit's side of a drop-down whose content is a borrowed control. DropDown queues
// RunPopup, which prepares the window, reparents the control into it and blocks in ShowPopup until
// the window closes. While that call is still running, ClosePopup calls back into QueryPopupClose
// (accepting closes only) and PopupClosed, which keeps the size and takes the text. Only after
// ShowPopup returns does the control go back to its parent. FPopupFormVisible spans the blocking
// call and guards against a second run.
TOnCustomPopupEdit::TOnCustomPopupEdit(QWidget* parent) : TOnCustomDropDownEdit(parent) {
    SetButtonKind(edit_bkDown);
}

TOnCustomPopupEdit::~TOnCustomPopupEdit() {
    // The window never outlives the edit, and the lifted control goes home before it goes.
    if (FPopupForm) {
        // Cleared first, so that the ClosePopup below finds no owner and does not call PopupClosed
        // on an edit being destroyed.
        FPopupForm->OwnerControl = nullptr;
        if (FPopupFormVisible) FPopupForm->ClosePopup(false);
        FPopupForm->hide();
    }
    ReturnPopupControl();
    if (!FPopupForm) return;
    // A running loop still holds the window on its stack: it is freed once the loop is left.
    if (FPopupFormVisible)
        FPopupForm->deleteLater();
    else
        delete FPopupForm.data();
}

void TOnCustomPopupEdit::SetHideEditCursor(bool v) {
    FHideEditCursor = v;
    ImmediatePopup = v;
    NativeEdit()->setVisible(!v);
    // With the text window hidden, the edit must hold the focus itself, or keyPressEvent would get
    // no keys.
    setFocusProxy(v ? nullptr : NativeEdit());
    LayoutChanged();
}

void TOnCustomPopupEdit::SetPopupMinHeight(int v) {
    FPopupMinHeight = qMax(0, v);
    // Raising the minimum lifts the current height, lowering it never shrinks it: with height 200,
    // a minimum of 300 gives 300, and a later 50 leaves 300.
    FPopupHeight = qMax(FPopupHeight, FPopupMinHeight);
}

void TOnCustomPopupEdit::SetPopupMinWidth(int v) {
    FPopupMinWidth = qMax(0, v);
    FPopupWidth = qMax(FPopupWidth, FPopupMinWidth);
}

bool TOnCustomPopupEdit::IsFocused() const {
    if (TOnCustomDropDownEdit::IsFocused()) return true;
    if (!FPopupFormVisible || !FPopupForm) return false;
    const QWidget* active = QApplication::activeWindow();
    if (!active) return false;
    const auto open = TOnPopupEditForm::OpenPopups();
    auto me = std::find(open.begin(), open.end(), FPopupForm.data());
    // The edit counts as focused while its own pop-up or a newer one is active. If its window is
    // not in the list, the loop has nothing to visit.
    for (auto it = me; it != open.end(); ++it)
        if (*it == active) return true;
    return false;
}

void TOnCustomPopupEdit::DropDown() {
    PostOnce(FRunQueued, [this] { RunPopup(); });
}

void TOnCustomPopupEdit::CloseUp(bool accept) {
    if (FPopupFormVisible && FPopupForm) FPopupForm->ClosePopup(accept);
}

void TOnCustomPopupEdit::RunPopup() {
    if (FPopupFormVisible) return;
    if (!TakeFocus()) return;
    TOnCustomDropDownEdit::EditButtonClick();
    if (!FPopupForm) FPopupForm = new TOnPopupEditForm;
    FPopupForm->StayOnTop = StayOnTop;
    FPopupForm->OwnerControl = this;
    PopupBorderColor = EditStyle().BorderHotColor();
    try {
        PreparePopupForm();
    } catch (const TOnEditError& e) {
        ReturnPopupControl();
        show_form_message(this, fbk_warning, QString::fromStdString(e.what()));
        return;
    }
    // The nested loop can run code that destroys this edit, so no member may be touched after
    // ShowPopup until self is checked.
    QPointer<TOnCustomPopupEdit> self(this);
    FPopupFormVisible = true;
    FActiveList = FPopupForm.data();
    FListVisible = true;
    update();
    PopupShownEvent();
    FPopupForm->ShowPopup();
    if (!self) return;
    FPopupFormVisible = false;
    FListVisible = false;
    ReturnPopupControl();
    update();
}

void TOnCustomPopupEdit::InitPopupEvent() {
    if (OnInitPopup) OnInitPopup();
}

void TOnCustomPopupEdit::PopupShownEvent() {
    // Runs before the window is visible: it only hands the handler over, and ShowPopup calls it
    // after show().
    if (FPopupForm) FPopupForm->OnShow = OnShow;
}

void TOnCustomPopupEdit::PreparePopupForm() {
    InitPopupEvent();
    QWidget* c = FPopupControl;
    TOnPopupEditForm* form = FPopupForm;
    // Lifting a control that contains the edit, or the window itself, would make a widget its own
    // ancestor.
    if (c && (c == this || c->isAncestorOf(this) || c == form))
        throw TOnEditError(
            (QStringLiteral("[") + c->objectName() + QStringLiteral("] Occurs an error..."))
                .toStdString());
    // These settings come before SetClientSize, because the frame margins it adds depend on them.
    form->FlatBorder = PopupFlatBorder;
    form->Sizeable = PopupSizeable;
    form->ClientEdge = PopupClientEdge;
    form->PopupMinHeight = FPopupMinHeight;
    form->PopupMinWidth = FPopupMinWidth;
    form->PopupBorderColor = PopupBorderColor;
    form->SetPopupFormBorderStyle(PopupFormBorderStyle);
    form->setWindowTitle(PopupFormCaption);
    QSize size(FPopupWidth, FPopupHeight);
    if (c) {
        FInitedPopupControl = c;
        FPopupControlParent = c->parentWidget();
        FPopupControlBoundsRect = c->geometry();
        // Read before hide(), which would make the answer false.
        FPopupControlVisible = c->isVisibleTo(c->parentWidget());
        c->hide();
        if (PopupAutoSize) size = c->size();
        c->setParent(form);
        c->show();
    }
    form->SetClientSize(size);
    PlacePopupForm();
    if (OnPopup) OnPopup(this, Text());
}

void TOnCustomPopupEdit::PlacePopupForm() {
    TOnPopupEditForm* form = FPopupForm;
    if (!form) return;
    const QPoint tl = mapToGlobal(QPoint(0, 0));
    const QRect edit(tl, size());
    int x = edit.left(), y = edit.bottom() + 1;
    const int w = form->width(), h = form->height();
    const TRect work = get_work_area_at(x, y);
    bool right_aligned = false, above = false;
    // Flips only if the window overflows and the other side has more room. For an edit at x 1700,
    // 100 wide, a 250 wide window and a work area of 0 to 1920: 1950 overflows and 220 is less
    // than 1800, so x becomes 1550.
    if (w > edit.width() && x + w > work.Right &&
        work.Right - edit.left() < edit.right() + 1 - work.Left) {
        x = edit.right() + 1 - w;
        right_aligned = true;
    }
    if (y + h > work.Bottom && work.Bottom - (edit.bottom() + 1) < edit.top() - work.Top) {
        y = edit.top() - h;
        above = true;
    }
    // The window grows from the corner away from the edit.
    form->SetSizingCorner(above ? (right_aligned ? coTopLeft : coTopRight)
                                : (right_aligned ? coBottomLeft : coBottomRight));
    form->move(x, y);
}

bool TOnCustomPopupEdit::QueryPopupClose() {
    bool can_close = true;
    if (OnCloseQuery) OnCloseQuery(this, can_close);
    return can_close;
}

void TOnCustomPopupEdit::PopupClosed(bool accept) {
    if (FPopupForm) {
        const QSize s = FPopupForm->ClientSize();
        // Kept after a cancelled close too. Dragging limits the outer size, so a 100 high window
        // with 4 pixel margins has 92 inside, and 100 is stored.
        FPopupHeight = qMax(s.height(), FPopupMinHeight);
        FPopupWidth = qMax(s.width(), FPopupMinWidth);
    }
    QString text = Text();
    bool take = accept;
    DoCloseUp(text, take);
    // Accepting an unchanged text leaves the modified state alone.
    if (take && text != Text()) {
        SetText(text);
        SetModified(true);
    }
}

void TOnCustomPopupEdit::ReturnPopupControl() {
    QWidget* c = FInitedPopupControl;
    // Cleared at once, so a repeated call does nothing.
    FInitedPopupControl = nullptr;
    if (!c) return;
    c->hide();
    c->setParent(FPopupControlParent);
    c->setGeometry(FPopupControlBoundsRect);
    // A control without a parent stays hidden, since showing it would open it as a window of its
    // own.
    c->setVisible(FPopupControlVisible && FPopupControlParent);
}

void TOnCustomPopupEdit::hideEvent(QHideEvent* e) {
    if (FPopupFormVisible && FPopupForm) FPopupForm->ClosePopup(false);
    TOnCustomDropDownEdit::hideEvent(e);
}

void TOnCustomPopupEdit::keyPressEvent(QKeyEvent* e) {
    if (!FHideEditCursor) return TOnCustomDropDownEdit::keyPressEvent(e);
    // Without a text window the keys arrive here.
    int key = e->key();
    KeyDown(key, e->modifiers());
    // A key left non-zero by KeyDown is ignored here, so Qt offers it to the parent widget.
    e->setAccepted(key == 0);
}
