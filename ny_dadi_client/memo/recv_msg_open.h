// The openers of the read window. One window per key: asking again for an open key brings
// that window forward (a blink window is shown and loads its content). Openings do not nest:
// one asked for while another runs returns null and is carried out once the running one ends.
//
// Threads: main thread only.
#pragma once

#include <QString>

#include "memo/recv_msg_header.h"

class QWidget;
class TFM_recv_msg;
class TNYChatLineInfo;
class TNY_form;

// Show modes: normal, blink (hidden with a flashing taskbar tab), without activation, and
// normal but bringing a window still in blink state forward.
enum TNY_recv_show_mode { rsm_normal = 0, rsm_blink = 1, rsm_no_activate = 2, rsm_front = 3 };

// The work message a blink opening posts with its key (the main window checks the taskbar).
inline constexpr int DATA_VELMOR_TASKBAR_CHECK = 100647;

TFM_recv_msg* PL_show_recv_msg_form(TNY_form* owner, TNY_msg_form_kind kind, TNYChatLineInfo* line,
                                    bool top_most, int show_mode, const QString& key,
                                    const QString& url, const QString& url_opt,
                                    const QString& dest_ids, const QString& poll_key);

TFM_recv_msg* show_recv_msg_form_kind(TNY_form* owner, const QString& key, const QString& dest_ids,
                                      const QString& url, const QString& url_opt, bool top_most,
                                      TNY_msg_form_kind kind, const QString& poll_key);
TFM_recv_msg* show_recv_msg_form_notice(TNY_form* owner, const QString& key, const QString& caption,
                                        const QString& url, const QString& url_opt, bool top_most);
TFM_recv_msg* show_recv_msg_form_chat_notice(TNY_form* owner, const QString& key,
                                             const QString& caption, TNYChatLineInfo* line,
                                             bool top_most);
TFM_recv_msg* show_recv_msg_form_poll_line(TNY_form* owner, const QString& key,
                                           TNYChatLineInfo* line, bool top_most);
TFM_recv_msg* show_recv_msg_form_poll(TNY_form* owner, const QString& key, const QString& url,
                                      const QString& url_opt, const QString& dest_ids,
                                      bool top_most);

// The open read window of a registry key, or null.
[[nodiscard]] TFM_recv_msg* find_recv_msg_form(const QString& window_key);
// True while an opening runs.
[[nodiscard]] bool recv_msg_opening();
