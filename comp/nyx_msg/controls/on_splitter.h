// TOnSplitter: the skinned splitter bar between two aligned panes. It stands in its parent's
// alignment layout (TNY_align_layout) right after the neighbour it resizes, on the same side,
// or in its parent's box layout, where it resizes the widget after it (the one before it when
// the one after is the box's client, its widget of the largest stretch) by a fixed extent; a
// drag changes the neighbour's extent live, never below MinSize nor beyond the room the client
// panes have. The bar paints a
// two-half gradient texture, a hover highlight, an optional 1-px border line and a centred grip
// picture. In resize-button mode a click toggles ResizeButttonUp and fires OnClickResizeButton
// instead of dragging.
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "config/color_math.h"
#include "controls/align_layout.h"

class TOnCustomSplitter : public QWidget {
public:
    using TNotifyEvent = std::function<void(TOnCustomSplitter*)>;

    explicit TOnCustomSplitter(QWidget* parent = nullptr);

    [[nodiscard]] TColor ButtonHighlightColor() const { return FButtonHighlightColor; }
    void SetButtonHighlightColor(TColor v);
    [[nodiscard]] TColor TextureColor1() const { return FTextureColor1; }
    void SetTextureColor1(TColor v);
    [[nodiscard]] TColor TextureColor2() const { return FTextureColor2; }
    void SetTextureColor2(TColor v);
    [[nodiscard]] const QString& BitmapFile() const { return FBitmapFile; }
    void SetBitmapFile(const QString& v);
    [[nodiscard]] TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor v);
    [[nodiscard]] bool UseBorder() const { return FUseBorder; }
    void SetUseBorder(bool v);
    [[nodiscard]] bool Transparent() const { return FTransparent; }
    void SetTransparent(bool v);
    // The side the bar is aligned to in its parent's layout (alLeft when it has none).
    [[nodiscard]] TAlign Align() const;
    // Places the bar into its parent's alignment layout (made when the parent has none).
    void SetAlign(TAlign v);
    [[nodiscard]] bool UseResizeButtton() const { return FUseResizeButtton; }
    void SetUseResizeButtton(bool v);
    bool ResizeButttonUp = false;
    // The smallest extent a drag leaves the neighbour, and the client panes (0: any).
    int MinSize = 30;
    int ClientMinSize = 0;
    // A control kept for the owner; forgotten when it is destroyed.
    QPointer<QWidget> Control;
    TNotifyEvent OnClickResizeButton;
    // After a drag that moved the bar.
    TNotifyEvent OnMoved;
    std::function<void()> OnMouseEnter, OnMouseLeave;

    [[nodiscard]] bool MouseOver() const { return FMouseOver; }
    // The size a resize to new_size ends at: refused (false) in resize-button mode, else at
    // least MinSize.
    bool DoCanResize(int& new_size) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void changeEvent(QEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    [[nodiscard]] bool lying_across() const;
    [[nodiscard]] QWidget* neighbour() const;
    [[nodiscard]] int extent_of(const QWidget* w) const;
    [[nodiscard]] int client_extent() const;
    void set_extent(QWidget* w, int size);
    void update_cursor();
    void paint_grip(class TNY_canvas& canvas) const;

    bool FMouseOver = false;
    TColor FButtonHighlightColor = make_rgb(0xCF, 0xCF, 0xFF);
    TColor FTextureColor1 = clWindow;
    TColor FTextureColor2 = clWindow;
    QString FBitmapFile;
    bool FUseResizeButtton = false;
    TColor FBorderColor = clBlack;
    bool FUseBorder = false;
    bool FTransparent = false;
    // The drag: the press point in the parent and the neighbour's extent then.
    bool FDragging = false;
    int FDownPos = 0;
    int FDownExtent = 0;
    QPointer<QWidget> FNeighbour;
};

class TOnSplitter : public TOnCustomSplitter {
public:
    using TOnCustomSplitter::TOnCustomSplitter;
};

// A transparent bar 5 pixels high, for a box that stacks down, with its minimums.
TOnSplitter* make_lying_splitter(QWidget* parent, const QString& name, int min_size,
                                 int client_min_size);
// The bar shows while pane shows and hides with it, whichever code shows or hides the pane.
void show_with(TOnSplitter* bar, QWidget* pane);
