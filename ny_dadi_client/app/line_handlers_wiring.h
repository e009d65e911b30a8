// The transcript handlers' calls as the program's parts answer them, and the main window's
// services behind them: the query-server questions about a line, the document viewer, the
// customer's seed and document services, the REST token, and the two work messages a finished
// transfer posts (99961 open what was downloaded, 99964 announce what was uploaded).
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <QStringList>

#include "main_window/line_services.h"

class TNYChatLineInfo;
class TFM_recv_msg;
class TNY_form;

// After compose_main_dispatch and compose_chat_tab; once.
void install_line_handler_calls();
void release_line_handler_calls();

// A notice line in the room notice window, which keeps a copy of the line (html, when given,
// replaces the copy's html); the window, null when none came up.
TFM_recv_msg* show_chat_notice_copy(TNY_form* owner, const QString& room_key,
                                    const TNYChatLineInfo& line, bool top_most,
                                    const QString* html = nullptr);
// The room's notice line in its own window (the text as notice_text_of_line gives it), beside
// the main window when that is the parent.
void PL_show_chat_line_popup(TNYChatLineInfo* line, const QString& room_key, TNY_form* parent);
