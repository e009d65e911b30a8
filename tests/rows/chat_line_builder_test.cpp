// add_chat's dispatch, unread counts, duplicates near the insertion end, day separators,
// sides and sender cards, text, reply and translation lines, info lines and unread counts by
// line key, on an offscreen transcript view.
#include "chat_lines_fixture.h"

namespace {

using Builder = ChatLinesFixture;

// Runs one message per row through the builder and checks the kind of line that comes back, or
// that none does. Room type 2 is the group case and 1 the one-to-one case. Invites and leaves give
// a line in the former and nothing in the latter, and each also has a setting that suppresses it.
TEST_F(Builder, DispatchFollowsTypesSettingsAndRooms) {
    struct Case {
        const char* name;
        const char* type;
        const char* text;
        int room_type;
        std::function<void(TNY_dadi_config&)> settings;
        int style;  // expected line kind; 99: nothing added
    };
    // Rows that pass this expect the default settings even right after a row that switched
    // something off. "offline members" follows "offline switched off" and still expects a line, so
    // a change made for one row must not reach the next.
    const auto none = [](TNY_dadi_config&) {};
    const Case cases[] = {
        {"plain text", "U", "hello", 2, none, lk_text},
        {"empty text adds nothing", "U", "", 2, none, 99},
        {"R without a file kind is text", "R", "a.txt", 2, none, lk_text},
        {"deleted line", "D", "anything", 2, none, lk_text},
        {"invite in a group", "I", "kim", 2, none, lk_room_state},
        {"invite one-to-one", "I", "kim", 1, none, 99},
        {"invite switched off", "I", "kim", 2,
         [](TNY_dadi_config& c) { c.Env_chat_open_invite = false; }, 99},
        {"leave one-to-one", "O", "", 1, none, 99},
        {"leave switched off", "O", "", 2,
         [](TNY_dadi_config& c) { c.Env_chat_open_leave = false; }, 99},
        {"removal switched off", "FO", "x\rlee", 2,
         [](TNY_dadi_config& c) { c.Env_chat_open_kick = false; }, 99},
        {"join switched off", "J", "", 2, [](TNY_dadi_config& c) { c.Env_chat_open_join = false; },
         99},
        {"offline switched off", "OM", "lee", 2,
         [](TNY_dadi_config& c) { c.Env_use_offline_chat = false; }, 99},
        {"offline members", "OM", "lee", 2, none, lk_room_state},
        {"call card", "SA", "", 2, none, lk_accept},
        {"poll card", "P", "Lunch?|http://x|", 2, none, lk_accept},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chat_settings(c.settings);
        room->Froom_type = c.room_type;
        // Emptying the view and numbering the keys K1, K2 and so on keeps a row from being refused
        // as a duplicate of an earlier one, which would look just like a type that adds nothing.
        view->clear_all(true);
        TNY_chat_params p = rec(QStringLiteral("K%1").arg(++n), QString::fromLatin1(c.type),
                                QStringLiteral("kim"), QString::fromUtf8(c.text));
        TNYChatLineInfo* line = add(p);
        // The rows that expect nothing leave the loop here, because the checks below read through
        // the line pointer.
        if (c.style == 99) {
            EXPECT_EQ(line, nullptr);
            continue;
        }
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->StyleNo, c.style);
    }
    view->clear_all(true);
    room->Froom_type = 2;
    // A deleted line must not show what was written: the sender's "my words" is replaced by a
    // dictionary text. The table checks only the line kind, so the text is compared here.
    TNYChatLineInfo* d = add(rec("KD", "D", "kim", "my words"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Text, dictionary_text(600238));
    // The same kind of message that gives a text line with a room gives nullptr when the room is
    // null.
    TNY_chat_params p = rec("KX", "U", "kim", "x");
    EXPECT_EQ(add_chat(view, nullptr, p, nullptr, false), nullptr);
}

// An unread count either stays at 2 or is forced to 0: by room types 8 and 9, by the setting that
// hides counts, or in a one-to-one room whose only listed attendee is the own user. The last row
// still expects 2 with a single id listed, so the number is not a count of the ids.
TEST_F(Builder, UnreadCountsForcedToZero) {
    struct Case {
        int room_type;
        const char* noself;
        bool no_display;
        int expected;
    };
    const Case cases[] = {{2, "kim|lee", false, 2}, {8, "kim|lee", false, 0},
                          {9, "kim|lee", false, 0}, {2, "kim|lee", true, 0},
                          {1, "me", false, 0},      {1, "kim", false, 2}};
    int n = 0;
    for (const Case& c : cases) {
        room->Froom_type = c.room_type;
        room->Fattend_ids_noself = QString::fromLatin1(c.noself);
        chat_settings([&](TNY_dadi_config& s) { s.Env_no_display_unread_count = c.no_display; });
        // The view is not cleared between rows, so each line needs a key of its own to get past
        // the duplicate check.
        TNYChatLineInfo* line = add(rec(QStringLiteral("U%1").arg(++n), "U", "kim", "hi"));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->unread_count, c.expected) << "room type " << c.room_type;
    }
}

// The duplicate check compares line keys within a short window at the end where the line goes in:
// the last ten lines when appending, the first five when inserting at the top. A copy further away
// is added again, so callers cannot count on keys being unique in the whole view.
TEST_F(Builder, DuplicatesAreLookedForNearTheInsertionEnd) {
    // One record is reused for all the lines, since add_keep writes the last day back into it and
    // the day separator then comes only once. The text is filled in by the loop because an empty
    // text adds no line.
    TNY_chat_params p = rec("", "U", "kim", "");
    for (int i = 1; i <= 12; ++i) {
        p.line_key = QStringLiteral("A%1").arg(i);
        p.last_chat_data = QStringLiteral("line %1").arg(i);
        ASSERT_NE(add_keep(p), nullptr);
    }
    ASSERT_EQ(view->LineCount(), 13);  // one day separator and twelve lines
    EXPECT_EQ(add_keep(p), nullptr) << "the last line again";
    p.line_key = QStringLiteral("A3");
    EXPECT_EQ(add_keep(p), nullptr) << "among the last ten";
    p.line_key = QStringLiteral("A2");
    EXPECT_NE(add_keep(p), nullptr) << "eleven lines back is no longer checked";

    view->insert_index = 0;
    p.line_key = QStringLiteral("A4");  // index 4: among the first five
    EXPECT_EQ(add_keep(p, true), nullptr);
    // Index 9 lies beyond the first five, so a second A9 is accepted and lands at index 0.
    p.line_key = QStringLiteral("A9");
    EXPECT_NE(add_keep(p, true), nullptr);
    EXPECT_EQ(view->GetChatLineInfo(0)->Linekey, QStringLiteral("A9"));

    // An empty stamp matches nothing, although the view does hold a separator.
    EXPECT_FALSE(has_chat_date_line(view, {}, false));
    EXPECT_TRUE(has_chat_date_line(view, stamp_of(19, 23), false) == false);
    // A day separator matches on the day alone.
    view->clear_all(true);
    ASSERT_NE(add_chat_date_break(view, false, stamp_of(19, 9), {}), nullptr);
    EXPECT_TRUE(has_chat_date_line(view, stamp_of(19, 18), false));
    // Asking for a second separator on the same day returns nullptr, so a null result here means
    // the day is already marked.
    EXPECT_EQ(add_chat_date_break(view, false, stamp_of(19, 18), {}), nullptr);
    EXPECT_FALSE(has_chat_date_line(view, stamp_of(18, 9), false));
    // Line keys begin with their day: a line of the day, appended under its separator or put
    // above it, is no copy of the separator.
    for (const bool insert : {false, true}) {
        // The key is the stamp itself. The hour is 10 in the appending round and 11 in the
        // inserting one, so the second line is not taken for a copy of the first.
        TNY_chat_params day_line = rec(stamp_of(19, insert ? 11 : 10), "U", "kim", "of the day",
                                       stamp_of(19, insert ? 11 : 10));
        view->insert_index = 0;
        EXPECT_NE(add_keep(day_line, insert), nullptr) << insert;
        EXPECT_EQ(add_keep(day_line, insert), nullptr) << "the same line again " << insert;
    }
}

// A separator is added when a line's day differs from the last day carried in the record. D1 and
// D2 share day 18 and D3 is on day 19, which gives separator, D1, D2, separator, D3, with the
// second separator at index 3.
TEST_F(Builder, DaySeparatorsOncePerDayAndTaggedViews) {
    TNY_chat_params p = rec("D1", "U", "kim", "day one", stamp_of(18, 9));
    ASSERT_NE(add_keep(p), nullptr);
    p.line_key = "D2";
    ASSERT_NE(add_keep(p), nullptr);
    p.line_key = "D3";
    p.last_line_numdate = p.utc_line_numdate = stamp_of(19, 8);
    ASSERT_NE(add_keep(p), nullptr);
    EXPECT_EQ(count_kind(lk_break), 2);
    EXPECT_EQ(view->GetChatLineInfo(3)->StyleNo, lk_break) << "between the two days";
    EXPECT_EQ(p.history_last_date, QStringLiteral("20261219"));

    // Two lines on different days would normally bring two separators; under either tag the
    // builder adds none. The tags differ only when a separator is requested directly.
    for (int tag : {kChatViewTagNoBreaks, kChatViewTagNoBuilderBreaks}) {
        view->clear_all(true);
        view->setProperty("Tag", tag);
        TNY_chat_params q = rec("T1", "U", "kim", "x", stamp_of(17, 9));
        ASSERT_NE(add_keep(q), nullptr);
        q.line_key = "T2";
        q.last_line_numdate = stamp_of(18, 9);
        ASSERT_NE(add_keep(q), nullptr);
        EXPECT_EQ(count_kind(lk_break), 0) << "tag " << tag;
        // Only 44 refuses a separator asked for directly.
        EXPECT_EQ(add_chat_date_break(view, false, stamp_of(16, 9), {}) != nullptr,
                  tag == kChatViewTagNoBuilderBreaks);
    }
}

TEST_F(Builder, DaysAndTimesSpeakTheLanguageOfTheTexts) {
    // The dictionary's language sets the date locale (the desktop's plays no part).
    struct Case {
        const char* language;
        TNY_date_locale locale;
        QString day, time;
    };
    const Case cases[] = {
        {"English", english_date_locale(), "Friday, December 18, 2026", "3:04 PM"},
        {"Korean", korean_date_locale(), QString::fromUtf8("2026년 12월 18일 (금)"),
         QString::fromUtf8("오후 3:04")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        set_date_locale(c.locale);
        chat_settings([&](TNY_dadi_config& cfg) { cfg.Env_language_name = c.language; });
        view->clear_all(true);
        // The stamp is 15:04 on day 18, so both languages must turn it into a 12-hour time with
        // their own afternoon mark: "3:04 PM" in English.
        TNY_chat_params p = rec("L1", "U", "lee", "hello", stamp_of(18, 15, 4));
        ASSERT_NE(add_keep(p), nullptr);
        const TNYChatLineInfo* day = view->GetChatLineInfo(0);
        const TNYChatLineInfo* line = view->GetChatLineInfo(view->LineCount() - 1);
        ASSERT_NE(day, nullptr);
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(day->StyleNo, lk_break);
        EXPECT_EQ(day->write_date, c.day);
        EXPECT_EQ(line->write_time, c.time);
    }
}

// A sender card is registered for lines shown on the left. The own user's line is on the right and
// creates no card until the setting that puts all chat on the left is on.
TEST_F(Builder, SidesAndSenderCards) {
    TNYChatLineInfo* own = add(rec("S1", "U", "me", "mine"));
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(own->display_left);
    EXPECT_EQ(view->FindUsers("me"), nullptr);

    TNYChatLineInfo* other = add(rec("S2", "U", "kim", "theirs"));
    EXPECT_TRUE(other->display_left);
    ASSERT_NE(view->FindUsers("kim"), nullptr);
    EXPECT_EQ(view->FindUsers("kim")->user_deptname, QStringLiteral("Velmor | Sales"));

    // A sender missing from the registry still gets a card, built from the name carried by the
    // message plus a dictionary text that sets it apart from a registered user.
    TNY_chat_params stranger = rec("S3", "U", "ghost", "boo");
    stranger.send_name = QStringLiteral("Ghost Writer");
    add(stranger);
    ASSERT_NE(view->FindUsers("ghost"), nullptr);
    EXPECT_EQ(view->FindUsers("ghost")->user_name,
              QStringLiteral("Ghost Writer ") + dictionary_text(8000737));

    chat_settings([](TNY_dadi_config& c) { c.Env_use_chat_only_left = true; });
    TNYChatLineInfo* left = add(rec("S4", "U", "me", "mine, left"));
    EXPECT_TRUE(left->display_left);
    EXPECT_NE(view->FindUsers("me"), nullptr);
}

// Captions are worked out from the registry and settings as each line is added. Registry entries
// are edited, added and freed between lines, so a caption remembered from an earlier line would
// fail here.
TEST_F(Builder, SenderCaptionsFollowTheRegistryAndTheSettings) {
    int n = 0;
    const auto caption = [&](const char* sender) {
        TNYChatLineInfo* line = add(rec(QStringLiteral("C%1").arg(++n), "U", sender, "hi"));
        return line ? line->sender_name : QStringLiteral("<no line>");
    };
    // The lock lasts as long as the lambda, covering both the lookup and the edit, and is released
    // before the next caption is built. A failed ASSERT_NE leaves only the lambda, not the test.
    const auto change = [](const char* id, const std::function<void(TNY_contacts_item&)>& f) {
        TNY_registry_lock lock;
        TNY_contacts_item* u = find_contacts_item_of_id(QString::fromLatin1(id));
        ASSERT_NE(u, nullptr);
        f(*u);
    };
    EXPECT_EQ(caption("kim"), "Kim Minji (Velmor | Sales)");
    EXPECT_EQ(caption("lee"), "Lee Jun (Velmor | Sales)");
    // An entry's names changed in place show on its next line.
    change("kim", [](TNY_contacts_item& u) {
        u.user_name = QStringLiteral("Kim Minjee");
        u.user_group_name = QStringLiteral("Support");
    });
    EXPECT_EQ(caption("kim"), "Kim Minjee (Velmor | Support)");
    // Without a company name the caption drops the bar as well, leaving "(Support)" and not "( |
    // Support)".
    change("kim", [](TNY_contacts_item& u) { u.user_comp_name = QString(); });
    EXPECT_EQ(caption("kim"), "Kim Minjee (Support)");
    // The alias shows once the settings say so.
    change("lee", [](TNY_contacts_item& u) { u.user_aliasname = QStringLiteral("JJ"); });
    EXPECT_EQ(caption("lee"), "Lee Jun (Velmor | Sales)");
    chat_settings([](TNY_dadi_config& c) { c.Env_chat_display_alias = true; });
    EXPECT_EQ(caption("lee"), "Lee Jun (Velmor | Sales) - JJ");
    chat_settings([](TNY_dadi_config& c) { c.Env_chat_display_alias = false; });
    EXPECT_EQ(caption("lee"), "Lee Jun (Velmor | Sales)");
    // A sender registered after its first line: the line's own name, then the entry's.
    EXPECT_EQ(caption("park"), "park");
    add_user("park", "Park Jisu", "ORG1");
    EXPECT_EQ(caption("park"), "Park Jisu (Velmor | Sales)");
    // The registry emptied and filled again: the new entries' names.
    free_all_contacts_items();
    // Only kim is registered again. lee must fall back to the plain id, which shows that nothing
    // is read from the freed entries.
    add_user("kim", "Kim Other", "ORG1");
    EXPECT_EQ(caption("kim"), "Kim Other (Velmor | Sales)");
    EXPECT_EQ(caption("lee"), "lee");
}

TEST_F(Builder, TranslationsKeepTheirSideAndGoUnderTheSource) {
    chat_settings([](TNY_dadi_config& c) { c.Env_use_chat_only_left = true; });
    ASSERT_NE(add(rec("SRC", "U", "kim", "annyeong")), nullptr);
    ASSERT_NE(add(rec("NEXT", "U", "lee", "later line")), nullptr);
    // The window puts the insert position right under the source line.
    view->insert_index = 2;
    TNYChatLineInfo* tm = add(rec("TR1", "TM", "me", "hello"));
    ASSERT_NE(tm, nullptr);
    EXPECT_FALSE(tm->display_left) << "TM is on the right whatever the setting";
    EXPECT_TRUE(tm->translateLine);
    EXPECT_EQ(view->GetChatLineInfo(2)->Linekey, QStringLiteral("TR1"));
    TNYChatLineInfo* again = add(rec("TR1", "TM", "me", "hello"));
    EXPECT_NE(again, nullptr) << "translations are not checked for duplicates";

    // The all-left setting is dropped first; otherwise the own user's TO line would be on the left
    // anyway and prove nothing about its type.
    chat_settings();
    view->insert_index = view->LineCount();
    TNYChatLineInfo* to = add(rec("TR2", "TO", "me", "bye"));
    ASSERT_NE(to, nullptr);
    EXPECT_TRUE(to->display_left) << "TO is on the left even for the own user";
    EXPECT_EQ(view->GetLastChatLineInfo(), to);

    // An automatic translation finds its source itself.
    TNY_chat_params ta = rec("TA1", "TA", "kim", "hi (translated)");
    ta.real_line_key = QStringLiteral("SRC");
    TNYChatLineInfo* auto_line = add(ta);
    ASSERT_NE(auto_line, nullptr);
    EXPECT_EQ(view->GetChatLineInfo(2)->Linekey, QStringLiteral("TA1"));
    EXPECT_EQ(auto_line->Text, QStringLiteral("/obj59/hi (translated)"));
    EXPECT_EQ(auto_line->font_info.FontStyle & kFontStyleBold, kFontStyleBold);
    ta.line_key = QStringLiteral("TA2");
    ta.real_line_key = QStringLiteral("MISSING");
    EXPECT_EQ(add(ta), nullptr);
}

// The quoted text contains a bar of its own, "lunch | at noon?", so the fields cannot be found by
// splitting at every bar. The quoted sender is stored as id and name joined by a bar, with a
// dictionary text as the name for the own user and the bare id for someone unknown.
TEST_F(Builder, RepliesAndTranslatedResults) {
    const QString reply =
        "RE_KEY=K77|RE_TYPE=U|RE_SENDER=me|RE_TEXT=lunch | at noon?|CONTENTS=yes, see you";
    TNYChatLineInfo* rp = add(rec("RP1", "RP", "kim", reply));
    ASSERT_NE(rp, nullptr);
    EXPECT_TRUE(rp->replyLine);
    EXPECT_EQ(rp->extra().replyLineKey, QStringLiteral("K77"));
    EXPECT_EQ(rp->extra().replySender, QStringLiteral("me|") + dictionary_text(500113));
    EXPECT_EQ(rp->extra().replyText, QStringLiteral("lunch | at noon?"));
    EXPECT_EQ(rp->Text, QStringLiteral("yes, see you"));

    TNYChatLineInfo* rp2 = add(rec("RP2", "RP", "me", QString(reply).replace("=me|", "=kim|")));
    EXPECT_EQ(rp2->extra().replySender, QStringLiteral("kim|Kim Minji"));
    TNYChatLineInfo* rp3 = add(rec("RP3", "RP", "me", QString(reply).replace("=me|", "=ghost|")));
    EXPECT_EQ(rp3->extra().replySender, QStringLiteral("ghost"));

    // A file name on the record turns the same reply into an emoticon line, which keeps the name
    // without its folder.
    TNY_chat_params emo = rec("RP4", "RP", "kim", reply);
    emo.chat_filename = emoticon_dir() + "/cats/smile.png";
    TNYChatLineInfo* emo_reply = add(emo);
    ASSERT_NE(emo_reply, nullptr);
    EXPECT_EQ(emo_reply->StyleNo, lk_emoticon);
    EXPECT_EQ(emo_reply->file_name, QStringLiteral("smile.png"));

    // TR takes the same field format but shows only the CONTENTS part, in a fixed font and without
    // a sender.
    TNYChatLineInfo* tr = add(rec("TR", "TR", "kim", reply));
    ASSERT_NE(tr, nullptr);
    EXPECT_EQ(tr->Text, QStringLiteral("/obj59/yes, see you"));
    EXPECT_EQ(tr->font_info.FontStyle, kFontStyleBold);
    EXPECT_EQ(tr->font_info.FontColor, 0x800000u);
    EXPECT_EQ(tr->font_info.FontSize, 9);
    EXPECT_TRUE(tr->sender_id.isEmpty());
}

// With PREV_NO_LINE_KEY a repeated info line is refused and the first one stays, whereas STATE_KEY
// in the next test replaces its earlier line. An empty key is filled with a generated one. The
// count of 1 also shows that an info line brings no day separator.
TEST_F(Builder, InfoLinesAndSmallLines) {
    TNYChatLineInfo* first = add_chat_info_line(view, "older lines", {}, false, "PREV_NO_LINE_KEY");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->StyleNo, lk_info);
    EXPECT_EQ(add_chat_info_line(view, "again", {}, false, "PREV_NO_LINE_KEY"), nullptr);
    EXPECT_EQ(view->LineCount(), 1);
    TNYChatLineInfo* fresh = add_chat_info_line(view, "note", {}, false, {});
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->Linekey.isEmpty());

    TNYChatLineInfo* marker = add_chat_new_line_marker(view, false, "new lines", "NEWKEY");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->StyleNo, lk_break_new_line);
    // Both buttons have the same caption, so their keys must be generated apart for each to remain
    // findable.
    TNYChatLineInfo* b1 = add_chat_center_button(view, false, "more");
    TNYChatLineInfo* b2 = add_chat_center_button(view, false, "more");
    ASSERT_TRUE(b1 && b2);
    EXPECT_EQ(b1->StyleNo, lk_center_button);
    EXPECT_NE(b1->Linekey, b2->Linekey);
}

// The earlier line of the key is removed and the new one goes to the end, after T2, instead of
// being rewritten in place. A pointer to the old line must not be used after the second call.
TEST_F(Builder, AnInfoLineReplacesTheEarlierLineOfItsKey) {
    ASSERT_NE(add(rec("T1", "U", "kim", "before")), nullptr);
    ASSERT_NE(add_chat_info_line(view, "typing", {}, false, "STATE_KEY"), nullptr);
    ASSERT_NE(add(rec("T2", "U", "kim", "between")), nullptr);
    TNYChatLineInfo* again = add_chat_info_line(view, "typing again", {}, false, "STATE_KEY");
    ASSERT_NE(again, nullptr);
    QStringList keys;
    for (int i = 0; i < view->LineCount(); ++i)
        if (const TNYChatLineInfo* line = view->GetChatLineInfo(i)) keys << line->Linekey;
    EXPECT_EQ(keys.count("STATE_KEY"), 1) << keys.join(",").toStdString();
    EXPECT_EQ(find_chat_line_of_key(view, "STATE_KEY"), again);
    EXPECT_EQ(again->Text, QStringLiteral("typing again"));
    EXPECT_EQ(keys.last(), QStringLiteral("STATE_KEY")) << "the new line is where it was added";
}

// The return value is the number of lines whose count changed. Each line counts a reader once, and
// the room's own new count falls only when the reader is the own user, so kim leaves it at 5 and
// me lowers it to 4.
TEST_F(Builder, UnreadCountsByLineKey) {
    for (const char* k : {"N1", "N2", "N3"}) ASSERT_NE(add(rec(k, "U", "me", "x")), nullptr);
    room->set_new_count(5);
    EXPECT_EQ(apply_unread_line_keys(view, room.get(), "N1", {}, "kim"), 1);
    EXPECT_EQ(find_chat_line_of_key(view, "N1")->unread_count, 1);
    EXPECT_EQ(apply_unread_line_keys(view, room.get(), "N1", {}, "kim"), 0) << "once per reader";
    EXPECT_EQ(room->Fnew_count, 5) << "another reader leaves the own count";
    EXPECT_EQ(apply_unread_line_keys(view, room.get(), "N1", {}, "me"), 1);
    EXPECT_EQ(room->Fnew_count, 4);

    // With ALL_UNREAD_KEY the keys come from the bar-separated list. The empty part and the
    // unknown NONE are skipped, so two lines change and the room count goes from 4 to 2.
    EXPECT_EQ(apply_unread_line_keys(view, room.get(), "ALL_UNREAD_KEY", "N2|N3||NONE", "me"), 2);
    EXPECT_EQ(find_chat_line_of_key(view, "N2")->unread_count, 1);
    EXPECT_EQ(room->Fnew_count, 2) << "lowered once by the two changed lines";
    // A blank key or a null view changes nothing and returns 0.
    EXPECT_EQ(apply_unread_line_keys(view, room.get(), " ", {}, "me"), 0);
    EXPECT_EQ(apply_unread_line_keys(nullptr, room.get(), "N1", {}, "me"), 0);
}

}  // namespace
