// The chat tab's line-action bar: over the line under the mouse, a reaction button that opens
// the reaction bar and a reply button that puts the line into the reply bar.
#include <QHBoxLayout>
#include <algorithm>

#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/skin_paths.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "edits/on_chat_rich_edit.h"
#include "model/chat_room_item.h"
#include "rows/chat_line_builder.h"
#include "views/chat_tab.h"
#include "views/line_bar.h"
#include "views/line_handlers.h"

namespace {

// The reaction codes in the bar's order; each button's hint is its code.
constexpr const char* kReactions[] = {"like",  "love",  "angry",   "cry",
                                      "amaze", "smile", "curious", "check"};

// The name serves both as object name and as the style's #id selector, so the background and
// border reach the bar alone, not the buttons inside it. The bar starts hidden, and its horizontal
// layout is what add_button() fills.
QWidget* make_bar(QWidget* parent, const char* name) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QLatin1String(name));
    bar->setStyleSheet(QStringLiteral("#%1 { background: white; border: 1px solid #EBEBEB; "
                                      "border-radius: 4px; }")
                           .arg(QLatin1String(name)));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    bar->hide();
    return bar;
}

// A 24-pixel button of the bar with its skin picture, or its caption when the skin has none.
TOnGraphicButton* add_button(QWidget* bar, const QString& name, const QString& picture,
                             const QString& caption) {
    auto* b = new TOnGraphicButton(bar);
    b->setObjectName(name);
    b->setFixedSize(24, 24);
    if (const QString path = skin_image(picture); !path.isEmpty())
        b->SetBitmapFile(path);
    else
        b->SetCaption(caption);
    // The cast holds because make_bar() gives the bar a QHBoxLayout; a bar with another layout
    // type must not be passed here.
    static_cast<QHBoxLayout*>(bar->layout())->addWidget(b);
    return b;
}

}  // namespace

void TNY_chat_tab::build_line_bar() {
    PA_more = make_bar(PA_tab_right_chat_form, "PA_more");
    BTN_line_emo = add_button(PA_more, QStringLiteral("BTN_line_emo"),
                              QStringLiteral("chat_line_emo.png"), QStringLiteral(":)"));
    BTN_line_reply = add_button(PA_more, QStringLiteral("BTN_line_reply"),
                                QStringLiteral("chat_line_reply.png"), QStringLiteral("<"));
    // Sized once its buttons are in, since the placing code reads the bar's width and height while
    // it may still be hidden.
    PA_more->adjustSize();
    BTN_line_emo->OnClick = [this](QObject*) { BTN_line_emoClick(); };
    BTN_line_reply->OnClick = [this](QObject*) { BTN_line_replyClick(); };

    PA_reaction = make_bar(PA_tab_right_chat_form, "PA_reaction");
    for (const char* code : kReactions) {
        // Copied into each click handler by value, as the handlers outlive the loop. Without a
        // picture the caption is the first two letters, "li" for "like".
        const QString reaction = QLatin1String(code);
        TOnGraphicButton* b = add_button(
            PA_reaction, QStringLiteral("BTN_reaction_") + reaction,
            QStringLiteral("reaction_") + reaction + QStringLiteral(".png"), reaction.left(2));
        b->setToolTip(reaction);
        b->OnClick = [this, reaction](QObject*) { BTN_reaction_smileClick(reaction); };
    }
    PA_reaction->adjustSize();
    hide_line_bars_with_view(VIEW_chat, PA_more, PA_reaction);

    // The handler already set is kept and called first, so the bar adds to its work. It must be
    // read before the assignment below replaces it.
    auto previous = VIEW_chat->OnNYChatMouseMove;
    VIEW_chat->OnNYChatMouseMove =
        [this, previous](QObject* sender, TNYChatLinkKind kind, const TNYChatPersonInfo* person,
                         const TNYChatLinkInfo* link, int id, TNYChatLineInfo* line) {
            if (previous) previous(sender, kind, person, link, id, line);
            PL_place_line_bar(TNY_line_handlers::hover_allowed(line) ? line : nullptr);
        };
}

// Returns true only when the bar was placed; a null line, or one without draw info, hides it.
bool place_line_action_bar(QWidget* bar, TOnChatView* view, QWidget* parent,
                           const TNYChatLineInfo* line) {
    const TNYChatDrawLineInfo* R = line ? line->DrawLineInfo : nullptr;
    if (!R) {
        bar->hide();
        return false;
    }
    // Turns the content position into a view position. With baseline 500 and scroll 300 the top is
    // 210 for a left-hand line, 168 for the others.
    int top = R->baseline - view->get_vert_pos() + 10 - (R->display_left ? 0 : 42);
    // The inner max keeps the upper bound from going below 0 when the view is shorter than the
    // bar; std::clamp needs low <= high.
    top = std::clamp(top, 0, std::max(0, view->height() - bar->height()));
    const int left = view->width() - bar->width() - 14;
    bar->move(view->mapTo(parent, QPoint(left, top)));
    bar->show();
    bar->raise();
    return true;
}

// Lines up the right edges, 4 pixels above the bar. A bar at x 528, 58 wide, puts a 214-wide
// reaction bar at 372; if that came out negative, the left edges line up instead.
void place_reaction_bar(QWidget* reaction, const QWidget* bar) {
    reaction->hide();
    const int left = bar->x() + bar->width() - reaction->width();
    reaction->move(left < 0 ? bar->x() : left, std::max(0, bar->y() - reaction->height() - 4));
    reaction->show();
    reaction->raise();
}

// Without a room this counts as no line. The key is stored, not the pointer, and stays unchanged
// when the bar hides; the click handlers look the line up again.
void TNY_chat_tab::PL_place_line_bar(TNYChatLineInfo* line) {
    if (!chat_tab_room) line = nullptr;
    if (place_line_action_bar(PA_more, VIEW_chat, PA_tab_right_chat_form, line))
        FC_mouse_linekey = line->Linekey;
}

void TNY_chat_tab::BTN_line_replyClick() {
    TNYChatLineInfo* line = find_chat_line_of_key(VIEW_chat, FC_mouse_linekey);
    if (!line || !chat_tab_room) return;
    // A reply already open for this line is left as it is, and only the focus moves.
    if (!FC_reply_line || FC_reply_line->line_key != line->Linekey)
        PL_show_reply_at_chat_tab(*line);
    ED_chat->setFocus();
}

void TNY_chat_tab::BTN_line_emoClick() {
    if (!chat_tab_room || !find_chat_line_of_key(VIEW_chat, FC_mouse_linekey)) return;
    // Kept apart from the hover key, which changes when the mouse crosses other lines on its way
    // to the reaction bar.
    FC_reaction_linekey = FC_mouse_linekey;
    place_reaction_bar(PA_reaction, PA_more);
}

void send_bar_reaction(QWidget* reaction_bar, TNY_line_handlers* handlers, TNY_chat_room_item* room,
                       TOnChatView* view, const QString& line_key, const QString& reaction) {
    const TNYChatLineInfo* line = find_chat_line_of_key(view, line_key);
    // Hidden before the checks, so a click closes the bar even when nothing can be sent.
    reaction_bar->hide();
    if (!room || !line || !handlers) return;
    handlers->PL_send_reaction_packet(room->room_key(), line->Linekey, reaction, line->real_date,
                                      QStringLiteral("SAVE"), room->Fattend_ids, room->Fchat_gubun);
}

void TNY_chat_tab::BTN_reaction_smileClick(const QString& reaction) {
    send_bar_reaction(PA_reaction, line_handlers, chat_tab_room, VIEW_chat, FC_reaction_linekey,
                      reaction);
}
