// The rows of the message tab's memo trees, painted by the memo row painter: the sent and
// reserved lists show the retrieval state of a recalled memo where the others show its time.
#include "controls/on_treeview_widget.h"
#include "graphics/canvas.h"
#include "rows/memo_list_rows.h"
#include "rows/row_frame.h"
#include "views/message_tab.h"

void hook_message_tab_row_painter(TOnTreeviewWidget* tree, bool sent) {
    hook_row_painter(
        tree, [sent](TOnTreeviewWidget* t, TOnTreeNode* node, TNY_canvas& canvas, const TRect& row,
                     unsigned state, int stage, bool& images, bool& draw) {
            custom_drawitem_treeview_msglist(t, sent, false, t, node, canvas, row, state, stage,
                                             images, draw);
        });
}
