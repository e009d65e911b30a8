// The drag lines of a transcript view's selected lines: kept beside the view, since the drag
// format itself sits below the widgets.
#include "chatview/on_chat_view.h"
#include "model/user_drag_format.h"

void TNY_user_DataFormat::Add_text_of_chatview(const TOnChatView* view) {
    if (!view) return;
    Clear();
    const std::vector<TNYChatLineInfo*>& selected = view->SelectedLines();
    if (selected.size() > 1) {
        for (const TNYChatLineInfo* line : selected)
            Add_text(line->Linekey, line->sender_id, line->extra().Subject);
        return;
    }
    if (const TNYChatLineInfo* line = view->CurrentLineInfo())
        Add_text(line->Linekey, line->sender_id, line->extra().Subject);
}
