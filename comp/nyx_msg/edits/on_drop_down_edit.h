// The drop-down edits: buttons at the right end of an edit's frame and the protocol by which
// an edit drops a window down beneath itself (a list, a pop-up form, a calendar) and closes
// it again. TOnCustomDropDownEdit holds the buttons' layout, hot tracking, pressing and
// painting, the opening keys and the placement of the drop-down window; the combo edit
// (on_combo_edit.h) and the pop-up edit (on_popup_edit.h) build on it. TOnCustomButtonEdit
// (published as TOnButtonEdit) gives the frame up to ten configurable buttons whose clicks
// are reported to the window, with a shortcut for the default button.
//
// The drop-down window never takes the focus: while it is shown the edit keeps the keyboard
// and sends it the keys the opening keys leave. Opening through DroppedDown runs on a queued
// call, after the handler that asked for it; the window tells the edit it closed by a posted
// TOnPopupClosedEvent.
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "edits/on_custom_mask_edit.h"
#include "edits/on_inplace_popup.h"
#include "graphics/changed_value.h"

class TOnEditButtons;

enum TOnEditButtonKind { edit_bkEllipsis, edit_bkDown, edit_bkGlyph };

// A refused request of the edit family (an eleventh button, a pop-up control that holds its
// edit); what() is the text shown to the user.
class TOnEditError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int kMaxEditButtons = 10;
inline constexpr int kDefaultEditButtonWidth = 24;

struct TOnEditButtonInfo {
    const TOnGlyph* Glyph = nullptr;
    int Index = 0;
    TOnEditButtonKind Kind = edit_bkEllipsis;
    int Width = kDefaultEditButtonWidth;
    TColor Color = clBtnFace;
    QString Caption;
};
using TOnEditButtonsInfo = std::array<TOnEditButtonInfo, kMaxEditButtons>;

// Sender, the value to take and whether to take it.
using TOnDropDownEditCloseUp = std::function<void(QWidget* sender, QString& value, bool& accept)>;
// Sender and the button's index in the collection.
using TOnEditButtonClickEvent = std::function<void(QWidget* sender, int button_index)>;

struct TOnDropDownEditViewData : TOnCustomEditViewData {
    int ButtonCount = 0;
    TOnEditButtonsInfo Buttons;
    int ActiveButtonIndex = -1, PressedButtonIndex = -1;
};

// One button of a button edit; every setter stores a changed value and tells the collection.
class TOnEditButton {
public:
    explicit TOnEditButton(TOnEditButtons* collection);
    [[nodiscard]] bool Default() const { return FDefault; }
    // True clears Default on every other button of the collection.
    void SetDefault(bool v);
    [[nodiscard]] TOnGlyph& Glyph() { return FGlyph; }
    [[nodiscard]] const TOnGlyph& Glyph() const { return FGlyph; }
    [[nodiscard]] TOnEditButtonKind Kind() const { return FKind; }
    void SetKind(TOnEditButtonKind v) { set(FKind, v); }
    [[nodiscard]] bool Visible() const { return FVisible; }
    void SetVisible(bool v) { set(FVisible, v); }
    // 0 is laid out as 24.
    [[nodiscard]] int Width() const { return FWidth; }
    void SetWidth(int v) { set(FWidth, v); }
    [[nodiscard]] TColor Color() const { return FColor; }
    void SetColor(TColor v) { set(FColor, v); }
    [[nodiscard]] const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& v) { set(FCaption, v); }
    [[nodiscard]] int Index() const;
    // Glyph settings, kind, visibility and width, in one update of the collection.
    void Assign(const TOnEditButton& other);
    void RestoreDefaults();

private:
    template <typename T>
    void set(T& field, T v) {
        set_changed_value(field, std::move(v), [this] { changed(); });
    }
    void changed();
    TOnEditButtons* collection_;
    bool FDefault = false;
    TOnGlyph FGlyph;
    TOnEditButtonKind FKind = edit_bkDown;
    bool FVisible = true;
    int FWidth = 0;
    TColor FColor = clBtnFace;
    QString FCaption;
};

// The buttons of an edit, by absolute index (in the collection) or visible index.
class TOnEditButtons {
public:
    // on_change: the owner's relayout.
    TOnEditButtons(QWidget* owner, std::function<void()> on_change);
    [[nodiscard]] QWidget* Owner() const { return owner_; }
    // Throws TOnEditError past ten buttons; the collection keeps its ten.
    TOnEditButton* Add();
    void Delete(int index);
    void Clear();
    [[nodiscard]] int Count() const { return int(items_.size()); }
    [[nodiscard]] TOnEditButton* GetItem(int index) const;
    void SetItem(int index, const TOnEditButton& value);
    [[nodiscard]] int GetVisibleCount() const;
    // None for a visible index that has no button.
    [[nodiscard]] TOnEditButton* GetVisibleItem(int visible_index) const;
    void SetVisibleItem(int visible_index, const TOnEditButton& value);
    [[nodiscard]] int GetAbsoluteIndex(int visible_index) const;  // -1 when none
    [[nodiscard]] int GetVisibleIndex(int absolute_index) const;  // -1 out of range or hidden
    void RestoreDefaults();
    void Assign(const TOnEditButtons& other);
    void BeginUpdate() { ++updating_; }
    void EndUpdate();
    // While the owner loads from a stored form, a lone button is not made Default.
    bool Loading = false;
    // A button changed (or one was added or removed).
    void Changed();

private:
    QWidget* owner_;
    std::function<void()> on_change_;
    std::vector<std::unique_ptr<TOnEditButton>> items_;
    int updating_ = 0;
};

class TOnCustomDropDownEdit : public TOnCustomMaskEdit {
    Q_OBJECT

public:
    explicit TOnCustomDropDownEdit(QWidget* parent = nullptr);
    ~TOnCustomDropDownEdit() override;

    // ---- the single button (every setter relays the edit out) ------------------------------
    [[nodiscard]] TOnGlyph& ButtonGlyph() { return FButtonGlyph; }
    void SetButtonGlyph(const TOnGlyph& v);
    [[nodiscard]] TOnEditButtonKind ButtonKind() const { return FButtonKind; }
    void SetButtonKind(TOnEditButtonKind v);
    [[nodiscard]] TColor ButtonColor() const { return FButtonColor; }
    void SetButtonColor(TColor v);
    [[nodiscard]] const QString& ButtonCaption() const { return FButtonCaption; }
    void SetButtonCaption(const QString& v);
    [[nodiscard]] int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int v);

    // ---- the drop-down ----------------------------------------------------------------------
    int DropDownRows = 7;
    int DropDownWidth = 0;  // 0: fit the items
    bool ImmediateDropDown = true;
    bool ImmediatePopup = false;  // a press in the text area drops down
    TAlignment PopupAlignment = taLeftJustify;
    TOnPopupBorder PopupBorder = edit_pbDefault;
    bool FSendChildrenStyle = true;  // keys go to the dropped-down window
    TOnDropDownEditCloseUp OnCloseUp;
    TOnEditNotifyEvent OnEditButtonClick;
    // The effective frame of the drop-down window.
    [[nodiscard]] TOnPopupBorderStyle PopupBorderStyle() const;
    // Shown, and focused or fed with the keys.
    [[nodiscard]] bool DroppedDown() const;
    // True drops down after the current event; false closes without taking a value.
    void SetDroppedDown(bool v);
    [[nodiscard]] QWidget* ActiveList() const { return FActiveList; }
    [[nodiscard]] bool ListVisible() const { return FListVisible; }
    [[nodiscard]] int ActiveButton() const { return FActiveButton; }
    [[nodiscard]] int PressedButton() const { return FPressedButton; }

    // ---- layout -----------------------------------------------------------------------------
    // The rectangle of every laid-out button, the first leftmost, in control coordinates.
    [[nodiscard]] std::vector<TRect> ButtonRects() const;
    // The picture of a button: its glyph's image-list picture, the built-in one of its kind,
    // or its glyph file; null when none (is_png tells a PNG file).
    [[nodiscard]] QImage GetGlyphBitmap(const TOnDropDownEditViewData& view,
                                        const TOnEditButtonInfo& button, bool& is_png) const;
    [[nodiscard]] QPoint GetGlyphPosition(const TOnDropDownEditViewData& view, const QImage& bitmap,
                                          bool pushed, const TRect& r,
                                          const TOnEditButtonInfo& button) const;

    // ---- overridable steps ------------------------------------------------------------------
    virtual void ButtonDown(bool no_capture, int index);
    virtual void ButtonClick(int) {}
    virtual void DoCloseUp(QString& value, bool& accept);
    virtual void DropDownKeys(int& key, Qt::KeyboardModifiers shift);
    virtual void SelectNext(int, bool) {}
    virtual void CalcButtonsInfo(TOnDropDownEditViewData& view) const;
    // Places a drop-down window under the edit (above when it does not fit below).
    virtual void CalcPosition(QWidget* popup, bool correct_width);
    virtual void CloseUp(bool) {}
    virtual void DropDown() {}
    virtual void EditButtonClick();

    [[nodiscard]] std::unique_ptr<TOnEditViewData> CreateViewData(
        bool for_client_paint) const override;
    void CalcViewInfo(TOnEditViewData& view, bool auto_size, TOnEditViewInfo& info) const override;
    void DrawBorder(TNY_canvas& canvas, const TOnEditViewInfo& info,
                    const TOnEditViewData& view) const override;
    [[nodiscard]] bool IsFocused() const override;
    void HideInPlace(bool in_place) override;
    void ShowInPlace(bool in_place) override;
    void ActivateEdit() override;

protected:
    // The keys of the edit once the drop-down window has had its share.
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
    // The edit's own key handling below the drop-down routing (the combo's steps).
    virtual void EditKeyDown(int& key, Qt::KeyboardModifiers shift);
    void DoKillFocus() override;
    // Losing the focus closes the drop-down without taking a value.
    [[nodiscard]] virtual bool ClosesOnKillFocus() const { return true; }
    void SetSelected(bool value) override;
    // A left press in the text area (the native window's or the control's own).
    virtual void TextAreaPressed(bool double_click);
    // Sends a key to the shown drop-down window.
    void SendKeyToList(int key, Qt::KeyboardModifiers shift, const QString& text);

    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

    // The button under a point of the control; -1 for none.
    [[nodiscard]] int ButtonAt(const QPoint& p) const;
    void SetActiveButton(int index);
    void ReleasePressed();
    // Takes the keyboard focus; false when it did not come.
    bool TakeFocus();
    // Calls once on the main thread after the current event; a call already waiting (pending
    // set) is not posted again. Dropped when the edit goes first.
    void PostOnce(bool& pending, std::function<void()> call);

    int FActiveButton = -1;
    TOnGlyph FButtonGlyph;
    TOnEditButtonKind FButtonKind = edit_bkEllipsis;
    TColor FButtonColor = clBtnFace;
    QString FButtonCaption;
    int FButtonWidth = kDefaultEditButtonWidth;
    int FPressedButton = -1;
    QPointer<QWidget> FActiveList;
    bool FListVisible = false;
    bool FDropDownQueued = false;
    bool FForwardingToList = false;  // a press dragged into the list goes on there
};

class TOnCustomButtonEdit : public TOnCustomDropDownEdit {
    Q_OBJECT

public:
    explicit TOnCustomButtonEdit(QWidget* parent = nullptr);
    ~TOnCustomButtonEdit() override;

    [[nodiscard]] TOnEditButtons& EditButtons() { return *FEditButtons; }
    void SetEditButtons(const TOnEditButtons& v) { FEditButtons->Assign(v); }
    QKeySequence ClickKey{Qt::Key_F2};
    TOnEditButtonClickEvent OnButtonClick;

    // The stored form of the edit: "ExistButtons" is written while it has a button; a form
    // without it loads with no button.
    void BeginLoad();
    void ReadExistButtons(bool v) { FExistButtons = v; }
    void EndLoad();
    [[nodiscard]] bool StoredExistButtons() const { return FEditButtons->Count() > 0; }

    virtual void DefaultButtonClick();
    void ButtonClick(int index) override;
    void CalcButtonsInfo(TOnDropDownEditViewData& view) const override;
    [[nodiscard]] bool IsEditClass() const override { return true; }
    [[nodiscard]] bool IsResetTextClass() const override { return true; }

protected:
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    std::unique_ptr<TOnEditButtons> FEditButtons;
    bool FExistButtons = false;
};

class TOnButtonEdit : public TOnCustomButtonEdit {
    Q_OBJECT

public:
    explicit TOnButtonEdit(QWidget* parent = nullptr) : TOnCustomButtonEdit(parent) {}
};
