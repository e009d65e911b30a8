// File translation requests: a file sent in a chat or attached to a memo goes to the file
// server for translation into the language pair the user picks; the notices tell whether the
// server took the request. The finished translation arrives later as its own work message.
//
// Threads: main thread only (the language dialog and the request wait with the event loop on).
#pragma once

#include <QString>
#include <functional>

class TNYChatLineInfo;
class TNY_form;
class QPoint;
class TNY_select_view_kinds_picker;

// Asks for the language pair and sends the request for the file of line: a memo attachment
// (message) under the key of the memo shown in the message tab with the kind "note", a chat
// file under its own key with the kind "chat". A cancelled dialog sends nothing. The notice:
// "SUCCESS" 700070, "DUPREQ" 700075, anything else (a failed request too) 700069.
void PL_request_file_translate(TNYChatLineInfo* line, bool message);

// The same for an attachment of the memo of memo_key shown in a read window: the dialog and
// the notice over owner, the kind "note".
void PL_request_memo_file_translate(TNYChatLineInfo* line, const QString& memo_key,
                                    TNY_form* owner);

// The text translated by the file server from source ("" detects it) into target, with
// every \" and \/ of the answer undone; empty without a target or a text, or on failure.
[[nodiscard]] QString PL_translate(const QString& source, const QString& target,
                                   const QString& text, bool html);
// The translations the file server already holds for the file of line ("[]" for none), filed
// under key (a memo attachment's are under the memo's key) or the line's own; empty when the
// server did not answer.
[[nodiscard]] QString PL_translate_file_list(TNYChatLineInfo* line, const QString& key = {});

// The view-kinds picker's choice of a translation: with an entry picked, the request for the
// line selected in the chat tab's transcript (chat) or in the message tab's attachment list
// (_msg) runs after the picker has closed. Nothing without an entry.
void PL_view_kind_file_translate(TNY_select_view_kinds_picker* picker, TNYChatLineInfo* picked);
void PL_view_kind_file_translate_msg(TNY_select_view_kinds_picker* picker, TNYChatLineInfo* picked);

// The picker of the translations the file of line already has (list), anchored at the point of
// owner; on_select gets the picker's choice (its add button included): for the chat tab's
// transcript PL_view_kind_file_translate, for the message tab's attachments
// PL_view_kind_file_translate_msg.
void show_translation_picker(
    TNY_form* owner, TNYChatLineInfo* line, const QString& list, const QPoint& at,
    std::function<void(TNY_select_view_kinds_picker*, TNYChatLineInfo*)> on_select);
