// The chat lists' room orders: recent first and unread first, for the main lists and the agile
// groups, through the sorts the list lines call.
#include "main_window/chat_list_sorts.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "chatlines/chat_line_data.h"
#include "model/list_lines.h"
#include "model/list_rows.h"
#include "treenodes/tree_nodes.h"

namespace {

// Builds small trees of chat rooms, sorts them and compares the row names from top to bottom with
// an expected list. Each Room describes one row; Rooms turns it into a tree node with row data and
// a line behind it, the shape the sorts read. The first two tests set the tree's FOrderType before
// sorting, since the sort takes the order from the tree. The last test calls the two compare
// functions directly, then goes through the installed list line calls, which are shared state it
// puts back at its end.
struct Room {
    const char* name;
    bool pin = false;
    const char* pin_order = "";
    int unread = 0;
    // Digits from the year down, as 20240101 or 20240101120000; left empty where the pin order
    // alone is under test.
    const char* date = "";
    bool channel = false;
};

// A tree of room rows, each with its row data and line.
class Rooms {
public:
    // The parent stays null for top-level rows; children come through a later add, once their
    // group's node exists.
    explicit Rooms(const std::vector<Room>& rooms, TOnTreeNode* parent = nullptr) {
        add(rooms, parent);
    }
    void add(const std::vector<Room>& rooms, TOnTreeNode* parent) {
        for (const Room& r : rooms) {
            auto line = std::make_unique<TNYChatLineInfo>();
            line->unread_count = r.unread;
            line->real_date = QString::fromLatin1(r.date);
            auto item = std::make_unique<TNY_chatlist_item>();
            item->Fuse_pin = r.pin;
            item->Fpinorder = QString::fromLatin1(r.pin_order);
            item->Fchannel = r.channel;
            // The row data only borrows the line, and the node below only borrows the row data.
            // Both pointers are taken before the moves, and they stay valid as the vectors grow
            // because the objects themselves do not move.
            item->Flineinfo = line.get();
            TOnTreeNode* node = parent ? tree.Items.AddChild(parent, QString::fromLatin1(r.name))
                                       : tree.Items.Add(nullptr, QString::fromLatin1(r.name));
            node->SetData(item.get());
            lines.push_back(std::move(line));
            items.push_back(std::move(item));
        }
    }
    // The rows' names in tree order (groups included).
    [[nodiscard]] QStringList order() const {
        QStringList names;
        for (TOnTreeNode* node : tree.Items.Nodes()) names << node->Text;
        return names;
    }

    TOnTreeview tree;
    // Owns what the nodes and row data point to, so a Rooms has to outlive any sort or comparison
    // of its nodes.
    std::vector<std::unique_ptr<TNYChatLineInfo>> lines;
    std::vector<std::unique_ptr<TNY_chatlist_item>> items;
};

// The rooms go in as listed and expected names every row, so a lost or doubled row fails as well
// as a misplaced one.
struct MainCase {
    const char* what;
    int order_type;  // 0 recent first, else unread first
    std::vector<Room> rooms;
    QStringList expected;
};

// Pin orders run in opposite directions: "1" before "2" for recent first, "2" before "1" for
// unread first. Among unpinned rooms unread first asks only whether there are unread lines:
// unread-new with 1 line from February precedes unread-old with 2 from January.
TEST(ChatListSorts, TheMainListsPutPinnedRoomsFirstThenByTheirOrder) {
    const std::vector<MainCase> cases = {
        {"recent first: pinned by their order ascending, then the latest line first",
         0,
         {{"old", false, "", 0, "20240101120000"},
          {"pin-b", true, "2", 0, "20230101"},
          {"new", false, "", 3, "20240301090000"},
          {"pin-a", true, "1", 0, "20220101"}},
         {"pin-a", "pin-b", "new", "old"}},
        {"recent first: unread lines do not count",
         0,
         {{"unread-old", false, "", 9, "20240101"}, {"read-new", false, "", 0, "20240202"}},
         {"read-new", "unread-old"}},
        {"unread first: pinned by the greater order first, then rooms with unread lines",
         1,
         {{"read-new", false, "", 0, "20240301"},
          {"unread-old", false, "", 2, "20240101"},
          {"pin-1", true, "1", 0, ""},
          {"unread-new", false, "", 1, "20240201"},
          {"pin-2", true, "2", 0, ""}},
         {"pin-2", "pin-1", "unread-new", "unread-old", "read-new"}},
        {"unread first: equal pin orders keep their places",
         1,
         {{"pin-x", true, "1", 0, ""}, {"pin-y", true, "1", 0, ""}, {"pin-z", true, "1", 0, ""}},
         {"pin-x", "pin-y", "pin-z"}},
    };
    for (const MainCase& c : cases) {
        SCOPED_TRACE(c.what);
        Rooms rooms(c.rooms);
        rooms.tree.FOrderType = c.order_type;
        tr_chat_item_sort(&rooms.tree, true);
        EXPECT_EQ(rooms.order(), c.expected);
        // The sort must not return with the tree still marked as being updated.
        EXPECT_FALSE(rooms.tree.FBeginUpdated);
    }
}

// Here the number of unread lines does count: a-five from 2022 precedes a-two from 2023. A channel
// goes last even with the newest date and 9 unread lines.
TEST(ChatListSorts, TheAgileGroupsSortTheirOwnRoomsOnlyWithChannelsLast) {
    struct Case {
        const char* what;
        int order_type;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"recent first", 0, {"group-b", "group-a", "a-new", "a-old", "a-channel"}},
        {"unread first: more unread lines first",
         1,
         {"group-b", "group-a", "a-five", "a-two", "a-new", "a-old", "a-channel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rooms rooms({});
        // The groups themselves are top-level rows and keep their places.
        rooms.add({{"group-b", false, "", 0, "20200101"}, {"group-a", false, "", 0, "20250101"}},
                  nullptr);
        // Index 1 is group-a, looked up while the tree holds just the two groups. Its 2025 date
        // would put it above group-b if the sort touched the top level.
        TOnTreeNode* group = rooms.tree.Items.Item(1);
        if (c.order_type == 0)
            rooms.add({{"a-channel", false, "", 0, "20250101", true},
                       {"a-old", false, "", 4, "20240101"},
                       {"a-new", false, "", 0, "20240301"}},
                      group);
        else
            rooms.add({{"a-channel", false, "", 9, "20250101", true},
                       {"a-old", false, "", 0, "20240101"},
                       {"a-two", false, "", 2, "20230101"},
                       {"a-new", false, "", 0, "20240301"},
                       {"a-five", false, "", 5, "20220101"}},
                      group);
        rooms.tree.FOrderType = c.order_type;
        tr_chat_item_sort_agile(&rooms.tree, false);
        EXPECT_EQ(rooms.order(), c.expected);
    }
}

TEST(ChatListSorts, RowsWithoutRoomDataCompareEqualAndTheSortsAreTheListLinesOnes) {
    Rooms rooms({{"room", false, "", 0, "20240101"}});
    TOnTreeNode* room = rooms.tree.Items.Item(0);
    // This node never gets SetData, so the compare functions find no row data on it.
    TOnTreeNode* bare = rooms.tree.Items.Add(nullptr, QStringLiteral("bare"));
    Rooms pins({{"p", true, "1"}, {"q", true, "1"}});
    // Equal pins must give 0 in both directions; this is what lets tied rows keep their places.
    EXPECT_EQ(sort_noread_proc(pins.tree.Items.Item(0), pins.tree.Items.Item(1)), 0);
    EXPECT_EQ(sort_noread_proc(pins.tree.Items.Item(1), pins.tree.Items.Item(0)), 0);
    for (auto* order : {sort_recent_proc, sort_noread_proc}) {
        EXPECT_EQ(order(room, bare), 0);
        EXPECT_EQ(order(bare, room), 0);
        EXPECT_EQ(order(nullptr, room), 0);
        EXPECT_EQ(order(nullptr, nullptr), 0);
    }
    tr_chat_item_sort(nullptr, true);  // logged, nothing else

    // A copy, not a reference, because the install below changes the calls it was read from.
    const TNY_list_line_calls before = list_line_calls();
    install_chat_list_sorts();
    const TNY_list_line_calls& calls = list_line_calls();
    ASSERT_TRUE(calls.tr_chat_item_sort.is_set());
    ASSERT_TRUE(calls.tr_chat_item_sort_agile.is_set());
    // Neither row is pinned or unread, so the date alone decides and the later one has to move up.
    Rooms list({{"older", false, "", 0, "20230101"}, {"newer", false, "", 0, "20240101"}});
    calls.tr_chat_item_sort(&list.tree, false);
    EXPECT_EQ(list.order(), (QStringList{"newer", "older"}));
    set_list_line_calls(before);
}

}  // namespace
