// The placement of the transcripts' line-action bar (over the line under the mouse) and of the
// reaction bar above it, shared by the chat tab and the chat room windows.
//
// Threads: main thread only.
#pragma once

#include <functional>

class QString;
class QWidget;
class TOnGraphicButton;
class TOnChatView;
class TNYChatLineInfo;
class TNY_chat_room_item;
class TNY_line_handlers;

// Moves the bar (a child of parent) over the line's row of the view at its right edge, shows
// and raises it; hides it and returns false when the line is not laid out.
bool place_line_action_bar(QWidget* bar, TOnChatView* view, QWidget* parent,
                           const TNYChatLineInfo* line);
// Shows the reaction bar again above the action bar, right-aligned with it (left-aligned when
// that would leave its parent).
void place_reaction_bar(QWidget* reaction, const QWidget* bar);
// A reaction button of the reaction bar: the bar hidden, the reaction saved on the room's line
// of the key (the bar only adds; taking a reaction back is done on the line itself). Nothing
// without a room, handlers or the line.
void send_bar_reaction(QWidget* reaction_bar, TNY_line_handlers* handlers, TNY_chat_room_item* room,
                       TOnChatView* view, const QString& line_key, const QString& reaction);

// The bars follow the pointer out of the view: the hover bar goes when the pointer leaves the
// view's client area (its right and bottom 10 pixels left out), from the view or from the bar
// itself; the reaction bar goes when the view scrolls or is pressed.
void hide_line_bars_with_view(TOnChatView* view, QWidget* more, QWidget* reaction);

// The hover bar (the reaction button, then a second button of the name and picture) and the
// reaction bar (eight buttons, each hinted with its reaction code), children of parent and
// hidden; a reaction button gives its code to reacted.
struct TNY_line_bars {
    QWidget *more = nullptr, *reaction = nullptr;
    TOnGraphicButton *emo = nullptr, *second = nullptr;
};
[[nodiscard]] TNY_line_bars make_line_bars(QWidget* parent, const char* second_name,
                                           const char* second_picture,
                                           const std::function<void(const QString&)>& reacted);
