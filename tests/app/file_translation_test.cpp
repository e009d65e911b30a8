// File translation requests against the file-server peer: the kind and key of a chat file and
// of a memo attachment, the notice of each answer, a cancelled language dialog, and the
// picker's choice of a translation for the line selected in the chat tab.
#include "main_window/file_translation.h"

#include <gtest/gtest.h>

#include "app/chat_tab_wiring.h"
#include "app/message_tab_wiring.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "client_fixture.h"
#include "config/dadi_config.h"
#include "core/process_state.h"
#include "dialogs/dialog_answerer.h"
#include "forms/on_help_window.h"
#include "peers/fs_peer.h"
#include "views/chat_tab.h"
#include "views/message_tab.h"
#include "web/hint_windows.h"

namespace {

// The window is cut at its first NUL, so padding after a short text does not count; a window that
// starts with a NUL reads as empty.
QByteArray field(const QByteArray& record, int at, int width) {
    return record.mid(at, width).split('\0').value(0);
}

// Without a hint window or its display window this is an empty string, so a balloon that did not
// come up fails a text comparison instead of crashing.
QString balloon() {
    TOnHelpWindow* hint = message_hint_window();
    return hint && hint->DisplayWindow() ? hint->DisplayWindow()->DisplayCaption : QString();
}

// The caption outlives the request that set it. BUSY and the stopped server expect the same text,
// so without clearing, the second check would pass on the first one's notice.
void clear_balloon() {
    if (TOnHelpWindow* hint = message_hint_window(); hint && hint->DisplayWindow())
        hint->DisplayWindow()->DisplayCaption.clear();
}

}  // namespace

class FileTranslation : public ClientTest {
protected:
    // The peer has to be running before its port is read into the file line. The own id set here
    // is the one the sent record must carry.
    void SetUp() override {
        ClientTest::SetUp();
        start();
        set_own_user_id("kim");
        window().show();
        update_config([](TNY_dadi_config& c) { c.Env_fs_ip = "127.0.0.1"; });
        peer = std::make_unique<TFsPeer>(TFsPeerOptions{});
        file.Linekey = "L_FILE";
        file.file_name = "/home/kim/report.docx";
        file.extra_w().file_svr_name = "2026/report_1.docx";
        file.extra_w().ftp_host = "127.0.0.1";
        file.ftp_port = peer->port();
    }
    void TearDown() override {
        peer.reset();
        ClientTest::TearDown();
    }
    std::unique_ptr<TFsPeer> peer;
    TNYChatLineInfo file;
};

TEST_F(FileTranslation, AChatFileAndAMemoAttachmentGoWithTheirKindAndKey) {
    TNY_message_tab* tab = compose_message_tab(window());
    ASSERT_NE(tab, nullptr);
    TNYChatLineInfo memo;
    memo.Linekey = "MEMO_7";
    // The tab keeps a bare pointer to this local, which is why it is set back to null before the
    // tab is released and the local goes.
    tab->FC_select_tab_msg_lineinfo = &memo;
    const struct {
        bool message;
        const char* kind;
        const char* key;
    } cases[] = {{false, "chat", "L_FILE"}, {true, "note", "MEMO_7"}};
    // One peer serves both rounds and its log grows, so round i waits for i + 1 downloads and
    // looks at the last: the chat file waits for 1, the memo for 2.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.kind);
        TNY_dialog_script script;
        script.answer(umk_ok, "ko|en");
        PL_request_file_translate(&file, c.message);
        ASSERT_EQ(script.asked().size(), 1u);
        EXPECT_EQ(script.asked()[0].text("title"), dictionary_text(700055));
        const auto logs = peer->wait_downloads(i + 1);
        ASSERT_EQ(logs.size(), i + 1);
        const QByteArray& sent = logs.back().translate_request;
        // The first two text windows stop one byte before the next field: 8 + 59 = 67, and the key
        // begins at 68. The kind fills its four bytes from 196 to 199 and is compared whole.
        EXPECT_EQ(field(sent, 8, 59), "kim");
        EXPECT_EQ(field(sent, 68, 127), c.key);
        EXPECT_EQ(sent.mid(196, 4), c.kind);
        EXPECT_EQ(field(sent, 200, 127), "report.docx");
        EXPECT_EQ(field(sent, 456, 7), "ko");
        EXPECT_EQ(field(sent, 464, 7), "en");
    }
    tab->FC_select_tab_msg_lineinfo = nullptr;
    release_message_tab();
}

TEST_F(FileTranslation, TheAnswerDecidesTheNoticeAndACancelSendsNothing) {
    const struct {
        const char* answer;
        int notice;
    } cases[] = {{"SUCCESS", 700070}, {"DUPREQ", 700075}, {"BUSY", 700069}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        TFsPeerOptions o;
        o.serve.status_text = c.answer;
        // The status text is given when a peer is made, so each answer gets a new peer, and the
        // file line has to follow to its port.
        peer = std::make_unique<TFsPeer>(o);
        file.ftp_port = peer->port();
        clear_balloon();
        TNY_dialog_script script;
        script.answer(umk_ok, "ko|ja");
        PL_request_file_translate(&file, false);
        EXPECT_EQ(balloon(), dictionary_text(c.notice));
    }
    // A server that is gone: the request failed.
    peer->stop();
    clear_balloon();
    {
        TNY_dialog_script script;
        script.answer(umk_ok, "ko|ja");
        PL_request_file_translate(&file, false);
        EXPECT_EQ(balloon(), dictionary_text(700069));
    }
    peer = std::make_unique<TFsPeer>(TFsPeerOptions{});
    file.ftp_port = peer->port();
    TNY_dialog_script script;
    script.answer(umk_cancel);
    PL_request_file_translate(&file, false);
    EXPECT_EQ(script.asked().size(), 1u);
    // This peer was made after the earlier requests, so zero means that the cancel did not even
    // open a connection.
    EXPECT_EQ(peer->accepted(), 0);
}

TEST_F(FileTranslation, ThePickersChoiceRequestsTheLineSelectedInTheChatTab) {
    TNY_chat_tab* tab = compose_chat_tab(window());
    ASSERT_TRUE(tab && tab->VIEW_chat);
    TNY_dialog_script script;
    // Nothing picked: nothing asked.
    PL_view_kind_file_translate(nullptr, nullptr);
    // The condition is never true: this only lets 200 ms of events pass, so a dialog opened late
    // would still be caught.
    run_until([] { return false; }, 200);
    EXPECT_TRUE(script.asked().empty());
    // Picked with no selected line: nothing either.
    TNYChatLineInfo picked;
    PL_view_kind_file_translate(nullptr, &picked);
    run_until([] { return false; }, 200);
    EXPECT_TRUE(script.asked().empty());
    // The file line selected in the transcript is the one the request is for.
    TNYChatLineData data;
    init_chat_line_data(data);
    data.Linekey = "L_SHOWN";
    TNYChatLineInfo* shown = tab->VIEW_chat->add_text(data, "report.docx", false);
    ASSERT_NE(shown, nullptr);
    shown->file_name = file.file_name;
    shown->extra_w().file_svr_name = file.extra().file_svr_name;
    shown->extra_w().ftp_host = "127.0.0.1";
    shown->ftp_port = peer->port();
    tab->VIEW_chat->SetSelectedLineInfo(shown);
    script.answer(umk_ok, "ko|en");
    // `picked` has no key or file of its own, so L_SHOWN in the record can only come from the
    // selected line.
    PL_view_kind_file_translate(nullptr, &picked);
    ASSERT_TRUE(run_until([&] { return !peer->wait_downloads(1, 10).empty(); }, 5000));
    EXPECT_EQ(script.asked().size(), 1u);
    const QByteArray sent = peer->wait_downloads(1).front().translate_request;
    EXPECT_EQ(field(sent, 68, 127), "L_SHOWN");
    EXPECT_EQ(sent.mid(196, 4), "chat");
    release_chat_tab();
}
