// Resetting the shared value records before a parser fills them, the two row classes of the
// local chat-room and message lists, and the operating-system generation flags that the
// windows using taskbar features test.
#pragma once

#include <QString>
#include <atomic>

#include "core/info_records.h"

// cmd -1, unread_count 0, msg_reg_gubun -1, every flag false, every text empty except
// recv_real_date, which keeps its value.
void init_info_message_record(TNY_info_message_record& record);
// room_type 1, alert_shake and remote_kind -1, recv_date = server_utc_now, use_open_pass "0",
// every other field empty, zero or false.
void init_info_chat_record(TNY_info_chat_record& record);
// Every flag false, call_count 0, every text empty.
void init_info_ipphone_record(TNY_info_ipphone_record& record);

struct TNY_local_chat_room {
    QString room_key, room_type, room_title, room_state, last_line_key, last_date_time,
        last_chat_type, last_chat_data, list_etc1, list_etc2, list_etc3, room_gubun, room_users,
        room_title_chg;
};

struct TNY_local_message {
    QString msg_key, msg_gubun, msg_kind, msg_subject, msg_send_id, msg_send_name, msg_send_date,
        msg_res_date, msg_recv_ids, msg_refer_ids, msg_hidden_refer_ids, msg_recv_name,
        msg_refer_name, msg_hidden_refer_name, msg_file_list, msg_srh_contents, msg_contents,
        msg_etc1, msg_etc2, msg_etc3, msg_res_gubun;
};

// The generation flags as the version tests give them for a platform id and version. The
// middle tests compare major and minor separately, so 6.0 is neither XP-or-later nor 7-or-8,
// and 10.0 is not XP-or-later; taskbar_features holds from 7 on.
struct TNY_windows_version_flags {
    bool win9x = false;
    bool win2000_or_later = false;
    bool winxp_or_later = false;
    bool winnt4_or_later = false;
    bool win7_or_8 = false;
    bool win10_or_later = false;
    bool taskbar_features = false;
};

inline constexpr int kPlatformWin32s = 0;
inline constexpr int kPlatformWindows9x = 1;
inline constexpr int kPlatformNt = 2;

[[nodiscard]] constexpr TNY_windows_version_flags windows_version_flags_for(int platform, int major,
                                                                            int minor) {
    const bool nt = platform == kPlatformNt;
    TNY_windows_version_flags f;
    f.win9x = platform == kPlatformWindows9x || platform == kPlatformWin32s;
    f.win2000_or_later = nt && major > 4;
    f.winxp_or_later = nt && major > 4 && minor > 0;
    f.winnt4_or_later = nt && major > 3;
    f.win7_or_8 = nt && major > 5 && minor > 0;
    f.win10_or_later = nt && major >= 10;
    f.taskbar_features = f.win7_or_8 || f.win10_or_later;
    return f;
}

// This client runs where the desktop offers what those windows look for (task-bar progress
// and counts), so it answers as the current generation does.
inline constexpr TNY_windows_version_flags windows_version =
    windows_version_flags_for(kPlatformNt, 10, 0);

// The message-box window's window-state flag, which the start-up resets. Main thread.
extern std::atomic<bool> inout_box_window_state;

// Resets inout_box_window_state and returns windows_version.taskbar_features. Start-up, once.
bool set_windows_version_flags();
