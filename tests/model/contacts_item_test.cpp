// The user registry: one entry per id, the lookups and their indexes, presence and client codes.
#include <QThread>
#include <atomic>
#include <thread>
#include <vector>

#include "model_fixture.h"

using Registry = ModelTest;

// Registration never replaces an entry: the object that came first under an id stays, and pointers
// handed out by add_user or a lookup keep their meaning when the same id is registered again.
TEST_F(Registry, SecondRegistrationKeepsTheFirstObject) {
    TNY_contacts_item* first = add_user("kim", "Kim");
    auto second = std::make_unique<TNY_contacts_item>();
    second->user_id = "kim";
    second->user_name = "Other";
    // True means the id was already there. The registry then keeps no hold on the new object, so
    // the unique_ptr still frees it. False is also the answer for a null item, so false alone does
    // not prove that something was stored.
    EXPECT_TRUE(register_contacts_item(second.get(), false));
    EXPECT_EQ(find_contacts_item_of_id("kim"), first);
    EXPECT_EQ(user_registry().Count(), 1);
    EXPECT_EQ(find_contacts_item_of_id(" kim "), nullptr);  // ids are not trimmed
    EXPECT_EQ(find_contacts_item_of_id("KIM"), nullptr);    // and compare exactly
    EXPECT_FALSE(register_contacts_item(nullptr, false));
}

// The flag passed at registration decides the type: "s" registered with true gets 2. The id "me"
// is the exception and gets 1 with the same flag.
TEST_F(Registry, SearchTypeFollowsTheRegistration) {
    TNY_contacts_item* buddy = add_user("b");
    EXPECT_EQ(buddy->user_search_type, 1);
    // A raw new without a delete is right here: the id is new, so the registry takes the object
    // over.
    auto* found = new TNY_contacts_item;
    found->user_id = "s";
    register_contacts_item(found, true);
    EXPECT_EQ(found->user_search_type, 2);
    auto* self = new TNY_contacts_item;
    self->user_id = "me";
    register_contacts_item(self, true);
    EXPECT_EQ(self->user_search_type, 1);
}

TEST_F(Registry, ConcurrentRegistrationOfOneIdEndsWithOneEntry) {
    constexpr int kThreads = 8;
    // All eight items exist before the first thread starts, and each thread reads only its own
    // slot, so the vector itself needs no lock.
    std::vector<std::unique_ptr<TNY_contacts_item>> items;
    for (int i = 0; i < kThreads; ++i) {
        items.push_back(std::make_unique<TNY_contacts_item>());
        items.back()->user_id = "same";
    }
    std::atomic<int> fresh{0};
    std::vector<std::thread> threads;
    // The index is captured by value; by reference, a thread that starts late would read a counter
    // that has already moved on.
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            if (!register_contacts_item(items[size_t(i)].get(), false)) ++fresh;
        });
    // The joins must come before the checks: they end every registration, so the count, the
    // registry and the items can be read without a race.
    for (auto& t : threads) t.join();
    EXPECT_EQ(fresh.load(), 1);
    EXPECT_EQ(user_registry().Count(), 1);
    // Exactly one unique_ptr must let go of its item. Without the release the winner would be
    // freed by both the vector and the registry; the seven losers are freed by the vector.
    TNY_contacts_item* kept = find_contacts_item_of_id("same");
    for (auto& item : items)
        if (item.get() == kept) item.release();  // the registry owns the winner
}

TEST_F(Registry, LookupsByMailSipEmpnoAndName) {
    TNY_contacts_item* a = add_user("lee", "Lee");
    {
        // Fields are written straight into a registered entry, so the lock covers both the writes
        // and the set_user_enabled_flags call that follows them. The block ends the lock before
        // the lookups.
        TNY_registry_lock lock;
        a->user_email = "Lee@Example.com";
        a->user_sip_id = "SIP77";
        a->user_empno = "E100";
        set_user_enabled_flags(a);
    }
    bool found = false;
    EXPECT_EQ(find_contacts_item(found, "lee@example.COM", usc_email), a);
    EXPECT_TRUE(found);
    EXPECT_EQ(find_contacts_item(found, "sip77", usc_sip), a);
    // Mail and SIP keys match in any letter case, but the name is compared as it stands: "Lee"
    // hits, while "lee " with its small l and trailing space misses.
    EXPECT_EQ(find_contacts_item(found, "Lee", usc_name), a);
    EXPECT_EQ(find_contacts_item(found, "lee ", usc_name), nullptr);
    EXPECT_FALSE(found);
    EXPECT_EQ(find_contacts_item_of_empno("e100"), a);
    EXPECT_EQ(find_contacts_item_of_empno("LEE"), a);  // the id counts as employee number
    // Preset to true so that a flag left untouched can be told from one written as false.
    found = true;
    EXPECT_EQ(find_contacts_item(found, "  ", usc_email), nullptr);
    EXPECT_TRUE(found);  // a blank key leaves it alone
    EXPECT_EQ(find_contacts_item(found, "lee", usc_all_online), nullptr);
    EXPECT_FALSE(found);
}

// The returned pointer and the flag are two separate answers. For usc_empno the pointer tells that
// the entry exists and the flag whether the user is online, so a caller must not take a false flag
// for "no such user".
TEST_F(Registry, EmpnoKindReportsOnlineAndIdFallsBackToEmpno) {
    TNY_contacts_item* a = add_user("park");
    {
        TNY_registry_lock lock;
        a->user_empno = "E7";
        set_user_enabled_flags(a);
    }
    bool found = true;
    EXPECT_EQ(find_contacts_item(found, "park", usc_empno), a);
    EXPECT_FALSE(found);  // offline
    // Only the state changes, with no set_user_enabled_flags after it, and the next lookup already
    // reports online: presence is read from the entry at lookup time.
    a->user_state = 2;
    EXPECT_EQ(find_contacts_item(found, "park", usc_empno), a);
    EXPECT_TRUE(found);

    EXPECT_EQ(find_contacts_item(found, "E7", usc_id), nullptr);
    settings([](TNY_dadi_config& c) { c.Env_use_self_user_empno = true; });
    found = true;
    EXPECT_EQ(find_contacts_item(found, "E7", usc_id), a);
    EXPECT_FALSE(found);  // found only through the fallback
    // The same key gives the same entry but a true flag, because this kind reports presence and
    // the state is still 2.
    EXPECT_EQ(find_contacts_item(found, "E7", usc_empno), a);
    EXPECT_TRUE(found);
}

// Being registered does not make a user a friend. The friend set is kept apart from the registry,
// and this kind returns an entry only when its id is in that set.
TEST_F(Registry, FriendKindNeedsTheFriendSet) {
    add_user("f1");
    bool found = true;
    EXPECT_EQ(find_contacts_item(found, "f1", usc_friend), nullptr);
    EXPECT_FALSE(found);
    user_friends().add_friend_user("f1");
    EXPECT_NE(find_contacts_item(found, "f1", usc_friend), nullptr);
    EXPECT_TRUE(found);
}

namespace {

// One lookup case: the field to fill, the number as it is stored, and the digits it must be found
// under.
struct PhoneCase {
    const char* field;
    const char* value;
    const char* key;
};

}  // namespace

// Stored numbers are matched without their hyphens, so "02-111-2222" is found under "021112222".
// The trunk is also put in front of the company number and the extension: "9" and "555" give
// "9555".
TEST_F(Registry, PhoneKindTestsSevenNumbers) {
    settings([](TNY_dadi_config& c) {
        c.Env_find_ipphone_kind = "PHONE";
        c.Env_user_no_format_tel = "ALL";
    });
    const PhoneCase cases[] = {{"home", "02-111-2222", "021112222"},
                               {"office", "333", "333"},
                               {"mobile", "010-4444-5555", "01044445555"},
                               {"company", "777", "777"},
                               {"ipphone", "888", "888"},
                               {"company", "555", "9555"},   // trunk + company number
                               {"ipphone", "666", "9666"}};  // trunk + extension
    int n = 0;
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.key);
        // Each case gets its own id, p0 to p6, and the earlier entries stay registered. The
        // numbers therefore have to differ between cases, or a lookup could return an earlier
        // entry.
        auto* e = add_user(QString("p%1").arg(n++));
        // The lock is held to the end of the pass, so the lookup below runs on a thread that
        // already owns it. Any locking inside the lookup has to allow that.
        TNY_registry_lock lock;
        e->user_tel_ipphone_trk = "9";
        const QString f = tc.field, v = tc.value;
        if (f == "home") e->user_tel_home = v;
        if (f == "office") e->user_tel_office = v;
        if (f == "mobile") e->user_tel_mobile = v;
        if (f == "company") e->user_tel_company = v;
        if (f == "ipphone") e->user_tel_ipphone = v;
        set_user_enabled_flags(e);
        bool found = false;
        EXPECT_EQ(find_contacts_item(found, tc.key, usc_phone), e);
        EXPECT_TRUE(found);
    }
    bool found = true;
    // The entries with only a home, office or mobile number also have the trunk "9". Joined to an
    // empty company number or extension it would give the bare key "9", which must find nobody.
    EXPECT_EQ(find_contacts_item(found, "9", usc_phone), nullptr);  // a trunk alone is no number
    EXPECT_FALSE(found);
}

// With "IPPHONE" an extension counts only if the entry belongs to the same exchange as the user's
// own entry, and a mobile number is still found. "PHONE" finds the mobile too. "OTHER" looks at
// extensions of any exchange and at no mobile.
TEST_F(Registry, IpphoneKindChecksTheGroupAndFallsBackToMobile) {
    {
        TNY_registry_lock lock;
        self_contacts_item().user_ipphone_hostname = "PBX1";
    }
    TNY_contacts_item* other = add_user("other");
    TNY_contacts_item* same = add_user("same");
    TNY_contacts_item* mob = add_user("mob");
    {
        TNY_registry_lock lock;
        other->user_tel_ipphone = "2000";
        other->user_ipphone_hostname = "PBX2";
        same->user_tel_ipphone = "2001";
        // Here the exchange matches through the group field, while "other" carries a different
        // host name; a match on the group is enough.
        same->user_ipphone_dbgroup = "PBX1";
        mob->user_tel_mobile = "010-1234-0000";
        for (auto* e : {other, same, mob}) set_user_enabled_flags(e);
    }
    settings([](TNY_dadi_config& c) { c.Env_find_ipphone_kind = "IPPHONE"; });
    EXPECT_EQ(find_contacts_item_of_phone("2000"), nullptr);  // another exchange
    EXPECT_EQ(find_contacts_item_of_phone("2001"), same);
    EXPECT_EQ(find_contacts_item_of_phone("01012340000"), mob);  // second pass
    // The kind is switched without touching the entries again, so it takes effect at lookup time
    // and needs no new indexing.
    settings([](TNY_dadi_config& c) { c.Env_find_ipphone_kind = "PHONE"; });
    EXPECT_EQ(find_contacts_item_of_phone("01012340000"), mob);
    settings([](TNY_dadi_config& c) { c.Env_find_ipphone_kind = "OTHER"; });
    EXPECT_EQ(find_contacts_item_of_phone("01012340000"), nullptr);
    EXPECT_EQ(find_contacts_item_of_phone("2000"), other);  // any exchange
}

TEST_F(Registry, ChangedEntryIsFoundUnderItsNewKeysOnly) {
    settings([](TNY_dadi_config& c) { c.Env_find_ipphone_kind = "PHONE"; });
    TNY_contacts_item* e = add_user("u", "Old");
    {
        TNY_registry_lock lock;
        e->user_tel_mobile = "111";
        set_user_enabled_flags(e);
    }
    EXPECT_EQ(find_contacts_item_of_phone("111"), e);
    {
        TNY_registry_lock lock;
        e->user_tel_mobile = "222";
        e->user_name = "New";
        // Refreshing the entry has to drop its old keys as well as add the new ones; otherwise
        // "111" and "Old" would still lead to it.
        set_user_enabled_flags(e);
    }
    EXPECT_EQ(find_contacts_item_of_phone("111"), nullptr);
    EXPECT_EQ(find_contacts_item_of_phone("222"), e);
    EXPECT_EQ(find_contacts_item_of_name("Old"), nullptr);
    EXPECT_EQ(find_contacts_item_of_name("New"), e);
    // This frees the entry, so e dangles from here on and the remaining checks do not use it.
    free_all_contacts_items();
    EXPECT_EQ(find_contacts_item_of_phone("222"), nullptr);
    EXPECT_EQ(user_registry().Count(), 0);
}

TEST_F(Registry, FirstRegisteredWinsAmongEqualKeys) {
    TNY_contacts_item* a = add_user("a");
    TNY_contacts_item* b = add_user("b");
    {
        TNY_registry_lock lock;
        b->user_email = a->user_email = "shared@x";
        // The entries are refreshed in the reverse of their registration order, b before a, and a
        // still wins. The order of registration decides, not the order in which keys were last
        // indexed.
        set_user_enabled_flags(b);
        set_user_enabled_flags(a);
    }
    EXPECT_EQ(find_contacts_item_of_email("shared@x"), a);
    // Two people of one name: both counted, so a typed name can ask which one.
    add_user("k1", "Kim");
    add_user("k2", "Kim");
    add_user("l1", "Lee");
    EXPECT_EQ(count_contacts_items_of_name("Kim"), 2);
    EXPECT_EQ(count_contacts_items_of_name("Lee"), 1);
    EXPECT_EQ(count_contacts_items_of_name("Park"), 0);
    EXPECT_EQ(count_contacts_items_of_name("  "), 0);
}

TEST(PresenceCodes, WireCodesAndImageIndexes) {
    // Codes 1 to 7 map to the index one higher, 0 and 9 share index 9, and 14 maps to 13.
    // Everything else listed gives -1, including 8, which has a text but no image.
    const std::pair<int, int> table[] = {{0, 9},   {1, 2},   {2, 3},  {3, 4},  {4, 5},
                                         {5, 6},   {6, 7},   {7, 8},  {8, -1}, {9, 9},
                                         {14, 13}, {10, -1}, {-1, -1}};
    for (auto [wire, index] : table) EXPECT_EQ(wire_state_to_image_index(wire), index) << wire;
    for (int wire = 1; wire <= 7; ++wire)
        EXPECT_EQ(image_index_to_wire_state(wire_state_to_image_index(wire)), wire);
    // Two wire codes lead to index 9, so the way back must choose one and gives 0. A 9 sent
    // through both functions therefore does not come back as 9.
    EXPECT_EQ(image_index_to_wire_state(9), 0);
    EXPECT_EQ(image_index_to_wire_state(13), 14);
    EXPECT_EQ(image_index_to_wire_state(1), -1);
    EXPECT_EQ(user_state_to_text(8), "DISP_OFFLINE(8)");
    EXPECT_EQ(user_state_to_text(14), "None");
    EXPECT_EQ(connect_type_to_text(0), "OUT");
    EXPECT_EQ(connect_type_to_text(3), "CON");
    EXPECT_EQ(connect_type_to_text(7), "MOBILE_IOS_PAD");
    EXPECT_EQ(connect_type_to_text(10), "None");
}

// The return value tells whether the list grew, so a caller can tell a new connection from a
// repeated one.
TEST(ConnectTypes, AddIgnoresZeroNonNumbersAndRepeats) {
    TNY_contacts_item e;
    EXPECT_FALSE(e.add_connect_type("0"));
    EXPECT_FALSE(e.add_connect_type("web"));
    EXPECT_TRUE(e.add_connect_type("4"));
    EXPECT_FALSE(e.add_connect_type("4"));
    EXPECT_EQ(e.connect_type_list, QStringList{"4"});
    e.delete_connect_type("4");
    EXPECT_TRUE(e.connect_type_list.isEmpty());
}

TEST(ConnectTypes, Predicates) {
    // The flags are filled by position, in the same order as the checks in the loop below. A flag
    // added or moved here must be moved in every row too.
    struct Case {
        QStringList codes;
        int state;
        int type;
        bool in_app, only_app, web_or_mobile, web_con, only_con, only_mobile, mobile, any;
    };
    // Order in the list matters for some predicates. {"3","1"} counts as web_con and only_con,
    // {"1","3"} as neither, though get_connect_type gives the smaller code, 1, for both. The two
    // {"0"} rows show that only_app also needs the user to be online: true in state 2, false in
    // state 9.
    const Case cases[] = {
        {{}, 9, 0, true, false, false, false, false, false, false, false},
        {{"1"}, 2, 1, true, true, false, false, false, false, false, false},
        {{"0"}, 2, 0, true, true, false, false, false, false, false, false},
        {{"0"}, 9, 0, true, false, false, false, false, false, false, false},
        {{"4", "2"}, 2, 2, false, false, true, true, false, true, false, true},
        {{"3", "1"}, 2, 1, true, false, false, true, true, false, false, true},
        {{"1", "3"}, 2, 1, true, false, false, false, false, false, false, true},
        {{"6", "7"}, 2, 6, false, false, true, false, false, true, true, true},
        {{"-5"}, 2, -5, false, false, true, false, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codes.join(",").toStdString());
        TNY_contacts_item e;
        // The list is set directly because add_connect_type refuses "0", which two of the rows
        // need.
        e.connect_type_list = c.codes;
        e.user_state = c.state;
        EXPECT_EQ(e.get_connect_type(), c.type);
        EXPECT_EQ(e.connect_type_in_app(), c.in_app);
        EXPECT_EQ(e.connect_type_only_app(), c.only_app);
        EXPECT_EQ(e.connect_type_web_or_mobile(), c.web_or_mobile);
        EXPECT_EQ(e.connect_type_web_con(), c.web_con);
        EXPECT_EQ(e.connect_type_only_con(), c.only_con);
        EXPECT_EQ(e.connect_type_only_mobile(), c.only_mobile);
        EXPECT_EQ(e.connect_type_mobile(), c.mobile);
        EXPECT_EQ(e.connect_type_any(), c.any);
    }
}

TEST(ContactsEntry, FreshEntryAndCopies) {
    TNY_contacts_item e;
    EXPECT_EQ(e.user_state, 9);
    EXPECT_EQ(e.user_state_prev, -1);
    EXPECT_FALSE(e.online_user());
    EXPECT_FALSE(e.user_chat_enabled || e.btn_chat_enabled || e.refind || e.selected);
    e.user_extstate = 10;
    EXPECT_TRUE(e.get_busy_chat());
    e.user_extstate = 1;
    EXPECT_FALSE(e.get_busy_chat());

    e.user_id = "x";
    e.user_pass = "secret";
    e.user_tweet_id = "tw";
    e.user_org_code = "ORG";
    e.user_search_type = 2;
    e.connect_type_list = {"1"};
    TNY_contacts_item copy;
    // Set to a value other than the source's 2, so that finding 1 after the copy shows the field
    // was left alone.
    copy.user_search_type = 1;
    // Not a full copy: the id, password and connection list come over, while the tweet id and the
    // search type stay as they were in the target.
    copy.Assign(&e);
    EXPECT_EQ(copy.user_id, "x");
    EXPECT_EQ(copy.user_pass, "secret");
    EXPECT_EQ(copy.connect_type_list, QStringList{"1"});
    EXPECT_TRUE(copy.user_tweet_id.isEmpty());  // not copied
    EXPECT_EQ(copy.user_search_type, 1);

    TNY_contacts_record rec;
    // Filled beforehand so that a skipped field can be told from one overwritten with an empty
    // text. The source has "tw" and "ORG" in these fields, and neither may arrive.
    rec.user_tweet_id = "keep";
    rec.user_org_code = "keep";
    e.Assign_record(rec);
    EXPECT_EQ(rec.user_id, "x");
    EXPECT_EQ(rec.user_tweet_id, "keep");
    EXPECT_EQ(rec.user_org_code, "keep");
}

namespace {

// A row of a fake tree view.
class FakeRow : public TNY_tree_row {
public:
    // The counter is shared by all rows of a test and must outlive them; the row keeps only the
    // pointer.
    FakeRow(const void* view, FakeRow* parent, TNY_contacts_item* user, int index, int* deleted)
        : view_(view), parent_(parent), user_(user), index_(index), deleted_(deleted) {}
    const void* tree_view() const override { return view_; }
    QString tree_view_name() const override { return "tv"; }
    TNY_tree_row* parent() const override { return parent_; }
    TNY_contacts_item* user_item() const override { return user_; }
    QString caption() const override { return "row"; }
    int absolute_index() const override { return index_; }
    void set_image_index(int i) override { image = i; }
    void redraw() override { ++redraws; }
    // Only counts. The rows live on the stack, so the object must survive its own deletion.
    void delete_row() override { ++*deleted_; }
    int image = -1;
    int redraws = 0;

private:
    const void* view_;
    FakeRow* parent_;
    TNY_contacts_item* user_;
    int index_;
    int* deleted_;
};

}  // namespace

TEST(ContactsEntry, RowBackLinksAreHandledInOnePass) {
    // The two view integers serve only through their addresses, which tell one view from the
    // other; their values are never read.
    int view_a = 0, view_b = 0, deleted = 0;
    TNY_contacts_item e;
    e.user_id = "u";
    e.user_state = 2;
    FakeRow pa(&view_a, nullptr, nullptr, 0, &deleted), pb(&view_b, nullptr, nullptr, 0, &deleted);
    FakeRow r1(&view_a, &pa, &e, 1, &deleted), r2(&view_a, &pa, &e, 2, &deleted),
        r3(&view_b, &pb, &e, 3, &deleted);
    for (auto* r : {&r1, &r2, &r3}) e.Ftreenode_items.add(r);
    EXPECT_TRUE(e.update_treenode_items_imageindex());
    // The row gets the entry's state value itself, 2, and not the 3 that wire_state_to_image_index
    // gives for wire code 2.
    EXPECT_EQ(r3.image, 2);
    EXPECT_TRUE(e.find_treenode_items(&r2));

    int calculated = 0;
    // Called once for each removed row with that row's parent, so the two deletions under one
    // group give two calls.
    e.FOncalculate = [&](TNY_contacts_item*, TNY_tree_row* parent) {
        EXPECT_EQ(parent, &pa);
        ++calculated;
    };
    // The first two links lie side by side, so a loop that removes one and then steps on would
    // skip the second. Both must go in this one call, and the link into the other view must stay.
    e.delete_treenode_item(&view_a, true, false);  // two neighbours of one view
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(calculated, 2);
    EXPECT_EQ(e.get_treenode_items_count(), 1);
    e.clear_treenode(&view_b);
    EXPECT_EQ(e.get_treenode_items_count(), 0);
    EXPECT_EQ(deleted, 2);  // clearing a view's links deletes no row
}
