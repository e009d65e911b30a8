#include "net/command_codes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct NameCase {
    const char* lookup;
    std::function<QString(int)> fn;
    int code;
    const char* want;
};

TEST(CommandCodes, EachFamilyNamesItsCodesAndFallsBackToItsOwnText) {
    const NameCase cases[] = {
        {"ds", get_ds_command_name, 3093, "DS_GET_SERVER_INFO"},
        {"ds first", get_ds_command_name, 3000, "DS_BASE"},
        {"ds left push", get_ds_command_name, 9005, "LEFT-LINK_ALERT_DADI_NEW"},
        {"ds miss", get_ds_command_name, 4006, "UnKnown-4006"},
        {"cs", get_cs_command_name, 13063, "CS_NOT_LOGIN_PC"},
        {"cs miss", get_cs_command_name, 13009, "UnKnown-13009"},
        {"ps twin a", get_ps_command_name, 6006, "PS_GET_CONDICTION"},
        {"ps twin b", get_ps_command_name, 6007, "PS_GET_CONDICTION"},
        {"ps busy", get_ps_command_name, 6999, "PS_SERVER_BUSY"},
        {"fs", get_fs_command_name, 7021, "FS_ERROR"},
        {"fs miss", get_fs_command_name, 7015, "UnKnown-7015"},
        {"chat line", get_chat_command_name, 0, "CHAT_DATA_LINE"},
        {"chat last", get_chat_command_name, 15793, "CHAT_DATA_INVITE_CONFERENCE"},
        {"chat miss known to predicates", get_chat_command_name, 15779, "Unknonw(15779)"},
        {"fetch", get_fetch_command_name, 33055, "FETCH_CMD_CHATDATA_INOUT_LOCAL"},
        {"fetch twin", get_fetch_command_name, 25805, "FETCH_CMD_SEND_MSG"},
        {"fetch miss", get_fetch_command_name, 25017, "Unknonw(25017)"},
        {"fetch error", get_fetch_error_name, 25088, "FETCH_TIME_OUT"},
        {"fetch error miss", get_fetch_error_name, 25002, ""},
        {"ns", get_ns_command_name, 99999, "TCP_KEEPALIVE"},
        {"ns ds code", get_ns_command_name, 3006, "DS_DUP_CHECK"},
        {"ns miss", get_ns_command_name, 3093, "Unknown(3093)"},
        {"data", get_data_command_name, 108001, "DATA_VELMOR_TEST_PS"},
        {"data miss", get_data_command_name, 5, "UnKnown-5"},
        {"combined ds", get_command_name, 3093, "DS_GET_SERVER_INFO"},
        {"combined ns", get_command_name, 4006, "NS_CONNECT"},
        {"combined ds wins", get_command_name, 4011, "LEFT-NS_SEND_MSG"},
        {"combined data", get_command_name, 100999, "DATA_VELMOR_NETWORK_ERROR_DISPLAY"},
        {"combined unknown", get_command_name, 777, "UnKnown-777"},
        {"combined negative", get_command_name, -1, "UnKnown--1"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.fn(c.code), QString::fromLatin1(c.want)) << c.lookup;
}

TEST(CommandCodes, ChatKindPredicates) {
    struct Case {
        const char* name;
        bool (*fn)(int);
        std::vector<int> yes;
        std::vector<int> no;
    };
    const Case cases[] = {
        {"read ok", is_chat_read_ok, {15031}, {0, 15030}},
        {"unread", is_unread_chat_kind, {0, 15030, 15779, 15793}, {15031, 15777, 777}},
        {"translate", is_translate_chat_kind, {15777, 15778, 15780}, {15779}},
        {"pc share", is_pc_share_chat_kind, {15013, 15015, 15120}, {15016}},
        {"link or call", is_link_or_call_chat_kind, {15055, 15101, 15106, 15779, 15793}, {15107}},
        {"sip", is_sip_chat_kind, {15101, 15106}, {15100, 15107}},
        {"recv file", is_recv_file_chat_kind, {15035}, {15036}},
        {"sip end", is_sip_end_chat_kind, {15102, 15103, 15105, 15106}, {15101, 15104}},
        {"popup", is_popup_chat_kind, {0, 777, 15020}, {15011, 15024, 15102, 15120}},
        {"chat line", is_chat_line_kind, {0, 15013, 15120, 15790, 15793}, {777, 15020, 15031}},
        {"alert sound", is_alert_sound_chat_kind, {0, 15035}, {15020, 15031}},
    };
    for (const auto& c : cases) {
        for (int code : c.yes) EXPECT_TRUE(c.fn(code)) << c.name << ' ' << code;
        for (int code : c.no) EXPECT_FALSE(c.fn(code)) << c.name << ' ' << code;
    }
}

}  // namespace
