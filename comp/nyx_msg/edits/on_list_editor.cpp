// The list editor's entries, looks, properties, typing and keyboard navigation. The paint
// window routines and the mouse are in on_list_editor_layout.cpp, painting in
// on_list_editor_paint.cpp.
#include "edits/on_list_editor.h"

#include <QApplication>
#include <QKeyEvent>

#include "core/token_strings.h"
#include "edits/on_inplace_edit.h"
#include "graphics/draw_text.h"
#include "graphics/picture_cache.h"

namespace {

// Keeps a row of entries with a text box for typing among them. Keys typed in the box reach
// EditKeyDown and EditKeyPress first, where Return or a separator turns the text into an entry;
// AddPair adds entries from code. Adding, deleting and clearing run TOnListValues::Update, which
// places the entry at FChangedIndex and measures the count badge. FMaxWidth grows by Width plus
// ItemMargin once an entry has its text, and remove_entry takes the same amount off. While
// FBeginUpdate is set, the badge work waits for EndUpdate. The editor and its box count as one for
// focus, so only crossing their common border calls DoEnter or DoExit.
const QString kGroupMark = QStringLiteral("VIRTUAL_GROUP");

// The input box hands its keys to the editor first; a key the editor swallows goes no further.
class TOnListEditorInput : public TOnEdit {
public:
    explicit TOnListEditorInput(TOnListEditor* owner) : TOnEdit(owner), owner_(owner) {}

protected:
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override {
        owner_->EditKeyDown(key, shift);
        // The editor swallows a key by setting it to 0 through the reference; KeyPress below uses
        // a null character for the same purpose.
        if (key != 0) TOnEdit::KeyDown(key, shift);
    }
    void KeyPress(QChar& ch) override {
        owner_->EditKeyPress(ch);
        if (!ch.isNull()) TOnEdit::KeyPress(ch);
    }

private:
    TOnListEditor* owner_;
};

}  // namespace

// ---- looks -----------------------------------------------------------------------------------

void TOnItemAppearance::Assign(const TOnItemAppearance& o) {
    // The fields are written directly, so copying a look notifies nobody; TOnAppearance::Assign
    // sends one notice after all three looks are copied.
    FUseUnderline = o.FUseUnderline;
    FUnderlineSize = o.FUnderlineSize;
    FBorderColor = o.FBorderColor;
    FTextColor = o.FTextColor;
    FColorTo = o.FColorTo;
    FColorFrom = o.FColorFrom;
    FRounding = o.FRounding;
}

TOnAppearance::TOnAppearance() {
    // The three looks forward to this object's OnChange, which is read at the time of the call, so
    // a handler set later is still reached. The lambdas hold this, so the object must stay at its
    // address.
    for (TOnItemAppearance* look : {&Normal, &Selected, &Hot})
        look->OnChange = [this] {
            if (OnChange) OnChange();
        };
}

void TOnAppearance::Assign(const TOnAppearance& o) {
    Normal.Assign(o.Normal);
    Selected.Assign(o.Selected);
    Hot.Assign(o.Hot);
    if (OnChange) OnChange();
}

// ---- entries ---------------------------------------------------------------------------------

void TOnListValue::SetValue(const QString& v) {
    // The box width follows the display text alone.
    FValue = v;
}

// The width is measured only here, on a real change of text. An entry therefore needs its text
// before its Width may be added to FMaxWidth.
void TOnListValue::SetDisplayText(const QString& v) {
    if (v == FDisplayText) return;
    FDisplayText = v;
    UpdateWidth();
}

void TOnListValue::Assign(const TOnListValue& o) {
    UserId = o.UserId;
    ImagePos = o.ImagePos;
    // Going through the setter measures the width with this entry's own editor; position and width
    // are not taken from the source.
    SetDisplayText(o.DisplayText());
    SetValue(o.Value());
    Tag = o.Tag;
}

int TOnListValue::Index() const {
    return FOwner->FList->IndexOf(this);
}

// Adds up padding, text, half the corner rounding and the picture. With a gap of 10, text 40 wide,
// rounding 4 and no picture this is 14 + 40 + 2 = 56; with NoGapUse it is 5 + 40 + 2 = 47. An
// entry without text takes no room.
int TOnListValue::CalcWidth() const {
    if (FDisplayText.isEmpty()) return 0;
    const TOnListEditor* e = FOwner;
    // A negative FGapWidth means not measured yet. SetFont sets it to -1, so the next call
    // measures the letter again in the new font.
    if (e->FGapWidth < 0) e->FGapWidth = e->text_width(QStringLiteral("W"));
    const int inner = e->NoGapUse ? 5 : e->FGapWidth + 4;
    return inner + e->text_width(FDisplayText) + e->FAppearance->Normal.Rounding() / 2 +
           (e->ShowImage ? e->PictureSize() : 0);
}

void TOnListValue::UpdateWidth() {
    TOnListValues& list = *FOwner->FList;
    // UpdatePosition works on FChangedIndex, so the index must be set first. The position needs
    // only the width of the entry before this one, which is why this entry's own width can follow
    // last.
    list.FChangedIndex = Index();
    list.UpdatePosition();
    Width = DrawWidth = CalcWidth();
}

int TOnListValues::IndexOf(const TOnListValue* v) const {
    // The entry just appended is the one asked for while a list is filled.
    if (!FItems.empty() && FItems.back().get() == v) return Count() - 1;
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].get() == v) return i;
    // When UpdateWidth stores this -1, UpdatePosition still runs OnChange but moves no entry.
    return -1;
}

TOnListValue* TOnListValues::Add() {
    FItems.push_back(std::make_unique<TOnListValue>(FOwner));
    // In a batch the count text is left to EndUpdate, which spares the work for each entry.
    if (!FOwner->FBeginUpdate) FOwner->CalcCountText();
    Update();
    return FItems.back().get();
}

TOnListValue* TOnListValues::AddPair(const QString& user_id, const QString& name,
                                     const QString& image_pos, const QString& value) {
    // A blank name adds nothing, so callers must be ready for a null result.
    if (name.trimmed().isEmpty()) return nullptr;
    TOnListValue* v = Add();
    v->UserId = user_id;
    v->SetDisplayText(name);
    v->ImagePos = image_pos;
    v->SetValue(value);
    FOwner->FMaxWidth += v->Width + FOwner->ItemMargin;
    FOwner->GetEndFormat();
    FOwner->update();
    // A visible input box moves after the new entry instead of covering it.
    FOwner->MoveEdit();
    return v;
}

void TOnListValues::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    // The drag pointer refers to an entry that the list owns, so it must be dropped before the
    // erase destroys that entry.
    if (FOwner->FDragItem == FItems[size_t(index)].get()) {
        FOwner->FDragItem = nullptr;
        FOwner->FDragItemIndex = -1;
    }
    FItems.erase(FItems.begin() + index);
    Update();
}

void TOnListValues::Clear() {
    FItems.clear();
    FOwner->FDragItem = nullptr;
    FOwner->FDragItemIndex = -1;
    Update();
}

// Places one entry to the right of the one before it, without touching those after it. With
// ItemMargin 3, entry 0 gets Left 3; if it is 56 wide, entry 1 gets 3 + 56 + 3 = 62. OnChange runs
// first, even when there is nothing to place.
void TOnListValues::UpdatePosition() {
    if (OnChange) OnChange();
    if (FItems.empty() || FChangedIndex < 0 || FChangedIndex >= Count()) return;
    TOnListValue* v = FItems[size_t(FChangedIndex)].get();
    const int m = FOwner->ItemMargin;
    if (FChangedIndex == 0) {
        v->Left = m;
        v->Top =
            (FOwner->height() - gfx_text_size_font(FOwner->FFont, QStringLiteral("Wg")).height()) /
                2 +
            FOwner->y();
    } else {
        const TOnListValue* prev = FItems[size_t(FChangedIndex - 1)].get();
        v->Left = prev->Left + prev->Width + m;
        v->Top = prev->Top;
    }
}

void TOnListValues::Update() {
    UpdatePosition();
    // Inside BeginUpdate the badge width and the row's end wait for EndUpdate.
    if (FOwner->FBeginUpdate) return;
    // The two extra letters reserve room beside the digits: 12 entries measure "12Wg", 1000
    // entries measure "1000W+".
    const QString tail = Count() >= 1000 ? QStringLiteral("W+") : QStringLiteral("Wg");
    FOwner->SetCountWidth(FOwner->text_width(QString::number(Count()) + tail));
}

// ---- the editor ------------------------------------------------------------------------------

TOnListEditor::TOnListEditor(QWidget* parent)
    : QWidget(parent),
      FAppearance(std::make_unique<TOnAppearance>()),
      FList(std::make_unique<TOnListValues>(this)) {
    resize(250, 24);
    // Tab focus only: a press takes the focus itself, knowing what lies under the pointer.
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    FBorderColor = 0xB99D7F;
    FocusedBorderColor = gfx_color_darken(FBorderColor, 32);
    TOnAppearance& a = *FAppearance;
    a.Normal.SetColorFrom(0xF8E6DC);
    a.Normal.SetColorTo(0xF1CFBD);
    a.Normal.SetBorderColor(0xD78578);
    a.Normal.SetTextColor(clBlack);
    a.Selected.SetColorFrom(0xE6A373);
    a.Selected.SetColorTo(0xD86E23);
    a.Selected.SetBorderColor(0xD86E23);
    a.Selected.SetTextColor(clBlack);
    // Set after the colours, so the setup above asks for no repaint.
    a.OnChange = [this] { update(); };
    FList->OnChange = [this] { ValuesChanged(); };

    FEdit = new TOnListEditorInput(this);
    FEdit->hide();
    FEdit->SetAutoSize(false);
    FEdit->SetColor(clWindow);
    FEdit->resize(50, 20);
    // The box is no Tab stop of its own; the keyboard enters through the editor.
    FEdit->setFocusPolicy(Qt::ClickFocus);
    FEdit->EditLabel().SetWidth(0);
    apply_edit_font(FEdit, FFont.Name, FFont.Size);
    // A name longer than the box widens it, and the entries make room, instead of scrolling
    // the name's start out of sight.
    FEdit->OnChange = [this] {
        // Most typing fits the present width and ends here, without a new layout. Only a box
        // standing after the last entry needs the end of the row worked out again.
        if (!edit_visible() || FEdit->width() == input_width()) return;
        if (FEditPos >= Count()) GetEndFormat();
        update();
        MoveEdit();
    };
    FEdit->OnPaste = [this] {
        if (OnEditorPaste) OnEditorPaste(this, FEdit->Text());
    };
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget* old_focus, QWidget* now) { focus_changed(old_focus, now); });
    SetEditPosition(Count());
}

TOnListEditor::~TOnListEditor() {
    // The input box goes with the children, after this object's own parts: no focus news
    // may reach a half-destroyed editor.
    disconnect(qApp, nullptr, this, nullptr);
}

int TOnListEditor::text_width(const QString& text) const {
    return gfx_text_size_font(FFont, text).width();
}

bool TOnListEditor::edit_visible() const {
    // isHidden() tells whether the box itself was hidden, so the answer does not depend on the
    // editor's window being on screen; isVisible() would.
    return !FEdit->isHidden();
}

void TOnListEditor::DoLog(const QString& text) {
    if (OnLog) OnLog(this, text);
}

void TOnListEditor::DoValueClick(TOnListValue* v) {
    if (OnValueClick) OnValueClick(this, v);
}

void TOnListEditor::DoValueHint(int index, QString& hint) {
    if (OnValueHint && Count() > 0 && index >= 0) OnValueHint(this, FList->Items(index), hint);
}

// The text goes by reference, so a handler can replace what the user will edit; with no handler it
// stays as it is.
void TOnListEditor::DoValueEditStart(TOnListValue* v, QString& text) {
    if (OnValueEditStart) OnValueEditStart(this, v, text);
}

void TOnListEditor::DoValueEditDone(TOnListValue* v, QString& text) {
    if (OnValueEditDone) OnValueEditDone(this, v, text);
}

void TOnListEditor::DoValueDelete(TOnListValue* v, bool& allow) {
    if (OnValueDelete) OnValueDelete(this, v, allow);
}

// ---- properties ------------------------------------------------------------------------------

void TOnListEditor::SetFont(const TNY_font& font) {
    FFont = font;
    // Forces CalcWidth to measure the gap in the new font.
    FGapWidth = -1;
    apply_edit_font(FEdit, font.Name, font.Size);
    FEdit->SetFontColor(font.Color);
    SetEditPosition(Count());
}

void TOnListEditor::SetColor(TColor v) {
    FColor = v;
    FEdit->SetColor(v);
    update();
}

void TOnListEditor::SetEmptyText(const QString& v) {
    if (v == FEmptyText) return;
    FEmptyText = v;
    update();
}

void TOnListEditor::SetEditInputWidth(int v) {
    FEditInputWidth = v;
    FEdit->resize(v, FEdit->height());
}

void TOnListEditor::SetReadOnly(bool v) {
    if (v == FReadOnly) return;
    FReadOnly = v;
    FEdit->hide();
    update();
}

void TOnListEditor::SetBorderStyle(bool single) {
    FBorderStyle = single;
    update();
}

void TOnListEditor::SetBorderColor(TColor v) {
    FBorderColor = v;
    update();
}

void TOnListEditor::SetDropButtonWidth(int v) {
    FDropButtonWidth = v;
    GetEndFormat();
    update();
}

void TOnListEditor::SetCountWidth(int v) {
    FCountWidth = v;
    GetEndFormat();
    update();
}

void TOnListEditor::SetCountValue(int v) {
    FCountValue = v;
    update();
}

void TOnListEditor::SetCountImageFile(const QString& v) {
    FCountImageFile = v;
    const QImage p = gfx_cached_picture(v);
    // The badge only grows here: at width 20, a picture 30 wide makes it 38, while one 20 wide
    // leaves it at 20.
    if (!p.isNull() && p.width() > FCountWidth) FCountWidth = p.width() + 8;
    update();
}

void TOnListEditor::SetCountHome(bool v) {
    FCountHome = v;
    update();
}

void TOnListEditor::SetUseLine(bool v) {
    FUseLine = v;
    update();
}

void TOnListEditor::SetArrowRightFile(const QString& v) {
    FArrowRightFile = v;
    const QImage p = gfx_cached_picture(v);
    if (p.isNull()) return;
    FArrowWidth = p.width();
    // FArrowIncrease is the arrow's width while the right arrow is off and 0 while it is on.
    // SetUseArrowRight keeps the same rule, so the two may be called in either order.
    FArrowIncrease = FUseArrowRight ? 0 : FArrowWidth;
}

void TOnListEditor::SetUseArrowRight(bool v) {
    FUseArrowRight = v;
    FArrowIncrease = v ? 0 : FArrowWidth;
    update();
}

void TOnListEditor::SetUseTransparent(bool v) {
    if (v == FUseTransparent) return;
    FUseTransparent = v;
    update();
}

// ---- entries and results ---------------------------------------------------------------------

TOnListValue* TOnListEditor::AddPair(const QString& user_id, const QString& display_text,
                                     const QString& value, const QString& image_pos, bool edit) {
    TOnListValue* v = FList->Add();
    v->UserId = user_id;
    v->SetDisplayText(display_text);
    v->SetValue(value);
    v->ImagePos = image_pos;
    // Must come after SetDisplayText, which computes Width; an entry 56 wide with margin 3 adds
    // 59.
    FMaxWidth += v->Width + ItemMargin;
    if (edit) CompletedEdit();
    // In a batch EndUpdate does the repaint and moves the box once for all the entries.
    if (FBeginUpdate) return v;
    update();
    MoveEdit();
    return v;
}

// Used when the new entry stands for what was typed: the box steps past it and starts empty.
void TOnListEditor::CompletedEdit() {
    SetEditPosition(FEditPos + 1);
    FEdit->ClearSelection();
    FEdit->Clear();
}

void TOnListEditor::Clear() {
    // The list goes first, because its Update lays out the row again; the resets below must have
    // the last word.
    FList->Clear();
    FEditPos = FMaxWidth = FIncLeft = FDrawStart = FPaintStart = FPaintEnd = 0;
    FItemIndex = FSelectedIndex = FMoveItemIndex = -1;
    FFocused = FMouseDown = false;
    update();
}

// The first match wins and null means none. An empty id matches the first entry without an id,
// such as a typed one.
TOnListValue* TOnListEditor::FindUserid(const QString& user_id) const {
    for (int i = 0; i < Count(); ++i)
        if (FList->Items(i)->UserId == user_id) return FList->Items(i);
    return nullptr;
}

TOnListValue* TOnListEditor::FindDisplayText(const QString& text) const {
    for (int i = 0; i < Count(); ++i)
        if (FList->Items(i)->DisplayText() == text) return FList->Items(i);
    return nullptr;
}

void TOnListEditor::SetDragItem(const QString& user_id) {
    TOnListValue* v = FindUserid(user_id);
    // An unknown id leaves the current drag entry as it was.
    if (!v) return;
    FDragItem = v;
    FDragItemIndex = v->Index();
}

TOnListValue* TOnListEditor::ModifyImage(const QString& user_id, const QString& file) {
    TOnListValue* v = FindUserid(user_id);
    if (v) v->ImagePos = file;
    update();
    return v;
}

QString TOnListEditor::GetInputUserid(const QString& sep, bool include_group) const {
    QString out;
    for (int i = 0; i < Count(); ++i) {
        const QString& id = FList->Items(i)->UserId;
        // Typed entries carry no id: they name nobody the caller could send to.
        if (id.isEmpty()) continue;
        // An entry is a group when the mark occurs anywhere in its id. GetInputGroupid uses the
        // same test to collect the groups alone.
        if (include_group || !id.contains(kGroupMark)) out = join_nonblank(out, id, sep);
    }
    return out;
}

QString TOnListEditor::GetInputGroupid(const QString& sep) const {
    QString out;
    for (int i = 0; i < Count(); ++i) {
        const QString& id = FList->Items(i)->UserId;
        if (id.contains(kGroupMark)) out = join_nonblank(out, id, sep);
    }
    return out;
}

QString TOnListEditor::user_ids() const {
    QString out;
    // Only the first character of UserSeperator counts: ";," gives ';', and an empty string falls
    // back to '|'.
    const QChar d = UserSeperator.isEmpty() ? QChar(u'|') : UserSeperator[0];
    for (int i = 0; i < Count(); ++i)
        if (!FList->Items(i)->UserId.isEmpty()) out = add_token(out, FList->Items(i)->UserId, d);
    return out;
}

void TOnListEditor::remove_entry(int index) {
    TOnListValue* v = FList->Items(index);
    if (!v) return;
    // The width has to be read before Delete destroys the entry. Calling FList->Delete alone would
    // leave FMaxWidth too large.
    FMaxWidth -= v->Width + ItemMargin;
    FList->Delete(index);
}

// ---- typing ----------------------------------------------------------------------------------

bool TOnListEditor::accept_return(const QString& text) {
    bool accept = true;
    if (OnReturnValue && !text.isEmpty())
        OnReturnValue(this, FEdit->x(), FEdit->y() + FEdit->height(), text, true, accept);
    return accept;
}

void TOnListEditor::StartEdit() {
    // An open box keeps its text and position; a second call just repaints.
    if (edit_visible() || FReadOnly) return update();
    FEdit->show();
    // Opening the box drops the entry selection and puts the box after the last entry.
    FItemIndex = -1;
    FEditPos = Count();
    DoLog(QStringLiteral("[StartEdit]"));
    GetEndFormat();
    update();
    MoveEdit();
    FEdit->setFocus(Qt::OtherFocusReason);
}

void TOnListEditor::EditKeyPress(QChar& key) {
    if (FReadOnly) {
        key = QChar();
        return;
    }
    // Return is handled in EditKeyDown, so its character must not reach the box as well.
    if (key == QChar(13)) {
        key = QChar();
        return;
    }
    const QString text = FEdit->Text();
    if (key == QChar(8) && text.isEmpty()) {
        key = QChar();
        return;
    }
    if (!Seperator.contains(key)) return;
    // The separator itself never enters the text. With ';' as a separator, typing "ann;" makes the
    // entry "ann" and empties the box.
    key = QChar();
    // A refusal leaves the typed text in the box for the user to correct.
    if (!accept_return(text)) return;
    if (!text.isEmpty()) {
        TOnListValue* v = FList->Add();
        QString done = text;
        DoValueEditDone(v, done);
        v->SetDisplayText(done);
        FMaxWidth += v->Width + ItemMargin;
    }
    SetEditPosition(Count());
    FEdit->Clear();
}

// Serves both the box and keyPressEvent. A key set to 0 goes no further; the arrows, Home, End and
// Delete keep their value, so the box still sees them.
void TOnListEditor::EditKeyDown(int& key, Qt::KeyboardModifiers) {
    const bool from_box = edit_visible();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !FEdit->Text().isEmpty()) {
        DoLog(QStringLiteral("[VK_RETURN-KEYDOWN] ") + FEdit->Text());
        key = 0;
        // The order matters: the handler is asked while the text is still in the box, then
        // StopEdit turns it into an entry and clears it, and last the box moves on.
        if (accept_return(FEdit->Text())) {
            StopEdit();
            SetEditPosition(FEditPos + 1);
        }
        return;
    }
    if (key == Qt::Key_Escape) {
        FEdit->Clear();
        return;
    }
    if (key == Qt::Key_Backspace && FEdit->Text().isEmpty()) {
        key = 0;  // never removes an entry
        return;
    }
    // The navigation below relies on at least one entry, since it uses 0 and Count() - 1 as
    // indexes.
    if (Count() == 0) return;
    // In an open box the caret has to reach an edge before the row takes over. With "ab" typed,
    // Left goes to the entries only from caret 0 and Right only from caret 2; with the box hidden
    // both always do.
    const bool at_start = !from_box || (FEdit->SelStart() == 0 && FEdit->SelLength() == 0);
    const bool at_end = !from_box || FEdit->SelStart() >= FEdit->Text().length();
    switch (key) {
        case Qt::Key_Delete:
            if (FItemIndex >= 0) DeleteItem();
            break;
        case Qt::Key_Home:
            if (at_start) GoToHomeItem();
            break;
        case Qt::Key_End:
            if (at_start) GoToEndItem();
            break;
        case Qt::Key_Left:
            if (at_start) GoToLeftItem();
            break;
        case Qt::Key_Right:
            if (at_end) GoToRightItem();
            break;
        default:
            break;
    }
}

void TOnListEditor::StopEdit() {
    const QString text = FEdit->Text();
    // Blank text makes no entry and stays in the box.
    if (text.trimmed().isEmpty()) return;
    if (FEditPos < Count()) FEditPos = Count() + 1;
    // The entry exists before OnValueEditDone runs, so the handler gets a real entry to fill,
    // though one without text yet.
    TOnListValue* v = FList->Add();
    FEdit->SetSelStart(0);
    FEdit->SetSelLength(0);
    FEdit->Clear();
    QString done = text;
    DoValueEditDone(v, done);
    if (!done.isEmpty()) {
        v->SetDisplayText(done);
        v->SetValue(done);
        // Typed entries get the same string as text and value, and their width is counted only now
        // that it is known.
        FMaxWidth += v->Width + ItemMargin;
        return;
    }
    bool allow = true;
    DoValueDelete(v, allow);
    // This entry was never added to FMaxWidth, so it is deleted directly; remove_entry would take
    // off a margin that was not counted.
    if (allow) FList->Delete(v->Index());
}

void TOnListEditor::UpdateEdit(int index) {
    if (!edit_visible() || !valid(index)) return;
    TOnListValue* v = FList->Items(index);
    // A copy is needed, because remove_entry destroys the entry before its text goes into the box.
    QString text = v->DisplayText();
    DoValueEditStart(v, text);
    remove_entry(index);
    FEdit->SetText(text);
    // The box takes the place the entry had in the row.
    SetEditPosition(index);
    FEdit->SelectAll();
    FEdit->setFocus(Qt::OtherFocusReason);
}

void TOnListEditor::EndUpdate() {
    // Must be cleared first, or FList->Update would return before it sets the badge width.
    FBeginUpdate = false;
    CalcCountText();
    FList->Update();
    MoveEdit();
    repaint();
}

// ---- navigation ------------------------------------------------------------------------------

void TOnListEditor::GoToLeftItem() {
    if (FItemIndex > 0)
        --FItemIndex;
    else if (FItemIndex < 0 && FEditPos > 0)
        FItemIndex = FEditPos - 1;
    else
        FItemIndex = 0;
    GetLeftFormat();
    update();
    MoveEdit();
}

void TOnListEditor::GoToRightItem() {
    // Without a valid selection the entry at the box's position is taken, or the last one if the
    // box stands at the end: of 5 entries, FEditPos 2 selects 2 and FEditPos 5 selects 4.
    if (FItemIndex < 0 || FItemIndex >= Count())
        FItemIndex = FEditPos < Count() ? FEditPos : Count() - 1;
    else
        FItemIndex = std::min(FItemIndex + 1, Count() - 1);
    GetRightFormat();
    update();
    MoveEdit();
}

void TOnListEditor::GoToHomeItem() {
    if (!FReadOnly) FEditPos = 0;
    FItemIndex = 0;
    GetHomeFormat();
    update();
    MoveEdit();
}

void TOnListEditor::GoToEndItem() {
    FItemIndex = Count() - 1;
    GetEndFormat();
    update();
    MoveEdit();
}

void TOnListEditor::DeleteItem() {
    if (FItemIndex < 0 || Count() == 0) return;
    bool allow = true;
    DoValueDelete(FList->Items(FItemIndex), allow);
    if (allow) {
        FEditPos = std::max(0, FEditPos - 1);
        // With no changed entry, the Update inside the deletion leaves the positions of the others
        // alone.
        FList->FChangedIndex = -1;
        remove_entry(FItemIndex);
    }
    if (Count() > 0) {
        // Keeps the painted range filled. With 5 entries left, FPaintEnd 2 becomes 3 and brings
        // one in from the right; FPaintEnd 5 lies past the end, so FPaintStart steps back instead
        // and the cap makes FPaintEnd 4.
        if (FPaintEnd < Count() - 1)
            ++FPaintEnd;
        else
            --FPaintStart;
        FPaintEnd = std::min(FPaintEnd, Count() - 1);
        // The left neighbour is selected next; at index 0 the entry that moved up takes the
        // selection.
        if (FItemIndex > 0) --FItemIndex;
        FIncLeft = 0;
    } else {
        FDrawStart = FPaintStart = FPaintEnd = FEditPos = FMaxWidth = 0;
        FItemIndex = -1;
    }
    GetLeftFormat();
    update();
    MoveEdit();
}

// ---- focus and keys of the control -----------------------------------------------------------

void TOnListEditor::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    // During a mouse press the press decides what happens, so focus arriving then must not open
    // the box.
    if (!isEnabled() || FMouseDown) return;
    FFocused = true;
    const QPoint at = mapFromGlobal(QCursor::pos());
    // Focus taken with the pointer over the count badge or an arrow marks the editor as focused
    // without opening the box.
    if (!FPressOnButtons && !IsCountRect(at.x(), at.y()) && !IsArrowRect(true, at.x(), at.y()) &&
        !IsArrowRect(false, at.x(), at.y()))
        StartEdit();
    update();
}

// Qt reports each focus change in the program here, with null when no widget has the focus. A move
// between the editor and its box is inside on both sides and calls neither method.
void TOnListEditor::focus_changed(QWidget* old_focus, QWidget* now) {
    const bool was_in = old_focus && (old_focus == this || isAncestorOf(old_focus));
    const bool is_in = now && (now == this || isAncestorOf(now));
    if (!was_in && is_in) DoEnter();
    if (was_in && !is_in) DoExit();
}

void TOnListEditor::DoEnter() {
    // With the box hidden there is nothing to lay out or focus, so callers that want editing must
    // show it first, as keyPressEvent does.
    if (!edit_visible()) return update();
    FFocused = true;
    GetEndFormat();
    update();
    MoveEdit();
    if (!FEdit->hasFocus()) FEdit->setFocus(Qt::OtherFocusReason);
}

void TOnListEditor::DoExit() {
    FFocused = false;
    // The box is hidden but not emptied, so text not yet made into an entry is still in it.
    FEdit->hide();
    GetHomeFormat();
    update();
}

void TOnListEditor::keyPressEvent(QKeyEvent* e) {
    int key = e->key();
    switch (key) {
        case Qt::Key_Delete:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            // The key is a local copy, so zeroing it does not change the event; accept() is what
            // keeps it from the parent widget.
            EditKeyDown(key, e->modifiers());
            return e->accept();
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!FReadOnly) {
                FEdit->show();
                DoEnter();
            }
            return e->accept();
        default:
            QWidget::keyPressEvent(e);
    }
}
