// Record resets and the generation flags.
#include "core/record_defaults.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>
#include <cstring>

#include "core/date_time.h"

namespace {

TEST(RecordDefaults, MessageRecordKeepsOnlyRealReceiveDate) {
    TNY_info_message_record r;
    r.cmd = 9001;
    r.unread_count = 3;
    r.msg_reg_gubun = 2;
    r.send_save = r.use_binary = r.send_use_confirm_msg = r.send_kind_msg = true;
    r.subject = r.contents = r.alert_level = r.json = QStringLiteral("x");
    r.recv_real_date = QStringLiteral("20240101093000");
    init_info_message_record(r);
    EXPECT_EQ(r.cmd, -1);
    EXPECT_EQ(r.unread_count, 0);
    EXPECT_EQ(r.msg_reg_gubun, -1);
    EXPECT_FALSE(r.send_save || r.use_binary || r.send_use_confirm_msg || r.send_kind_msg);
    EXPECT_TRUE(r.subject.isEmpty() && r.contents.isEmpty() && r.alert_level.isEmpty() &&
                r.json.isEmpty());
    EXPECT_EQ(r.recv_real_date, QStringLiteral("20240101093000"));
}

TEST(RecordDefaults, ChatRecordStartsFromDefaultsAndStaysInside) {
    const QDateTime fixed(QDate(2024, 5, 2), QTime(8, 30, 0), QTimeZone::utc());
    set_clock([fixed] { return fixed; });
    server_time_offset.store(0);
    // Guards on both sides catch a reset that writes past the record.
    struct {
        char before[16];
        TNY_info_chat_record record;
        char after[16];
    } frame;
    std::memset(frame.before, 0x5a, sizeof frame.before);
    std::memset(frame.after, 0x5a, sizeof frame.after);
    frame.record.room_key = frame.record.chat_data = QStringLiteral("old");
    frame.record.unread_line = frame.record.alert_popup = true;
    frame.record.font_info.FontName = QStringLiteral("Gulim");
    frame.record.font_info.FontSize = 12;
    init_info_chat_record(frame.record);
    const TNY_info_chat_record& r = frame.record;
    EXPECT_EQ(r.room_type, 1);
    EXPECT_EQ(r.alert_shake, -1);
    EXPECT_EQ(r.remote_kind, -1);
    EXPECT_FALSE(r.alert_popup || r.alert_sound || r.unread_line);
    EXPECT_EQ(r.unread_count, 0);
    EXPECT_EQ(r.chat_cmd, 0);
    EXPECT_EQ(r.use_open_pass, QStringLiteral("0"));
    EXPECT_TRUE(r.room_key.isEmpty() && r.chat_data.isEmpty() && r.font_info.FontName.isEmpty());
    EXPECT_EQ(r.font_info.FontSize, 0);
    EXPECT_NEAR(r.recv_date, server_utc_now(), 1.0 / 86400);
    EXPECT_EQ(datetime_to_stamp(false, r.recv_date), QStringLiteral("20240502083000"));
    for (char c : frame.before) EXPECT_EQ(c, 0x5a);
    for (char c : frame.after) EXPECT_EQ(c, 0x5a);
    set_clock({});
}

TEST(RecordDefaults, PhoneRecordAllClear) {
    TNY_info_ipphone_record r;
    r.voc_use = r.monitor = r.dnd_use = r.fwd_use = r.call_ctrl = true;
    r.call_count = 4;
    r.call_state = r.rec_url = QStringLiteral("x");
    init_info_ipphone_record(r);
    EXPECT_FALSE(r.voc_use || r.monitor || r.dnd_use || r.fwd_use || r.call_ctrl);
    EXPECT_EQ(r.call_count, 0);
    EXPECT_TRUE(r.call_state.isEmpty() && r.rec_url.isEmpty());
}

TEST(RecordDefaults, VersionFlagsTable) {
    struct Case {
        int platform, major, minor;
        bool xp, seven_eight, ten, taskbar;
    } cases[] = {
        {kPlatformNt, 5, 1, true, false, false, false},   // XP
        {kPlatformNt, 6, 0, false, false, false, false},  // Vista: neither
        {kPlatformNt, 6, 1, true, true, false, true},     // 7
        {kPlatformNt, 10, 0, false, false, true, true},   // 10: taskbar without 7-or-8
        {kPlatformWindows9x, 4, 10, false, false, false, false},
    };
    for (const Case& c : cases) {
        const auto f = windows_version_flags_for(c.platform, c.major, c.minor);
        SCOPED_TRACE(testing::Message() << c.major << '.' << c.minor);
        EXPECT_EQ(f.winxp_or_later, c.xp);
        EXPECT_EQ(f.win7_or_8, c.seven_eight);
        EXPECT_EQ(f.win10_or_later, c.ten);
        EXPECT_EQ(f.taskbar_features, c.taskbar);
        EXPECT_EQ(f.win9x, c.platform == kPlatformWindows9x);
    }
    inout_box_window_state.store(true);
    EXPECT_TRUE(set_windows_version_flags());
    EXPECT_FALSE(inout_box_window_state.load());
    EXPECT_TRUE(windows_version.win10_or_later && !windows_version.win7_or_8);
}

}  // namespace
