// The list tabs of the main window's buddy card, in their stored order (one byte each).
#pragma once

#include <cstdint>

enum TNY_dadi_screen_tab_kind : std::uint8_t {
    utstk_buddy = 0,
    utstk_chat = 1,
    utstk_org_contacts = 2,
    utstk_org1 = 3,
    utstk_org2 = 4,
    utstk_org3 = 5,
    utstk_org4 = 6,
    utstk_search = 7,
    utstk_addr = 8,
    utstk_web = 9,
    utstk_msg = 10,
    utstk_alram = 11,
    utstk_notice = 12,
    utstk_svc = 13,
    utstk_more = 14,
    utstk_no_service = 15,
    utstk_phone = 16,
    utstk_alert = 17
};
