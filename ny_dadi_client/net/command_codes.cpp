// Name tables of the command-code families, as sorted constant arrays searched by binary
// search, and the chat-kind predicates.
#include "net/command_codes.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

struct CodeName {
    int code;
    const char* name;
};

template <std::size_t N>
constexpr bool sorted_unique(const CodeName (&table)[N]) {
    for (std::size_t i = 1; i < N; ++i)
        if (table[i - 1].code >= table[i].code) return false;
    return true;
}

template <std::size_t N>
constexpr bool sorted_unique(const std::array<int, N>& set) {
    for (std::size_t i = 1; i < N; ++i)
        if (set[i - 1] >= set[i]) return false;
    return true;
}

template <std::size_t N>
const char* find_name(const CodeName (&table)[N], int code) {
    const auto* it = std::lower_bound(std::begin(table), std::end(table), code,
                                      [](const CodeName& row, int c) { return row.code < c; });
    return it != std::end(table) && it->code == code ? it->name : nullptr;
}

template <std::size_t N>
bool in_set(const std::array<int, N>& set, int code) {
    return std::binary_search(set.begin(), set.end(), code);
}

QString name_or(const char* name, const QString& fallback) {
    return name ? QString::fromLatin1(name) : fallback;
}

QString unknown_dash(int code) {
    return QStringLiteral("UnKnown-") + QString::number(code);
}
QString unknown_paren(int code) {
    return QStringLiteral("Unknown(%1)").arg(code);
}
QString unknonw_paren(int code) {
    return QStringLiteral("Unknonw(%1)").arg(code);
}

constexpr CodeName kDsNames[] = {
    {3000, "DS_BASE"},
    {3002, "DS_NO_CHALLENGE"},
    {3003, "DS_SUCCESS"},
    {3004, "DS_NO_USERID"},
    {3005, "DS_CHECK_SERVER"},
    {3006, "DS_DUP_CHECK"},
    {3019, "DS_GET_BUDDY_MEMORY"},
    {3020, "DS_GET_BUDDY_DATA"},
    {3021, "DS_GET_BUDDY_DATA_OK"},
    {3022, "DS_SAVE_BUDDY_DATA"},
    {3024, "DS_TOOL_CHANGE_BUDDY"},
    {3025, "DS_SERVER_BUSY"},
    {3026, "DS_CHANGE_BUDDY_OK"},
    {3027, "DS_NO_SERVER"},
    {3028, "DS_NOT_CONNECT"},
    {3029, "DS_CANCEL"},
    {3041, "DS_NO_LOGIN_USER"},
    {3044, "DS_GET_USER_DATA"},
    {3056, "DS_TOOL_GET_SERVER_SEQ"},
    {3057, "DS_TOOL_APPLY_ENV"},
    {3060, "DS_GET_PROGRAM_INFO"},
    {3072, "DS_SEND_NOTICE"},
    {3090, "DS_DISCORD_USERPWD"},
    {3091, "DS_UPGRADE_CHECK"},
    {3092, "DS_UPGRADE_CHANGE"},
    {3093, "DS_GET_SERVER_INFO"},
    {3094, "DS_GET_RULES"},
    {3095, "DS_NO_UPGRADE_CHANGE"},
    {3099, "DS_DUP_USER"},
    {3200, "DS_GET_SB_SERVER"},
    {3201, "DS_GET_SB_SERVER_FULL"},
    {3300, "DS_HANDSHAKE"},
    {3303, "DS_SET_SESSION"},
    {3400, "DS_CHANGE_PASSWORD"},
    {3503, "DS_ACTIVE_SERVER_CONNECT"},
    {3600, "DS_GET_USERS_COUNT"},
    {3601, "DS_RUN_ORG_USER_WORK"},
    {3602, "DS_CHANGE_USER_INFO"},
    {3603, "DS_GET_BUDDY_DATA_LZ"},
    {3604, "DS_GET_BUDDY_DATA_LZO"},
    {3605, "DS_GET_BUDDY_MEMORY_LZ"},
    {3606, "DS_GET_BUDDY_MEMORY_LZO"},
    {3621, "DS_EMPNO_USER_INFO"},
    {3641, "DS_GET_SINGLE_SERVER"},
    {4011, "LEFT-NS_SEND_MSG"},
    {4013, "LEFT-NS_GET_LEAVE_MSG"},
    {4016, "LEFT-NS_END_LEAVE_MSG"},
    {4018, "LEFT-NS_CONFIRM_MSG"},
    {4021, "LEFT-NS_MORE_LEAVE_MSG"},
    {4025, "LEFT-NS_SEND_RETRIEVE"},
    {4026, "LEFT-NS_DELETE_MESSAGE"},
    {9001, "LEFT-LINK_ALERT"},
    {9002, "LEFT-LINK_ALERT_MOBILE"},
    {9004, "LEFT-LINK_ALERT_DADI"},
    {9005, "LEFT-LINK_ALERT_DADI_NEW"},
};
static_assert(sorted_unique(kDsNames));

constexpr CodeName kNsNames[] = {
    {3006, "DS_DUP_CHECK"},
    {3024, "DS_TOOL_CHANGE_BUDDY"},
    {3057, "DS_TOOL_APPLY_ENV"},
    {3099, "DS_DUP_USER"},
    {4006, "NS_CONNECT"},
    {4008, "NS_USER_DISCONNECT"},
    {4009, "NS_USER_DISCONNECT_EXIT"},
    {4010, "NS_CHANGE_STATE"},
    {4011, "NS_SEND_MSG"},
    {4012, "NS_RECV_MSG"},
    {4013, "NS_GET_LEAVE_MSG"},
    {4014, "NS_START_LEAVE_MSG"},
    {4016, "NS_END_LEAVE_MSG"},
    {4018, "NS_CONFIRM_MSG"},
    {4020, "NS_DISCONNECT"},
    {4021, "NS_MORE_LEAVE_MSG"},
    {4025, "NS_SEND_RETRIEVE"},
    {4030, "NS_CHANGE_ALIAS"},
    {4031, "NS_CHANGE_SVR_BOX_INFO"},
    {4032, "NS_GET_BTN_FUNC"},
    {4033, "NS_GET_BTN_COUNT"},
    {4034, "NS_BUTTON_FUNC_DATA_OK"},
    {4035, "NS_READ_FUNCTION_BTN"},
    {4036, "NS_READ_COUNT_BTN"},
    {4037, "NS_BUTTON_COUNT_DATA_OK"},
    {4038, "NS_BUTTON_DATA_OK"},
    {4039, "NS_GET_BTN_END"},
    {4040, "NS_RULE_CHANGE"},
    {4041, "NS_CHANGE_HOMEPAGE"},
    {4045, "NS_FILE_INFO"},
    {4046, "NS_FILE_REQUEST"},
    {4047, "NS_FILE_REQUEST_SUCCESS"},
    {4048, "NS_FILE_REQUEST_CANCEL"},
    {4049, "NS_FILE_REQUEST_FAIL"},
    {4051, "NS_EXTENT_STATE"},
    {4052, "NS_CHANGE_FIELD1"},
    {4053, "NS_CHANGE_REMOTE_IPPHONE"},
    {4054, "NS_CHANGE_USER"},
    {4055, "NS_DELETE_USER"},
    {4056, "NS_CHANGE_TEL_IPPHONE"},
    {4057, "NS_CHANGE_IPPHONE_FWD"},
    {4059, "NS_PHONE_STATE"},
    {4060, "NS_CHECK_SERVER"},
    {4078, "NS_NOTIFY_FRIENDS"},
    {4079, "NS_UNNOTIFY_FRIENDS"},
    {4090, "NS_CHECK_SEND"},
    {4091, "NS_CHECK_STATE"},
    {4092, "NS_CHANGE_GBL"},
    {4093, "NS_CHANGE_ETC"},
    {4095, "NS_CHANGE_TEL_IPPHONE_HOSTNAME"},
    {4096, "NS_GET_STATE"},
    {4097, "NS_GET_RESULT_STATE"},
    {4098, "NS_SEND_OK"},
    {4099, "NS_SEND_CONFIRM_OK"},
    {4109, "NS_NEW_STATE_LIST"},
    {4110, "NS_STATE_LIST"},
    {4111, "NS_PHONE_STATE_LIST"},
    {4115, "NS_MOBILE_LOGOUT_STATE"},
    {4150, "NS_SEND_NEWS"},
    {4200, "NS_DB_GET_CUSTOMER"},
    {4201, "NS_DB_PUT_CUSTOMER"},
    {4202, "NS_TP_GET_CUSTOMER"},
    {4203, "NS_TP_PUT_CUSTOMER"},
    {4204, "NS_GET_IVR"},
    {4205, "NS_PUT_IVR"},
    {4206, "NS_USER_COUNT_INFO"},
    {4211, "NS_DUMMY"},
    {4249, "NS_CHATROOM_UNREAD_CNT"},
    {4250, "NS_CHATLINE_UNREAD_CNT"},
    {4251, "NS_RES_SEND_MSG_EXEED"},
    {4261, "NS_BADGE_COUNT"},
    {4262, "NS_UNREADALL_COUNT"},
    {4275, "NS_AGILE_CHATROOM_UNREAD_CNT"},
    {4276, "NS_AGILE_CHATLINE_UNREAD_CNT"},
    {4277, "NS_OPEN_CHATROOM_UNREAD_CNT"},
    {4278, "NS_OPEN_CHATLINE_UNREAD_CNT"},
    {4300, "NS_INSERT_SMS"},
    {4400, "NS_STAT_BUTTON"},
    {4609, "NS_FOCUS_WORK"},
    {4610, "NS_CHANGE_BUDDY"},
    {4640, "NS_CHAT_LINEKEY"},
    {4850, "NS_KESTRUM_ADD_BUDDY"},
    {4851, "NS_KESTRUM_EDIT_BUDDY"},
    {4852, "NS_KESTRUM_DEL_BUDDY"},
    {4998, "NS_SERVER_CLOSE"},
    {4999, "NS_SERVER_BUSY"},
    {5003, "SB_CHAT_DATA"},
    {5005, "SB_CHAT_INPUT_CHANGE"},
    {5006, "SB_CHAT_OUT"},
    {5010, "SB_CHAT_USER_CHANGE"},
    {5012, "SB_ATTEND_CHATROOM"},
    {5015, "SB_WANT_DEST_PIC"},
    {5016, "SB_START_SEND_PIC"},
    {5017, "SB_SEND_PIC"},
    {5018, "SB_END_SEND_PIC"},
    {5020, "SB_CANCEL_SEND_PIC"},
    {5023, "SB_STOP_SEND_PICTURE"},
    {5030, "SB_ATTENDED_CHATROOM_HELLO"},
    {5995, "SB_EXIST_ROOM"},
    {5996, "SB_DISPLAY_NOT_CONNECT_SERVER"},
    {5997, "SB_DISPLAY_DISCONNECT_MSG"},
    {7714, "SEND_SMS_JAVA"},
    {9001, "LINK_ALERT"},
    {9002, "LINK_ALERT_MOBILE"},
    {9004, "LINK_ALERT_DADI"},
    {9005, "LINK_ALERT_DADI_NEW"},
    {10001, "HS_FETCH_USER"},
    {10002, "HS_USER_LOGIN"},
    {10003, "HS_USER_LOGIN_RESULT"},
    {10004, "HS_MAKE_CALL"},
    {10005, "HS_ANSWER_CALL"},
    {10006, "HS_DEFLECT_CALL"},
    {10007, "HS_CLEAR_CALL"},
    {10010, "HS_SEND_MESSAGE"},
    {10011, "HS_SEND_CHAT"},
    {11001, "COUNT_PUT_DATA"},
    {11002, "COUNT_USER_PUT_DATA"},
    {12001, "IPPHONE_ADD_USER"},
    {12002, "IPPHONE_DEL_USER"},
    {12003, "IPPHONE_DATA"},
    {12004, "IPPHONE_START_MONITOR"},
    {12005, "IPPHONE_STOP_MONITOR"},
    {12006, "IPPHONE_RECV_DATA"},
    {12008, "IPPHONE_RECONNECT_IPPHONE"},
    {12009, "IPPHONE_CALL_DATA"},
    {12090, "IPPHONE_PHONE_UPDATE_DATA"},
    {18001, "NEWS_PUT_DATA"},
    {19001, "CUST_ERROR"},
    {19999, "CUST_SERVER_BUSY"},
    {20001, "IVR_ERROR"},
    {20002, "IVR_REPRE_TEL"},
    {20999, "IVR_SERVER_BUSY"},
    {99997, "TCP_KEEPALIVE_JAVA"},
    {99999, "TCP_KEEPALIVE"},
};
static_assert(sorted_unique(kNsNames));

constexpr CodeName kCsNames[] = {
    {13001, "CS_CERTIFY"},
    {13002, "CS_SUCCESS"},
    {13003, "CS_NOT_CONNECT"},
    {13004, "CS_NO_USERID"},
    {13005, "CS_WRONG_PASSWORD"},
    {13006, "CS_NOT_DB_CONNECT"},
    {13007, "CS_ERROR"},
    {13008, "CS_QUERY_ERROR"},
    {13010, "CS_WRONG_MAC_ADDR"},
    {13011, "CS_NOT_LOGIN_SSO"},
    {13012, "CS_VELMOR_LOGIN"},
    {13013, "CS_NOT_LOGIN_SSO_ACTIVEX"},
    {13014, "CS_NOT_LOGIN_SSO_VERISIGN"},
    {13015, "CS_LOGIN_SSO_VERISIGN"},
    {13016, "CS_LOGIN_SSO_END_DATE"},
    {13017, "CS_LOGIN_SSO_WRONG_PASS_EXEED"},
    {13018, "CS_LOGIN_DIFFER_USERID"},
    {13021, "CS_CHANGE_PASSWORD"},
    {13022, "CS_WRONG_PASSWORD_EXEED"},
    {13023, "CS_HTTP_DO_NOT_CONNECT"},
    {13035, "CS_USER_BLOCK"},
    {13037, "CS_NOT_LOGIN_MOBILE"},
    {13063, "CS_NOT_LOGIN_PC"},
};
static_assert(sorted_unique(kCsNames));

constexpr CodeName kPsNames[] = {
    {6000, "PS_BASE"},
    {6005, "PS_GET_USERS_INFO"},
    {6006, "PS_GET_CONDICTION"},
    {6007, "PS_GET_CONDICTION"},
    {6009, "PS_GET_BASE_CLASS"},
    {6013, "PS_GET_CHILD_CLASS"},
    {6015, "PS_GET_ALL_USERS"},
    {6017, "PS_GET_ONLINE_USERS"},
    {6018, "PS_GET_LOGIN_USERS"},
    {6025, "PS_GET_FRIEND_USERS"},
    {6026, "PS_GET_CHILD_CLASS_GROUP"},
    {6030, "PS_GET_CLASS_USER"},
    {6031, "PS_GET_CLASS_USER_NODE"},
    {6805, "PS_GET_USERS_INFO_LZ"},
    {6807, "PS_GET_CONDICTION_LZ"},
    {6809, "PS_GET_BASE_CLASS_LZ"},
    {6813, "PS_GET_CHILD_CLASS_LZ"},
    {6815, "PS_GET_ALL_USERS_LZ"},
    {6817, "PS_GET_ONLINE_USERS_LZ"},
    {6818, "PS_GET_LOGIN_USERS_LZ"},
    {6825, "PS_GET_FRIEND_USERS_LZ"},
    {6826, "PS_GET_CHILD_CLASS_GROUP_LZ"},
    {6830, "PS_GET_CLASS_USER_LZ"},
    {6831, "PS_GET_CLASS_USER_NODE_LZ"},
    {6832, "PS_GET_DATA_CONTINUE"},
    {6999, "PS_SERVER_BUSY"},
};
static_assert(sorted_unique(kPsNames));

constexpr CodeName kFsNames[] = {
    {7001, "FS_LOGINREADY"},       {7002, "FS_UPLOADFILE"},       {7003, "FS_UPLOADREADY"},
    {7004, "FS_UPLOADSEND"},       {7005, "FS_UPLOADEND"},        {7006, "FS_DOWNLOADFILE"},
    {7007, "FS_DOWNLOADREADY"},    {7008, "FS_DOWNLOAD"},         {7009, "FS_DOWNLOADSEND"},
    {7010, "FS_DOWNLOADOK"},       {7011, "FS_DOWNLOADEND"},      {7012, "FS_LOGOUT"},
    {7013, "FS_GET_UPGRADE_DATA"}, {7014, "FS_PUT_UPGRADE_DATA"}, {7021, "FS_ERROR"},
    {7999, "FS_SERVER_BUSY"},
};
static_assert(sorted_unique(kFsNames));

constexpr CodeName kChatNames[] = {
    {0, "CHAT_DATA_LINE"},
    {15001, "CHAT_ADD_USER"},
    {15002, "CHAT_DEL_USER"},
    {15003, "CHAT_DATA_START_CHAT"},
    {15004, "CHAT_DATA_START_TYPE"},
    {15005, "CHAT_DATA_END_TYPE"},
    {15006, "CHAT_DATA_NO_CHAT"},
    {15007, "CHAT_DATA_REJECT_CHAT"},
    {15008, "CHAT_DATA_STOP_VIDEO"},
    {15009, "CHAT_DATA_ATTEND_VIDEO"},
    {15010, "CHAT_DATA_REJECT_VIDEO"},
    {15011, "CHAT_DATA_INVITE_VIDEO"},
    {15012, "CHAT_DATA_DISABLE_VIDEO"},
    {15013, "CHAT_DATA_ATTEND_PCSHARE"},
    {15014, "CHAT_DATA_REJECT_PCSHARE"},
    {15015, "CHAT_DATA_INVITE_PCSHARE"},
    {15016, "CHAT_DATA_DISCONNECT_DEST"},
    {15017, "CHAT_DATA_END_CHAT"},
    {15018, "CHAT_DATA_CHANG_PIC"},
    {15019, "CHAT_DATA_PS_ERROR"},
    {15020, "CHAT_DATA_NUDGE_CHAT"},
    {15021, "CHAT_DATA_NO_SEND_DATA"},
    {15022, "CHAT_DATA_RECV_OK"},
    {15023, "CHAT_DATA_HELLO"},
    {15024, "CHAT_DATA_INVITE_DOCSHARE"},
    {15025, "CHAT_DATA_ATTEND_DOCSHARE"},
    {15026, "CHAT_DATA_REJECT_DOCSHARE"},
    {15027, "CHAT_DATA_CLOSE_DOCSHARE"},
    {15030, "CHAT_DATA_NEW_CHAT"},
    {15031, "CHAT_DATA_READ_OK"},
    {15032, "CHAT_DATA_INVITE_OK"},
    {15035, "CHAT_RECV_FILE"},
    {15036, "CHAT_SEND_FILE"},
    {15037, "CHAT_CHANGE_TITLE"},
    {15038, "CHAT_CHANGE_TITLE_SELF"},
    {15039, "CHAT_DEL_CHAT_LINE"},
    {15040, "CHAT_DEL_CHAT_LINE_ALL"},
    {15050, "CHAT_OUT_ROOM"},
    {15051, "CHAT_OUT_ROOM_TITLE"},
    {15055, "CHAT_DATA_LINE_LINK_DADI"},
    {15088, "CHAT_DATA_REFRESH"},
    {15089, "CHAT_DATA_SET_ZERO_CHAT_LIST"},
    {15099, "CHAT_DATA_TEST"},
    {15101, "CHAT_DATA_SIP_VOICE_ALERT"},
    {15102, "CHAT_DATA_SIP_VOICE_CLOSE"},
    {15103, "CHAT_DATA_SIP_VOICE_CANCEL"},
    {15104, "CHAT_DATA_SIP_VIDEO_ALERT"},
    {15105, "CHAT_DATA_SIP_VIDEO_CLOSE"},
    {15106, "CHAT_DATA_SIP_VIDEO_CANCEL"},
    {15108, "CHAT_DATA_POLL"},
    {15109, "CHAT_DATA_POLL_CANCEL"},
    {15110, "CHAT_DATA_POLL_END"},
    {15777, "CHAT_DATA_LINE_MY_TRANSLATE"},
    {15778, "CHAT_DATA_LINE_OTHER_TRANSLATE"},
    {15780, "CHAT_DATA_LINE_AUTO_TRANSLATE"},
    {15783, "CHAT_DATA_LADDER"},
    {15791, "CHAT_DATA_SCHEDULE_CHECK"},
    {15792, "CHAT_DATA_SCHEDULE"},
    {15793, "CHAT_DATA_INVITE_CONFERENCE"},
};
static_assert(sorted_unique(kChatNames));

constexpr CodeName kFetchNames[] = {
    {25001, "FETCH_NO_SQL"},
    {25002, "FETCH_SELECT_SUCCESS"},
    {25003, "FETCH_INSERT_SUCCESS"},
    {25004, "FETCH_UPDATE_SUCCESS"},
    {25005, "FETCH_DELETE_SUCCESS"},
    {25006, "FETCH_SELECT_SYNC_ROW_SUCCESS"},
    {25007, "FETCH_SELECT_SYNC_COUNT_SUCCESS"},
    {25008, "FETCH_NOT_CONNECT"},
    {25009, "FETCH_NOT_DB_CONNECT"},
    {25010, "FETCH_ERROR"},
    {25011, "FETCH_QUERY_ERROR"},
    {25012, "FETCH_ENV_MEM_ERROR"},
    {25013, "FETCH_ENV_DISK_ERROR"},
    {25014, "FETCH_SQL_REQUEST"},
    {25015, "FETCH_SQL_RESPONSE"},
    {25016, "FETCH_NO_DATA"},
    {25023, "FETCH_CHAT_UNREAD_USERLIST"},
    {25088, "FETCH_TIME_OUT"},
    {25801, "FETCH_CMD_CHAT_COLLECT"},
    {25802, "FETCH_CMD_NEW_CHAT_COLLECT"},
    {25803, "FETCH_CMD_RECV_MSG"},
    {25804, "FETCH_CMD_SEND_MSG"},
    {25805, "FETCH_CMD_SEND_MSG"},
    {25806, "FETCH_CMD_LINK"},
    {25807, "FETCH_CMD_COUNT_MSG"},
    {25808, "FETCH_CMD_COUNT_CHAT_COLLECT"},
    {25809, "FETCH_CMD_CHAT_HISTORY"},
    {25810, "FETCH_CMD_CHAT_UNREAD_LIST"},
    {25811, "FETCH_CMD_CHAT_FIND_LIST"},
    {25812, "FETCH_CMD_CHAT_GET_COLLECT_PICTURE"},
    {25813, "FETCH_CMD_CHAT_GET_COLLECT_FILE"},
    {25814, "FETCH_CMD_CHAT_GET_COLLECT_URL"},
    {25815, "FETCH_CMD_CHAT_HISTORY_FIRST"},
    {25816, "FETCH_CMD_GET_MSG_READ_USERLIST"},
    {25817, "FETCH_CMD_MSG_DELETE_RECV_MSG_KEY"},
    {25818, "FETCH_CMD_MSG_DELETE_SEND_MSG_KEY"},
    {25819, "FETCH_CMD_MSG_DELETE_READ_MSG_KEY"},
    {25820, "FETCH_CMD_CHAT_COLLECT_ROOM_KEY"},
    {25821, "FETCH_CMD_MSG_DELETE_LINK_KEY"},
    {25822, "FETCH_CMD_COUNT_LINK"},
    {25823, "FETCH_CMD_MSG_DELETE_LINK_TERM"},
    {25824, "FETCH_CMD_CHAT_UNREAD_USER_LIST"},
    {25825, "FETCH_CMD_CHAT_HISTORY_FIND"},
    {25827, "FETCH_CMD_MSG_UPDATE_FAVOR_MSG_RECV_KEY"},
    {25829, "FETCH_CMD_MSG_UPDATE_READ_LINK_TERM"},
    {25830, "FETCH_CMD_MSG_UPDATE_FAVOR_MSG_SEND_KEY"},
    {25831, "FETCH_CMD_MSG_UPDATE_REPLY_RECV_KEY"},
    {25851, "FETCH_CMD_UPDATE_CHANGE_TITLE"},
    {25854, "FETCH_CMD_UPDATE_CHAT_LIST_UNREAD_COUNT"},
    {25855, "FETCH_CMD_CHAT_COLLECT_NEW_CHANGE"},
    {25856, "FETCH_CMD_CHAT_HISTORY_NEW"},
    {25860, "FETCH_CMD_NOTICE_ALL"},
    {25861, "FETCH_CMD_NOTICE_PART"},
    {25862, "FETCH_CMD_NOTICE_DELETE"},
    {25863, "FETCH_CMD_NOTICE_ALL_NEWS"},
    {25864, "FETCH_CMD_NOTICE_PART_NEWS"},
    {25865, "FETCH_CMD_CHAT_ADJUST_UNREAD_COUNT_THREAD"},
    {25866, "FETCH_CMD_CHAT_INSERT_CHAT_SEARCH_THREAD"},
    {25867, "FETCH_CMD_CHAT_FIND_CONTENT_LIST"},
    {25871, "FETCH_CMD_MSG_DELETE_RECV_MSG_TERM"},
    {25872, "FETCH_CMD_MSG_DELETE_SEND_MSG_TERM"},
    {25873, "FETCH_CMD_MSG_DELETE_READ_MSG_TERM"},
    {26000, "FETCH_CMD_ADDR_LOCAL_TO_SERVER"},
    {26002, "FETCH_CMD_ADDR_INSERT_KEY"},
    {26003, "FETCH_CMD_ADDR_UPDATE_KEY"},
    {26004, "FETCH_CMD_ADDR_DELETE_KEY"},
    {26005, "FETCH_CMD_ADDR_GROUP_INSERT_KEY"},
    {26006, "FETCH_CMD_ADDR_GROUP_UPDATE_KEY"},
    {26007, "FETCH_CMD_ADDR_GROUP_DELETE_KEY"},
    {26008, "FETCH_CMD_ADDR_REL_INSERT_KEY"},
    {26009, "FETCH_CMD_ADDR_REL_UPDATE_KEY"},
    {26010, "FETCH_CMD_ADDR_REL_DELETE_KEY"},
    {26011, "FETCH_CMD_ADDR_SERVER_TO_LOCAL"},
    {27001, "FETCH_CMD_RECV_PHONE"},
    {27002, "FETCH_CMD_SEND_PHONE"},
    {27003, "FETCH_CMD_RECV_ABSENT_PHONE"},
    {27004, "FETCH_CMD_ABSENT_PHONE"},
    {33001, "FETCH_CMD_LINK_GROUP"},
    {33002, "FETCH_CMD_RECV_MSG_FAVOR"},
    {33003, "FETCH_CMD_SEND_MSG_FAVOR"},
    {33012, "FETCH_CMD_GET_REACTION_LIST"},
    {33022, "FETCH_CMD_CHAT_GET_COLLECT_NOTICE"},
    {33052, "FETCH_CMD_CHATLIST_INOUT_LOCAL"},
    {33053, "FETCH_CMD_OPENLIST_INOUT_LOCAL"},
    {33054, "FETCH_CMD_CHAT_HISTORY_LOCAL"},
    {33055, "FETCH_CMD_CHATDATA_INOUT_LOCAL"},
};
static_assert(sorted_unique(kFetchNames));

constexpr CodeName kFetchErrorNames[] = {
    {25001, "FETCH_NO_SQL"},         {25008, "FETCH_NOT_CONNECT"}, {25009, "FETCH_NOT_DB_CONNECT"},
    {25010, "FETCH_ERROR"},          {25011, "FETCH_QUERY_ERROR"}, {25012, "FETCH_ENV_MEM_ERROR"},
    {25013, "FETCH_ENV_DISK_ERROR"}, {25088, "FETCH_TIME_OUT"},
};
static_assert(sorted_unique(kFetchErrorNames));

constexpr CodeName kDataNames[] = {
    {99010, "DATA_APPLY_USER"},
    {99062, "DATA_NOT_ASSIGNED_UPGRADE"},
    {99063, "DATA_NOT_SERVER"},
    {99902, "DATA_VELMOR_SELF_READ_RECV_COUNT"},
    {99905, "DATA_VELMOR_MSG_CHANGE_SKIN"},
    {99906, "DATA_VELMOR_MSG_FAVOR_WORK"},
    {99907, "DATA_VELMOR_MSG_SEND_MSG"},
    {99908, "DATA_VELMOR_MSG_TR_DBL_CLICK"},
    {99910, "DATA_VELMOR_MSG_CHANGE_LANG"},
    {99911, "DATA_VELMOR_MSG_CHANGE_APPLY_ENV"},
    {99912, "DATA_VELMOR_MSG_CHANGE_CNT_BTN"},
    {99913, "DATA_VELMOR_MSG_CHANGE_RULE"},
    {99914, "DATA_VELMOR_MSG_CHANGE_RULE_PER"},
    {99916, "DATA_VELMOR_MSG_DLL_CLOSE_MEMBER"},
    {99917, "DATA_VELMOR_MSG_CLEAR_PHONE"},
    {99918, "DATA_VELMOR_MSG_DLL_CLOSE_USERNAME"},
    {99921, "DATA_VELMOR_MSG_OPEN_HOTCLIPS"},
    {99922, "DATA_VELMOR_MSG_RESIZE_COUNT"},
    {99923, "DATA_VELMOR_MSG_RUN_FILE"},
    {99924, "DATA_VELMOR_CHANGE_LOGIN"},
    {99925, "DATA_VELMOR_CHANGE_ORG_USER"},
    {99926, "DATA_VELMOR_DISPLAY_COUNT_BTN"},
    {99927, "DATA_VELMOR_MSG_DLL_CLOSE_SMS"},
    {99928, "DATA_VELMOR_MSG_BUDDY_WORK"},
    {99943, "DATA_VELMOR_REFRESH_CURRENT_TREEVIEW"},
    {99944, "DATA_VELMOR_REFRESH_CURRENT_VIEW"},
    {99945, "DATA_VELMOR_ERROR_DISPLAY"},
    {99946, "DATA_VELMOR_CHANGED_STATE"},
    {99947, "DATA_VELMOR_CHANGED_STATE"},
    {99948, "DATA_VELMOR_REFRESH_UNREAD_COUNT"},
    {99949, "DATA_VELMOR_REFRESH_UNREAD_COUNT"},
    {99950, "DATA_VELMOR_SHOW_MESSAGE_VIEW"},
    {99951, "DATA_VELMOR_SHOW_CHAT"},
    {99954, "DATA_VELMOR_GET_LEFT_MESSAGE"},
    {99955, "DATA_VELMOR_LOGOUT"},
    {99956, "DATA_VELMOR_SEARCH_USER"},
    {99957, "DATA_VELMOR_SHOW_PROFILE"},
    {99958, "DATA_VELMOR_MSG_CLOSE_POPUP"},
    {99960, "DATA_VELMOR_MSG_TRAY_SHOWFORM"},
    {99961, "DATA_VELMOR_VIEW_FILE"},
    {99962, "DATA_VELMOR_VIEW_FILE_INOUT"},
    {99963, "DATA_VELMOR_VIEW_FILE_ENABLE"},
    {99964, "DATA_VELMOR_CHAT_UPLOAD_FILE"},
    {99965, "DATA_VELMOR_SELF_READ_CHAT_TOT_COUNT"},
    {99966, "DATA_VELMOR_SELF_SYNC_ALL_TOT_COUNT"},
    {99967, "DATA_VELMOR_MAINFORM_AUTO_CALC"},
    {99968, "DATA_VELMOR_AUTO_SETFOWARD_CALL"},
    {99969, "DATA_VELMOR_AUTO_IDLE"},
    {99970, "DATA_VELMOR_AUTO_IDLE_CLICK"},
    {99971, "DATA_VELMOR_SELF_SYNC_UNREAD_CHATDATA"},
    {99972, "DATA_VELMOR_TR_USER_BUDDY_VISIBLE"},
    {99973, "DATA_VELMOR_CHAT_DOWNLOAD_FILE"},
    {99974, "DATA_VELMOR_RUN_SIP"},
    {99975, "DATA_VELMOR_PROCESS_SIP"},
    {99977, "DATA_VELMOR_DISPLAY_FUNC_BTN_COUNT"},
    {99978, "DATA_VELMOR_AUTO_IDLE_LOCK"},
    {99981, "DATA_VELMOR_SHOW_INOUT_BOX_NOREAD_MSG"},
    {99982, "DATA_VELMOR_SHOW_INOUT_BOX_NOREAD_ALT"},
    {99983, "DATA_VELMOR_SHOW_INOUT_BOX_NOREAD_POL"},
    {99984, "DATA_VELMOR_SHOW_INOUT_BOX_NOREAD_TEL"},
    {99985, "DATA_VELMOR_ANSWER_PHONE_CLICK"},
    {99986, "DATA_VELMOR_VIEW_PHONE_CLICK"},
    {99987, "DATA_VELMOR_VIEW_POLL_CLICK"},
    {99988, "DATA_VELMOR_VIEW_POLL_RST_CLICK"},
    {99989, "DATA_VELMOR_ALERT_LOCK_MESSENGER_NOTI"},
    {99990, "DATA_VELMOR_ALERT_LINK_SYSTEM_TYPE_CLICK"},
    {99991, "DATA_VELMOR_ALERT_CONNECT_USER_CLICK"},
    {99992, "DATA_VELMOR_ALERT_NO_SAVE_CLICK"},
    {99993, "DATA_VELMOR_GET_SELF_PICTURE"},
    {99994, "DATA_VELMOR_INIT_SHOW_MESSENGER"},
    {99995, "VELMOR_SAVE_TBL_CHAT_LIST"},
    {99996, "VELMOR_SAVE_TBL_CHAT_DATA"},
    {99997, "DATA_VELMOR_FORM_SHOW"},
    {99998, "DATA_VELMOR_FORM_RESIZE"},
    {100001, "DATA_VELMOR_GET_CHAT_HISTORY"},
    {100002, "DATA_VELMOR_RECREATE_USER_FORM"},
    {100003, "DATA_VELMOR_GET_CHAT_FIND_LIST"},
    {100005, "DATA_VELMOR_CHECK_WEB_CAM"},
    {100006, "DATA_VELMOR_DELETE_RECV_MSG"},
    {100007, "DATA_VELMOR_DELETE_SEND_MSG"},
    {100008, "DATA_VELMOR_DROP_FILE"},
    {100009, "DATA_VELMOR_DROP_TEXT"},
    {100010, "DATA_VELMOR_CHAT_INVITE_CLICK"},
    {100013, "DATA_VELMOR_ERROR_HIDE"},
    {100014, "DATA_VELMOR_GET_CHAT_HISTORY_FIND"},
    {100015, "DATA_VELMOR_DELETE_LINK_KEY"},
    {100016, "DATA_VELMOR_REREAD_LINK"},
    {100017, "DATA_VELMOR_FETCH_COUNT_LINK"},
    {100018, "DATA_VELMOR_DELETE_UNREAD_VIEW_MSG_LIST"},
    {100024, "DATA_VELMOR_REFRESH_SELF_IMAGE"},
    {100025, "DATA_VELMOR_FAIL_LOGOUT"},
    {100026, "DATA_VELMOR_DISPLAY_CHANGE"},
    {100027, "DATA_VELMOR_SEND_CLIPBORAD_CHAT_DATA"},
    {100028, "DATA_VELMOR_ADD_APP_CLICK_BTN"},
    {100029, "DATA_VELMOR_RESTART_APP_WORK"},
    {100030, "DATA_VELMOR_RETRY_READ_NEWS"},
    {100031, "DATA_VELMOR_BIRTHDAY"},
    {100032, "DATA_VELMOR_ADVERT"},
    {100033, "DATA_VELMOR_DELETE_OPEN_HTML"},
    {100602, "DATA_VELMOR_ADD_APP_CLICK_TOP_BTN"},
    {100603, "DATA_VELMOR_COPY_FAVOR_RECV_MSG"},
    {100604, "DATA_VELMOR_COPY_FAVOR_SEND_MSG"},
    {100605, "DATA_VELMOR_DELETE_FAVOR_RECV_MSG"},
    {100606, "DATA_VELMOR_DELETE_FAVOR_SEND_MSG"},
    {100999, "DATA_VELMOR_NETWORK_ERROR_DISPLAY"},
    {108001, "DATA_VELMOR_TEST_PS"},
};
static_assert(sorted_unique(kDataNames));

// Chat-kind sets.
constexpr std::array<int, 16> kUnreadKinds = {0,     15030, 15035, 15108, 15109, 15110,
                                              15779, 15780, 15782, 15783, 15784, 15786,
                                              15787, 15791, 15792, 15793};
constexpr std::array<int, 3> kTranslateKinds = {15777, 15778, 15780};
constexpr std::array<int, 4> kPcShareKinds = {15013, 15014, 15015, 15120};
constexpr std::array<int, 9> kLinkOrCallKinds = {15055, 15101, 15102, 15103, 15104,
                                                 15105, 15106, 15779, 15793};
constexpr std::array<int, 4> kSipEndKinds = {15102, 15103, 15105, 15106};
constexpr std::array<int, 10> kNoPopupKinds = {15011, 15013, 15014, 15015, 15024,
                                               15102, 15103, 15105, 15106, 15120};
constexpr std::array<int, 30> kChatLineKinds = {
    0,     15013, 15014, 15015, 15030, 15035, 15055, 15101, 15102, 15103,
    15104, 15105, 15106, 15108, 15109, 15110, 15120, 15777, 15778, 15779,
    15780, 15782, 15783, 15784, 15786, 15787, 15790, 15791, 15792, 15793};
static_assert(sorted_unique(kUnreadKinds) && sorted_unique(kTranslateKinds) &&
              sorted_unique(kPcShareKinds) && sorted_unique(kLinkOrCallKinds) &&
              sorted_unique(kSipEndKinds) && sorted_unique(kNoPopupKinds) &&
              sorted_unique(kChatLineKinds));

}  // namespace

QString get_ds_command_name(int code) {
    return name_or(find_name(kDsNames, code), unknown_dash(code));
}
QString get_cs_command_name(int code) {
    return name_or(find_name(kCsNames, code), unknown_dash(code));
}
QString get_ps_command_name(int code) {
    return name_or(find_name(kPsNames, code), unknown_dash(code));
}
QString get_fs_command_name(int code) {
    return name_or(find_name(kFsNames, code), unknown_dash(code));
}
QString get_chat_command_name(int code) {
    return name_or(find_name(kChatNames, code), unknonw_paren(code));
}
QString get_fetch_command_name(int code) {
    return name_or(find_name(kFetchNames, code), unknonw_paren(code));
}
QString get_fetch_error_name(int code) {
    return name_or(find_name(kFetchErrorNames, code), {});
}
QString get_ns_command_name(int code) {
    return name_or(find_name(kNsNames, code), unknown_paren(code));
}
QString get_data_command_name(int code) {
    return name_or(find_name(kDataNames, code), unknown_dash(code));
}

QString get_command_name(int code) {
    QString name = get_ds_command_name(code);
    if (name.contains(QStringLiteral("UnKnown"))) name = get_ns_command_name(code);
    if (name.contains(QStringLiteral("Unknown"))) name = get_data_command_name(code);
    return name;
}

bool is_chat_read_ok(int code) {
    return code == 15031;
}
bool is_unread_chat_kind(int code) {
    return in_set(kUnreadKinds, code);
}
bool is_translate_chat_kind(int code) {
    return in_set(kTranslateKinds, code);
}
bool is_pc_share_chat_kind(int code) {
    return in_set(kPcShareKinds, code);
}
bool is_link_or_call_chat_kind(int code) {
    return in_set(kLinkOrCallKinds, code);
}
bool is_sip_chat_kind(int code) {
    return code >= 15101 && code <= 15106;
}
bool is_recv_file_chat_kind(int code) {
    return code == 15035;
}
bool is_sip_end_chat_kind(int code) {
    return in_set(kSipEndKinds, code);
}
bool is_popup_chat_kind(int code) {
    return !in_set(kNoPopupKinds, code);
}
bool is_chat_line_kind(int code) {
    return in_set(kChatLineKinds, code);
}
bool is_alert_sound_chat_kind(int code) {
    return is_chat_line_kind(code) && code != 15020;
}
