// The popup's frame and person lists: readers of a memo from the fetch peer with the read
// filter and presence pushes, recipient deletion, one popup at a time and the Esc that belongs
// to the popup, and the height rule.
#include <QComboBox>
#include <QLabel>

#include "chatview/on_chat_view.h"
#include "core/text_lookup.h"
#include "peers/fetch_peer.h"
#include "view_kinds_fixture.h"

namespace {

class ViewKinds : public ViewKindsTest {};

TEST_F(ViewKinds, ReadersOfAMemoFollowTheReadFilterAndPresence) {
    TFetchPeerOptions o;
    o.sql_answer = [](const TFetchPeerRequest&) -> QByteArray {
        QByteArray rows = "<rows>";
        const char* read[][2] = {{"kim", "20261201153000000"},
                                 {"lee", "20261202090000000"},
                                 {"park", "20261203101500000"},
                                 {"han", ""},
                                 {"choi", ""}};
        for (const auto& r : read)
            rows += QByteArray("<row><msg_recv_id>") + r[0] + "</msg_recv_id><msg_read_date>" +
                    r[1] + "</msg_read_date></row>";
        return rows + "</rows>";
    };
    TFetchPeer fetch(o);
    update_config([&](TNY_dadi_config& c) {
        c.Env_fetch_ip = "127.0.0.1";
        c.Env_fetch_port = fetch.port();
        c.Env_use_search_recv = true;
    });
    QStringList all, readers, marks;
    QString count_all, count_read;
    QByteArray kim_before, lee_before, kim_after, lee_after;
    QString chosen;
    when_open([&](TFM_view_kinds* f) {
        all = rows(f);
        count_all = f->LA_cnt->text();
        f->CB_search_type->setCurrentIndex(1);  // "read"
        readers = rows(f);
        count_read = f->LA_cnt->text();
        for (int i = 0; i < f->VIEW_content->LineCount(); ++i)
            marks << f->VIEW_content->PeekChatLineInfo(i)->Text;
        ASSERT_NE(f->VIEW_content->FindUsers("kim"), nullptr) << all.join(',').toStdString();
        ASSERT_NE(f->VIEW_content->FindUsers("lee"), nullptr);
        kim_before = f->VIEW_content->FindUsers("kim")->state_bitmap;
        lee_before = f->VIEW_content->FindUsers("lee")->state_bitmap;
        change_state_select_view_pickers("kim", "3");
        kim_after = f->VIEW_content->FindUsers("kim")->state_bitmap;
        lee_after = f->VIEW_content->FindUsers("lee")->state_bitmap;
        QTest::qWait(30);
        grab_png(f, "view_kinds_readers");
        // A person link reports the line and closes.
        f->report(f->VIEW_content->GetChatLineInfo(0));
        f->request_close();
    });
    show_view_kinds_picker(&owner, utvk_send_msg_person, dictionary_text(500167),
                           "kim|lee|park|han|choi|", "memo1", &owner, true, nullptr,
                           [&](TNY_select_view_kinds_picker*, TNYChatLineInfo* line) {
                               if (line) chosen = line->Linekey;
                           });
    EXPECT_EQ(all.size(), 5);
    EXPECT_TRUE(count_all.contains("5")) << count_all.toStdString();
    // Readers only, newest read last (first key ascending), each with its read date.
    EXPECT_EQ(readers, QStringList({"kim", "lee", "park"}));
    EXPECT_TRUE(count_read.contains("3")) << count_read.toStdString();
    ASSERT_EQ(marks.size(), 3);
    EXPECT_TRUE(marks[0].contains(dictionary_text(2417))) << marks[0].toStdString();
    EXPECT_TRUE(marks[0].contains("01")) << marks[0].toStdString();
    EXPECT_TRUE(marks[2].contains("03")) << marks[2].toStdString();
    // The push changed the one user's presence picture only.
    EXPECT_NE(kim_before, kim_after);
    EXPECT_FALSE(kim_after.isEmpty());
    EXPECT_EQ(lee_before, lee_after);
    EXPECT_EQ(chosen, "kim");
    EXPECT_FALSE(picker_open_flag());
    EXPECT_FALSE(picker_escape_pending());  // closed by a pick: the next Esc is the window's
    EXPECT_EQ(view_kinds_picker_count(), 0);
}

// A reader with a department: the department stands under the name, the read mark right of
// the name, neither over the other.
TEST_F(ViewKinds, AReadersMarkStandsBesideTheNameAboveTheDepartment) {
    TFetchPeerOptions o;
    o.sql_answer = [](const TFetchPeerRequest&) -> QByteArray {
        return "<rows><row><msg_recv_id>kim</msg_recv_id><msg_read_date>20261201153000000"
               "</msg_read_date></row></rows>";
    };
    TFetchPeer fetch(o);
    update_config([&](TNY_dadi_config& c) {
        c.Env_fetch_ip = "127.0.0.1";
        c.Env_fetch_port = fetch.port();
    });
    departments["kim"] = "Velmor Demo Company Sales";
    bool checked = false;
    when_open([&](TFM_view_kinds* f) {
        QTest::qWait(30);
        grab_png(f, "view_kinds_reader_with_department");
        const TNYChatDrawLineInfo* row = f->VIEW_content->GetChatDrawLineInfo(0);
        ASSERT_TRUE(row);
        const TNYChatDrawText* name = nullptr;
        const TNYChatDrawText* mark = nullptr;
        for (const TNYChatDrawText& run : row->ChatLines) {
            if (run.kind == rvdtkSender) name = &run;
            if (run.kind == rvdtkNone && run.Value.contains(dictionary_text(2417))) mark = &run;
        }
        ASSERT_TRUE(name && mark);
        ASSERT_FALSE(name->StringValue.isEmpty()) << "the department under the name";
        // The department's row: under the name's, as wide as the row.
        const int dept_top = name->Top + name->Height + 2, dept_bottom = dept_top + name->Height;
        EXPECT_TRUE(mark->Top + mark->Height <= dept_top || mark->Top >= dept_bottom)
            << mark->Top << "+" << mark->Height << " against " << dept_top;
        EXPECT_GE(mark->Left, name->Left + name->Width) << "right of the name";
        checked = true;
        f->request_close();
    });
    show_view_kinds_picker(&owner, utvk_send_msg_person, dictionary_text(500167), "kim|", "memo1",
                           &owner, true, nullptr, nullptr);
    EXPECT_TRUE(checked);
}

TEST_F(ViewKinds, DeletedRecipientsLeaveTheIdListWhole) {
    QString change_ids;
    bool changed = false;
    QStringList left;
    when_open([&](TFM_view_kinds* f) {
        ASSERT_EQ(rows(f).size(), 4);
        const auto remove = [f](const QString& id) {
            for (int i = 0; i < f->VIEW_content->LineCount(); ++i)
                if (f->VIEW_content->PeekChatLineInfo(i)->Linekey == id) {
                    f->PL_delete_person_click(f->VIEW_content->GetChatLineInfo(i));
                    QTest::qWait(20);
                    return;
                }
            ADD_FAILURE() << "no row " << id.toStdString();
        };
        remove("kim");
        remove("park");
        left = rows(f);
        f->request_close();
    });
    // "kim" is also part of "kimchi": only whole fields go.
    people.insert("kimchi", "Kim Chi");
    show_view_kinds_picker(
        &owner, utvk_msg_person, dictionary_text(500167), "kim|lee|kimchi|park|", {}, &owner, true,
        [&](TNY_select_view_kinds_picker* p) {
            change_ids = p->FC_change_ids;
            changed = p->FC_change;
        },
        nullptr);
    EXPECT_TRUE(changed);
    EXPECT_EQ(change_ids, "lee|kimchi|");
    EXPECT_EQ(left.size(), 2);
}

TEST_F(ViewKinds, TheDeleteButtonOfARecipientRowRemovesItByMouse) {
    QString change_ids;
    QStringList left;
    bool drawn = false;
    when_open([&](TFM_view_kinds* f) {
        TOnChatView* view = f->VIEW_content;
        const auto icon_of = [view](const QString& id) {
            for (int i = 0; i < view->LineCount(); ++i)
                if (view->PeekChatLineInfo(i)->Linekey == id)
                    return view->GetChatDrawLineInfo(i)->deleteicon_rect;
            return QRect();
        };
        view->repaint();  // the icon's place is known once drawn
        grab_png(f, "view_kinds_recipients");
        const QRect icon = icon_of("lee");
        drawn = !icon.isEmpty();
        if (drawn) {
            QTest::mouseMove(view, icon.center());
            QTest::mouseClick(view, Qt::LeftButton, {}, icon.center());
            QTest::qWait(30);
        }
        left = rows(f);
        f->request_close();
    });
    show_view_kinds_picker(
        &owner, utvk_msg_person, dictionary_text(500167), "kim|lee|park|", {}, &owner, true,
        [&](TNY_select_view_kinds_picker* p) { change_ids = p->FC_change_ids; }, nullptr);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(change_ids, "kim|park|");
    EXPECT_EQ(left, (QStringList{"kim", "park"}));
}

TEST_F(ViewKinds, ASecondPopupFreesTheFirstAndTheEscBelongsToThePopup) {
    QPointer<TFM_view_kinds> first;
    bool first_gone = false;
    int count_then = 0;
    int first_closed = 0;
    QPointer<TNYPositionXY> anchor = new TNYPositionXY(&owner);
    anchor->move(40, 40);
    when_open([&](TFM_view_kinds* f) {
        first = f;
        // The offscreen platform activates every window it shows, the popup too (a desktop
        // gives it no focus): the owner takes the activation back, so that the first popup's
        // end does not deactivate the application and end the second one with it.
        owner.activateWindow();
        QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == owner.windowHandle(); },
                        1000);
        when_open(
            [&](TFM_view_kinds* second) {
                first_gone = first.isNull();
                count_then = view_kinds_picker_count();
                EXPECT_TRUE(picker_open_flag());
                grab_png(second, "view_kinds_members");
                // The Esc goes to the owner window (the popup takes no focus): it ends the popup
                // and the owner keeps open.
                QTest::keyClick(&owner, Qt::Key_Escape);
            },
            60, 100, f);
        show_view_kinds_picker(&owner, utvk_person, dictionary_text(500117), "lee|", {}, anchor,
                               true, nullptr, nullptr);
    });
    show_view_kinds_picker(
        &owner, utvk_person, dictionary_text(500117), "kim|lee|", {}, &owner, true,
        [&](TNY_select_view_kinds_picker*) { ++first_closed; }, nullptr);
    EXPECT_TRUE(first_gone);
    EXPECT_EQ(first_closed, 1);
    EXPECT_EQ(count_then, 1);
    EXPECT_EQ(view_kinds_picker_count(), 0);
    EXPECT_TRUE(anchor.isNull());  // a position anchor is freed with its popup
    EXPECT_TRUE(owner.isVisible());
    EXPECT_EQ(owner.swallowed, 1);
    QTest::keyClick(&owner, Qt::Key_Escape);  // nothing pending: the owner closes
    EXPECT_FALSE(owner.isVisible());
}

TEST_F(ViewKinds, PersonFindOfOneMatchReportsWithoutShowing) {
    update_config([](TNY_dadi_config& c) { c.Env_permit_member = true; });
    std::vector<std::unique_ptr<TNY_contacts_item>> users;
    for (const char* id : {"kim", "kimchi", "lee"}) {
        auto u = std::make_unique<TNY_contacts_item>();
        u->user_id = id;
        u->user_name = people.value(id, "Kim Chi");
        u->user_f_status = "A";
        users.push_back(std::move(u));
    }
    TNY_view_kinds_calls calls = view_kinds_calls();
    calls.buddy_users = [&] {
        std::vector<TNY_contacts_item*> out;
        for (auto& u : users) out.push_back(u.get());
        return out;
    };
    set_view_kinds_calls(calls);
    QStringList reported;
    const auto select = [&](TNY_select_view_kinds_picker*, TNYChatLineInfo* l) {
        reported << (l ? l->Linekey : "nil");
    };
    show_view_kinds_picker(&owner, utvk_person_find, dictionary_text(500168), "lee", {}, &owner,
                           true, nullptr, select);
    EXPECT_EQ(reported, QStringList({"lee"}));
    EXPECT_EQ(view_kinds_picker_count(), 0);  // nothing hidden stays behind
    EXPECT_FALSE(picker_open_flag());
    EXPECT_FALSE(picker_escape_pending());
    // Several matches show the list; Enter on it reports the selected one.
    QStringList found;
    when_open([&](TFM_view_kinds* f) {
        EXPECT_TRUE(f->isVisible());
        found = rows(f);
        f->request_close();
    });
    show_view_kinds_picker(&owner, utvk_person_find, dictionary_text(500168), "kim", {}, &owner,
                           true, nullptr, select);
    EXPECT_EQ(found.size(), 2);
    EXPECT_TRUE(found.contains("kimchi"));
}

TEST_F(ViewKinds, HeightRule) {
    struct Case {
        TNY_dadi_ViewKinds kind;
        int text, owner, work, want;
    } cases[] = {
        {utvk_person, 100, 0, 1040, 190},     // fits: text + title band + 40
        {utvk_person, 2000, 0, 1040, 466},    // bound 450 + 16
        {utvk_person, 2000, 900, 2000, 766},  // owner 900 less a sixth
        {utvk_person, 2000, 0, 600, 350},     // half the work area + 50
        {utvk_zoom_list, 2000, 0, 1040, 316}, {utvk_emo, 2000, 0, 1040, 0},  // fixed size
    };
    for (const Case& c : cases)
        EXPECT_EQ(view_kinds_height(c.kind, c.text, c.owner, c.work, 1.0), c.want)
            << int(c.kind) << "/" << c.text;
}

}  // namespace
