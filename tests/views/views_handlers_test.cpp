// The transcript handlers driven through the view's link events: the download gate, expiry,
// the targets of open, save and save-to-other, cards, the unread list, reactions, the reply
// jump, the hover rule and the opening of addresses.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>

#include "core/folders.h"
#include "core/private_pages.h"
#include "dialogs/dialog_answerer.h"
#include "views_handlers_fixture.h"

namespace {

using Handlers = HandlersTest;

TEST_F(Handlers, WithDownloadsOffTransferClicksOnlyShowTheNoticeAndExpiredFilesSaySo) {
    update_config([](TNY_dadi_config& c) { c.Env_download_file_yes = false; });
    TNYChatLineInfo* L = file_line("report.txt", "K1");
    TNY_dialog_script script;
    for (TNYChatLinkKind k : {rvlkTempSave, rvlkSave, rvlkSaveOther, rvlkRetry, rvlkImage}) {
        hints.clear();
        click(L, k);
        EXPECT_EQ(hints, QStringList{text(8000570)}) << int(k);
    }
    EXPECT_TRUE(script.asked().empty());
    EXPECT_EQ(L->DownloadState, rdsNoDown);
    EXPECT_FALSE(view->IsFileWork());
    // Opening the folder of a file saved earlier needs no download.
    const QString saved_file = write_file(dir.path() + "/down/report.txt");
    L->file_name = L->downurl = saved_file;
    click(L, rvlkOpenFolder);
    EXPECT_EQ(opened, QStringList{dir.path() + "/down"});

    update_config([](TNY_dadi_config& c) { c.Env_download_file_yes = true; });
    TNYChatLineInfo* old = file_line("old.txt", "K2", rdsNoDown, 0);
    hints.clear();
    click(old, rvlkSave);
    EXPECT_EQ(hints, QStringList{text(8000575)});
    EXPECT_EQ(old->DownloadState, rdsExpire);  // as the view marks it
}

TEST_F(Handlers, TargetsReuseATemporaryCopyTakeAFreeNameAndAddTheExtensionOfTheFile) {
    // A temporary copy left from earlier opens at once and nothing is queued.
    TNYChatLineInfo* L = file_line("report.txt", "K1");
    const QString temp =
        write_file(get_program_data_dir(true) + "dn_temporary/K1/report.txt", "earlier");
    click(L, rvlkTempSave);
    EXPECT_EQ(opened, QStringList{temp});
    EXPECT_EQ(L->DownloadState, rdsNoDown);
    EXPECT_EQ(L->ftp_kind, rdkTempDown);

    // Save: a new free name beside the user's file of that name.
    update_config([](TNY_dadi_config& c) { c.Env_fs_port = 1; });  // nothing listens
    write_file(dir.path() + "/down/report.txt", "mine");
    TNYChatLineInfo* S = file_line("report.txt", "K2");
    click(S, rvlkSave);
    EXPECT_EQ(S->downurl, dir.path() + "/down/report(1).txt");
    EXPECT_EQ(S->ftp_kind, rdkDown);
    EXPECT_EQ(S->DownloadState, rdsDownloading);

    // Save to other: the chosen name without an extension gets the file's.
    TNY_dialog_script script;
    script.answer(umk_ok, dir.path() + "/down/chosen", udk_file_dialog);
    TNYChatLineInfo* O = file_line("table.xlsx", "K3");
    O->downurl = "table.xlsx";
    click(O, rvlkSaveOther);
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_EQ(script.asked()[0].text("file_name"), "table.xlsx");
    EXPECT_EQ(O->downurl, dir.path() + "/down/chosen.xlsx");
    EXPECT_EQ(O->file_name, O->downurl);
    EXPECT_EQ(O->url, "chosen.xlsx");
    EXPECT_FALSE(handlers->FC_dialog_file_open);

    // A cancelled dialog changes nothing; a path that cannot fit is refused with the text.
    TNYChatLineInfo* C = file_line("c.txt", "K4");
    C->downurl = "c.txt";
    script.answer(umk_cancel, {}, udk_file_dialog);
    click(C, rvlkSaveOther);
    EXPECT_EQ(C->DownloadState, rdsNoDown);
    hints.clear();
    script.answer(umk_ok, "/tmp/" + QString(5000, 'd') + "/x.txt", udk_file_dialog);
    click(C, rvlkSaveOther);
    EXPECT_EQ(hints, QStringList{QString::fromUtf16(kPathTooLongText)});
    EXPECT_EQ(C->DownloadState, rdsNoDown);

    // A caption that is no plain file name goes to the save dialog instead.
    TNYChatLineInfo* B = file_line("../../evil.sh", "K5");
    script.answer(umk_cancel, {}, udk_file_dialog);
    click(B, rvlkSave);
    EXPECT_EQ(script.asked().size(), 4u);
    EXPECT_EQ(B->DownloadState, rdsNoDown);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/evil.sh"));
}

// A file line's caption is its transcript text; the fetched file is named after the last part
// of its address in either separator, and after the caption only when it has no address.
TEST_F(Handlers, AFileLineIsFetchedUnderItsOwnNameNotUnderItsText) {
    update_config([](TNY_dadi_config& c) { c.Env_fs_port = 1; });  // nothing listens
    const struct {
        const char* url;
        const char* kept;
    } cases[] = {
        {"report.txt", "report.txt"},
        {"sub/dir/report.txt", "report.txt"},
        {"C:\\Users\\kim\\plan.doc", "plan.doc"},
        {"", "[File] old.txt"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString key = "N" + QString::number(n++);
        TNYChatLineInfo* L = file_line("[File] old.txt", key);
        L->url = c.url;
        click(L, rvlkTempSave);
        EXPECT_EQ(L->ftp_kind, rdkTempDown) << c.url;
        EXPECT_EQ(L->downurl,
                  get_program_data_dir(true) + "dn_temporary/" + key + "/" + QString(c.kept))
            << c.url;
    }
}

TEST_F(Handlers, ConferenceCardsOpenByTypeAndTheSecondButtonCopiesTheJoinAddress) {
    const QString zoom = R"({"is_conference":"true","type":"ZOOM","key":"k","title":"t",)"
                         R"("start_url":"https://z/start","join_url":"https://z/join"})";
    click(card(rdakConference, "CF", zoom, "kim"), rvlkBtn1);
    click(card(rdakConference, "CF", zoom, "lee"), rvlkBtn1);
    EXPECT_EQ(explored, (QStringList{"https://z/start [] GET", "https://z/join [] GET"}));
    // A JSON boolean is no conference; button 2 copies all the same.
    explored.clear();
    const QString boolean = R"({"is_conference":true,"type":"ZOOM","join_url":"https://z/j2"})";
    TNYChatLineInfo* b = card(rdakConference, "CF", boolean);
    click(b, rvlkBtn1);
    EXPECT_TRUE(explored.isEmpty());
    click(b, rvlkBtn2);
    EXPECT_EQ(QApplication::clipboard()->text(), "https://z/j2");
    EXPECT_EQ(hints, QStringList{text(10000014)});

    // The video kind needs the login token; other kinds fill the configured template.
    hints.clear();
    const QString video =
        R"({"is_conference":"true","type":"NY_VIDEO","join_url":"https://v.example/r?a=1"})";
    token = false;
    click(card(rdakConference, "CF", video), rvlkBtn1);
    EXPECT_EQ(hints, QStringList{text(8000866)});
    token = true;
    click(card(rdakConference, "CF", video), rvlkBtn1);
    ASSERT_EQ(explored.size(), 1);
    EXPECT_EQ(explored[0], "https://v.example/r?a=1 [NY_JWT=VIDEO] GET");  // host not trusted
    explored.clear();
    hints.clear();
    const QString other = R"({"is_conference":"true","type":"WEBEX","key":"K7","title":"Plan"})";
    click(card(rdakConference, "CF", other), rvlkBtn1);
    EXPECT_EQ(hints, QStringList{text(10000017)});
    update_config([](TNY_dadi_config& c) {
        c.Env_conference_join_url = "https://c/(%CONFERENCE_KEY%)/(%CONFERENCE_TITLE%)";
    });
    click(card(rdakConference, "CF", other), rvlkBtn1);
    EXPECT_EQ(explored, QStringList{"https://c/K7/Plan [] GET"});
}

TEST_F(Handlers, InformationCardsOpenTheirPagesWithTheOptionsOfTheirType) {
    click(card(rdakCard, "LA", "https://l/game"), rvlkBtn1);
    update_config([](TNY_dadi_config& c) { c.Env_ladder_opt = "UM=GET,WD=400,HG=300"; });
    click(card(rdakCard, "LA", "https://l/game"), rvlkBtn1);
    TNYChatLineInfo* poll = card(rdakCard, "P", "https://p/(%USER_ID%)");
    click(poll, rvlkBtn1);
    EXPECT_EQ(web, (QStringList{
                       "https://l/game [UM=GET,WD=680,HG=650,WEB=LADDER,WEB=LADDER] ",
                       "https://l/game [UM=GET,WD=400,HG=300,WEB=LADDER] ",
                       "https://p/kim [UM=GET,WEB=POLL_JOIN] " + poll->Linekey,
                   }));
}

TEST_F(Handlers, MeetingCardsGetTheLoginTokensOnlyOnTrustedHostsAndOpenOnce) {
    set_rest_tokens({"jwt-1", "refresh-1", "sid", "store-1"});
    const QString url = "https://meet.example.com/r?id=1";
    click(card(rdakCard, "VM", url), rvlkBtn1);
    EXPECT_EQ(opened, QStringList{url});
    opened.clear();
    update_config(
        [](TNY_dadi_config& c) { c.Env_token_trusted_hosts = "other.org, meet.example.com"; });
    click(card(rdakCard, "ZM", url), rvlkBtn1);
    EXPECT_EQ(opened,
              QStringList{url + "&lang=en&JWT=jwt-1&refreshJWT=refresh-1&storageId=store-1"});
    opened.clear();
    token = false;
    click(card(rdakCard, "VM", url), rvlkBtn1);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(hints, QStringList{text(8000866)});
}

// A trusted meeting address without a query: the login tokens land in its path, where no
// "?" tells that they are there. What a command line would get is an owner-only page that
// holds them, never the tokens.
TEST_F(Handlers, LoginTokensInAnAddressesPathNeverReachACommandLine) {
    set_private_page_folder(dir.path() + "/pages");
    set_rest_tokens({"jwt-1", "refresh-1", "sid", "store-1"});
    update_config([](TNY_dadi_config& c) { c.Env_token_trusted_hosts = "meet.example"; });
    QStringList lines;
    handlers->calls.shell_open = [&](const QString& target) {
        lines << command_line_url(target);
        return true;
    };
    handlers->calls.run_explorer = [&](TNY_form*, const QString& url, const QString&,
                                       const QString&) { lines << command_line_url(url); };
    click(card(rdakCard, "VM", "https://meet.example/room/7"), rvlkBtn1);
    click(
        card(rdakConference, "CF",
             R"({"is_conference":"true","type":"NY_VIDEO","join_url":"https://meet.example/v/7"})"),
        rvlkBtn1);
    ASSERT_EQ(lines.size(), 2);
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains("jwt-1")) << line.toStdString();
        QFile page(line);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << line.toStdString();
        EXPECT_TRUE(page.readAll().contains("jwt-1"));
    }
    // Without the tokens the address stands as it is.
    lines.clear();
    click(card(rdakCard, "VM", "https://other.example/room/7"), rvlkBtn1);
    EXPECT_EQ(lines, QStringList{"https://other.example/room/7"});
    delete_private_pages();
    set_private_page_folder({});
}

// A hostile card names a trusted host where a browser sees another one: "\\" reads as "/", and
// "@" (plain or encoded) makes what precedes it user info. No such address gets the tokens, and
// what opens is the normalised URL, never the card's text.
TEST_F(Handlers, LoginTokensGoOnlyToTheHostABrowserWouldReach) {
    TNY_dialog_script script;  // an address that is no URL at all is only shown
    set_rest_tokens({"jwt-1", "refresh-1", "sid", "store-1"});
    update_config([](TNY_dadi_config& c) { c.Env_token_trusted_hosts = "meet.example"; });
    const QString tail = "&lang=en&JWT=jwt-1&refreshJWT=refresh-1&storageId=store-1";
    const struct {
        const char* url;
        const char* opened;  // what the opener gets
    } cases[] = {
        {"https://meet.example/join?id=1", "https://meet.example/join?id=1"},
        {"HTTPS://MEET.EXAMPLE/join?id=1", "https://meet.example/join?id=1"},
        {"https://evil.example\\@meet.example/join?id=1", nullptr},
        {"https://evil.example%5C@meet.example/join?id=1", nullptr},
        {"https://evil.example%5c%40meet.example/join?id=1", nullptr},
        {"https://evil.example%2540meet.example/join?id=1", nullptr},
        {"https://kim@meet.example/join?id=1", nullptr},
        {"https://meet.example\\.evil.example/join?id=1", nullptr},
        {"https://meet.example.evil.example/join?id=1", nullptr},
        {"http://meet.example/join?id=1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        opened.clear();
        click(card(rdakCard, "VM", c.url), rvlkBtn1);
        if (c.opened) {
            EXPECT_EQ(opened, QStringList{c.opened + tail});
            continue;
        }
        // Opened without the tokens (or not at all), and never as the card's raw text.
        EXPECT_LE(opened.size(), 1);
        for (const QString& o : opened) {
            EXPECT_FALSE(o.contains("jwt-1")) << o.toStdString();
            EXPECT_FALSE(o.contains("refresh-1"));
            EXPECT_FALSE(o.contains(u'\\'));
        }
    }
    // The video conference button follows the same rule.
    const QString video = R"({"is_conference":"true","type":"NY_VIDEO",)"
                          R"("join_url":"https://evil.example\\@meet.example/r?a=1"})";
    click(card(rdakConference, "CF", video), rvlkBtn1);
    ASSERT_EQ(explored.size(), 1);
    EXPECT_FALSE(explored[0].contains("jwt-1")) << explored[0].toStdString();
    const QString trusted = R"({"is_conference":"true","type":"NY_VIDEO",)"
                            R"("join_url":"https://meet.example/r?a=1"})";
    click(card(rdakConference, "CF", trusted), rvlkBtn1);
    ASSERT_EQ(explored.size(), 2);
    EXPECT_EQ(explored[1],
              "https://meet.example/r?a=1&storageId=store-1&JWT=jwt-1&refreshJWT="
              "refresh-1&lang=en [NY_JWT=VIDEO] GET");
}

TEST_F(Handlers, RemoteCardStartsTheShareOrRejectsAndGoes) {
    int started = 0;
    handlers->calls.start_pcshare = [&](TNY_chat_room_item* r, const QString&) {
        EXPECT_EQ(r, room.get());
        ++started;
        return true;
    };
    const int before = view->LineCount();
    click(card(rdakRemote, "RC", {}), rvlkBtn1);
    click(card(rdakRemote, "RC", {}), rvlkBtn2);
    EXPECT_EQ(started, 1);
    QTest::qWait(20);
    EXPECT_EQ(view->LineCount(), before);
}

TEST_F(Handlers, TheUnreadListHonoursItsLimitAndAsksTheQueryOfTheRoomKind) {
    struct Case {
        const char* limit;
        int count;
        const char* gubun;
        QString outcome;
    } cases[] = {
        {"3", 3, "", "25023"},          {"3", 4, "", "refused:3"},
        {"many", 20, "agile", "25033"}, {"many", 21, "open", "refused:20"},
        {"", 5, "open", "25034"},
    };
    TNYChatLineInfo* L = text_line("U1", "hello");
    for (const Case& c : cases) {
        update_config([&](TNY_dadi_config& cfg) { cfg.Env_unread_line_limit_cnt = c.limit; });
        room->Fchat_gubun = c.gubun;
        L->unread_count = c.count;
        hints.clear();
        unread.clear();
        click(L, rvlkUnreadCount);
        if (c.outcome.startsWith("refused:")) {
            EXPECT_TRUE(unread.isEmpty()) << c.limit << " " << c.count;
            EXPECT_EQ(hints, QStringList{fill_text_argument(text(8000867), c.outcome.mid(8))});
        } else {
            EXPECT_TRUE(hints.isEmpty()) << c.limit << " " << c.count;
            EXPECT_EQ(unread, QStringList{c.outcome + ":U1"});
        }
    }
}

TEST_F(Handlers, ReactionsRemoveTheOwnOneAndSetAnyOther) {
    TNYChatLineInfo* L = text_line("U1", "hello");
    L->extra_w().my_like = "good";
    click(L, rvlkReaction, {}, "good=3");
    click(L, rvlkReaction, {}, "sad=1");
    EXPECT_EQ(reactions, (QStringList{"R_VIEW,U1,good,DEL,kim|lee", "R_VIEW,U1,sad,SAVE,kim|lee"}));
}

TEST_F(Handlers, AClickOnAReactionBadgeTogglesThatReactionAndALinkGroupButtonFillsTheInput) {
    TNYChatLineInfo* L = text_line("U1", "hello");
    view->update_line_like("U1", "like=3|sad=1", "like");
    // The badges show counts; a click names the reaction, withdrawing the user's own.
    ASSERT_TRUE(press_box(L, rvlkReaction));
    view->update_line_like("U1", "like=3|sad=1", "sad");
    ASSERT_TRUE(press_box(L, rvlkReaction));
    EXPECT_EQ(reactions,
              (QStringList{"R_VIEW,U1,like,DEL,kim|lee", "R_VIEW,U1,like,SAVE,kim|lee"}));

    TNYChatLineData d;
    init_chat_line_data(d);
    d.Linekey = "G1";
    d.sender_id = "lee";
    d.line_type = "U";
    TNYChatLineInfo* group = view->add_link_group(
        d, "Pick a day", {{0, false, "FALSE\aDays"}, {1, false, "TRUE\aTuesday"}}, false);
    ASSERT_TRUE(group);
    ASSERT_TRUE(press_box(group, rvlkLineGroupButton));
    EXPECT_EQ(inputs, QStringList{"Tuesday"});
}

TEST_F(Handlers, TheReplyJumpShowsALoadedLineAndReloadsOrRefusesOthers) {
    text_line("Q1", "quoted");
    TNYChatLineInfo* reply = text_line("R1", "answer");
    reply->extra_w().replyLineKey = "Q1";
    click(reply, rvlkAll);
    EXPECT_TRUE(work.empty());
    EXPECT_TRUE(hints.isEmpty());
    reply->extra_w().replyLineKey = "GONE";
    click(reply, rvlkAll);
    ASSERT_EQ(work.size(), 1u);
    EXPECT_EQ(work[0].command, 100001);
    EXPECT_EQ(work[0].ids, "R_VIEW|GONE");
    EXPECT_EQ(work[0].data, "CHAT_FORM");
    EXPECT_EQ(work[0].temp, "FALSE");
    for (int answer : {0, -1}) {
        has_line = answer;
        hints.clear();
        click(reply, rvlkAll);
        EXPECT_EQ(hints, QStringList{text(8000897)}) << answer;
    }
    EXPECT_EQ(work.size(), 1u);
}

TEST_F(Handlers, TheHoverPanelSkipsDeletedLinesAndConferenceCards) {
    EXPECT_TRUE(TNY_line_handlers::hover_allowed(text_line("A", "a")));
    EXPECT_FALSE(TNY_line_handlers::hover_allowed(text_line("B", "b", "D")));
    EXPECT_FALSE(TNY_line_handlers::hover_allowed(card(rdakConference, "CF", "{}")));
    EXPECT_TRUE(TNY_line_handlers::hover_allowed(card(rdakCard, "NT", {})));
    EXPECT_TRUE(TNY_line_handlers::hover_allowed(file_line("f.txt", "F1")));
    EXPECT_FALSE(TNY_line_handlers::hover_allowed(nullptr));
}

TEST_F(Handlers, AddressesOfLinesOpenPlainlyForWebAndMailAndOtherwiseAreShown) {
    TNYChatLineInfo* L = text_line("L1", "see");
    click(L, rvlkLink, "https://example.com/a");
    click(L, rvlkLink, "mailto:lee@example.com");
    EXPECT_EQ(opened, (QStringList{"https://example.com/a", "mailto:lee@example.com"}));
    EXPECT_EQ(asked, 0);
    opened.clear();
    // Other schemes are shown, not opened, whatever the user would answer.
    TNY_dialog_script script;
    script.answer(umk_ok, {}, udk_message_box);
    script.answer(umk_ok, {}, udk_message_box);
    click(L, rvlkLink, "file:///etc/passwd");
    confirm_answer = true;
    click(L, rvlkLink, "smb://server/share");
    EXPECT_EQ(script.asked().size(), 2u);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(opened.isEmpty());
    click(text_line("L2", "gone", "D"), rvlkLink, "https://example.com/b");
    EXPECT_TRUE(opened.isEmpty());
}

// A line's text that is no web or mail address is shown to the user, never handed to the
// desktop: a bare word would start the program of that name, a path or another scheme some
// other handler. Even a user who would say yes to anything starts nothing.
TEST_F(Handlers, AnAddressThatIsNoWebOrMailAddressIsShownAndNeverRun) {
    confirm_answer = true;
    TNY_dialog_script script;
    TNYChatLineInfo* L = text_line("L1", "see");
    const char* const hostile[] = {
        "xcalc",          "sh -c id",         "/usr/bin/xterm",      "../../bin/sh",
        "file:///bin/sh", "smb://server/run", "javascript:alert(1)", "https:///nohost",
        "http://",
    };
    for (const char* text : hostile) {
        SCOPED_TRACE(text);
        script.answer(umk_ok, {}, udk_message_box);
        const size_t before = script.asked().size();
        click(L, rvlkLink, text);
        EXPECT_TRUE(opened.isEmpty());
        ASSERT_EQ(script.asked().size(), before + 1);
        EXPECT_TRUE(script.asked().back().text("description").contains(text));
    }
    EXPECT_EQ(asked, 0);
    // Web and mail addresses open as the normalised URL.
    click(L, rvlkLink, " HTTPS://Example.com/a b ");
    click(L, rvlkLink, "mailto:lee@example.com");
    EXPECT_EQ(opened, (QStringList{"https://example.com/a%20b", "mailto:lee@example.com"}));
}

TEST_F(Handlers, TheSenderPictureOpensTheProfileCardButNotForTheChatBot) {
    QStringList cards;
    handlers->calls.show_profile = [&](const QString& id, const QRect&, TOnChatView*) {
        cards << id;
    };
    TNYChatPersonInfo person;
    person.user_id = "velmor_sys_chat_bot";
    ASSERT_TRUE(view->OnPersonClick);
    view->OnPersonClick(view, &person, 0, 0);
    person.user_id = "lee";
    view->OnPersonClick(view, &person, 0, 0);
    EXPECT_EQ(cards, QStringList{"lee"});
    EXPECT_EQ(handlers->FC_user_id, "lee");
}

}  // namespace
