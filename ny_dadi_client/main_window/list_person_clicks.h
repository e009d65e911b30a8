// The person clicks of the main window's list views: a click on a line's picture or name opens
// the person's profile card, or, for a line that stands for several people, the list popup of
// those people (room attendees, memo recipients).
//
// Threads: main thread only.
#pragma once

class TFM_main;
class TOnChatView;
struct TNYChatPersonInfo;

// Hooks the person click of every list view of the window that has none yet; release unhooks.
void compose_list_person_clicks(TFM_main& window);
void release_list_person_clicks();

// The click on the person of a line of view.
void VIEW_listPersonClick(TOnChatView* view, const TNYChatPersonInfo* person);
