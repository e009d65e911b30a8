// Organisation codes, the busy-cursor state and the services not available here.
#include "core/org_codes.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/shell_unsupported.h"
#include "core/window_hooks.h"

namespace {

TEST(OrgCodes, IndexesPickAmongTheFirstThreeOrganisations) {
    clear_org_codes();
    for (int i = 1; i <= 4; ++i) set_org_code(i, QStringLiteral("ORG%1").arg(i));
    set_org_code(5, "ignored");
    EXPECT_EQ(org_code(1), "ORG1");
    EXPECT_EQ(org_code(4), "ORG4");
    EXPECT_EQ(org_code(0), "");
    EXPECT_EQ(org_code(5), "");
    EXPECT_EQ(shown_org_code(), "");  // index 0 at start
    set_shown_org_index(2);
    set_selected_org_index(3);
    EXPECT_EQ(shown_org_code(), "ORG2");
    EXPECT_EQ(selected_org_code(), "ORG3");
    set_selected_org_index(4);  // the fourth organisation is never a choice
    EXPECT_EQ(selected_org_code(), "");
    clear_org_codes();
    EXPECT_EQ(org_code(1), "");
    EXPECT_EQ(shown_org_index(), 0);
}

TEST(BusyCursor, RepeatedRequestsReachTheWindowOnce) {
    std::vector<bool> calls;
    set_busy_cursor_hook([&](bool busy) { calls.push_back(busy); });
    set_busy_cursor(true);
    set_busy_cursor(true);
    {
        TNY_busy_cursor_scope inner;  // already shown: left shown at its end
    }
    EXPECT_TRUE(busy_cursor_shown());
    set_busy_cursor(false);
    set_busy_cursor(false);
    {
        TNY_busy_cursor_scope scope;
        EXPECT_TRUE(busy_cursor_shown());
    }
    set_busy_cursor_hook({});
    EXPECT_FALSE(busy_cursor_shown());
    EXPECT_EQ(calls, (std::vector<bool>{true, false, true, false}));
}

TEST(NotAvailable, CallersCarryOn) {
    add_firewall_port("messenger", "12999");
    trim_working_set();
    open_word_with_text("text");
    EXPECT_FALSE(supports_interface(nullptr, "{00000000-0000-0000-0000-000000000000}"));
}

}  // namespace
