// The pop-up edit: a drop-down edit whose drop-down is any control the window names
// (PopupControl). On drop-down the control is lifted out of its parent into a borderless
// tool window (TOnPopupEditForm) under or above the edit; the user works in it, and when the
// window closes the control goes back to its parent, bounds and visibility. The window can be
// resized from the corner away from the edit, remembers its size, closes when the user
// clicks elsewhere or the program loses the foreground, and pop-ups nest: a pop-up edit inside
// a pop-up opens a second one that keeps the first open.
//
// The window runs its own nested event loop while it is shown (ShowPopup returns when it
// closes). It is shown without activation, so the edit keeps the keyboard and passes on the
// keys its opening keys leave; a control inside it takes the focus when clicked.
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QRect>

#include "edits/on_drop_down_edit.h"

class TOnCustomPopupEdit;

enum TOnPopupEditFormBorderStyle { pbsDialog, pbsDialogHelp, pbsSimple, pbsSysPanel };
enum TOnCorner { coTopLeft, coTopRight, coBottomLeft, coBottomRight };

using TOnPopupEditCloseQueryEvent = std::function<void(QWidget* sender, bool& can_close)>;
using TOnPopupEditPopupEvent = std::function<void(QWidget* sender, const QString& edit_text)>;

class TOnPopupEditForm : public QWidget {
    Q_OBJECT

public:
    TOnPopupEditForm();
    ~TOnPopupEditForm() override;

    bool ClientEdge = false;
    bool FlatBorder = true;
    bool Sizeable = true;
    bool StayOnTop = false;
    TColor PopupBorderColor = clBtnShadow;
    int PopupMinHeight = 100, PopupMinWidth = 100;
    QPointer<TOnCustomPopupEdit> OwnerControl;
    // Set by the content: a non-zero value closes the pop-up (accepting for mrOk).
    int ModalResult = 0;
    TOnEditNotifyEvent OnShow;

    [[nodiscard]] TOnPopupEditFormBorderStyle PopupFormBorderStyle() const { return FStyle; }
    void SetPopupFormBorderStyle(TOnPopupEditFormBorderStyle v);
    [[nodiscard]] TOnCorner SizingCorner() const { return FSizingCorner; }
    void SetSizingCorner(TOnCorner v);
    // The frame and the system panel around the content, by the settings.
    [[nodiscard]] QMargins FrameMargins() const;
    void SetClientSize(const QSize& size);
    [[nodiscard]] QSize ClientSize() const;
    // The rectangles of the system panel, its size grip and its close button (empty when
    // the style has none).
    [[nodiscard]] QRect SysPanelRect() const;
    [[nodiscard]] QRect GripRect() const;
    [[nodiscard]] QRect CloseButtonRect() const;
    // The sizing hit at a point of the window: a TNY_hit_test edge or corner, or HTNOWHERE
    // where the sizing corner allows none.
    [[nodiscard]] int SizingHitAt(const QPoint& p) const;

    // Closes once at a time: an accepting close asks the edit first; newer pop-ups close
    // without accepting; the window leaves the open list and hides.
    virtual void ClosePopup(bool accept);
    // Shows the window and runs its loop until it closes.
    virtual void ShowPopup();

    // The pop-ups shown, oldest first.
    [[nodiscard]] static std::vector<TOnPopupEditForm*> OpenPopups();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void layout_content();
    friend class TOnPopupEditLoop;
    bool FShowing = false;  // shown, not yet past the first turn of its loop

    TOnPopupEditFormBorderStyle FStyle = pbsDialog;
    TOnCorner FSizingCorner = coBottomRight;
    bool FClosePopup = false;
    bool FCloseButtonIsTracking = false, FMouseAboveCloseButton = false;
    int sizing_ = 0;  // the hit being dragged
    QPoint drag_start_;
    QRect drag_geometry_;
};

class TOnCustomPopupEdit : public TOnCustomDropDownEdit {
    Q_OBJECT

public:
    explicit TOnCustomPopupEdit(QWidget* parent = nullptr);
    ~TOnCustomPopupEdit() override;

    // ---- properties -------------------------------------------------------------------------
    [[nodiscard]] bool HideEditCursor() const { return FHideEditCursor; }
    // No caret and no text window: a click anywhere drops down.
    void SetHideEditCursor(bool v);
    bool PopupAutoSize = true;  // the pop-up takes the control's size
    bool PopupClientEdge = false;
    bool PopupFlatBorder = true;
    TColor PopupBorderColor = clBtnShadow;
    [[nodiscard]] QWidget* PopupControl() const { return FPopupControl; }
    void SetPopupControl(QWidget* v) { FPopupControl = v; }
    TOnPopupEditFormBorderStyle PopupFormBorderStyle = pbsDialog;
    QString PopupFormCaption;
    [[nodiscard]] int PopupHeight() const { return FPopupHeight; }
    void SetPopupHeight(int v) { FPopupHeight = qMax(v, FPopupMinHeight); }
    [[nodiscard]] int PopupWidth() const { return FPopupWidth; }
    void SetPopupWidth(int v) { FPopupWidth = qMax(v, FPopupMinWidth); }
    [[nodiscard]] int PopupMinHeight() const { return FPopupMinHeight; }
    void SetPopupMinHeight(int v);
    [[nodiscard]] int PopupMinWidth() const { return FPopupMinWidth; }
    void SetPopupMinWidth(int v);
    bool PopupSizeable = true;
    bool StayOnTop = false;
    TOnPopupEditCloseQueryEvent OnCloseQuery;
    TOnEditNotifyEvent OnInitPopup;
    TOnPopupEditPopupEvent OnPopup;
    TOnEditNotifyEvent OnShow;  // after the window shows
    [[nodiscard]] TOnPopupEditForm* PopupForm() const { return FPopupForm; }
    // A drop-down is running.
    [[nodiscard]] bool PopupFormVisible() const { return FPopupFormVisible; }

    // ---- steps ------------------------------------------------------------------------------
    // Starts the drop-down after the current event.
    void DropDown() override;
    // Closes a running pop-up (the keys that close a drop-down reach it here).
    void CloseUp(bool accept) override;
    virtual void RunPopup();
    virtual void PlacePopupForm();
    [[nodiscard]] virtual bool QueryPopupClose();
    virtual void PopupClosed(bool accept);
    virtual void InitPopupEvent();
    virtual void PopupShownEvent();
    virtual void ReturnPopupControl();
    // Throws TOnEditError for a control that holds the edit or the window.
    virtual void PreparePopupForm();

    [[nodiscard]] bool IsEditClass() const override { return !FHideEditCursor; }
    [[nodiscard]] bool IsFocused() const override;
    [[nodiscard]] bool IsResetTextClass() const override { return true; }

protected:
    [[nodiscard]] bool ClosesOnKillFocus() const override { return false; }
    void hideEvent(QHideEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool FHideEditCursor = false;
    QPointer<QWidget> FInitedPopupControl;
    QPointer<QWidget> FPopupControl;
    QPointer<QWidget> FPopupControlParent;
    QRect FPopupControlBoundsRect;
    bool FPopupControlVisible = false;
    QPointer<TOnPopupEditForm> FPopupForm;
    bool FPopupFormVisible = false;
    bool FRunQueued = false;
    int FPopupHeight = 200, FPopupMinHeight = 100, FPopupMinWidth = 100, FPopupWidth = 250;
};

class TOnWinPopupEdit : public TOnCustomPopupEdit {
    Q_OBJECT

public:
    explicit TOnWinPopupEdit(QWidget* parent = nullptr) : TOnCustomPopupEdit(parent) {}
};
