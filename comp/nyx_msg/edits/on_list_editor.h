// TOnListEditor: a one-line token editor. A row of entry boxes (chips), each a user or a group
// (a group's id contains "VIRTUAL_GROUP"), with an input box after the last visible entry.
// Typed text becomes an entry on Enter or on a separator character; entries are selected,
// deleted, scrolled through with the arrows, the keys and the wheel, clicked, dragged and
// hinted. A count badge shows the number of entries; the hovered entry shows a close and a
// switch button. Windows fill it with AddPair and read GetInputUserid, GetInputGroupid and
// user_ids.
//
// Layout state: entries FPaintStart..FPaintEnd are painted, the first at FIncLeft, each next
// one Width + ItemMargin further right; painting writes back each entry's DrawLeft and
// DrawWidth, which the mouse handling tests. Badge, button and arrow pictures come from the
// cached picture loader.
//
// Threads: main thread only.
#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "config/color_math.h"
#include "core/rect.h"
#include "edits/on_custom_edit.h"
#include "forms/component_log.h"
#include "graphics/canvas.h"
#include "graphics/changed_value.h"

class TOnListEditor;

// The look of entries in one state; setters store a changed value and notify.
class TOnItemAppearance {
public:
    [[nodiscard]] bool UseUnderline() const { return FUseUnderline; }
    void SetUseUnderline(bool v) { set(FUseUnderline, v); }
    [[nodiscard]] int UnderlineSize() const { return FUnderlineSize; }
    void SetUnderlineSize(int v) { set(FUnderlineSize, v); }
    [[nodiscard]] TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor v) { set(FBorderColor, v); }
    [[nodiscard]] TColor TextColor() const { return FTextColor; }
    void SetTextColor(TColor v) { set(FTextColor, v); }
    [[nodiscard]] TColor ColorTo() const { return FColorTo; }
    void SetColorTo(TColor v) { set(FColorTo, v); }
    [[nodiscard]] TColor ColorFrom() const { return FColorFrom; }
    void SetColorFrom(TColor v) { set(FColorFrom, v); }
    [[nodiscard]] int Rounding() const { return FRounding; }
    void SetRounding(int v) { set(FRounding, v); }
    // Copies the seven values without notifying.
    void Assign(const TOnItemAppearance& other);
    std::function<void()> OnChange;

private:
    template <typename T>
    void set(T& field, T v) {
        set_changed_value(field, std::move(v), [this] {
            if (OnChange) OnChange();
        });
    }
    bool FUseUnderline = false;
    int FUnderlineSize = 0;
    TColor FBorderColor = 0, FTextColor = 0, FColorTo = 0, FColorFrom = 0;
    int FRounding = 4;
};

class TOnAppearance {
public:
    TOnAppearance();
    TOnItemAppearance Normal, Selected, Hot;
    void Assign(const TOnAppearance& other);
    std::function<void()> OnChange;
};

// One entry.
class TOnListValue {
public:
    explicit TOnListValue(TOnListEditor* owner) : FOwner(owner) {}
    [[nodiscard]] TOnListEditor* Owner() const { return FOwner; }
    int Tag = 0;
    [[nodiscard]] const QString& Value() const { return FValue; }
    void SetValue(const QString& v);
    QString UserId;
    [[nodiscard]] const QString& DisplayText() const { return FDisplayText; }
    void SetDisplayText(const QString& v);
    QString ImagePos;
    int Width = 0;
    int Left = 0;
    int DrawLeft = 0;
    int DrawWidth = 0;
    int Top = 0;
    // Copies UserId, ImagePos, DisplayText, Value and Tag.
    void Assign(const TOnListValue& other);
    [[nodiscard]] int Index() const;
    // The box width by the editor's font and looks.
    [[nodiscard]] int CalcWidth() const;
    void UpdateWidth();

private:
    TOnListEditor* FOwner;
    QString FValue, FDisplayText;
};

// The entries, owned by the editor. Every add, delete and change lays the row out again.
class TOnListValues {
public:
    explicit TOnListValues(TOnListEditor* owner) : FOwner(owner) {}
    [[nodiscard]] int Count() const { return int(FItems.size()); }
    [[nodiscard]] TOnListValue* Items(int i) const {
        return i >= 0 && i < Count() ? FItems[size_t(i)].get() : nullptr;
    }
    TOnListValue* Add();
    // Null for a blank name; else the entry, its width added to the editor's total.
    TOnListValue* AddPair(const QString& user_id, const QString& name, const QString& image_pos,
                          const QString& value);
    void Delete(int index);
    void Clear();
    [[nodiscard]] int IndexOf(const TOnListValue* v) const;
    // Places the changed entry (FChangedIndex) after its predecessor.
    void UpdatePosition();
    // The change notification: positions, the badge width, the row from its end.
    void Update();
    int FChangedIndex = -1;
    std::function<void()> OnChange;

private:
    TOnListEditor* FOwner;
    std::vector<std::unique_ptr<TOnListValue>> FItems;
};

class TOnListEditor : public QWidget {
    Q_OBJECT

public:
    using TOnUniValueClickEvent = std::function<void(TOnListEditor*, TOnListValue*)>;
    using TOnUniValueEditEvent = std::function<void(TOnListEditor*, TOnListValue*, QString&)>;
    using TOnUniValueHintEvent = std::function<void(TOnListEditor*, TOnListValue*, QString&)>;
    using TOnUniValueDeleteEvent = std::function<void(TOnListEditor*, TOnListValue*, bool&)>;
    using TOnUniReturnValueEvent = std::function<void(
        TOnListEditor*, int left, int top, const QString& input, bool find, bool& accept)>;
    using TOnUniValuePasteEvent = std::function<void(TOnListEditor*, const QString&)>;
    using TNotifyEvent = std::function<void(TOnListEditor*)>;

    explicit TOnListEditor(QWidget* parent = nullptr);
    ~TOnListEditor() override;

    // ---- entries and results
    [[nodiscard]] TOnListValues& Values() { return *FList; }
    [[nodiscard]] int Count() const { return FList->Count(); }
    TOnListValue* AddPair(const QString& user_id, const QString& display_text, const QString& value,
                          const QString& image_pos, bool edit);
    void CompletedEdit();
    void Clear();
    void DeleteItem();
    [[nodiscard]] TOnListValue* FindUserid(const QString& user_id) const;
    [[nodiscard]] TOnListValue* FindDisplayText(const QString& text) const;
    void SetDragItem(const QString& user_id);
    TOnListValue* ModifyImage(const QString& user_id, const QString& file);
    [[nodiscard]] QString GetInputUserid(const QString& sep, bool include_group) const;
    [[nodiscard]] QString GetInputGroupid(const QString& sep) const;
    [[nodiscard]] QString user_ids() const;

    // ---- navigation and editing
    void GoToLeftItem();
    void GoToRightItem();
    void GoToHomeItem();
    void GoToEndItem();
    void StartEdit();
    void StopEdit();
    void UpdateEdit(int index);
    void BeginUpdate() { FBeginUpdate = true; }
    void EndUpdate();
    [[nodiscard]] TOnListValue* ValueAtXY(int x, int y) const;
    [[nodiscard]] bool IsCountRect(int x, int y) const;
    [[nodiscard]] bool IsCloseRect(int x, int y) const;
    [[nodiscard]] bool IsSwitchRect(int x, int y) const;
    [[nodiscard]] bool IsArrowRect(bool left, int x, int y) const;

    // ---- properties
    [[nodiscard]] TOnEdit* Edit() const { return FEdit; }
    TOnAppearance& Appearance() { return *FAppearance; }
    [[nodiscard]] const TNY_font& Font() const { return FFont; }
    // The input box takes the font too and moves to the end.
    void SetFont(const TNY_font& font);
    QString Seperator = QStringLiteral(";");
    QString UserSeperator = QStringLiteral("|");
    [[nodiscard]] const QString& EmptyText() const { return FEmptyText; }
    void SetEmptyText(const QString& v);
    TColor EmptyColor = clGray;
    [[nodiscard]] TColor Color() const { return FColor; }
    // The input box takes the colour too.
    void SetColor(TColor v);
    [[nodiscard]] int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int v) { FItemIndex = v; }
    [[nodiscard]] int SelectedIndex() const { return FSelectedIndex; }
    [[nodiscard]] int MoveItemIndex() const { return FMoveItemIndex; }
    [[nodiscard]] int EditPos() const { return FEditPos; }
    [[nodiscard]] int EditInputWidth() const { return FEditInputWidth; }
    void SetEditInputWidth(int v);
    [[nodiscard]] bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool v);
    // bsSingle (true) draws the frame and the entry outlines.
    [[nodiscard]] bool BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(bool single);
    [[nodiscard]] TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor v);
    TColor FocusedColor = clWindow;
    TColor FocusedBorderColor = 0;
    [[nodiscard]] int DrawStart() const { return FDrawStart; }
    [[nodiscard]] int PaintStart() const { return FPaintStart; }
    [[nodiscard]] int PaintEnd() const { return FPaintEnd; }
    [[nodiscard]] int IncLeft() const { return FIncLeft; }
    [[nodiscard]] int MaxWidth() const { return FMaxWidth; }
    [[nodiscard]] int PictureSize() const { return height() - 6; }
    QString EmptyPicture;
    [[nodiscard]] int DropButtonWidth() const { return FDropButtonWidth; }
    void SetDropButtonWidth(int v);
    [[nodiscard]] int CountWidth() const { return FCountWidth; }
    void SetCountWidth(int v);
    [[nodiscard]] int CountHomeWidth() const { return FCountHomeWidth; }
    TColor CountFontColor = clBlack;
    QString CountCaption;
    [[nodiscard]] int CountValue() const { return FCountValue; }
    void SetCountValue(int v);
    [[nodiscard]] const QString& CountString() const { return FCountString; }
    [[nodiscard]] const QString& CountImageFile() const { return FCountImageFile; }
    void SetCountImageFile(const QString& v);
    bool CountOnlyPng = true;
    [[nodiscard]] TRect CountRect() const { return FCountRect; }
    QString CountHint;
    [[nodiscard]] bool CountHome() const { return FCountHome; }
    void SetCountHome(bool v);
    bool NoMouseLeave = false;
    bool NoGapUse = false;
    int ItemMargin = 2;
    QString CloseImageFile, SwitchImageFile;
    [[nodiscard]] TRect CloseRect() const { return FCloseRect; }
    [[nodiscard]] TRect SwitchRect() const { return FSwitchRect; }
    int CloseButtonGap = 2;
    [[nodiscard]] bool UseLine() const { return FUseLine; }
    void SetUseLine(bool v);
    [[nodiscard]] bool UseArrowRight() const { return FUseArrowRight; }
    void SetUseArrowRight(bool v);
    [[nodiscard]] int ArrowIncrease() const { return FArrowIncrease; }
    [[nodiscard]] int ArrowWidth() const { return FArrowWidth; }
    [[nodiscard]] TRect ArrowRect() const { return FArrowRect; }
    [[nodiscard]] TRect ArrowRightRect() const { return FArrowRightRect; }
    QString ArrowLeftFile;
    [[nodiscard]] const QString& ArrowRightFile() const { return FArrowRightFile; }
    void SetArrowRightFile(const QString& v);
    int PersonShapeKind = 1;
    double PersonShapeDiv = 3.5;
    [[nodiscard]] bool UseTransparent() const { return FUseTransparent; }
    void SetUseTransparent(bool v);
    bool IsDragOver = false;
    TColor DragColor = clBlue;
    [[nodiscard]] TOnListValue* DragItem() const { return FDragItem; }
    [[nodiscard]] int DragItemIndex() const { return FDragItemIndex; }
    [[nodiscard]] bool DidDrag() const { return FDidDrag; }
    bool ShowImage = true;
    [[nodiscard]] bool FocusLook() const { return FFocused; }
    // The available width A of the row and the width total's share of it.
    [[nodiscard]] int AvailableWidth() const;
    // The input box's width: the set width, or more as its text grows (up to half the row).
    [[nodiscard]] int input_width() const;

    // ---- events
    TNotifyEvent OnCountClick, OnSwitchClick;
    TOnUniValueClickEvent OnValueClick;
    TOnUniValueEditEvent OnValueEditStart, OnValueEditDone;
    TOnUniValueHintEvent OnValueHint;
    TOnUniReturnValueEvent OnReturnValue;
    TOnUniValuePasteEvent OnEditorPaste;
    TOnUniValueDeleteEvent OnValueDelete;
    // A press on an entry became a drag: the window starts its own drag of DragItem.
    TOnUniValueClickEvent OnStartDrag;
    TNY_component_log OnLog;

    // ---- the input box's keys (also the control's own keys while the box is hidden)
    virtual void EditKeyPress(QChar& key);
    virtual void EditKeyDown(int& key, Qt::KeyboardModifiers shift);
    // Paints one entry (see the paint file).
    virtual void DrawItem(TNY_canvas& canvas, QImage& surface, bool selected, TOnListValue* item,
                          const TRect& r);
    virtual void ValuesChanged() {}
    void DrawSmoothRoundRect(TNY_canvas& canvas, const TRect& r, int radius, TColor colour,
                             int pen_width);

    // ---- layout (the paint window)
    void GetEndFormat();
    void GetHomeFormat();
    void GetLeftFormat();
    void GetRightFormat();
    void GetLastFormat();
    void GetResizeFormat();
    void SetEditPosition(int n);
    void MoveEdit();
    [[nodiscard]] QPoint GetEditPosition();
    void CalcCountText();

protected:
    friend class TOnListValues;
    friend class TOnListValue;
    virtual void DoValueClick(TOnListValue* v);
    virtual void DoValueHint(int index, QString& hint);
    virtual void DoValueEditStart(TOnListValue* v, QString& text);
    virtual void DoValueEditDone(TOnListValue* v, QString& text);
    virtual void DoValueDelete(TOnListValue* v, bool& allow);
    void DoLog(const QString& text);
    void DoEnter();
    void DoExit();

    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    bool event(QEvent*) override;

private:
    [[nodiscard]] int text_width(const QString& text) const;
    [[nodiscard]] bool edit_visible() const;
    [[nodiscard]] bool valid(int i) const { return i >= 0 && i < Count(); }
    // The backward fill of the paint window from entry e; true when it overflowed.
    bool backward_fill(int e, bool overflow_when_equal, int& start);
    void reset_paint_start();
    void fix_clipped_end(int e, int start, bool overflow);
    void bring_into_view(TOnListValue* v, bool* handled);
    void focus_changed(QWidget* old_focus, QWidget* now);
    void set_cursor_hand(bool hand);
    void draw_count(TNY_canvas& canvas);
    void draw_arrows(TNY_canvas& canvas, int top, int h);
    void remove_entry(int index);
    [[nodiscard]] bool accept_return(const QString& text);

    TNY_font FFont;
    TColor FColor = clWhite;
    std::unique_ptr<TOnAppearance> FAppearance;
    TOnEdit* FEdit = nullptr;
    std::unique_ptr<TOnListValues> FList;
    TOnListValue* FDragItem = nullptr;
    int FDragItemIndex = -1;
    QPoint FDragStart;
    QString FEmptyText;
    int FItemIndex = -1, FSelectedIndex = -1, FEditPos = 0, FEditInputWidth = 50;
    int FMoveItemIndex = -1;
    bool FBorderStyle = true;
    TColor FBorderColor = 0;
    bool FReadOnly = false;
    int FDrawStart = -1, FPaintStart = -1, FPaintEnd = -1, FIncLeft = 0, FMaxWidth = 0;
    bool FFocused = false, FMouseDown = false;
    int FDropButtonWidth = 0, FCountWidth = 46, FCountHomeWidth = 0;
    int FCountValue = -1;
    QString FCountString, FCountImageFile;
    TRect FCountRect;
    bool FCountHome = false;
    TRect FCloseRect, FSwitchRect;
    bool FInCount = false, FUseLine = false, FUseArrowRight = true;
    int FArrowIncrease = 0, FArrowWidth = 16;
    TRect FArrowRect, FArrowRightRect;
    QString FArrowRightFile;
    bool FInLeftArrow = false, FInRightArrow = false;
    bool FUseTransparent = false, FBeginUpdate = false, FDidDrag = false;
    mutable int FGapWidth = -1;  // width of "W" in the font: the boxes' inner gap
    bool FHand = false;
    // A press on the badge or an arrow is taking the focus: no input box for it.
    bool FPressOnButtons = false;
};
