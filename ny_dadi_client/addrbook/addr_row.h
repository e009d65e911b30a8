// The rows of the address-book tree view: a group shows its name and contact count, a contact
// its picture and, in aligned columns on one or two lines, name, position, company, phone
// numbers and mail address; a highlighted row also shows the more button at its right end.
// The painter writes the row's rectangle and those of its parts into the entry, where the
// main window's mouse handler looks for them.
//
// Threads: main thread only (inside the tree's paint cycle).
#pragma once

#include "config/color_math.h"
#include "core/rect.h"

class TNY_canvas;
class TOnTreeNode;
class TOnTreeviewWidget;

// What the main window says about its tree.
struct TNY_addr_paint_args {
    // The window's tree colours: hot row, pen, hot-and-not-selected row, selected row.
    TColor hot_color = 0xF5E6D6, pen_color = clSilver, sel_st_color = 0xEEDCC8,
           selected_color = 0xF3FCEC;
    TOnTreeNode* drop_target = nullptr;  // the node under a drag
    bool dragging = false;
};

void custom_drawitem_treeview_addr(const TNY_addr_paint_args& args, TOnTreeviewWidget* Sender,
                                   TOnTreeNode* Node, TNY_canvas& canvas, const TRect& row,
                                   unsigned State, int Stage, bool& PaintImages, bool& DefaultDraw);
