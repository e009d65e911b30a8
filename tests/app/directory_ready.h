// The open-room directory's first page, as the road tests wait for it.
#pragma once

#include "controls/on_treeview_widget.h"
#include "room/open_chat_list.h"

// The directory has read its first page of twenty rooms and reads no more: it takes Esc and
// clicks from here on.
inline bool first_page_read(TFM_openchat_list* w) {
    return !w->FC_reading_list && w->TR_openchat_list->Items.Count() >= 20;
}
