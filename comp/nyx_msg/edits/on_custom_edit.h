// The single-line text field of every window: a native line edit holds the text and the
// caret on the text area of the edit base; around it the control paints the frame and an
// optional caption label with a glyph on the left. While the field is not focused (or is
// empty, or disabled) the control paints the text itself, which gives the grey placeholder
// (EmptyText) and the password mask in its own look. It brings a context menu of seven text
// commands (captions from the dictionary through the window's language step), an optional
// set of valid characters, a custom password character and the recolouring of a panel
// parent on focus changes. TOnEdit is the form of it that windows place.
//
// Characters reach the text by key presses and by input-method commits alike: both go
// through KeyPress, so the valid characters, read-only and the length limit hold for Hangul
// input as for typed keys; a composition in progress is shown and checked only when it is
// committed.
//
// Threads: main thread only.
#pragma once

#include <QFont>
#include <QString>

#include "edits/on_inplace_edit.h"
#include "graphics/picture_loading.h"

class QAction;
class QContextMenuEvent;
class QInputMethodEvent;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QShortcut;
class TOnCustomEdit;
class TOnEditWindow;
class TOnNativeEdit;
class TOnNativeMemo;

enum TOnEditLabelStyle { edit_lsNone, edit_lsSingle, edit_lsFlatLowered, edit_lsFlatRaised };
enum TOnCaptionStyle { edit_csNone, edit_csLowered, edit_csRaised };
enum TOnHanMode { edit_hmHangul, edit_hmEnglish, edit_nomode };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// The caption box inside the frame on the left; every setter relays the edit out.
class TOnEditLabel : public TOnEditSettings {
public:
    explicit TOnEditLabel(TOnCustomEdit* edit);
    [[nodiscard]] const QString& Caption() const { return FCaption; }
    // An "&" marks the accelerator that focuses the edit.
    void SetCaption(const QString& v);
    [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment v) { set(FAlignment, v); }
    [[nodiscard]] int Width() const { return FWidth; }
    void SetWidth(int v) { set(FWidth, v); }
    [[nodiscard]] TOnEditLabelStyle Style() const { return FStyle; }
    void SetStyle(TOnEditLabelStyle v) { set(FStyle, v); }
    [[nodiscard]] TColor Color() const { return FColor; }
    void SetColor(TColor v) { set(FColor, v); }
    [[nodiscard]] TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor v) { set(FBorderColor, v); }
    [[nodiscard]] const TNY_font& Font() const { return FFont; }
    void SetFont(const TNY_font& v) { set(FFont, v); }
    [[nodiscard]] TOnCaptionStyle CaptionStyle() const { return FCaptionStyle; }
    void SetCaptionStyle(TOnCaptionStyle v) { set(FCaptionStyle, v); }
    [[nodiscard]] TOnGlyph& Glyph() { return FGlyph; }
    [[nodiscard]] const TOnGlyph& Glyph() const { return FGlyph; }
    [[nodiscard]] TOnCustomEdit* Edit() const { return owner_; }
    void Assign(const TOnEditLabel& other);

private:
    TOnCustomEdit* owner_;
    QString FCaption;
    TAlignment FAlignment = taCenter;
    int FWidth = 90;
    TOnEditLabelStyle FStyle = edit_lsSingle;
    TColor FColor;
    TColor FBorderColor = clSilver;
    TNY_font FFont;
    TOnCaptionStyle FCaptionStyle = edit_csNone;
    TOnGlyph FGlyph;
};

// The input-mode preference carried for the owner window; the edit does not act on it.
struct TOnEditInputMode {
    TOnHanMode FImekind = edit_hmHangul;
    bool FEnglishOnly = false;
};

struct TOnCustomEditViewData : TOnEditViewData {
    TEditCharCase CharCase = ecNormal;
    bool EndEllipsis = false;
    QChar PasswordChar;
    bool UseCustomPassword = false;
    QString EmptyText;
    TColor LabelColor = clNone, LabelBorderColor = clSilver;
    TNY_font LabelFont;
    int LabelWidth = 0;
    TOnEditLabelStyle LabelStyle = edit_lsSingle;
    QString LabelCaption;
    TAlignment LabelAlignment = taCenter;
    const TOnGlyph* LabelGlyph = nullptr;
    TOnCaptionStyle LabelCaptionStyle = edit_csNone;
};

// Command codes of the context menu; an owner gives items it adds the codes -8 to -12.
enum TOnEditMenuTag : int {
    emt_undo = -1,
    emt_cut = -2,
    emt_copy = -3,
    emt_paste = -4,
    emt_delete = -5,
    emt_delete_all = -6,
    emt_select_all = -7,
    emt_toggle_read_only = -8,
    emt_load_file = -9,
    emt_save_file = -10,
    emt_add_menu1 = -11,
    emt_add_menu2 = -12
};

class TOnCustomEdit : public TOnInplaceEdit {
    Q_OBJECT

public:
    explicit TOnCustomEdit(QWidget* parent = nullptr);
    ~TOnCustomEdit() override;

    // ---- properties -------------------------------------------------------------------
    [[nodiscard]] QString Text() const override;
    void SetText(const QString& text) override;
    [[nodiscard]] bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool v) { FAutoSelect = v; }
    [[nodiscard]] TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase v);
    [[nodiscard]] bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool v) { FHideSelection = v; }
    [[nodiscard]] int MaxLength() const { return FMaxLength; }
    // Negative counts as 0 (no limit).
    void SetMaxLength(int v) { DoSetMaxLength(v); }
    [[nodiscard]] QChar PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(QChar v);
    [[nodiscard]] bool UseCustomPassword() const { return FUseCustomPassword; }
    // True gives the password character U+26AB; false leaves the character.
    void SetUseCustomPassword(bool v);
    [[nodiscard]] const QString& ValidChars() const { return FValidChars; }
    void SetValidChars(const QString& v) { FValidChars = v; }
    [[nodiscard]] const QString& EmptyText() const { return FEmptyText; }
    void SetEmptyText(const QString& v);
    [[nodiscard]] TOnEditLabel& EditLabel() { return *FEditLabel; }
    [[nodiscard]] TOnEditInputMode& EditInputMode() { return FEditInputMode; }
    bool UseParentColor = false;
    bool SkipNextPaste = false;
    QString FileDialogFilter;
    QString EditAddPopupMenu1, EditAddPopupMenu2;
    // Captions of the seven menu items, applied at once.
    void SetEditCancel(const QString& v);
    void SetEditCut(const QString& v);
    void SetEditCopy(const QString& v);
    void SetEditPaste(const QString& v);
    void SetEditDelete(const QString& v);
    void SetEditDeleteAll(const QString& v);
    void SetEditSelectAll(const QString& v);
    // The built-in menu; owners may add items, with the codes of TOnEditMenuTag as data.
    [[nodiscard]] QMenu* EditPopupMenu() const { return FEditPopupMenu; }
    [[nodiscard]] int SelStart() const;
    void SetSelStart(int v);
    [[nodiscard]] int SelLength() const;
    void SetSelLength(int v);
    [[nodiscard]] QString SelText() const;
    [[nodiscard]] bool CanPaste() const;
    [[nodiscard]] bool CanUndo() const;
    TOnEditNotifyEvent OnPaste, OnAddPopupMenu1, OnAddPopupMenu2;
    [[nodiscard]] QLineEdit* NativeEdit() const;

    // ---- operations -------------------------------------------------------------------
    virtual void Clear();
    virtual void ClearSelection();
    void ClearUndo();
    void CopyToClipboard();
    virtual void CutToClipboard();
    // The clipboard text into the selection (skipped once after SkipNextPaste), then OnPaste.
    void PasteFromClipboard();
    void Undo();
    // Replaces the selection.
    virtual void SetSelTextBuf(const QString& text);
    // Copies at most size characters of the selection; answers the count.
    int GetSelTextBuf(QString& buffer, int size) const;
    // Caps Lock on, from the keyboard state of the X server (false without one).
    [[nodiscard]] static bool GetCapsLock();
    // Runs a menu command by its code.
    void MenuCommand(int tag);

    // ---- overrides ------------------------------------------------------------------------
    [[nodiscard]] bool IsEditClass() const override { return true; }
    [[nodiscard]] bool IsNeededRedraw() const override { return true; }
    void SelectAll() override;
    void Deselect() override;
    [[nodiscard]] bool GetModified() const override;
    void SetModified(bool value) override;
    void DoSetReadOnly(bool value) override;
    void DoSetAlignment(TAlignment value) override;
    void SetEditValue(const QString& value) override;
    void PropertiesChanged() override;
    [[nodiscard]] std::unique_ptr<TOnEditViewData> CreateViewData(
        bool for_client_paint) const override;
    void CalcViewInfo(TOnEditViewData& view, bool auto_size, TOnEditViewInfo& info) const override;
    void DrawBorder(TNY_canvas& canvas, const TOnEditViewInfo& info,
                    const TOnEditViewData& view) const override;
    bool DrawClientArea(TNY_canvas& canvas, const TRect& r, bool is_control,
                        TOnEditViewData& view) const override;

    [[nodiscard]] virtual bool IsValidInputChar(QChar ch) const;
    virtual void DoSetMaxLength(int value);
    [[nodiscard]] virtual int DefaultMaxLength() const { return 0; }

protected:
    friend class TOnNativeEdit;
    friend class TOnNativeMemo;
    template <class>
    friend class TOnEditWindowEvents;
    friend class TOnEditLabel;
    // An edit on another text window than the single-line one (the memo's).
    TOnCustomEdit(QWidget* parent, TOnEditWindow* (*make_window)(TOnCustomEdit*));
    [[nodiscard]] TOnEditWindow& EditWindow() const { return *window_; }
    // The text window paints the text also while the edit is not active.
    [[nodiscard]] virtual bool NativePaintsText() const { return false; }
    // Keys reach the edit through its text window; what that leaves goes on to the window.
    void keyPressEvent(QKeyEvent* event) override;
    void KeyPress(QChar& ch) override;
    void DoSetFocus() override;
    void DoKillFocus() override;
    void DoEnter() override;
    void PlaceTextArea(const QRect& r) override;
    void ColorsChanged() override;
    // The edit keeps Esc from the window (its cancel key does not fire).
    [[nodiscard]] virtual bool WantsEscape() const { return false; }
    // Shows input-method compositions inside the text.
    [[nodiscard]] virtual bool ShowsPreedit() const { return true; }
    // The clipboard text into the selection, editable edits only.
    virtual void DoPaste(const QString& text);
    // After a mouse release in the text window.
    virtual void NativeMouseReleased() {}
    // The text window's change notification.
    virtual void NativeTextChanged();

    // From the native window.
    void native_key(QKeyEvent* event);
    void native_input_method(QInputMethodEvent* event);
    void native_context_menu(QContextMenuEvent* event);
    void native_paint();
    // Sets the text window's text as code does (no change notification of its own).
    void set_native_text(const QString& text);
    // The text typed, pasted or committed, in the edit's letter case.
    [[nodiscard]] QString with_char_case(const QString& text) const;

    bool FCreating = false;
    bool FAssigningText = false;

private:
    void build_menu();
    void update_menu_state();
    void update_accelerator();
    void apply_parent_color(TColor colour);
    void load_text_file();
    void save_text_file();
    // The file the user chose for the load or save command; empty when cancelled.
    QString choose_edit_file(bool save, const QString& filter);

    QString FEmptyText;
    std::unique_ptr<TOnEditLabel> FEditLabel;
    bool FAutoSelect = true;
    TEditCharCase FCharCase = ecNormal;
    QMenu* FEditPopupMenu = nullptr;
    bool FHideSelection = true;
    int FMaxLength = 0;
    QChar FPasswordChar;
    QString FValidChars;
    TOnEditInputMode FEditInputMode;
    bool FUseCustomPassword = false;
    TOnEditWindow* window_ = nullptr;
    QShortcut* accelerator_ = nullptr;
    QAction* menu_items_[7] = {};
};

class TOnEdit : public TOnCustomEdit {
    Q_OBJECT

public:
    explicit TOnEdit(QWidget* parent = nullptr) : TOnCustomEdit(parent) {}
};

// Copies every setting of a glyph (file, greying, placement, image list and index, margin,
// visibility), as label and button glyphs are assigned.
void assign_glyph_settings(TOnGlyph& to, const TOnGlyph& from);
struct TNY_control_appliers;
// The font and dictionary steps of the edit family, for members that register their own.
void fill_edit_appliers(TNY_control_appliers& appliers);
// The menu captions from the dictionary (the language step of every window runs it).
void assign_edit_menu_dictionary(TOnCustomEdit* edit);
// The label font and the font take the name and size.
void apply_edit_font(TOnCustomEdit* edit, const QString& font_name, int size);
