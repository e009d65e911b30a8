// The three requests of the organisation's AI service on the utility server: translation of a
// text, the summary of a chat room from a line on, and the summary of one memo (or of all
// unread memos with the key "UNREAD").
//
// Each posts one JSON body to http(s)://<Env_utile_ip>:<Env_utile_port>/ai/... with the API
// token as bearer and the configured time-out, and blocks the calling thread until the reply:
// call them from a worker task, never from a window. The result word is the reply's "result"
// (empty when no JSON object with "result" came back with status 200); the returned text is
// its "contents" when the word is "success", else empty. Errors are logged, never raised.
//
// Threads: any thread (reads the published settings snapshot).
#pragma once

#include <QString>

[[nodiscard]] QString PL_ai_translate(QString& result, const QString& user_id, const QString& text,
                                      const QString& target_lang, bool is_html);
[[nodiscard]] QString PL_ai_chat_summary(QString& result, const QString& user_id,
                                         const QString& room_key, const QString& line_key,
                                         const QString& chat_gubun);
[[nodiscard]] QString PL_ai_msg_summary(QString& result, const QString& user_id,
                                        const QString& msg_key);
