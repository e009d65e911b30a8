// What a compose window does once it is up: the clipboard or capture it was opened for, the own
// signature, the memo to a room's members, and the Tab cycle of its fields.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMimeData>

#include "browser/web_container.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/small_lists.h"
#include "controls/on_check_box.h"
#include "core/builtin_keys.h"
#include "core/cipher_hash.h"
#include "core/folders.h"
#include "edits/on_custom_edit.h"
#include "edits/on_list_editor.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "memo/send_msg_open.h"
#include "memo_fixture.h"
#include "model/chat_room_item.h"

namespace {

class MemoFirstPaint : public MemoFixture {
protected:
    TFM_send_msg* open_with(const QString& word) {
        TFM_send_msg* w = show_send_msg_to_users("lee", word, nullptr, false, false);
        // The first paint's work is done once the opener's checks are.
        if (w) EXPECT_TRUE(wait_until(3000, [&] { return w->showing_end && !w->FC_start; }));
        QTest::qWait(100);
        return w;
    }
    // Tab from the subject: true once the body has the focus.
    bool body_by_tab(TFM_send_msg* w) {
        w->activateWindow();
        w->ED_subject->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return wait_until(1000, [&] { return w->DED_content->container()->Focused(); });
    }
    static int picture_width(TFM_send_msg* w) {
        // Read in the host's world: the body runs no page script.
        return w->DED_content->container()
            ->RunAppScript(
                "(()=>{const i=document.querySelector('img');"
                "return i?i.naturalWidth:-1;})()",
                3000)
            .value_or(QVariant(-2))
            .toInt();
    }
    static QImage red(int w, int h) {
        QImage picture(w, h, QImage::Format_RGB32);
        picture.fill(Qt::red);
        return picture;
    }
};

TEST_F(MemoFirstPaint, TheClipboardAndTheCaptureLandInTheBodyOrAsAnAttachment) {
    auto* html = new QMimeData;
    html->setHtml("<b>From the clipboard</b>");
    QGuiApplication::clipboard()->setMimeData(html);
    QPointer<TFM_send_msg> w = open_with("SEND_CLIPBOARD");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->DED_content->html().contains("<b>From the clipboard</b>"));
    delete w.data();

    // A capture goes into the body where files may not be sent, and the body shows it.
    QGuiApplication::clipboard()->setImage(red(30, 20));
    QPointer<TFM_send_msg> c = open_with("SEND_CAPTURE");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->LV_files->LineCount(), 0);
    ASSERT_EQ(c->FC_capture_files.size(), 1);
    EXPECT_TRUE(c->FC_capture_files[0].startsWith(folder_tree().msg_cache_dir));
    EXPECT_TRUE(wait_until(3000, [&] { return picture_width(c) == 30; })) << picture_width(c);
    grab(c, "memo_compose_capture");
    delete c.data();

    update_config([](TNY_dadi_config& cfg) { cfg.Env_send_file_yes = true; });
    QPointer<TFM_send_msg> a = open_with("SEND_CAPTURE");
    ASSERT_TRUE(a);
    ASSERT_EQ(a->LV_files->LineCount(), 1);
    EXPECT_EQ(a->file_lines().front()->url, a->FC_capture_files.value(0));
    EXPECT_EQ(picture_width(a), -1) << "nothing in the body";
}

// The body's own text is in the memo font size of the settings, and the size box says so once
// the text is typed.
TEST_F(MemoFirstPaint, TypedTextIsInTheMemoFontSizeOfTheSettings) {
    const struct {
        int index;
        const char* caption;
        const char* pixels;
    } sizes[] = {{1, "10pt", "13.3333px"}, {3, "14pt", "18.6667px"}};
    for (const auto& size : sizes) {
        update_config([&](TNY_dadi_config& c) { c.Env_msg_font_size = size.index; });
        QPointer<TFM_send_msg> w = open_with({});
        ASSERT_TRUE(w);
        const auto body_size = [&] {
            return w->DED_content->container()
                ->RunAppScript("getComputedStyle(document.body).fontSize", 3000)
                .value_or(QVariant())
                .toString();
        };
        EXPECT_EQ(body_size(), size.pixels) << size.caption;
        ASSERT_TRUE(body_by_tab(w));
        type_into(w->DED_content->view(), "Hello");
        EXPECT_TRUE(wait_until(3000, [&] { return w->CB_fontsize->currentText() == size.caption; }))
            << qPrintable(w->CB_fontsize->currentText());
        delete w.data();
    }
}

TEST_F(MemoFirstPaint, TheSignatureFollowsTheBodyAndAnUntouchedMemoClosesWithoutAQuestion) {
    update_config([](TNY_dadi_config& c) { c.Env_use_msg_bottom_message = true; });
    const QString folder = QDir(get_home_db_dir(false)).filePath("data/msg");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + "/kim_temp.dat");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QString("<p>Kim · Sales</p>").toUtf8());
    file.close();
    QPointer<TFM_send_msg> w = open_with({});
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->DED_content->html().contains("Kim · Sales"));
    w->close();
    EXPECT_TRUE(wait_until(1000, [&] { return w.isNull(); }));
    EXPECT_TRUE(script->asked().empty());
}

TEST_F(MemoFirstPaint, AMemoToARoomGoesToItsMembersButOneself) {
    EXPECT_EQ(show_send_msg_to_room(nullptr, {}, nullptr), nullptr);
    TNY_chat_room_item room(nullptr);
    room.set_attend_ids("kim|lee|park");
    QPointer<TFM_send_msg> w = show_send_msg_to_room(&room, {}, nullptr);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->ED_dest_user->GetInputUserid("|", true), "lee|park");
}

// The room's conversation quoted into the memo: a line each, sender and text, and a line typed on
// two lines keeps its break.
TEST_F(MemoFirstPaint, TheQuotedConversationKeepsTheLinesOfEachText) {
    TNY_chat_room_item room(nullptr);
    room.set_attend_ids("kim|lee");
    const std::vector<TNY_memo_quote_line> quote = {
        {"Lee", "See the plan\r\nsecond line"}, {"Kim", "a < b"}, {{}, "no sender"}};
    QPointer<TFM_send_msg> w = show_send_msg_to_room(&room, {}, &quote);
    ASSERT_TRUE(w);
    ASSERT_TRUE(wait_until(5000, [&] { return w->DED_content->loaded(); }));
    const QString text = w->DED_content->text();
    EXPECT_TRUE(text.contains("Lee : See the plan\nsecond line")) << qPrintable(text);
    EXPECT_TRUE(text.contains("Kim : a < b\nno sender")) << qPrintable(text);
    w->close();
}

TEST_F(MemoFirstPaint, TabGoesFromTheSubjectToTheBodyAndOnToTheRecipients) {
    QPointer<TFM_send_msg> w = open_with({});
    ASSERT_TRUE(w);
    EXPECT_TRUE(body_by_tab(w));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_FALSE(w->DED_content->html().contains("\t")) << "the page got no tab";
    EXPECT_TRUE(w->ED_dest_user->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == w->ED_dest_user);
    w->ED_subject->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w->CB_send_book) << "the reservation box is shown";
}

}  // namespace

namespace {

TEST_F(MemoFirstPaint, ThePhraseMenuOffersTheNotePhrasesAndTypesOneIntoTheBody) {
    TNY_hotkey_list phrases;
    phrases.Filename = hotkey_file_name();
    ASSERT_FALSE(phrases.Filename.isEmpty());
    phrases.add_hotkey("P1", "note", "BASE64", "Ctrl+1",
                       QString::fromLatin1(QString("Thanks,\r\n\r\nKim").toUtf8().toBase64()),
                       "Thanks");
    phrases.add_hotkey("P2", "note", "AES", "",
                       aes_cbc_encrypt_text(builtin_keys()->aes_key.toUtf8(), "회의 자료입니다"),
                       "Meeting");
    phrases.add_hotkey("P3", "chat", "BASE64", "", "eA==", "Chat only");
    ASSERT_TRUE(phrases.SaveFile());

    QPointer<TFM_send_msg> w = open_with({});
    ASSERT_TRUE(w);
    w->PM_edit_popup_menuPopup(w->mapToGlobal(QPoint(60, 200)));
    ASSERT_TRUE(w->PM_edit_popup_menu->isVisible());
    const QList<QAction*> items = w->PM_popup_ord->actions();
    ASSERT_EQ(items.size(), 2) << "only the memo phrases";
    EXPECT_EQ(items[0]->text(), "Thanks");
    EXPECT_EQ(items[0]->shortcut(), QKeySequence("Ctrl+1"));
    w->PM_edit_popup_menu->hide();
    items[1]->trigger();
    items[0]->trigger();
    const QString text = w->DED_content->text();
    EXPECT_TRUE(text.contains("회의 자료입니다")) << text.toStdString();
    EXPECT_TRUE(text.contains("Thanks,")) << text.toStdString();
    EXPECT_TRUE(text.contains("Kim"));
}

// The menu shows a phrase's key; in the body the key types the memo phrase with the menu
// closed, and a chat phrase's key does nothing there.
TEST_F(MemoFirstPaint, AMemoPhrasesKeyTypesItIntoTheBody) {
    TNY_hotkey_list phrases;
    phrases.Filename = hotkey_file_name();
    phrases.add_hotkey("P1", "note", "BASE64", "Ctrl+1",
                       QString::fromLatin1(QByteArray("Best regards, Kim").toBase64()), "Close");
    phrases.add_hotkey("P2", "chat", "BASE64", "Ctrl+2",
                       QString::fromLatin1(QByteArray("chat only").toBase64()), "Chat");
    ASSERT_TRUE(phrases.SaveFile());
    QPointer<TFM_send_msg> w = open_with({});
    ASSERT_TRUE(w);
    ASSERT_TRUE(body_by_tab(w));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_TRUE(wait_until(3000, [&] {
        return w->DED_content->text().contains("Best regards, Kim");
    })) << w->DED_content->text().toStdString();
    EXPECT_FALSE(w->DED_content->text().contains("chat only"));
}

}  // namespace
