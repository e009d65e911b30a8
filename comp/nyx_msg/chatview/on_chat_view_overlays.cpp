// The overlays of the transcript view painted over the rows: notice banners, floating
// buttons, the floating date, the last-line preview, the jump button, the loading animation
// and the button-list arrows. They join the pass here as they are built; until then a pass
// paints the rows alone.
#include <QPainter>

#include "chatview/on_chat_view_pass.h"

void TOnChatView::paint_overlays(TOnChatPass&) {}

void TOnChatView::paint_button_list_arrows(TOnChatPass&) {}

void TOnChatView::paint_loading_animation(QPainter&) {}
