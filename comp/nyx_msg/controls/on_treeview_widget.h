// TOnTreeviewWidget: the painting tree control over the node model (TOnTreeview): the buddy
// list, the organisation chart, the room, memo and link lists and the pickers. Owners draw
// every row through OnAdvancedCustomDrawItem and read the public state flags; the control
// frames itself, is scrolled through an attached TOnScrollBar, and adds the add button at the
// bottom, the rubber band, the group hint and the read-more event.
//
// Scrolling is in standard row heights (ItemHeight pixels), as the bar's range shows it.
// Painting and hit testing find the first row by binary search over the model's running sums
// of row heights, so a frame costs only the rows it shows. A mouse move never paints: a change
// of the node under the mouse invalidates only the rows of the old and new node.
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "controls/on_scroll_bar.h"
#include "controls/view_button_position.h"
#include "core/rect.h"
#include "graphics/draw_helpers.h"
#include "treenodes/tree_nodes.h"

class QMenu;
class TNY_canvas;
class TOnHelpWindow;

// Bits of a row's paint state.
enum TCustomDrawState : unsigned { cdsSelected = 1, cdsFocused = 2, cdsHot = 4 };
// Where a point lies against the rows.
enum THitTest : unsigned { htNowhere = 1, htOnItem = 2, htOnRight = 4, htBelow = 8 };

class TOnTreeviewWidget : public QWidget, public TOnTreeview {
public:
    explicit TOnTreeviewWidget(QWidget* parent = nullptr);
    ~TOnTreeviewWidget() override;

    // ---- look
    TColor Color = clWindow;
    TColor BorderColor = 0x6B2408;
    bool BorderSingle = true;
    int Indent = 19;
    QString BackImageFile;
    bool Blend = false;
    // Kept for the owners that set them; the tree paints no gradient.
    TColor BlendColor = 0x3D3D3D;
    TColor BlendEndColor = 0x121212;
    TOnGradientType GradientType = gtNone;
    bool round_shape = false;
    bool Transparent = false;  // no background picture
    TScrollStyle ScrollBars = ssVertical;
    void SetBackImageFile(const QString& file);

    // ---- add button: a picture at the bottom edge
    void SetAddButtonFile(const QString& file);
    [[nodiscard]] QString AddButtonFile() const { return add_button_file_; }
    QString AddButtonHint;
    TOnViewBtnPosition ButtonPosition = vbpRight;
    [[nodiscard]] TRect AddButtonRect() const { return add_button_rect_; }
    [[nodiscard]] TRect ButtonAreaRect() const { return button_area_rect_; }
    bool VisibleButtonArea = true;
    bool UseButtonArea = false;
    // Recomputes both rectangles for the current size (done at every paint).
    void CalcButtonRects();
    [[nodiscard]] bool IsInAddButtonRect(int x, int y) const;
    [[nodiscard]] bool IsInButtonAreaRect(int x, int y) const;

    // ---- scroll bars (not owned; a destroyed bar clears itself)
    void SetVScrollBar(TOnScrollBar* bar);
    void SetHScrollBar(TOnScrollBar* bar);
    [[nodiscard]] TOnScrollBar* VScrollBar() const { return vbar_; }
    [[nodiscard]] TOnScrollBar* HScrollBar() const { return hbar_; }
    void RefreshScrollbar() { CheckScrollBars(false); }
    void HideScrollBar();
    // Synchronises the bars with the rows (range, page, position), runs the read-more check
    // and, when allowed, the group hint.
    void CheckScrollBars(bool group_hint);

    // ---- scrolling, in standard row heights
    [[nodiscard]] int TopUnits() const { return top_units_; }
    void SetTopUnits(int units);
    [[nodiscard]] int PageUnits() const;
    [[nodiscard]] int MaxTopUnits() const;
    void TopScroll() override;
    void EndScroll();
    // Keeps a node (default the selected one) in view after a keyboard move, scrolling by
    // Aline rows; bounded to 10,000 ms.
    void ScrollUpDwon(bool Adown, int Aline, TOnTreeNode* Anode = nullptr);
    void MakeVisible(TOnTreeNode* node);

    // ---- geometry and hit tests
    [[nodiscard]] TOnTreeNode* TopItem() const override;
    [[nodiscard]] TOnTreeNode* GetNodeAt(int x, int y) const;
    [[nodiscard]] unsigned GetHitTestInfoAt(int x, int y) const;
    // The node's row in client coordinates (empty when it has no row).
    [[nodiscard]] TRect DisplayRect(const TOnTreeNode* node) const;
    void SetItemHeight(TOnTreeNode* node, int units);
    void InvalidateNode(const TOnTreeNode* node);
    void NodeChanged(TOnTreeNode* node) override { InvalidateNode(node); }
    void SetExpanded(TOnTreeNode* node, bool expanded);
    void SetSelectedNode(TOnTreeNode* node);
    void SetItemBold(TOnTreeNode* node, bool bold);
    [[nodiscard]] bool IsItemBold(const TOnTreeNode* node) const { return node && node->Bold; }

    // ---- hints
    bool UseGroupHint = false;
    TColor HintColor = 0x404040;
    TColor HintFontColor = clWindow;
    int HintFontSize = 9;
    void display_hint(const TRect& screen_rect, const QString& hint, int interval_ms);
    void Hidehint(const QString& pos);
    [[nodiscard]] TOnHelpWindow* HintWindow() const { return hint_; }
    // Rescales the hint window by scale / scale_d (both per cent).
    void ScaleHint(double scale_d, double scale);

    // ---- loading animation: frames are collected, never drawn
    QStringList AniImageFiles;
    bool AniShow = false;
    void LoadAniImagefile(const QString& file, int count);
    void ShowAni() {}
    void StopAni();

    // ---- native tree behaviour
    // A row whose text does not fit its row shows the whole text in a tool tip under the
    // mouse. HotTrack (underlined hot text, hand cursor) is for rows drawn by the control; both
    // are off while a rubber band runs.
    bool ToolTips = true;
    bool HotTrack = false;
    // The native check image of a node (its CheckImage), apart from SetChecked: image 1 reads
    // unchecked, any other checked. A negative or missing index reads false and writes
    // nothing; a write also ends a rubber band.
    [[nodiscard]] static bool IsChecked(const TOnTreeNode* node) {
        return node && node->CheckImage != 1;
    }
    [[nodiscard]] bool GetCheckedIndex(int index) const;
    void SetCheckedIndex(int index, bool checked);
    // The row's text is wider than the room its row gives it.
    [[nodiscard]] bool RowTextClipped(const TOnTreeNode* node) const;

    // ---- state the owners read
    bool UseMouseSelect = false;
    bool force_dblclick = false;
    bool RightClickSelect = false;
    bool UserCursor = false;
    QMenu* RightPopupMenu = nullptr;
    [[nodiscard]] bool MouseDowned() const { return mouse_down_; }
    [[nodiscard]] bool MouseLeaved() const { return mouse_leaved_; }
    [[nodiscard]] bool MouseSelect() const { return band_; }
    [[nodiscard]] bool MoveSelect() const { return band_moved_; }
    [[nodiscard]] TRect sel_rect() const { return sel_rect_; }
    [[nodiscard]] bool Wheeling() const { return wheeling_; }

    // ---- events
    // Paints one row: rect is the row in client coordinates; leave DefaultDraw true to have
    // the control draw the text and selection.
    std::function<void(TOnTreeviewWidget*, TOnTreeNode*, TNY_canvas&, const TRect& rect,
                       unsigned state, bool& DefaultDraw)>
        OnAdvancedCustomDrawItem;
    std::function<void(TOnTreeviewWidget*, TOnTreeNode*)> OnParentDblClick;
    std::function<void(TOnTreeviewWidget*, TOnTreeNode*, int x, int y, bool& allow)>
        OnUseMouseSelect;
    std::function<void(TOnTreeviewWidget*, TOnTreeNode*, int x, int y)> OnUseBeforeMouseDown;
    std::function<void(TOnTreeviewWidget*, int left, int top, int width, int height)>
        OnAddButtonClick;
    std::function<void(TOnTreeviewWidget*)> OnReadData;
    std::function<void(TOnTreeviewWidget*)> OnMouseLeave;
    std::function<void(TOnTreeviewWidget*)> OnClick;
    std::function<void(TOnTreeviewWidget*)> OnDblClick;
    std::function<void(TOnTreeviewWidget*, const QString&)> OnDisplayData;
    std::function<void(TOnTreeviewWidget*, const QString&)> OnLog;
    // The mouse in client coordinates: a press after the control chose the row (not on the add
    // button), a move anywhere but over the add button, a release outside it.
    using TMouseEvent = std::function<void(TOnTreeviewWidget*, Qt::MouseButton,
                                           Qt::KeyboardModifiers, int x, int y)>;
    TMouseEvent OnMouseDown, OnMouseMove, OnMouseUp;
    // A key before the control handles it (not with FUseButton); setting key to 0 swallows it.
    std::function<void(TOnTreeviewWidget*, int& key, Qt::KeyboardModifiers)> OnKeyDown;

protected:
    void TreeChanged() override;
    void NodeForgotten(TOnTreeNode* node) override;
    bool NodeExpanding(TOnTreeNode* node, bool expand) override;
    void NodeExpanded(TOnTreeNode* node, bool expanded) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    bool event(QEvent*) override;

private:
    void log(const QString& text) const;
    // Paints the rows meeting clip after last_row; returns the last row painted.
    int paint_rows(TNY_canvas& canvas, const TRect& clip, int last_row);
    void paint_default_row(TNY_canvas& canvas, TOnTreeNode* node, const TRect& r,
                           unsigned state) const;
    void paint_back_image(TNY_canvas& canvas);
    void CheckReadData();
    void group_hint(TOnTreeNode* node);
    void selection_changed();
    void end_band(bool select);
    // Ends a rubber band, giving back the tool tips and hot tracking it switched off.
    void clear_band();
    void move_selection(int rows);
    void invalidate_band();
    // The tree's rectangle in the coordinates of the bar's parent.
    [[nodiscard]] QRect rect_in_parent_of(const QWidget* bar) const;

    QString add_button_file_;
    QImage add_button_picture_;
    TRect add_button_rect_, button_area_rect_;
    bool add_button_drawn_ = false;
    bool add_button_exists_ = false;
    bool sync_pending_ = false;
    QPointer<TOnScrollBar> vbar_, hbar_;
    TOnHelpWindow* hint_ = nullptr;
    int top_units_ = 0;
    int hint_x_ = 0;
    bool painting_ = false;
    bool wheeling_ = false;
    bool in_check_bars_ = false;
    bool updating_bars_ = false;
    bool reading_data_ = false;
    bool scroll_down_ = false;
    bool in_focused_ = false;
    bool changed_node_ = false;
    bool in_add_button_ = false;
    bool mouse_down_ = false;
    bool mouse_leaved_ = false;
    bool band_ = false;
    bool band_moved_ = false;
    bool band_tool_tips_ = false, band_hot_track_ = false;  // switched off by the band
    TRect sel_rect_;
    int band_x_ = 0, band_y_ = 0;
    TOnTreeNode* start_node_ = nullptr;
    TOnTreeNode* end_node_ = nullptr;
    TOnTreeNode* old_node_ = nullptr;
};
