// The frame every owner-drawn list row painter shares: the entry rules checked before a row is
// painted, the painter closure over the canvas, the global tree-painting flag, the spacer row
// some trees keep at their end, and the smallest painter, the meeting-account rows.
//
// A painter is hooked to a tree with hook_row_painter; the tree calls it for each visible row
// in its pre-paint stage with the row rectangle in client coordinates.
//
// Threads: main thread only (painters run inside the tree's paint cycle).
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "config/color_math.h"
#include "core/rect.h"
#include "treenodes/tree_nodes.h"

class TNY_canvas;
class TOnTreeviewWidget;
struct TNY_dadi_config;

// Set by the buddy painter while it paints a row; cleared by every painter after its row.
[[nodiscard]] bool& tree_painting();

// The closure a painter keeps for its row: the canvas being drawn on.
struct TNY_row_closure {
    TNY_canvas& canvas;
    // Font colour and (above 0) size; the text background becomes transparent.
    void set_font(TColor colour, int size) const;
};

// Which busy flag of the tree, besides clearing, freezing and moving, stops a painter.
enum TNY_row_skip { rsk_added, rsk_expanding, rsk_none };

// The entry rules of a painter. Hides the tree while the program closes; clears DefaultDraw
// and PaintImages; logs "[Stage] <n>" for any stage but 0. True when the row is to be
// painted: the node has data, the stage is 0 and the tree is not busy. The canvas font is
// reset to the tree's font then.
bool row_paint_begin(TOnTreeviewWidget* tree, TOnTreeNode* node, TNY_canvas& canvas, int stage,
                     TNY_row_skip skip, bool& PaintImages, bool& DefaultDraw);
// Run after every painted row: clears the painting flag and the tree's FPaintMouseMove.
void row_paint_end(TOnTreeviewWidget* tree);

// What a painter reads of the settings for a row: the settings, the list font size and whether
// it is above 10 points (the painters' sizes grow with it only then).
struct TNY_row_look {
    std::shared_ptr<const TNY_dadi_config> c;
    int fs = 0;
    bool big = false;
};
[[nodiscard]] TNY_row_look row_look();

// The opening of a row: its data as T (null when the row is not to be painted or holds
// another type) and the row's look (see TNY_row_look).
template <class T>
struct TNY_row_open {
    T* item = nullptr;
    std::shared_ptr<const TNY_dadi_config> c;
    int fs = 0;
    bool big = false;
};

// One row of a painter: the entry rules run on construction; the destructor lifts the clip
// that keeps an empty row blank (its rectangles are still computed) and ends the row.
class TNY_row_scope {
public:
    TNY_row_scope(TOnTreeviewWidget* tree, TOnTreeNode* node, TNY_canvas& canvas, const TRect& row,
                  int stage, TNY_row_skip skip, bool& PaintImages, bool& DefaultDraw);
    ~TNY_row_scope();
    TNY_row_scope(const TNY_row_scope&) = delete;
    TNY_row_scope& operator=(const TNY_row_scope&) = delete;
    // The entry rules let the row be painted.
    [[nodiscard]] bool paint() const { return paint_; }
    // The row's data as T and its look, as a painter opens with them.
    template <class T>
    [[nodiscard]] TNY_row_open<T> open() const {
        TNY_row_look look = row_look();
        return {paint_ ? node_->DataAs<T>() : nullptr, std::move(look.c), look.fs, look.big};
    }

private:
    TOnTreeviewWidget* tree_;
    TOnTreeNode* node_;
    TNY_canvas& canvas_;
    bool paint_ = false;
    bool clipped_ = false;
};

// The one-pixel line in the colour along the row's bottom, inset from both ends.
void row_draw_divider(TNY_canvas& canvas, const TRect& row, TColor colour, int inset = 5);

// The text-only part of a row: right of the node's indent.
[[nodiscard]] TRect row_text_rect(const TOnTreeviewWidget* tree, const TOnTreeNode* node,
                                  const TRect& row);

// A row painter as the trees call it: tree, node, canvas, row rectangle, state bits, stage,
// and the two in-out switches.
using TNY_row_painter = std::function<void(TOnTreeviewWidget*, TOnTreeNode*, TNY_canvas&,
                                           const TRect&, unsigned, int, bool&, bool&)>;
// Makes painter the tree's only row painter (pre-paint stage 0).
void hook_row_painter(TOnTreeviewWidget* tree, TNY_row_painter painter);

// ---- the spacer row ----------------------------------------------------------------------------

inline const QString kNoDrawTreenode = QStringLiteral("NO_DRAW_TREENODE");
// With the setting and buddy owner draw on, a tree with nodes gets one data-less spacer row at
// its end unless its top visible or last node already is one.
void add_no_draw_treenode(TOnTreeviewWidget* tree);
// Removes the spacer at the top of the view or at the end (small trees: every trailing one).
void delete_no_draw_treenode(TOnTreeviewWidget* tree);
// Called before a tree is rebuilt; the rebuild drops the spacer itself.
inline void reset_no_draw_treenode(TOnTreeviewWidget*) {}

// ---- meeting-account rows
// ------------------------------------------------------------------------

// The status text and colour of an account row.
struct TNY_zoom_status {
    QString text;
    TColor colour;
};
[[nodiscard]] TNY_zoom_status zoom_status_text(const QString& status);
// Paints a row whose data is a TNY_zoom.
void custom_drawitem_treeview_zoomlist(TOnTreeviewWidget* Sender, TOnTreeNode* Node,
                                       TNY_canvas& canvas, const TRect& row, unsigned State,
                                       int Stage, bool& PaintImages, bool& DefaultDraw);
