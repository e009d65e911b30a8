// The link-alert rows, the allow list after login and the hot clips.
#include "app/list_rows_wiring.h"

#include "controls/on_treeview_widget.h"
#include "graphics/canvas.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main/main_login.h"
#include "main_window/main_web_pages.h"
#include "rows/memo_list_rows.h"
#include "rows/row_frame.h"
#include "web/file_updown_list.h"

// Gives the link-alert tree its row painter, the login its allow-list fetch, and then installs the
// web pages, so the window's layout and login must exist before this runs.
void install_list_rows_wiring(TFM_main& window) {
    // A layout without the link tree only skips the painter; the login call and the web pages are
    // still installed.
    if (TOnTreeviewWidget* links = window.main_layout().TR_link_list)
        hook_row_painter(links, [](TOnTreeviewWidget* t, TOnTreeNode* node, TNY_canvas& canvas,
                                   const TRect& row, unsigned state, int stage, bool& images,
                                   bool& draw) {
            custom_drawitem_treeview_linklist(t, t, node, canvas, row, state, stage, images, draw);
        });
    window.login().calls.call_file_updown_list = [] { PL_call_file_updown_list(); };
    install_main_web_pages(window);
}
