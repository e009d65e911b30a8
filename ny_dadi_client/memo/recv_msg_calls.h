// What the memo read window asks of the main window and of the transcript's file handlers,
// as a call set that app/ installs: the read receipt of a memo and the confirmation of a link
// alert, the SAML login of a single sign-on page, the system browser, and the attachment
// transfers (open, download, the running state). Balloons and the person server come from
// the compose window's call set (memo_window_calls.h). Every call is skipped (or answers its
// stated default) while unset, so the window runs alone in tests.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <functional>

class TNYChatLineInfo;
class TNY_form;
class TOnChatView;

struct TNY_recv_msg_file_calls {
    // Gives the window's attachment list its transfers (the transcript's file handlers, also
    // for clicks on its lines); called once, when the list is made.
    std::function<void(TNY_form* window, TOnChatView* list)> bind_list;
    // The file menu's open and download commands on one attachment line of the window's list.
    std::function<void(TNY_form* window, TOnChatView* list, int line_no)> open_file;
    std::function<void(TNY_form* window, TOnChatView* list, int line_no)> download_file;
    // A transfer of the window's list runs (a download-all included); default: the list's own
    // queue state.
    std::function<bool(TNY_form* window, TOnChatView* list)> transfers_running;
};

struct TNY_recv_msg_calls {
    // The read receipt of a received memo (4018); the line's unread count becomes 0.
    std::function<void(TNYChatLineInfo& line)> send_msg_confirm;
    // The confirmation of a link alert.
    std::function<void(TNYChatLineInfo& line)> link_confirm;
    // The main window's SAML login with the posted value.
    std::function<void(const QString& saml_response)> decode_saml;
    // Opens an address in the system browser; default: the desktop opener.
    std::function<void(const QString& url)> open_outside;
    TNY_recv_msg_file_calls files;
};

void set_recv_msg_calls(const TNY_recv_msg_calls& calls);
[[nodiscard]] TNY_recv_msg_calls& recv_msg_calls();
