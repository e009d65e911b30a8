// The compose window's test bed: the own user kim with a few known people, the memo store on
// real files in a temporary folder, an NS client logged in at the NS peer over loopback, the
// window's calls recording what they were asked, and a scripted answerer for the dialogs.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "config/dadi_config.h"
#include "dialogs/dialog_answerer.h"
#include "memo/memo_window_calls.h"
#include "ns/memo_packet.h"
#include "ns/ns_client.h"
#include "peers/ns_peer.h"
#include "qt_print.h"

class TFM_send_msg;
class TNYChatLineInfo;
struct TNY_info_message_record;

// The line the memo views make of a received memo record (unread, replies allowed).
[[nodiscard]] std::unique_ptr<TNYChatLineInfo> received_memo_line(const TNY_info_message_record& m);

class MemoFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The people: kim (self), lee, park, choi, han (active), wait (status "W"), web (a web
    // client only: refused).
    static void register_people();
    static void add_person(const QString& id, const QString& name, const QString& status,
                           const QStringList& clients = {});
    // Waits until the peer got n memos (4011) and reads the n-th.
    bool sent_memo(int n, TNY_memo_packet_fields& fields, int ms = 3000);
    [[nodiscard]] int memo_count() { return peer->count(NS_SEND_MSG); }
    // Opens a window to the ids and waits until its body is there.
    TFM_send_msg* open(const QString& ids, const QString& files = {});
    // Sets the body and the subject.
    static void fill(TFM_send_msg* w, const QString& subject, const QString& body);
    // Clicks the send button.
    static void click_send(TFM_send_msg* w);
    // Clicks into a control (its input, for edits and pages) and types the text there.
    static void type_into(QWidget* control, const QString& text);
    // A stand-in for the capture tool in the test folder: it writes its argument into
    // "capture_arg.txt" there and waits to be ended. Empty when it could not be written.
    [[nodiscard]] QString capture_stub() const;
    // Grabs the window into build/test/screens/<name>.png.
    static void grab(QWidget* w, const char* name);
    // Waits with the event loop running.
    static bool wait_until(int ms, const std::function<bool()>& done);

    QTemporaryDir dir;
    TNY_dadi_config saved;
    std::unique_ptr<TNsPeer> peer;
    std::unique_ptr<TNY_ns_packet_object> ns;
    std::unique_ptr<TNY_dialog_script> script;
    // What the window's calls recorded.
    QStringList hints;    // "<text>" of every balloon
    QStringList lists;    // "<key>|<res date>" appended to the main window's lists
    QStringList msgbox;   // "<key>|<kind>" added to the message box
    QStringList replies;  // "<key>|<type>" reply marks
    QStringList popups;   // "<kind>|<title>|<value>" popups opened
    QStringList drafts;   // HTML of saved drafts
    int upload_result = 1;
    int uploads = 0;
    bool file_work = false;
    TNY_memo_popup_event last_select;
};
