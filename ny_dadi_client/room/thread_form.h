// TFM_thread: one reply thread of a chat room. On the right the thread's lines (its first line
// and every reply to it, read in pages of 20 from the fetch server, newest first) with an
// input box that answers inside the thread; on the left the room's threads. A room has at
// most one thread window: its FThreadForm points at it while it lives.
//
// A reply's parent is the line at the bottom of the thread; the reply goes out as a reply line
// (15784) carrying the thread key, and its echo comes back through PL_add_chat, which takes
// only lines of the shown thread.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "chatlines/chat_line_data.h"
#include "forms/ny_form.h"

class QSplitter;
class QTreeWidget;
class TOnChatView;
class TOnChatRichEdit;
class TOnGraphicButton;
class TNY_chat_room_item;
class TNY_chat_params;
class TNY_contacts_item;
class TOnChatStyle;
class TNY_chat_tab_input;
class TNY_line_handlers;
class TOnSchemeForm;

class TFM_thread : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_thread(QWidget* owner = nullptr);
    ~TFM_thread() override;

    QTreeWidget* TR_chat_list = nullptr;
    QSplitter* SP_list = nullptr;
    TOnChatView* VIEW_chat = nullptr;
    TOnChatRichEdit* ED_chat = nullptr;
    TOnGraphicButton *BTN_emo = nullptr, *BTN_send = nullptr;
    QWidget* PA_btns = nullptr;  // the button bar under the input

    [[nodiscard]] TNY_chat_room_item* room_item() const { return FC_room_item; }
    [[nodiscard]] const QString& thread_key() const { return FC_thread_key; }
    void set_room_item(TNY_chat_room_item* room);
    void set_thread_key(const QString& key) { FC_thread_key = key; }

    // One page of the thread older than the paging key (empty: the newest page).
    void PL_view_thread_data(const QString& paging_key);
    // The room's threads, the list emptied first.
    void PL_view_thread_list();
    // The line of the record when it belongs to the shown thread (insert: at the top); null
    // otherwise.
    TNYChatLineInfo* PL_add_chat(TNY_chat_params* param, TNY_contacts_item* sender, bool insert);
    // Sends the input box as a reply to the line at the bottom; false when nothing went out.
    bool PL_send_thread_chat();
    void TR_chat_listClick();
    // The emoticon picker under its button; a default emoticon goes into the box at the
    // caret, a sticker shows above the box and goes with the next reply.
    void BTN_emoClick();
    void PL_emo_select(const TNYChatLineInfo* line);
    // A link of a line: web and mail addresses open; a mobile client's line only says so.
    void VIEW_chatLink(const TNYChatLineInfo& line, const QString& url);

    void PL_assign_dictionary() override;
    // The window, its panel, the thread list and the splitter in the colour, the transcript's
    // style and the bars over it as a room window's.
    void PL_apply_skin_color(TColor colour) override;
    // The transcript's and the buttons' pictures of the skin.
    void PL_load_image_file() override;

    // The skinned frame and the panel it holds.
    TOnSchemeForm* Skin_form = nullptr;
    QWidget* PA_form = nullptr;
    // The input box's keys, mention picker and chips (the room's members).
    TNY_chat_tab_input* FC_input = nullptr;
    QStringList FC_target_ids;
    // The hover bar beside the line under the mouse (reaction button and the more button, which
    // does nothing) and the reaction bar above it, which stays until the thread changes.
    QWidget *PA_more = nullptr, *PA_reaction = nullptr;
    TOnGraphicButton *BTN_line_emo = nullptr, *BTN_line_more = nullptr;
    QString FC_mouse_linekey, FC_reaction_linekey;
    void chatMouseMove(const TNYChatLineInfo* line);
    void BTN_line_emoClick();
    void BTN_reaction_smileClick(const QString& reaction);
    // The room's reactions sent, the reaction summary toggled and who reacted listed.
    TNY_line_handlers* FC_handlers = nullptr;

    QString FC_last_linekey;
    bool FC_more = true;
    bool FC_loading = false;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void PL_bind_input();
    TNY_chat_room_item* FC_room_item = nullptr;
    QString FC_thread_key;
    TNYChatViewFontInfo FC_chat_font;
    std::unique_ptr<TOnChatStyle> FC_style;
};

// The room's thread window, brought forward when it exists (it keeps its thread), else opened
// for the thread key; null when none could be made.
TFM_thread* show_thread_form(TNY_chat_room_item* room, const QString& thread_key);
