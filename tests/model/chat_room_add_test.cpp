// An incoming chat line through its room on real room caches: counts, last-line texts, the
// caches and the search index, the queued jobs, and the line-text builders it uses.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <mutex>
#include <thread>

#include "chatlines/chat_line_data.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "core/fetch_rows.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/shell_registry.h"
#include "core/text_lookup.h"
#include "localdb/chat_room_db.h"
#include "localdb/db_files.h"
#include "localdb/sqlite_db.h"
#include "model/chat_line_text.h"
#include "model/chat_room_lists.h"
#include "model/chat_search_writer.h"
#include "model/list_rows.h"
#include "model/work_records.h"
#include "room_fixture.h"
#include "treenodes/tree_nodes.h"

namespace {

class ChatAdd : public RoomCacheTest {
protected:
    void SetUp() override {
        RoomCacheTest::SetUp();
        set_room_window_calls({});
        set_room_add_calls({});
        set_image_directory("default", root, root);
        create_work_queue_workers();
        room_db_queue()->set_job_handler([this](TNY_thread*, std::unique_ptr<TNY_db_send_data> j) {
            std::lock_guard<std::mutex> guard(lock);
            db_jobs.push_back(*j);
        });
        collection_queue()->set_job_handler(
            [this](TNY_thread*, std::unique_ptr<TNY_collection_data> j) {
                std::lock_guard<std::mutex> guard(lock);
                collected.push_back(*j);
            });
        list.FUseServeCount = false;
    }
    void TearDown() override {
        free_work_queue_workers();
        set_room_add_calls({});
        list.clear_all_chat_rooms();
        release_skin_paths();
        RoomCacheTest::TearDown();
    }

    TNY_chat_room_item* make(const QString& key, int room_type = 2) {
        TNY_dadi_fetch_fields f;
        f.AddString("room_key", key);
        f.AddString("room_entry_ids", "me|you|him");
        f.AddString("room_type", QString::number(room_type));
        f.AddString("chat_type", "U");
        f.AddString("room_last_data", "before");
        TNY_chat_room_item* r =
            list.create_room_item(utnck_none, f, 0, false, false, false, false, false);
        if (r) r->Froom_type = room_type;
        return r;
    }
    static TNY_info_chat_record line(const QString& key, const QString& sender, int cmd = 0,
                                     const QString& text = "hello") {
        TNY_info_chat_record c;
        c.room_key = "R1";
        c.line_key = key;
        c.send_id = sender;
        c.send_name = sender;
        c.chat_cmd = cmd;
        c.chat_data = text;
        c.chat_data_desc = text;
        c.chat_type = chat_cmd_to_chat_type(cmd, {}, text);
        c.attend_ids = "me|you|him";
        c.attend_ids_noself = "you|him";
        return c;
    }
    QString add(TNY_chat_room_item* r, const TNY_info_chat_record& c, TNY_chat_item_count gubun,
                TNY_chat_params* params = nullptr) {
        TNY_chat_params own;
        return r->add_chat(c, nullptr, gubun, params ? params : &own, false);
    }
    QStringList cached(const TNY_chat_room_item* r) {
        if (!QFileInfo::exists(r->Fdb_file)) return {};  // the room never wrote a line
        return column(r->Fdb_file, "SELECT line_key FROM tbl_chat_line_recv ORDER BY line_key");
    }
    // The search rows once the search writer has taken in those the window thread gave it.
    QStringList searched() {
        EXPECT_TRUE(wait_chat_search_writes(10000));
        db_close_connection(chat_search_connection());
        return column(db_file_paths().chat_search,
                      "SELECT line_key FROM tbl_chat_line_srh ORDER BY line_key");
    }
    template <typename T>
    std::vector<T> wait(const std::vector<T>& v, size_t count) {
        for (int i = 0; i < 2000; ++i) {
            {
                std::lock_guard<std::mutex> guard(lock);
                if (v.size() >= count) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::lock_guard<std::mutex> guard(lock);
        return v;
    }

    TOnTreeview view;  // before the list: it outlives the rooms' rows
    TNY_chat_room_list list;
    std::vector<TNY_db_send_data> db_jobs;       // guarded by lock
    std::vector<TNY_collection_data> collected;  // guarded by lock
};

TEST_F(ChatAdd, CountsNewLinesOfOthersOnlyAndQueuesTheRoomRowEveryTime) {
    TNY_chat_room_item* r = make("R1");
    ASSERT_TRUE(r);
    add(r, line("L1", "me"), ucic_New);
    EXPECT_EQ(r->Fnew_count, 0);
    EXPECT_EQ(list.new_chat_count(), 0);
    add(r, line("L2", "you"), ucic_New);
    EXPECT_EQ(r->Fnew_count, 1);
    EXPECT_EQ(list.new_chat_count(), 1);
    // A room just made from the server's row already counts the line; the total does not.
    add(r, line("L3", "you"), ucic_is_svr_room_new);
    EXPECT_EQ(r->Fnew_count, 1);
    EXPECT_EQ(list.new_chat_count(), 2);
    add(r, line("L4", "you"), ucic_Read);
    EXPECT_EQ(list.new_chat_count(), 2);

    // Lists with server counts do not count at all.
    list.FUseServeCount = true;
    add(r, line("L5", "you"), ucic_New);
    EXPECT_EQ(r->Fnew_count, 1);
    EXPECT_EQ(list.new_chat_count(), 2);

    const auto jobs = wait(db_jobs, 5);
    ASSERT_EQ(jobs.size(), 5u);
    for (const auto& j : jobs) {
        EXPECT_EQ(j.cmd, 100641);
        EXPECT_EQ(j.room.room_key, "R1");
    }
    EXPECT_EQ(jobs.back().room.line_key, "L5");
    EXPECT_EQ(cached(r), QStringList({"L1", "L2", "L3", "L4", "L5"}));
    EXPECT_EQ(column(r->Fdb_file, "SELECT chat_read FROM tbl_chat_line_recv ORDER BY line_key"),
              QStringList({"1", "1", "1", "0", "0"}));
}

TEST_F(ChatAdd, MemberChangeLinesKeepTheLastTextAndCallLinesTakeFixedTexts) {
    TNY_chat_room_item* r = make("R1");
    ASSERT_TRUE(r);
    EXPECT_EQ(add(r, line("L1", "you", 0, "first"), ucic_New), "first");
    EXPECT_EQ(r->Flast_chat_data, "first");
    add(r, line("L2", "you", 15001, "x\rYou joined"), ucic_New);
    EXPECT_EQ(r->Fchat_type, "I");
    EXPECT_EQ(r->Flast_chat_data, "first");
    add(r, line("L3", "you", 15002, "x\rYou left"), ucic_New);
    EXPECT_EQ(r->Fchat_type, "O");
    EXPECT_EQ(r->Flast_chat_data, "first");
    EXPECT_EQ(r->Flast_line_key, "L3");

    add(r, line("L4", "you", 15104, "call"), ucic_New);
    EXPECT_EQ(r->Flast_chat_data, dictionary_text(91780));
    // The deciphered text never reaches the log; its length does.
    EXPECT_TRUE(logged("chat_data(<5 chars>)"));
    EXPECT_FALSE(logged("chat_data(first)"));
}

TEST_F(ChatAdd, FillsTheParamsFromTheRoom) {
    TNY_chat_room_item* r = make("R1");
    ASSERT_TRUE(r);
    TNY_chat_params p;
    TNY_info_chat_record c = line("L1", "you", 15782, "notice text");
    c.unread_count = 2;
    add(r, c, ucic_New, &p);
    EXPECT_EQ(p.line_key, "L1");
    EXPECT_EQ(p.unread_count, 2);
    EXPECT_EQ(p.chat_type, "NT");
    EXPECT_EQ(p.room_type, 2);
    EXPECT_TRUE(p.unread_line);
    EXPECT_EQ(p.ftp_kind, rdkDown);
    EXPECT_EQ(p.send_id, "you");
    EXPECT_EQ(p.chat_data, "notice text");
    EXPECT_EQ(p.last_chat_data, "notice text");
    EXPECT_EQ(p.utc_line_numdate.size(), 17);
    EXPECT_EQ(p.last_line_numdate, r->Flast_line_numdate);
    EXPECT_EQ(r->Flast_line_numdate.size(), 14);

    TNY_chat_params own;
    add(r, line("L2", "me"), ucic_Send, &own);
    EXPECT_EQ(own.ftp_kind, rdkUp);
    EXPECT_FALSE(own.unread_line);
}

// A line handled while the link is renewed (one the old link left queued) is not listed in the
// closed windows, but the line cache keeps it, once: the catch-up read after the renewal starts
// behind the newest stored line and would never bring it again.
TEST_F(ChatAdd, WhileReconnectingALineIsCachedOnceButNotListed) {
    TNY_chat_room_item* r = make("R1");
    ASSERT_TRUE(r);
    int form = 0;
    r->Fform = reinterpret_cast<TNY_form*>(&form);  // never dereferenced: no window calls set
    bool reconnecting = true;
    TNY_room_add_calls calls;
    calls.ns_reconnecting = [&] { return reconnecting; };
    set_room_add_calls(calls);

    add(r, line("L1", "you"), ucic_New);
    EXPECT_EQ(r->find_linekey("L1"), nullptr);
    EXPECT_EQ(cached(r), QStringList({"L1"}));
    EXPECT_TRUE(searched().isEmpty());

    settings([](TNY_dadi_config& c) { c.Env_use_save_option = 3; });
    add(r, line("L2", "you"), ucic_New);
    add(r, line("L1", "you"), ucic_New);
    EXPECT_EQ(cached(r), QStringList({"L1", "L2"}));
    EXPECT_EQ(searched(), QStringList({"L1", "L2"}));

    reconnecting = false;
    add(r, line("L3", "you"), ucic_New);
    EXPECT_NE(r->find_linekey("L3"), nullptr);
    EXPECT_EQ(cached(r), QStringList({"L1", "L2", "L3"}));
    r->Fform = nullptr;
}

TEST_F(ChatAdd, AReceivedFileQueuesItsCollectionItemOnlyWithAFileName) {
    TNY_chat_room_item* r = make("R1");
    ASSERT_TRUE(r);
    TNY_info_chat_record file = line("L1", "you", 15035, "report.pdf|2048|SAVE_SERVER|fs;9000|s1");
    file.send_date = "20240101120000";
    add(r, file, ucic_New);
    add(r, line("L2", "you", 15035, "|2048|SAVE_SERVER|fs;9000|s2"), ucic_New);
    add(r, line("L3", "you"), ucic_New);
    const auto jobs = wait(db_jobs, 3);
    EXPECT_EQ(jobs.size(), 3u);
    const auto items = wait(collected, 1);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].cmd, 0);
    EXPECT_EQ(items[0].gubun, "chat");
    EXPECT_EQ(items[0].room_key, "R1");
    EXPECT_EQ(items[0].line_key, "L1");
    EXPECT_EQ(items[0].send_date, "20240101120000");
    EXPECT_EQ(items[0].send_id, "you");
    EXPECT_EQ(items[0].content, "report.pdf");
    // The file fields of the room come from the line.
    add(r, file, ucic_Read);
    EXPECT_EQ(r->Fchat_filename, "report.pdf");
    EXPECT_EQ(r->Fchat_svr_filename, "s1");
    EXPECT_EQ(double(r->Fchat_filesize), 2048.0);
    EXPECT_EQ(r->Fchat_ftp_port, 9000);
    EXPECT_EQ(r->Fviewctrl_kind, vck_file);
}

TEST_F(ChatAdd, RoomsOfType8And9GetNoRowButAreCachedAndCounted) {
    for (int type : {8, 9}) {
        TNY_chat_room_item* r = make(QString("S%1").arg(type), type);
        ASSERT_TRUE(r);
        TNY_info_chat_record c = line("L1", "you");
        c.room_key = r->Froom_key;
        add(r, c, ucic_New);
        EXPECT_EQ(r->FLineInfo, nullptr);
        EXPECT_EQ(r->Fnew_count, 1);
        EXPECT_EQ(cached(r), QStringList({"L1"}));
    }
}

TEST_F(ChatAdd, AnEmoticonWithoutItsPictureShowsTheLoadFailurePicture) {
    TNY_chat_room_item* r = make("R1");
    ASSERT_TRUE(r);
    TNY_info_chat_record c = line("L1", "you", 0, "");
    c.font_info.FontName = "EMOTICON\rgroup\rmissing.gif";
    TNY_chat_params p;
    add(r, c, ucic_New, &p);
    EXPECT_EQ(r->Fviewctrl_kind, vck_emo);
    EXPECT_EQ(r->Fchat_filename, QString());  // the failure picture is missing as well

    QFile fail(root + "skin/default/view_emo_load_fail.png");
    ASSERT_TRUE(QDir().mkpath(root + "skin/default"));
    ASSERT_TRUE(fail.open(QIODevice::WriteOnly));
    fail.close();
    add(r, c, ucic_New, &p);
    EXPECT_EQ(r->Fchat_filename.toStdString(),
              (root + "skin/default/view_emo_load_fail.png").toStdString());
    EXPECT_EQ(p.chat_filename, r->Fchat_filename);

    // A pack's group is a folder beside the default set's.
    const QString present = emoticon_groups_dir() + "/group/smile.gif";
    ASSERT_TRUE(QDir().mkpath(emoticon_groups_dir() + "/group"));
    QFile ok(present);
    ASSERT_TRUE(ok.open(QIODevice::WriteOnly));
    ok.close();
    c.font_info.FontName = "EMOTICON\rgroup\rsmile.gif";
    add(r, c, ucic_New, &p);
    EXPECT_EQ(r->Fchat_filename, present);
}

TEST_F(ChatAdd, TheFirstRealLineBuildsTheRowWhichOnlyCountingLinesRewrite) {
    list.Ftreeview = &view;
    TNY_chat_room_item* r = make("R1");
    ASSERT_TRUE(r);
    add(r, line("L1", "you", 0, "first"), ucic_New);
    ASSERT_NE(r->FLineInfo, nullptr);
    ASSERT_NE(r->Ftreenode, nullptr);
    EXPECT_EQ(r->Ftreenode->Owner(), &view);
    EXPECT_EQ(view.Items.Count(), 1);
    ASSERT_NE(r->Fchat_list_item, nullptr);
    EXPECT_EQ(r->Fchat_list_item->Flineinfo, r->FLineInfo);
    EXPECT_EQ(r->FLineInfo->sender_id, "you");
    EXPECT_EQ(r->FLineInfo->unread_count, 1);

    // Member changes and translations are cached, but the row keeps the last real line.
    for (int cmd : {15001, 15002, 15777, 15778, 15780}) {
        TNY_info_chat_record c = line(QString("T%1").arg(cmd), "him", cmd, "x\ry");
        add(r, c, ucic_Read);
        EXPECT_EQ(r->FLineInfo->sender_id, "you") << cmd;
    }
    EXPECT_EQ(cached(r).size(), 6);
    add(r, line("L2", "him", 0, "second"), ucic_Read);
    EXPECT_EQ(r->FLineInfo->sender_id, "him");
    EXPECT_EQ(view.Items.Count(), 1);  // the same row, rewritten

    // A room of type 8 gets no row, whatever arrives.
    TNY_chat_room_item* s8 = make("S8", 8);
    TNY_info_chat_record c = line("L1", "you");
    c.room_key = "S8";
    add(s8, c, ucic_New);
    EXPECT_EQ(s8->FLineInfo, nullptr);
    EXPECT_EQ(view.Items.Count(), 1);
    list.clear_all_chat_rooms();
    EXPECT_EQ(view.Items.Count(), 0);
}

TEST_F(ChatAdd, AnOutRoomComesBackWithItsLine) {
    list.Ftreeview = &view;  // hides out rooms
    TNY_chat_room_item* r = make("R1");
    ASSERT_TRUE(r);
    r->Froom_state = "O";
    add(r, line("L1", "you"), ucic_New);
    EXPECT_EQ(r->Froom_state, "E");
    ASSERT_NE(r->Ftreenode, nullptr);

    // A row built while the room is out gets no node in a view that hides out rooms.
    TNY_chat_room_item* o = make("R2");
    o->Froom_state = "O";
    o->FnewChatview = utnck_last;
    o->add_view_lineinfo(false, false, false, false, false, nullptr);
    EXPECT_NE(o->FLineInfo, nullptr);
    EXPECT_EQ(o->Ftreenode, nullptr);
    EXPECT_EQ(view.Items.Count(), 1);
    view.FViewOutRoom = true;
    TNY_chat_room_item* shown = make("R3");
    shown->Froom_state = "O";
    shown->add_view_lineinfo(false, false, false, false, false, nullptr);
    EXPECT_NE(shown->Ftreenode, nullptr);

    TOnTreeview copy;
    list.copy_treeview_data(&copy, "");
    EXPECT_EQ(copy.Items.Count(), 1);  // out rooms are not copied; R1 is active again
    copy.Items.Clear();
}

TEST_F(ChatAdd, APictureLineSavesItsThumbnailUnderASafeNameOnly) {
    list.Ftreeview = &view;
    TNY_chat_room_item* r = make("R1");
    ASSERT_TRUE(r);
    // A 1 by 1 PNG.
    const QString png =
        "89504E470D0A1A0A0000000D49484452000000010000000108060000001F15C4890000000D49444154"
        "78DA63F8FFFF3F0005FE02FEA7D6A4A30000000049454E44AE426082";
    add(r, line("L1", "you", 15035, "a.png|68|SAVE_SERVER|fs;9000|s1\x07" + png), ucic_New);
    ASSERT_NE(r->FLineInfo, nullptr);
    EXPECT_EQ(r->Fviewctrl_kind, vck_picture);
    EXPECT_TRUE(QFileInfo::exists(r->Froom_cache_dir + "/thumnail/a.png"));
    EXPECT_EQ(r->FLineInfo->width, 1);
    EXPECT_EQ(r->FLineInfo->height, 1);

    add(r, line("L2", "you", 15035, "../b.png|68|SAVE_SERVER|fs;9000|s2\x07" + png), ucic_New);
    EXPECT_TRUE(logged("[modify_view_after_update_lineinfo-invalid filename] ../b.png"));
    EXPECT_FALSE(QFileInfo::exists(r->Froom_cache_dir + "/b.png"));
    // Bytes that are no picture leave no file.
    add(r,
        line("L3", "you", 15035,
             "c.png|4|SAVE_SERVER|fs;9000|s3\x07"
             "00112233"),
        ucic_New);
    EXPECT_FALSE(QFileInfo::exists(r->Froom_cache_dir + "/thumnail/c.png"));
    EXPECT_FALSE(QFileInfo::exists(r->Froom_cache_dir + "/thumnail/c.png.part"));
}

TEST_F(ChatAdd, TaskBoardRowsHangBelowTheirGroup) {
    list.Ftreeview = &view;
    TNY_chat_room_item* top = make("B1");
    TNY_chat_room_item* child = make("C1");
    ASSERT_TRUE(top && child);
    top->Fupper_room_key = "N";
    top->Fagile_title = "Board";
    top->add_view_lineinfo(false, false, true, false, false, nullptr);
    ASSERT_NE(top->Ftreenode, nullptr);
    ASSERT_NE(top->Fgroup_treenode, nullptr);
    EXPECT_EQ(top->Fgroup_treenode->Height(), 3);
    EXPECT_EQ(top->Ftreenode->Height(), 7);
    EXPECT_TRUE(top->Fgroup_treenode->DataAs<TNY_chatlist_item>()->Fgroup);

    // A child whose parent is not in the task-board list gets no row when not searching.
    child->Fupper_room_key = "B1";
    child->add_view_lineinfo(false, false, true, false, false, nullptr);
    EXPECT_EQ(child->Ftreenode, nullptr);
    EXPECT_EQ(view.Items.Count(), 2);
    // Searching, it joins the view's group of that key as a channel row.
    child->FLineInfo = nullptr;
    child->add_view_lineinfo(false, false, true, false, true, nullptr);
    ASSERT_NE(child->Ftreenode, nullptr);
    EXPECT_EQ(child->Fgroup_treenode, top->Fgroup_treenode);
    EXPECT_EQ(child->Ftreenode->Height(), 5);
    EXPECT_TRUE(child->Fchat_list_item->Fchannel);
}

// ---- the text builders ---------------------------------------------------------------------

TEST_F(ChatAdd, SplitChatFileInfoDecodesFileAndEmoticonLines) {
    struct Case {
        QString type, text, head;
        bool nopic;
        QString file, image, display;
    };
    const QString pic = fill_text_argument(dictionary_text(8000133), "a.PNG");
    const QString doc = fill_text_argument(dictionary_text(8000138), "b.pdf");
    const Case cases[] = {
        {"R",
         "a.PNG|12x3|SAVE_SERVER|h1;8080|srv\x07"
         "ABCD",
         "", false, "a.PNG", "ABCD", pic},
        {"S", "b.pdf|77|P2P|h1;x|srv\rABCD", "", false, "b.pdf", "", doc},
        {"R",
         "a.PNG|12|K|h;1|s\x07"
         "AB",
         "", true, "", "", ""},
        {"E", "", "EMOTICON\rg\rf.gif", false, emoticon_groups_dir() + "/g/f.gif", "",
         dictionary_text(91619)},
        {"E", "hi", "EMOTICON\r..\rf.gif", false, "", "", "hi"},
        {"RP", "x", "EMOTICON\rg\r", false, "", "", "x"},
        {"I", "a\rjoined", "", false, "", "", "joined"},
        {"SA", "t", "", false, "", "", dictionary_text(91774)},
        {"BC", "Kim|card", "", false, "", "", fill_text_argument(dictionary_text(8000314), "Kim")},
        {"U", "plain", "", false, "", "", "plain"},
    };
    for (const Case& k : cases) {
        QString file, svr, image, kind, ip, display;
        long double size = 0;
        int port = -1;
        split_chat_file_info(k.type, k.text, k.head, file, svr, size, image, kind, ip, port,
                             k.nopic, display);
        SCOPED_TRACE((k.type + " " + k.text).toStdString());
        EXPECT_EQ(file, k.file);
        EXPECT_EQ(image, k.image);
        if (!k.nopic)
            EXPECT_EQ(display, k.display);
        else
            EXPECT_FALSE(display.contains("%s"));
        if (k.type == "R" && !k.nopic) {
            EXPECT_EQ(double(size), 123.0);
            EXPECT_EQ(port, 8080);
            EXPECT_EQ(svr, "srv");
            EXPECT_EQ(kind, "SAVE_SERVER");
        }
        if (k.type == "S") EXPECT_EQ(port, 0);
    }
    EXPECT_EQ(get_call_line_text(15103), dictionary_text(91775));
    EXPECT_EQ(get_call_line_text(15106), dictionary_text(91775));
    EXPECT_EQ(get_call_line_text(15102), QString());
    EXPECT_EQ(viewctrl_kind_to_text(vck_picture), "vck_picture");
    EXPECT_EQ(viewctrl_kind_to_text(vck_poll), "vck_none");
}

TEST_F(ChatAdd, RoomMemberTexts) {
    TNY_chat_room_item room(nullptr);
    room.Fattend_names = "A, B, C";
    room.Fattended_count = 3;
    const QString prefix = "/S_FONT_COLOR=clBtnShadow/3/E_FONT_COLOR/  ";
    EXPECT_EQ(get_room_attend_names_text(&room, false, false), prefix + "A, B, C");
    EXPECT_EQ(get_room_attend_names_text(&room, true, false), "A, B, C|3");
    EXPECT_EQ(get_room_attend_names_text(&room, true, true), "A, B, C");
    room.Fattended_count = 2;
    EXPECT_EQ(get_room_attend_names_text(&room, false, false), "A, B, C");
    room.Fattended_count = 12;
    room.Fattend_names = "1,2,3,4,5,6,7,8,9,10,11,12";
    EXPECT_EQ(get_room_attend_names_text(&room, false, false),
              "/S_FONT_COLOR=clBtnShadow/12/E_FONT_COLOR/  1,2,3,4,5,6,7,8,9,10 more");
    room.Froom_title = true;
    room.Fattend_names = QString("old") + QChar(20) + "Title";
    EXPECT_EQ(get_room_attend_names_text(&room, true, false), "Title");
    EXPECT_EQ(get_room_attend_names_text(nullptr, false, false), QString());
}

}  // namespace
