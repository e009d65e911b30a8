// The answering seam: scripted answers end every dialog routine without a window, questions
// are recorded with their texts, unscripted ones are cancelled, and the real dialog runs only
// when let through. Proven through callers that exist: the controls' message texts (an edit
// that refuses its value) and a small window that asks before it sends a command to the NS
// peer.
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "controls/on_bit_btn.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/confirmbox.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/dialog_common.h"
#include "dialogs/input_form.h"
#include "dialogs/msgbox.h"
#include "dialogs_fixture.h"
#include "edits/on_custom_edit.h"
#include "forms/form_message_box.h"
#include "ns/ns_fixture.h"
#include "ns/ns_requests.h"

namespace {

bool any_box_shown() {
    return running_box<TFM_msgbox>() || running_box<TFM_input>() || running_box<TFM_confirmbox>();
}

}  // namespace

TEST(DialogSeam, ScriptAnswersEveryRoutineWithoutAWindow) {
    TNY_dialog_script script;
    script.answer(umk_btn2, {}, udk_message_box);
    script.answer(umk_ok, QStringLiteral("a|b"), udk_input,
                  [](const TNY_dialog_question& q) { return q.variant == uik_input2; });
    script.answer(umk_ok, QStringLiteral("v"), udk_confirm_box);
    TNY_form owner;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(showmodal_dialog(&owner, nullptr, QStringLiteral("Save?"), QStringLiteral("d"),
                               dictionary_text(90978), QStringLiteral("Elsewhere")),
              umk_btn2);
    QString text = QStringLiteral("in");
    EXPECT_EQ(
        showmodal_input(&owner, uik_input2, text, QStringLiteral("Two"), QStringLiteral("x|y")),
        umk_ok);
    EXPECT_EQ(text, QStringLiteral("a|b"));
    QString value;
    EXPECT_EQ(showmodal_confirmbox(&owner, QStringLiteral("BOX"), {}, {}, QStringLiteral("Sure?"),
                                   {}, {}, {}, false, 0, 0, value),
              umk_ok);
    EXPECT_EQ(value, QStringLiteral("v"));
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_FALSE(any_box_shown());

    ASSERT_EQ(script.asked().size(), 3u);
    const TNY_dialog_question& box = script.asked()[0];
    EXPECT_EQ(box.kind, udk_message_box);
    EXPECT_EQ(box.owner, &owner);
    EXPECT_EQ(box.text(QStringLiteral("title")), QStringLiteral("Save?"));
    EXPECT_EQ(box.text(QStringLiteral("caption_cancel")), QStringLiteral("Elsewhere"));
    EXPECT_EQ(script.asked()[1].variant, int(uik_input2));
    EXPECT_EQ(script.asked()[1].text(QStringLiteral("in_text")), QStringLiteral("in"));
    EXPECT_EQ(script.asked()[1].text(QStringLiteral("empty_text")), QStringLiteral("x|y"));
    EXPECT_EQ(script.asked()[2].text(QStringLiteral("card_type")), QStringLiteral("BOX"));
    EXPECT_EQ(script.unscripted(), 0);
    EXPECT_EQ(script.pending(), 0);
}

TEST(DialogSeam, UnscriptedQuestionsAreCancelledAndKindsAreKeptApart) {
    TNY_dialog_script script;
    script.answer(umk_ok, {}, udk_confirm_box);
    TNY_form owner;
    // The confirm answer is not taken by a message box; the box is cancelled unseen.
    EXPECT_EQ(showmodal_dialog(&owner, nullptr, QStringLiteral("t"), {}, QStringLiteral("OK"), {}),
              umk_cancel);
    EXPECT_EQ(script.unscripted(), 1);
    EXPECT_EQ(script.pending(), 1);
    QString text = QStringLiteral("kept");
    EXPECT_EQ(showmodal_input(&owner, uik_meet, text, {}), umk_cancel);  // unscripted: cancelled
    EXPECT_EQ(script.unscripted(), 2);
    EXPECT_EQ(text, QStringLiteral("kept"));
    EXPECT_FALSE(any_box_shown());
}

TEST(DialogSeam, ScriptsNestAndTheRealDialogRunsWhenLetThrough) {
    TNY_dialog_script outer;
    {
        TNY_dialog_script inner;
        inner.pass(udk_message_box);
        when_running<TFM_msgbox>(
            [](TFM_msgbox* b) { QTest::mouseClick(b->BTN_ok, Qt::LeftButton); });
        EXPECT_EQ(showmodal_dialog(nullptr, nullptr, QStringLiteral("real"), {},
                                   dictionary_text(90978), {}),
                  umk_ok);
        EXPECT_EQ(inner.asked().size(), 1u);
    }
    // The outer script answers again once the inner one is gone.
    outer.answer(umk_close);
    EXPECT_EQ(showmodal_dialog(nullptr, nullptr, QStringLiteral("t"), {}, QStringLiteral("OK"), {}),
              umk_close);
    EXPECT_EQ(outer.asked().size(), 1u);
}

// The file dialog runs a loop and stands on its window: a window closed and let go meanwhile
// (a logout closes them all) goes only once the dialog has ended, not under it.
TEST(DialogSeam, AWindowLetGoWhileItsFileDialogIsUpGoesOnceTheDialogEnds) {
    TNY_dialog_script script;
    script.pass(udk_file_dialog);
    auto* owner = new TNY_form;
    owner->show();
    const QPointer<TNY_form> alive(owner);
    bool seen = false, kept = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QPointer<QFileDialog> box =
            qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!box || seen) return;
        seen = true;
        alive->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kept = !alive.isNull();
        if (box) box->reject();
    });
    poll.start();
    const QString path = ask_save_file_path(owner, QDir::tempPath(), QStringLiteral("a.txt"),
                                            QStringLiteral(".txt"));
    poll.stop();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(kept) << "freed under its dialog";
    EXPECT_TRUE(path.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 2000));
}

TEST(DialogSeam, TheControlsMessageTextsGoThroughTheSharedBox) {
    install_dialog_message_box();
    TNY_dialog_script script;
    script.answer(umk_ok, {}, udk_message_box);
    TNY_form window;
    window.NoReadForm = window.NoSaveForm = true;
    window.resize(200, 80);
    auto& edit = *new TOnEdit(&window);  // the window frees it
    edit.setGeometry(10, 10, 150, 24);
    edit.OnValidate = [](TOnInplaceEdit*, QString& error, bool& accept) {
        error = QStringLiteral("Digits only.");
        accept = false;
    };
    window.show();
    edit.NativeEdit()->setFocus();
    QTest::keyClicks(edit.NativeEdit(), QStringLiteral("abc"));
    EXPECT_FALSE(edit.ValidateEdit());
    ASSERT_TRUE(wait_until(2000, [&] { return !script.asked().empty(); }));
    EXPECT_EQ(script.asked()[0].text(QStringLiteral("title")), QStringLiteral("Digits only."));
    EXPECT_EQ(script.asked()[0].text(QStringLiteral("caption_ok")), dictionary_text(800111));
    EXPECT_EQ(script.unscripted(), 0);
    set_form_message_box({});
}

// A small window that asks before it sends its command: the question is scripted, the NS peer
// shows whether the command went out.
class TLeaveForm : public TNY_form {
public:
    static constexpr int kCommand = 4680;
    explicit TLeaveForm(TNY_ns_packet_object& ns) : ns_(ns) {
        setObjectName(QStringLiteral("FM_leave_test"));
        NoReadForm = NoSaveForm = true;
        resize(200, 80);
        leave.setParent(this);
        leave.setGeometry(10, 10, 120, 30);
        QObject::connect(&leave, &QPushButton::clicked, this, [this] {
            if (showmodal_dialog(this, &leave, QStringLiteral("Leave the room?"), {},
                                 dictionary_text(90978), dictionary_text(90979)) == umk_ok)
                send_json_cmd_packet(ns_, kCommand, QStringLiteral(R"({"room_key":"R7"})"));
        });
    }
    QPushButton leave{QStringLiteral("Leave")};

private:
    TNY_ns_packet_object& ns_;
};

class SeamWithPeer : public NsFixture {
protected:
    void SetUp() override {
        NsFixture::SetUp();
        login();
    }
};

TEST_F(SeamWithPeer, ScriptedLeaveQuestionDecidesWhatThePeerSees) {
    TLeaveForm form(*ns);
    form.show();
    TNY_dialog_script script;
    script.answer(umk_cancel, {}, udk_message_box);
    script.answer(umk_ok, {}, udk_message_box);
    QTest::mouseClick(&form.leave, Qt::LeftButton);  // cancelled: nothing sent
    QTest::mouseClick(&form.leave, Qt::LeftButton);
    ASSERT_TRUE(peer->wait_count(TLeaveForm::kCommand, 1, 3000));
    QTest::qWait(50);
    EXPECT_EQ(peer->count(TLeaveForm::kCommand), 1);
    ASSERT_EQ(script.asked().size(), 2u);
    EXPECT_EQ(script.asked()[1].owner, &form);
    EXPECT_EQ(script.asked()[1].text(QStringLiteral("title")), QStringLiteral("Leave the room?"));
    bool found = false;
    for (const auto& p : peer->received())
        found = found || (p.command == TLeaveForm::kCommand && p.body.contains("\"R7\""));
    EXPECT_TRUE(found);
}
