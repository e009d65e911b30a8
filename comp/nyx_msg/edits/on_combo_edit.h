// The combo boxes of every window: a drop-down edit with one arrow button that drops down an
// owner-drawn list (TOnCustomPopupListBox) in a top-most tool window that never takes the
// focus. An editable combo is a text field with a list of suggestions; a list-only combo
// (DropDownList) has no text window: it paints the chosen item, with its image when the
// style has an image list. Items may carry emoticon markup, painted by the markup painter.
// Typed prefixes are matched without case; the arrow keys, Page keys and the wheel step
// through the items; while the list is shown the keys move its selection and Enter takes it.
//
// Threads: main thread only.
#pragma once

#include <QStringList>

#include "edits/on_drop_down_edit.h"

class TNY_emoticons;
class TOnCustomComboEdit;
struct TNY_image_list;

enum TOnComboImagePos { lb_imageleft, lb_imageright };
enum TOnComboBarStyle { lb_bsColor, lb_bsLowered, lb_bsRaised };
// Sender, the item and the image index to draw (the item's own index by default).
using TOnComboGetImageEvent = std::function<void(QWidget* sender, int item_index, int& idx)>;

// The list's colours and fonts; a change repaints the combo.
class TOnComboStyle {
public:
    explicit TOnComboStyle(TOnCustomComboEdit* parent);
    [[nodiscard]] TOnCustomComboEdit* Parent() const { return parent_; }
    TColor ColorBar = make_rgb(0, 0, 64);
    TColor ColorOdd = clBtnFace;
    TColor ColorEven = make_rgb(225, 225, 225);
    bool ColorsOddEven = false;
    TOnComboImagePos Imagepos = lb_imageleft;
    TOnComboBarStyle BarStyle = lb_bsColor;
    bool List3D = false;
    TAlignment Alignment = taLeftJustify;
    [[nodiscard]] const TNY_image_list* ImageList() const { return FImageList; }
    void SetImageList(const TNY_image_list* v);
    [[nodiscard]] const TNY_font& BarFont() const { return FBarFont; }
    void SetBarFont(const TNY_font& v);
    // ColorBar, the odd and even colours, Imagepos, BarStyle and the bar font.
    void Assign(const TOnComboStyle& other);

private:
    TOnCustomComboEdit* parent_;
    const TNY_image_list* FImageList = nullptr;
    TNY_font FBarFont;
};

// The drop-down list of a combo: owner-drawn rows of one height, the selection following the
// pointer, a release choosing (inside) or closing (outside).
class TOnCustomPopupListBox : public TOnInplacePopupControl {
    Q_OBJECT

public:
    explicit TOnCustomPopupListBox(TOnCustomComboEdit* owner);

    TColor ColorBar = make_rgb(0, 0, 64), ColorOdd = clBtnFace, ColorEven = make_rgb(225, 225, 225);
    TColor Color = clWindow, BorderColor = clBlack;
    bool ColorsOddEven = false, HotTrack = true, List3D = false;
    TOnComboImagePos Imagepos = lb_imageleft;
    TOnComboBarStyle BarStyle = lb_bsColor;
    TAlignment Alignment = taLeftJustify;
    TOnComboGetImageEvent OnGetImageIndex;
    QStringList ImageItems;  // the image index of every row, as decimal text
    TNY_font Font;
    [[nodiscard]] const TNY_font& BarFont() const { return FBarFont; }
    void SetBarFont(const TNY_font& v);
    [[nodiscard]] const TNY_image_list* ImageList() const { return FImageList; }
    void SetImageList(const TNY_image_list* v);
    // The image index of the last selected row drawn; -1 before.
    [[nodiscard]] int ImageIndex() const { return FImageIndex; }

    [[nodiscard]] const QStringList& Items() const { return FItems; }
    void SetItems(const QStringList& items);
    [[nodiscard]] int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index);  // scrolled into view
    [[nodiscard]] int TopIndex() const { return FTopIndex; }
    void SetTopIndex(int index);
    [[nodiscard]] int ItemHeight() const { return FItemHeight; }
    // A positive height is taken as it is; the measured minimum still holds.
    void SetItemHeight(int height);
    // Rows that fit the client height.
    [[nodiscard]] int VisibleRows() const;
    // The row at a point of the list; -1 outside the rows.
    [[nodiscard]] int ItemAt(const QPoint& p) const;
    // The frame widths of the border style (left, top, right, bottom).
    [[nodiscard]] QMargins FrameMargins() const;
    // Client size to window size.
    void SetClientSize(int width, int height);

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    // While shown, a press anywhere but in the list and its combo closes the list and goes
    // no further, as the list holds the mouse.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void measure_item_height();
    void draw_row(TNY_canvas& canvas, int index, const TRect& r);
    [[nodiscard]] QRect rows_rect() const;
    void update_scroll_bar();

    TOnCustomComboEdit* owner_;
    QStringList FItems;
    int FItemIndex = -1, FTopIndex = 0, FItemHeight = 22, FImageIndex = -1;
    TNY_font FBarFont;
    const TNY_image_list* FImageList = nullptr;
    class QScrollBar* scroll_ = nullptr;
    bool swallow_press_ = false;
};

struct TOnComboEditViewData : TOnDropDownEditViewData {
    bool FocusLine = false;
    int SelItemIndex = -1;
    QStringList ImageItems;
    const TNY_image_list* ImageList = nullptr;
    bool DropDownList = false;
    TColor SelectedColor = clNone;
    bool ColorOnly = false;
};

class TOnCustomComboEdit : public TOnCustomDropDownEdit {
    Q_OBJECT

public:
    explicit TOnCustomComboEdit(QWidget* parent = nullptr);
    ~TOnCustomComboEdit() override;

    // ---- properties -------------------------------------------------------------------------
    [[nodiscard]] const QStringList& Items() const { return FItems; }
    void SetItems(const QStringList& items);  // sorted when Sorted
    QStringList KeyItems;
    // Reading: the text's index among the items (exact), -1 when it is none.
    [[nodiscard]] int ItemIndex() const;
    // A valid index takes its item; -1 empties the text; any other value is ignored.
    void SetItemIndex(int index);
    [[nodiscard]] bool DropDownList() const { return FDropDownList; }
    void SetDropDownList(bool v);
    int DropDownItemHeight = 0;
    [[nodiscard]] bool Sorted() const { return FSorted; }
    void SetSorted(bool v);
    bool DoubleClickSelect = false;
    bool UseFocusLine = false;
    TColor PopupBorderColor = clBlack;
    [[nodiscard]] TOnComboStyle& EditComboStyle() { return *FEditComboStyle; }
    TOnComboGetImageEvent OnGetImageIndex;
    [[nodiscard]] bool emoticon() const { return Femoticon; }
    void set_emoticon(bool v);
    QString emoticon_start, emoticon_end;
    const TNY_emoticons* emoticon_list = nullptr;
    int emoticon_key_size = 12;
    [[nodiscard]] const TNY_image_list* emoticon_imageList() const { return Femoticon_imageList; }
    void set_emoticon_imageList(const TNY_image_list* v);
    [[nodiscard]] TOnCustomPopupListBox* PickList() const { return FPickList; }

    // ---- operations -------------------------------------------------------------------------
    // The plain width of the widest item in the canvas's font.
    [[nodiscard]] int GetItemMaxWidth(TNY_canvas& canvas) const;
    // The installed font families, without vertical ("@") names, sorted.
    void LoadFontName();
    // The first item that starts with the text, without case; -1 for an empty text or none.
    [[nodiscard]] int FindItemPrefix(const QString& text) const;
    virtual void SyncListIndex(const QString& text);
    virtual void SetTextFromList(const QString& value);

    // ---- overrides --------------------------------------------------------------------------
    [[nodiscard]] bool CanModify() const override;
    [[nodiscard]] bool IsEditClass() const override { return !FDropDownList; }
    [[nodiscard]] bool IsResetTextClass() const override { return true; }
    void DoSetReadOnly(bool value) override;
    void SelectNext(int delta, bool wrap) override;
    void DropDown() override;
    void CloseUp(bool accept) override;
    [[nodiscard]] std::unique_ptr<TOnEditViewData> CreateViewData(
        bool for_client_paint) const override;
    bool DrawClientArea(TNY_canvas& canvas, const TRect& r, bool is_control,
                        TOnEditViewData& view) const override;

    // The list is closing after a mouse release: inside takes the value.
    void ListMouseSelect(bool inside) { CloseUp(inside); }

protected:
    void EditKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void KeyPress(QChar& ch) override;
    void TextAreaPressed(bool double_click) override;
    // A list-only combo has no text window: its keys arrive here.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void prepare_list();
    [[nodiscard]] QStringList image_items() const;

    bool FDropDownList = false;
    QStringList FItems;
    int FItemIndex = -1;
    TOnCustomPopupListBox* FPickList = nullptr;
    bool FSorted = false;
    std::unique_ptr<TOnComboStyle> FEditComboStyle;
    bool Femoticon = false;
    const TNY_image_list* Femoticon_imageList = nullptr;
};

// Gives combos the edit's font and menu texts and the skin's arrow picture, through the
// window's control walks.
void register_combo_appliers();

class TOnComboEdit : public TOnCustomComboEdit {
    Q_OBJECT

public:
    explicit TOnComboEdit(QWidget* parent = nullptr) : TOnCustomComboEdit(parent) {}
};
