// The placement of the transcripts' line-action bar (over the line under the mouse) and of the
// reaction bar above it, shared by the chat tab and the chat room windows.
//
// Threads: main thread only.
#pragma once

class QWidget;
class TOnChatView;
class TNYChatLineInfo;

// Moves the bar (a child of parent) over the line's row of the view at its right edge, shows
// and raises it; hides it and returns false when the line is not laid out.
bool place_line_action_bar(QWidget* bar, TOnChatView* view, QWidget* parent,
                           const TNYChatLineInfo* line);
// Shows the reaction bar again above the action bar, right-aligned with it (left-aligned when
// that would leave its parent).
void place_reaction_bar(QWidget* reaction, const QWidget* bar);
