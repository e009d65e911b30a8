// The overlays of the transcript view painted over the rows: notice banners, floating
// buttons, the floating date, the last-line preview, the jump button, the loading animation,
// the button-list arrows and the hover buttons of a row. They join the pass here as they are
// built; until then a pass paints the rows alone.
#include <QPainter>

#include "chatview/on_chat_view_pass.h"

void TOnChatView::paint_overlays(TOnChatPass&) {}

void TOnChatView::paint_button_list_arrows(TOnChatPass&) {}

void TOnChatView::paint_loading_animation(QPainter&) {}

void TOnChatView::paint_top_buttons(TOnChatPass&, TNYChatLineInfo&, TNYChatDrawLineInfo&, bool) {}
