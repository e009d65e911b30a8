// The root of the owner-drawn edit family. A member is a widget that paints its own frame,
// the gap strips around the text and whatever its descendants add (label, buttons); the
// text itself sits in a native line edit of the descendant (on_custom_edit.h), placed on the
// text area that the layout leaves: inside the frame, 4 pixels in from each side and 1 below
// the top. Layout and painting work from a snapshot of the settings (TOnEditViewData) made
// for each computation and freed at once.
//
// The base also gives focus and hover colouring, Enter and Shift+Enter focus chaining, Esc
// back to the text of focus-in, and validation on leaving (a refused value is reported and
// the focus taken back). TOnInplacePopupControl (on_inplace_popup.h) is the base of the
// drop-down windows under an owner control.
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "config/color_math.h"
#include "core/rect.h"
#include "forms/text_alignment.h"
#include "graphics/canvas.h"
#include "graphics/changed_value.h"

class TNY_canvas;
class TOnInplaceEdit;

enum TOnEditAlignment { edit_alSingleLine, edit_alVCenter, edit_alBottom, edit_alMultiLine };
enum TOnEditBorderStyle {
    edit_bsNone,
    edit_bsSingle,
    edit_bsFlatLowered,
    edit_bsFlatRaised,
    edit_bs3D
};
enum TOnEditButtonViewStyle { edit_bvsDefault, edit_bvs3D, edit_bvsFlat, edit_bvsSimple };
enum TOnEditEdge : unsigned {
    edit_dgLeft = 1,
    edit_dgTop = 2,
    edit_dgRight = 4,
    edit_dgBottom = 8
};
using TOnEditEdges = unsigned;  // TOnEditEdge bits
inline constexpr TOnEditEdges kAllEdges = edit_dgLeft | edit_dgTop | edit_dgRight | edit_dgBottom;

// Sender, the error text shown when the value is refused, and the answer.
using TOnEditValidateEvent =
    std::function<void(TOnInplaceEdit* sender, QString& error_text, bool& accept)>;
using TOnEditNotifyEvent = std::function<void()>;

// Everything layout and painting need, taken at one moment.
struct TOnEditViewData {
    virtual ~TOnEditViewData() = default;
    bool IsRightOffset = false;
    bool Enabled = true, Focused = false, Selected = false;
    bool IsPngImage = false;
    TColor BorderColor = clSilver, BorderHotColor = clSilver;
    TOnEditBorderStyle BorderStyle = edit_bsSingle, BorderHotStyle = edit_bsSingle;
    TOnEditButtonViewStyle ButtonStyle = edit_bvsFlat;
    bool FocusRect = false;
    TOnEditEdges Edges = kAllEdges;
    bool NoTransparentText = false;
    bool Transparent = false;
    TRect OffsetSize;
    TRect ViewBounds;
    TAlignment Alignment = taLeftJustify;
    TOnEditAlignment EditAlignment = edit_alSingleLine;
    TColor Brush = clWindow;  // the text area's background
    TNY_font EditFont;
    TColor BkColor = clWindow, TextColor = clWindowText;  // RGB
    bool IsEditClass = false;
    QString Data;  // the text to show
    int DataLength = 0;
    int EditHeight = 0;
    bool CalcHeight = false;
    int LineCount = 0, LineHeight = 0, LineTextHeight = 0;
};

struct TOnEditViewInfo {
    int BorderSize = 0;
    TRect BorderRect, Bounds, EditBounds, ClientBounds;
    bool FlagLeft = false, FlagTop = false, FlagRight = false, FlagBottom = false;
};

// A settings object of an edit: its setters store a changed value and relay the edit out.
class TOnEditSettings {
protected:
    explicit TOnEditSettings(TOnInplaceEdit* edit) : edit_(edit) {}
    template <typename T>
    void set(T& field, T v) {
        set_changed_value(field, std::move(v), [this] { changed(); });
    }
    void changed();
    TOnInplaceEdit* edit_;
};

// Frame and colour settings.
class TOnEditStyle : public TOnEditSettings {
public:
    explicit TOnEditStyle(TOnInplaceEdit* edit);
    [[nodiscard]] TColor FocusColor() const { return FFocusColor; }
    void SetFocusColor(TColor v) { FFocusColor = v; }
    [[nodiscard]] TColor KillColor() const { return FKillColor; }
    // Also makes it the edit's current colour.
    void SetKillColor(TColor v);
    [[nodiscard]] TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor v) { set(FBorderColor, v); }
    [[nodiscard]] TColor BorderHotColor() const { return FBorderHotColor; }
    void SetBorderHotColor(TColor v) { FBorderHotColor = v; }
    [[nodiscard]] TOnEditBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TOnEditBorderStyle v) { set(FBorderStyle, v); }
    [[nodiscard]] TOnEditBorderStyle BorderHotStyle() const { return FBorderHotStyle; }
    void SetBorderHotStyle(TOnEditBorderStyle v) { FBorderHotStyle = v; }
    [[nodiscard]] TOnEditButtonViewStyle ButtonStyle() const { return FButtonStyle; }
    void SetButtonStyle(TOnEditButtonViewStyle v) { set(FButtonStyle, v); }
    [[nodiscard]] TOnEditEdges Edges() const { return FEdges; }
    void SetEdges(TOnEditEdges v) { set(FEdges, v); }
    [[nodiscard]] bool HotTrack() const { return FHotTrack; }
    void SetHotTrack(bool v) { set(FHotTrack, v); }
    // Copies everything but the two hot values.
    void Assign(const TOnEditStyle& other);

private:
    TColor FFocusColor = clWindow, FKillColor = clWindow;
    TColor FBorderColor = clSilver, FBorderHotColor = clSilver;
    TOnEditBorderStyle FBorderStyle = edit_bsSingle, FBorderHotStyle = edit_bsSingle;
    TOnEditButtonViewStyle FButtonStyle = edit_bvsFlat;
    TOnEditEdges FEdges = kAllEdges;
    bool FHotTrack = true;
};

// The colours of a disabled edit.
class TOnEditDisableColor : public TOnEditSettings {
public:
    explicit TOnEditDisableColor(TOnInplaceEdit* edit) : TOnEditSettings(edit) {}
    [[nodiscard]] TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor v) { set(FBackColor, v); }
    [[nodiscard]] TColor TextColor() const { return FTextColor; }
    void SetTextColor(TColor v) { set(FTextColor, v); }
    void Assign(const TOnEditDisableColor& other);

private:
    TColor FBackColor = clGray, FTextColor = clWhite;
};

class TOnInplaceEdit : public QWidget {
    Q_OBJECT

public:
    explicit TOnInplaceEdit(QWidget* parent = nullptr);
    ~TOnInplaceEdit() override;

    // ---- properties -------------------------------------------------------------------
    [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment v) { DoSetAlignment(v); }
    [[nodiscard]] bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool v);
    [[nodiscard]] const TRect& OffsetSize() const { return FOffsetSize; }
    void SetOffsetSize(const TRect& v);
    [[nodiscard]] bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool v) { DoSetReadOnly(v); }
    [[nodiscard]] bool Modified() const { return GetModified(); }
    void SetModifiedFlag(bool v) { SetModified(v); }
    [[nodiscard]] TOnEditStyle& EditStyle() { return *FStyle; }
    [[nodiscard]] TOnEditDisableColor& EditDisableColor() { return *FEditDisableColor; }
    // The current background (focus or kill colour by state when hot tracking).
    [[nodiscard]] TColor Color() const { return FColor; }
    void SetColor(TColor v);
    [[nodiscard]] TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor v);
    // Targets of Enter and Shift+Enter; forgotten when destroyed.
    QPointer<QWidget> FocusPrevEdit, FocusNextEdit;
    bool CloseFlag = false, DisableCloseEditor = false, DisableKillFocus = false,
         DisablePopup = false, DisableRefresh = false;
    TOnEditNotifyEvent OnChange, OnMouseEnter, OnMouseLeave, OnEnter, OnExit;
    TOnEditValidateEvent OnValidate;

    // ---- operations -------------------------------------------------------------------
    // Esc: back to the text and modified flag of focus-in.
    void Reset();
    void LockActivate() { ++FLockActivate; }
    void UnLockActivate() { --FLockActivate; }
    [[nodiscard]] bool IsActive() const { return FActive; }
    [[nodiscard]] bool IsVisible() const { return FVisible; }
    // Places the edit over a cell (grown by 2 each way), shows it, focuses it, selects all.
    void MoveRect(const TRect& r);
    void InvalidateEdit();
    [[nodiscard]] int CheckWidth(int button_width) const { return button_width; }
    void LockValidate() { ++FLockValidate; }
    void UnLockValidate() { --FLockValidate; }

    // ---- overridable steps -----------------------------------------------------------
    virtual void SetEditValue(const QString& value);
    virtual void PropertiesChanged();
    [[nodiscard]] virtual QString GetDisplayValue(bool for_client_paint) const;
    [[nodiscard]] virtual QString GetEditValue() const;
    [[nodiscard]] virtual bool IsValidChar(QChar) const { return true; }
    virtual void Change();
    [[nodiscard]] virtual std::unique_ptr<TOnEditViewData> CreateViewData(
        bool for_client_paint) const;
    [[nodiscard]] virtual bool GetDisableCloseEditor() const { return DisableCloseEditor; }
    [[nodiscard]] virtual bool GetModified() const { return FModified; }
    [[nodiscard]] virtual bool IsEditingKey(int key, Qt::KeyboardModifiers shift) const;
    [[nodiscard]] virtual bool NeedsRepaintOnFocus() const { return !IsEditClass(); }
    virtual void RestorePrevText();
    virtual void SetActive(bool value);
    virtual void DoSetAlignment(TAlignment value);
    virtual void DoSetReadOnly(bool value) { FReadOnly = value; }
    virtual void SetModified(bool value) { FModified = value; }
    virtual void SetSelected(bool value) { FSelected = value; }
    virtual void LayoutChanged();
    [[nodiscard]] virtual bool EditCanModify() const { return !FReadOnly; }
    virtual void ActivateEdit() {}
    [[nodiscard]] virtual bool CanModify() const { return !FReadOnly; }
    virtual void Deselect() {}
    [[nodiscard]] virtual QString GetEditingText() const { return Text(); }
    virtual void HideInPlace(bool in_place);
    virtual void ShowInPlace(bool in_place);
    [[nodiscard]] virtual bool IsEditClass() const { return false; }
    [[nodiscard]] virtual bool IsEnterValidate() const { return false; }
    [[nodiscard]] virtual bool IsFocused() const { return hasFocus(); }
    [[nodiscard]] virtual bool IsNeededRedraw() const { return false; }
    [[nodiscard]] bool IsSelected() const { return (FSelected || IsFocused()) && isEnabled(); }
    [[nodiscard]] virtual bool IsResetTextClass() const { return IsEditClass(); }
    virtual void SelectAll() {}
    // Sets the text when the edit may be changed; marks it modified in any case.
    virtual void SetEditingText(const QString& value);
    // Validation on leaving: true when the value is accepted.
    virtual bool ValidateEdit();
    virtual void CalcViewInfo(TOnEditViewData& view, bool auto_size, TOnEditViewInfo& info) const;
    virtual void DrawBorder(TNY_canvas& canvas, const TOnEditViewInfo& info,
                            const TOnEditViewData& view) const;
    // Paints the text area; false when it left the native painting alone.
    virtual bool DrawClientArea(TNY_canvas& canvas, const TRect& r, bool is_control,
                                TOnEditViewData& view) const;
    [[nodiscard]] virtual int GetMinHeight(const TOnEditViewData& view) const;
    [[nodiscard]] virtual TRect GetMinRect(const TOnEditViewData&) const { return {}; }

    [[nodiscard]] virtual QString Text() const { return FText; }
    virtual void SetText(const QString& text);

    // The text area (where a native edit sits) in control coordinates.
    [[nodiscard]] QRect TextAreaRect() const;

protected:
    // Key down: key set to 0 consumes it. Character: ch set to null drops it.
    virtual void KeyDown(int& key, Qt::KeyboardModifiers shift);
    virtual void KeyPress(QChar& ch);
    // Focus arrival and loss, and entering and leaving the control (not window switches).
    virtual void DoSetFocus();
    virtual void DoKillFocus();
    virtual void DoEnter();
    virtual void DoExit();
    // Places the native text window on the text area (descendants that have one).
    virtual void PlaceTextArea(const QRect&) {}
    // The colours of the state reached the control; descendants recolour their text window.
    virtual void ColorsChanged() {}
    void UpdateBoundsAndRegion();
    // The base's share of CreateViewData, for descendants with view data of their own.
    void FillViewData(TOnEditViewData& view, bool for_client_paint) const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

    // Shared by the widget's own focus events and those of a native text window.
    void HandleFocusIn(Qt::FocusReason reason);
    void HandleFocusOut(Qt::FocusReason reason);

    bool FShiftKeyPress = false;
    bool FActive = false;
    TAlignment FAlignment = taLeftJustify;
    bool FAutoSize = false;
    int FLockActivate = 0;
    bool FModified = false;
    TRect FOffsetSize;
    bool FPrevModified = false;
    QString FPrevTextValue;
    bool FReadOnly = false;
    bool FSelected = false;
    std::unique_ptr<TOnEditDisableColor> FEditDisableColor;
    std::unique_ptr<TOnEditStyle> FStyle;
    bool FTransparent = false;
    bool FVisible = false;
    int FLockValidate = 0;
    TColor FColor = clWindow;
    TColor FFontColor = clWindowText;
    QString FText;  // the text of members without a native window
    bool FUpdatingBounds = false;
};

// The edit font as the canvas takes it.
[[nodiscard]] TNY_font edit_canvas_font(const QFont& font, TColor colour);
