// The settings window's list, profile, function-button and phone pages driven by clicks and
// keys; checked in the hot-key and user button files, the answer commands handed to the
// notification server, the status text and the phone request.
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTextCursor>

#include "config/dadi_buttons.h"
#include "config/small_lists.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "controls/on_radio_btn.h"
#include "controls/on_section_label.h"
#include "controls/on_slide_bar.h"
#include "core/builtin_keys.h"
#include "core/cipher_hash.h"
#include "core/folders.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "edits/on_chat_rich_edit.h"
#include "edits/on_custom_edit.h"
#include "qt_print.h"
#include "settings_fixture.h"
#include "settings_ui/setup_form.h"
#include "settings_ui/setup_parts.h"

using namespace setup_parts;

namespace {

// Clicks 6 pixels in from the left edge at half height, so the point stays at the start of a
// control however wide the page lays it out.
void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
}

// The window is modal, so act is registered before it opens and runs while showmodal_setup is
// still waiting. That is why act has to end by closing the window, here with Escape, and why it
// may capture the test's locals by reference. Checks on files and saved values come after this
// call, when the window has closed.
void open_and(int page, std::function<void(TFM_setup*)> act) {
    when_running<TFM_setup>(std::move(act));
    showmodal_setup(&test_owner(), false, false, page);
}

// The mouse event goes to the list's viewport because the row rectangle is in the viewport's
// coordinates. Rows count from 0 in the order shown, which need not be the order of the list
// behind them.
void click_row(QWidget* list, int row) {
    QTest::mouseClick(list_viewport(list), Qt::LeftButton, {}, list_row_rect(list, row).center());
}

// Focus and key events have to reach the widget that holds the text: the inner QLineEdit when the
// edit has one, otherwise the edit itself.
QWidget* line_of(TOnEdit* e) {
    return e->NativeEdit() ? static_cast<QWidget*>(e->NativeEdit()) : e;
}

// Typed at the end of what the box holds, character by character (Hangul too).
void type(TOnEdit* e, const QString& text) {
    line_of(e)->setFocus();
    // Moves the cursor to the end without selecting, so typing adds to the text instead of
    // replacing it: "er" typed into "Old" gives "Older". A test that wants a fresh text has to
    // empty the box first.
    if (QLineEdit* l = e->NativeEdit()) l->end(false);
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, line_of(e), Qt::Key(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
}

// Same appending as for the single-line edit, but a character from 128 up is sent as Key_unknown
// and is carried only by the event's text.
void type(TOnChatRichEdit* e, const QString& text) {
    e->setFocus();
    e->moveCursor(QTextCursor::End);
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, e,
                            c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown,
                            QString(c), Qt::NoModifier);
}

// Turns one line of the exported hot-key file back into plain text with the built-in key, so the
// tests can compare its fields.
QString decipher(const QString& line) {
    return aes_cbc_decrypt_text(builtin_keys()->aes_key.toUtf8(), line);
}

class SetupPagesTest : public SettingsTest {
protected:
    // The base SetUp comes first because it creates the settings file that update_config then
    // changes. The save button is turned off because these tests close the window with Escape and
    // then expect the changes to be stored.
    void SetUp() override {
        SettingsTest::SetUp();
        make_folder_tree();
        update_config([](TNY_dadi_config& c) { c.Env_setup_save_button_use = false; });
    }
};

}  // namespace

// Walks one list through refusal, adding, a duplicate and a change, then reads back both the
// hot-key file and the enciphered export. The window's own messages and texts are collected inside
// the lambda and compared after it closes.
TEST_F(SetupPagesTest, HotKeysAreCheckedAddedChangedAndWrittenToBothFiles) {
    // One phrase stored by an older client in base64.
    TNY_hotkey_list old;
    old.Filename = hotkey_file_name();
    ASSERT_FALSE(old.Filename.isEmpty());
    // The arguments are key, kind, method, shortcut, contents and subject, in that order. The
    // contents must match the method, so they are given in base64 here.
    old.add_hotkey(QStringLiteral("hotkey_kim01_20250101000000"), QStringLiteral("chat"),
                   QStringLiteral("BASE64"), QStringLiteral("2"),
                   QString::fromLatin1(QByteArray("old phrase").toBase64()), QStringLiteral("Old"));
    ASSERT_TRUE(old.SaveFile());
    const QString exported = TFM_setup::hotkey_export_file_name();
    // With an earlier export removed, the file read at the end can only come from this run.
    QFile::remove(exported);
    QStringList refusals;
    QString shown_old;
    open_and(0, [&](TFM_setup* f) {
        click(f->BTN_hotkey);
        ASSERT_EQ(list_rows(f->LV_hotkey), 1);
        QWidget* input = line_of(f->ED_hotkey_input);
        // The rows build on each other, so their order matters. Ctrl+3 is taken as it is, Alt
        // together with Ctrl shows as "Alt+3", a plain A leaves that text standing, and Delete
        // empties the box for the steps that follow.
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            const char* shows;
        } keys[] = {{Qt::Key_3, Qt::ControlModifier, "Ctrl+3"},
                    {Qt::Key_3, Qt::AltModifier | Qt::ControlModifier, "Alt+3"},
                    {Qt::Key_A, Qt::NoModifier, "Alt+3"},
                    {Qt::Key_Delete, Qt::NoModifier, ""}};
        input->setFocus();
        for (const auto& k : keys) {
            QTest::keyClick(input, k.key, k.mods);
            EXPECT_EQ(f->ED_hotkey_input->Text(), QLatin1String(k.shows)) << k.shows;
        }
        click(f->BTN_hotkey_save);  // no kind chosen
        // The text is copied at once because the next notice takes its place.
        refusals << last_dialog_notice().text;
        // Each call fills the whole editor and uses Ctrl+1, so whether the phrase is accepted
        // depends on the kind. As type() appends, an exact subject in the saved file also shows
        // that the editor was emptied after the previous add.
        const auto add = [&](TOnRadioButton* kind, const QString& subject, const QString& text) {
            // A new phrase's key holds the second it was made in.
            QTest::qWait(1050);
            click(kind);
            type(f->ED_hotkey_subject, subject);
            type(f->ED_hotkey_contents, text);
            f->ED_hotkey_input->setFocus();
            QTest::keyClick(line_of(f->ED_hotkey_input), Qt::Key_1, Qt::ControlModifier);
            click(f->BTN_hotkey_save);
        };
        add(f->RB_hotkey_chat, QStringLiteral("Hi"), QStringLiteral("Hello there"));
        // Ctrl+1 already belongs to the chat phrase "Hi", yet this one is accepted because it is
        // of another kind: a shortcut has to be unique within its kind only.
        add(f->RB_hotkey_msg, QStringLiteral("Memo"), QStringLiteral("See you"));
        EXPECT_EQ(list_rows(f->LV_hotkey), 3);
        // A second chat phrase on Ctrl+1 is refused, so the list stays at three rows and the typed
        // text stays in the editor.
        add(f->RB_hotkey_chat, QStringLiteral("Twice"), QStringLiteral("Again"));
        refusals << last_dialog_notice().text;
        EXPECT_EQ(list_rows(f->LV_hotkey), 3);
        // The old phrase is shown decoded and changed to the shortcut it already has.
        click(f->BTN_hotkey_del);  // clears the refused editor
        click_row(f->LV_hotkey, 0);
        shown_old = f->ED_hotkey_contents->toPlainText();
        EXPECT_TRUE(f->BTN_hotkey_edit->isEnabled());
        type(f->ED_hotkey_subject, QStringLiteral("er"));
        click(f->BTN_hotkey_edit);
        EXPECT_EQ(list_row_texts(f->LV_hotkey, 0).value(1), QStringLiteral("Older"));
        grab_png(f, "setup_hotkey_rows");
        QTest::keyClick(f, Qt::Key_Escape);
    });
    // Comparing with dictionary_text alone could pass when an id has no text, as both sides would
    // then hold the same filler; this check rules that out.
    for (const QString& n : refusals) EXPECT_FALSE(is_unassigned_text(n)) << n.toStdString();
    EXPECT_EQ(refusals, (QStringList{dictionary_text(8000241), dictionary_text(8000239)}));
    EXPECT_EQ(shown_old, QStringLiteral("old phrase"));
    TNY_hotkey_list saved;
    saved.Filename = hotkey_file_name();
    ASSERT_TRUE(saved.LoadFile());
    ASSERT_EQ(saved.Count(), 3);
    // Changing only the subject also rewrites the phrase from BASE64 to AES, while its decoded
    // text stays the same.
    EXPECT_EQ(saved.Items(0)->method, QStringLiteral("AES"));
    EXPECT_EQ(hotkey_phrase_text(*saved.Items(0)), QStringLiteral("old phrase"));
    EXPECT_EQ(saved.Items(1)->shortcut, QStringLiteral("Ctrl+1"));
    // The memo kind has two names: "note" in the hot-key file and "msg" in the export checked
    // below. Code that reads either file has to use the matching one.
    EXPECT_EQ(saved.Items(2)->gubun, QStringLiteral("note"));
    EXPECT_TRUE(saved.Items(1)->key.startsWith(QStringLiteral("hotkey_kim01_")));
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << exported.toStdString();
    // Each line ends in CR LF, so the split leaves an empty piece after the last one;
    // SkipEmptyParts drops it and the count is that of the phrases.
    const QStringList lines =
        QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    // A line holds kind, subject, shortcut and key, joined by "|". The phrase's contents are not
    // part of the export.
    EXPECT_EQ(decipher(lines[0]), QStringLiteral("chat|Older|2|hotkey_kim01_20250101000000"));
    EXPECT_EQ(decipher(lines[1]), QStringLiteral("chat|Hi|Ctrl+1|") + saved.Items(1)->key);
    EXPECT_EQ(decipher(lines[2]), QStringLiteral("msg|Memo|Ctrl+1|") + saved.Items(2)->key);
}

// Deleting the last phrase must still save the hot-key file, now empty, but must not write an
// empty export over the one that is there.
TEST_F(SetupPagesTest, DeletingEveryHotKeyKeepsTheEarlierExport) {
    TNY_hotkey_list one;
    one.Filename = hotkey_file_name();
    one.add_hotkey(QStringLiteral("k1"), QStringLiteral("chat"), QStringLiteral("AES"),
                   QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("S"));
    ASSERT_TRUE(one.SaveFile());
    const QString exported = TFM_setup::hotkey_export_file_name();
    {
        // Opening a file for writing creates the file but not its folder, so the folder is made
        // first.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(exported).path()));
        QFile f(exported);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // This is plain text, unlike a real export line, so any rewriting of the file by the
        // window would show in the final comparison.
        f.write("earlier\r\n");
    }
    open_and(0, [&](TFM_setup* f) {
        click(f->BTN_hotkey);
        click_row(f->LV_hotkey, 0);
        // The stored text does not decode: it is shown as stored.
        EXPECT_EQ(f->ED_hotkey_contents->toPlainText(), QStringLiteral("x"));
        click(f->BTN_hotkey_del);
        EXPECT_EQ(list_rows(f->LV_hotkey), 0);
        QTest::keyClick(f, Qt::Key_Escape);
    });
    TNY_hotkey_list saved;
    saved.Filename = hotkey_file_name();
    // A file with no phrases still loads successfully; LoadFile returning true and a count of 0 go
    // together here.
    EXPECT_TRUE(saved.LoadFile());
    EXPECT_EQ(saved.Count(), 0);
    QFile f(exported);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("earlier\r\n"));
}

TEST_F(SetupPagesTest, OnlyTheAnswersThatChangedAreSentInTheirOrder) {
    TNY_recommend_list global;
    global.add_recommend(QStringLiteral("11"), QStringLiteral("hello"), QStringLiteral("ADD"),
                         QStringLiteral("Hello!"));
    global.add_recommend(QStringLiteral("12"), QStringLiteral("bye"), QStringLiteral("ADD"),
                         QStringLiteral("Bye!"));
    global.add_recommend(QStringLiteral("13"), QStringLiteral("ok"), QStringLiteral("ADD"),
                         QStringLiteral("OK!"));
    std::vector<std::pair<int, QString>> sent;
    TNY_setup_calls calls;
    // The window gets a pointer to the test's own list, which therefore has to outlive the window;
    // the results are read from that same list afterwards.
    calls.recommend_list = [&] { return &global; };
    // Plays the server: it records the request, hands out the key "901" for an add (4654) only,
    // and returns the keyword and content it was sent. A delete carries neither, so those two come
    // back empty.
    calls.send_recommend = [&](int command, const QString& json, TNY_setup_answer_reply& r) {
        sent.emplace_back(command, json);
        const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
        r = {QStringLiteral("100"), command == 4654 ? QStringLiteral("901") : QString(),
             o.value("keyword").toString(), o.value("answer_content").toString()};
        return true;
    };
    set_setup_calls(calls);
    QStringList first_rows, notices;
    open_and(0, [&](TFM_setup* f) {
        click(f->BTN_recommend);
        for (int i = 0; i < list_rows(f->LV_recommend); ++i)
            first_rows << list_row_texts(f->LV_recommend, i).value(0);
        // Three saves in a row: with both boxes empty, with only the keyword, and with both. The
        // first two are refused with different notices and leave the typed text in place, so each
        // step only adds what was lacking.
        click(f->BTN_recommend_save);
        notices << last_dialog_notice().text;
        type(f->ED_recommend_keyword, QStringLiteral("thanks"));
        click(f->BTN_recommend_save);
        notices << last_dialog_notice().text;
        type(f->ED_recommend_contents, QStringLiteral("Thank you"));
        click(f->BTN_recommend_save);
        ASSERT_EQ(list_rows(f->LV_recommend), 4);
        // The new one is changed before it reached the server: still one add.
        click_row(f->LV_recommend, 3);
        type(f->ED_recommend_contents, QStringLiteral("!"));
        click(f->BTN_recommend_edit);
        click_row(f->LV_recommend, 2);  // "hello"
        type(f->ED_recommend_keyword, QStringLiteral("2"));
        click(f->BTN_recommend_edit);
        click_row(f->LV_recommend, 1);  // "bye"
        click(f->BTN_recommend_del);
        grab_png(f, "setup_recommend_rows");
        QTest::keyClick(f, Qt::Key_Escape);
    });
    // The rows show the list in reverse: 11, 12, 13 appear as ok, bye, hello.
    EXPECT_EQ(first_rows, (QStringList{"ok", "bye", "hello"}));
    for (const QString& n : notices) EXPECT_FALSE(is_unassigned_text(n)) << n.toStdString();
    EXPECT_EQ(notices, (QStringList{dictionary_text(8000721), dictionary_text(8000722)}));
    // Four answers were in the window but three commands go out. "ok" was not touched, so it is
    // not sent, although its entry carries the word ADD like the others.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].first, 4654);
    // The add carries the text as it stood at closing, "Thank you" plus "!", and no answer_id,
    // since the server has yet to give one.
    EXPECT_EQ(
        sent[0].second,
        QStringLiteral(R"({"user_id":"kim01","keyword":"thanks","answer_content":"Thank you!"})"));
    EXPECT_EQ(sent[1].first, 4656);
    EXPECT_EQ(
        sent[1].second,
        QStringLiteral(
            R"({"user_id":"kim01","answer_id":"11","keyword":"hello2","answer_content":"Hello!"})"));
    // A delete (4655) names the answer by its id alone, whereas the change (4656) above sends the
    // id with the full keyword and content.
    EXPECT_EQ(sent[2].first, 4655);
    EXPECT_EQ(sent[2].second, QStringLiteral(R"({"user_id":"kim01","answer_id":"12"})"));
    // The server's key replaces the temporary one; the deleted answer is gone.
    ASSERT_EQ(global.Count(), 3);
    // The new answer was the bottom row, which makes it the first item of the list because the
    // rows run in reverse.
    EXPECT_EQ(global.Items(0)->key, QStringLiteral("901"));
    EXPECT_EQ(global.Items(0)->gubun, QStringLiteral("UPDATE"));
    EXPECT_EQ(global.Items(1)->keyword, QStringLiteral("hello2"));
    EXPECT_EQ(global.Items(2)->key, QStringLiteral("13"));
    EXPECT_EQ(global.find_recommend(QStringLiteral("12")), nullptr);
}

// The limit counts UTF-8 bytes, not characters. With 60 bytes, Hangul syllables of 3 bytes each
// fit 20 times and the 21st is refused, while ASCII fits 60 times and the 61st is refused.
TEST_F(SetupPagesTest, TheStatusTextIsHeldToItsLimitInBytes) {
    update_config([](TNY_dadi_config& c) { c.Env_user_state_length = 60; });
    QString saved;
    TNY_setup_calls calls;
    calls.save_profile = [&](const QString& alias, bool) { saved = alias; };
    set_setup_calls(calls);
    QString hangul, ascii, pasted, after_keys;
    int notices = 0;
    open_and(kSetupPageProfile, [&](TFM_setup* f) {
        TOnChatRichEdit* e = f->ED_profile_state;
        // The notice count runs on from earlier windows and tests, so only the difference from
        // here is meaningful.
        const int before = last_dialog_notice().count;
        type(e, QString(21, QChar(0xAC00)));
        hangul = e->toPlainText();
        e->clear();
        type(e, QString(61, u'a'));
        ascii = e->toPlainText();
        // Neither a paste key nor Enter changes the text.
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        // The box is emptied after the clipboard is set and "ab" is typed, which stays far below
        // the limit; a paste that got through would therefore show in after_keys.
        e->clear();
        type(e, QStringLiteral("ab"));
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Return);
        after_keys = e->toPlainText();
        // A text put in another way is cut back to the limit.
        e->insertPlainText(QString(70, u'b'));
        // insertPlainText sends no key event, so the limit has to act on the text itself: 2 + 70
        // bytes are cut to 60, leaving "ab" and 58 of the b's.
        pasted = e->toPlainText();
        notices = last_dialog_notice().count - before;
        QTest::keyClick(f, Qt::Key_Escape);
    });
    EXPECT_EQ(hangul, QString(20, QChar(0xAC00)));
    EXPECT_EQ(ascii, QString(60, u'a'));
    EXPECT_EQ(after_keys, QStringLiteral("ab"));
    EXPECT_EQ(pasted, QStringLiteral("ab") + QString(58, u'b'));
    // One notice for each of the three texts that went over the limit; the paste key and Enter are
    // ignored without one.
    EXPECT_EQ(notices, 3);
    EXPECT_EQ(last_dialog_notice().text,
              fill_text_argument(dictionary_text(10000156), QStringLiteral("60")));
    // The profile is saved on closing, with the text as cut back and not as inserted.
    EXPECT_EQ(saved, pasted);
}

TEST_F(SetupPagesTest, FunctionButtonsArePlacedLeftOrMoreInTheUserButtonFile) {
    update_config([](TNY_dadi_config& c) {
        c.Env_use_func_user = true;
        c.Env_use_link_box = true;
    });
    // This list is shared by the whole program, so the test empties it before filling it and again
    // at the end; otherwise its buttons would show up in other tests.
    TNY_dadi_btn_list& list = func_btn_list();
    list.clear();
    const auto button = [&](const char* code, const char* caption, TNY_dadi_btn_visible_kind kind,
                            const char* opt = "") {
        auto* b = new TNY_dadi_btn_object(utfk_func);
        b->Fbtn_code = QLatin1String(code);
        b->Fcaption = QLatin1String(caption);
        b->Fbtn_visible_kind = kind;
        b->Furl_opt = QLatin1String(opt);
        list.Push(b);
    };
    // Of these four only B0 and B3 get toggles: B1 is for the popup only and B2 carries the
    // PROGRAM_CHATLIST option. The toggles are named by the button's index in this list, hence
    // left_0 and more_3.
    button("B0", "Zero", utbvk_ok);
    button("B1", "One", utbvk_only_popup);
    button("B2", "Two", utbvk_ok, "PROGRAM_CHATLIST=Y,SIZE=2");
    button("B3", "Three", utbvk_ok);
    // Loading may fail here as long as the user button file has a name, because the test writes
    // that file itself just below.
    ASSERT_TRUE(load_btnlist(QStringLiteral("test")) || !user_button_list_file().isEmpty());
    {
        QFile f(user_button_list_file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            << user_button_list_file().toStdString();
        // The same button is given twice with opposite places, to fix which line wins when the
        // rows are filled.
        f.write("B3|Three|LEFT\r\nB3|Three|MORE\r\n");
    }
    bool rebuilt = false;
    TNY_setup_calls calls;
    calls.rebuild_function_bar = [&] { rebuilt = true; };
    set_setup_calls(calls);
    open_and(0, [&](TFM_setup* f) {
        click(f->BTN_funcbtn);
        const auto toggle = [f](const char* name) {
            return f->findChild<TOnBitBtn*>(QLatin1String(name));
        };
        EXPECT_EQ(f->active_card()->objectName(), QStringLiteral("CARD_funcbtn_new"));
        EXPECT_FALSE(toggle("BTN_funcbtn_left_1"));
        EXPECT_FALSE(toggle("BTN_funcbtn_left_2"));
        ASSERT_TRUE(toggle("BTN_funcbtn_left_0") && toggle("BTN_funcbtn_more_3"));
        EXPECT_EQ(tag_of(toggle("BTN_funcbtn_left_0")), 1);  // no saved line
        EXPECT_EQ(tag_of(toggle("BTN_funcbtn_more_3")), 1);  // the last line counts
        EXPECT_EQ(tag_of(toggle("BTN_funcbtn_left_3")), 0);
        // B3 sits exactly one row step below B0, so the buttons left out take up no space.
        EXPECT_EQ(toggle("BTN_funcbtn_left_3")->y(),
                  toggle("BTN_funcbtn_left_0")->y() + f->LA_funcbtn_new_svc_info->height() + 22);
        grab_png(f, "setup_funcbtn_rows");
        // Left and more exclude each other: turning one on turns the other off.
        click(toggle("BTN_funcbtn_more_0"));
        EXPECT_EQ(tag_of(toggle("BTN_funcbtn_more_0")), 1);
        EXPECT_EQ(tag_of(toggle("BTN_funcbtn_left_0")), 0);
        // This toggle is already on; clicking it again must not turn it off, as the MORE lines in
        // the saved file confirm.
        click(toggle("BTN_funcbtn_more_3"));
        // Shown again, the rows are kept with their states.
        click(f->BTN_normal);
        click(f->BTN_funcbtn);
        EXPECT_EQ(tag_of(toggle("BTN_funcbtn_more_0")), 1);
        QTest::keyClick(f, Qt::Key_Escape);
    });
    QFile f(user_button_list_file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Both lines of B3 are kept in their places and both now say MORE, so the file no longer
    // contradicts itself. B0 had no line and is added at the end.
    EXPECT_EQ(QString::fromLatin1(f.readAll()),
              QStringLiteral("B3|Three|MORE\r\nB3|Three|MORE\r\nB0|Zero|MORE\r\n"));
    EXPECT_TRUE(rebuilt);
    // No toggle carries the link marker: the link box stays as it was.
    EXPECT_TRUE(config()->Env_use_link_box);
    // The key is absent from the file, so closing the page does not write the setting either.
    EXPECT_EQ(key("program", "use_link_box"), QStringLiteral("<none>"));
    list.clear();
}

// Apply is pressed three times in one window: with the rule off, with the rule on and a good
// answer, and with an answer that is not JSON. Only the second may change the forwarding state.
TEST_F(SetupPagesTest, ThePhoneApplySendsThePageAndWritesTheLocalKeysOnSuccess) {
    update_config([](TNY_dadi_config& c) {
        c.Env_use_setup_phone = true;
        c.Env_change_ipt_popupmenu = false;
        c.Env_alert_ipphone_no_popup = true;
    });
    QStringList requests;
    int forwarding = 0;
    // The server stub captures this by reference, so the test can change the reply while the
    // window is open.
    QString answer = QStringLiteral(R"({"result":"true"})");
    TNY_setup_calls calls;
    calls.phone_configuration = [] {
        // The spelling "forwording" is part of the JSON names, in this reply and in the request
        // checked below; changing it on one side alone would break the match.
        return QStringLiteral(
            R"({"result":"true","extensionNumber":"2041","forwordingNumber":"0105",)"
            R"("forwordingOnYn":"N","deviceList":[],"updatableList":["DND","FORWARDING"]})");
    };
    calls.own_contact = [](const QString&, TNY_setup_profile& p) {
        p.ipphone = QStringLiteral("2041");
        p.ipphone_dbgroup = QStringLiteral("g1");
        return true;
    };
    calls.phone_server_datetime = [] {
        return QStringLiteral(R"({"current_date_time":"20260303120000"})");
    };
    calls.phone_set_configuration = [&](const QString& json) {
        requests << json;
        return answer;
    };
    calls.set_forwarding = [&](const QString& state) {
        ++forwarding;
        EXPECT_EQ(state, QStringLiteral("Y"));
    };
    set_setup_calls(calls);
    QStringList notices;
    open_and(kSetupPagePhone, [&](TFM_setup* f) {
        click(f->BTN_phone_apply);  // the rule is off: nothing is sent
        notices << last_dialog_notice().text;
        // The rule is changed with the window open and the next apply follows it, so it is read at
        // the click and not when the page is filled.
        update_config([](TNY_dadi_config& c) { c.Env_change_ipt_popupmenu = true; });
        click(f->RB_phone_soft_check);
        click(f->CB_phone_fwd);
        EXPECT_TRUE(f->ED_phone_fwd->isEnabled());
        click(f->BTN_phone_apply);
        notices << last_dialog_notice().text;
        answer = QStringLiteral("not json");
        click(f->BTN_phone_apply);
        notices << last_dialog_notice().text;
        QTest::keyClick(f, Qt::Key_Escape);
    });
    EXPECT_EQ(notices, (QStringList{dictionary_text(700142), dictionary_text(700142),
                                    dictionary_text(8000574)}));
    // The first apply sent nothing; the third did send its request and failed on the reply.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[0].startsWith(QStringLiteral(R"({"userId":"kim01","secret":")")));
    // The secret is left out of the comparison by checking only the start and end of the request.
    // The number 0105 was never typed: it comes from the configuration the page was filled with.
    EXPECT_TRUE(requests[0].endsWith(QStringLiteral(
        R"("extensionNumber":"2041","deviceList":[{"phoneType":"HARD","dndOnYn":"N"},)"
        R"({"phoneType":"SOFT","dndOnYn":"Y"}],"forwordingOnYn":"Y","forwordingNumber":"0105"})")))
        << requests[0].toStdString();
    EXPECT_EQ(forwarding, 1);
    EXPECT_EQ(key("ipphone", "alert_ipphone_no_popup"), QStringLiteral("1"));
    EXPECT_EQ(key("ipphone", "ipphone_hangup_close"), QStringLiteral("0"));
}

TEST_F(SetupPagesTest, PageActionsFollowTheirControls) {
    // The answers are used in the order given, so they must follow the order in which the steps
    // below raise their questions.
    TNY_dialog_script script;
    script.answer(umk_cancel);  // the picture option declined
    script.answer(umk_ok);      // the buddy requests accepted
    TNY_req_buddy_list requests;
    for (const char* name : {"Ann", "Bob", "Cid", "Dan"}) {
        auto r = std::make_unique<TNY_req_buddy_item>();
        r->user_id = QString::fromLatin1(name).toLower();
        r->user_name = QLatin1String(name);
        r->req_id = int(requests.Count()) + 1;
        // Only requests with status "W" are listed. Dan already has "A", so four requests give
        // three rows.
        r->status = QLatin1String(name) == u"Dan" ? QStringLiteral("A") : QStringLiteral("W");
        requests.AddReqItem(std::move(r));
    }
    std::vector<std::pair<QString, int>> tested;
    QStringList answered;
    QString added;
    TNY_setup_calls calls;
    calls.buddy_requests = [&] { return &requests; };
    calls.answer_buddy = [&](const QString& id, const QString&, int) { answered << id; };
    calls.add_buddy_users = [&](const QString& ids) { added = ids; };
    // The stub reports failure each time, which gives the test a definite notice to expect, and
    // records the address and port the page worked out.
    calls.ds_check_server = [&](const QString& address, int port) {
        tested.emplace_back(address, port);
        return false;
    };
    set_setup_calls(calls);
    update_config([](TNY_dadi_config& c) {
        c.Env_chat_use_bubble_opt = 1;
        c.Env_view_use_pic = false;
    });
    QStringList notices;
    // These start at the opposite of what is expected, so a step that never ran fails its check
    // instead of passing by default.
    bool sort_shown = true, left = false, pic_back = false, quiet_show = false;
    int alpha = 0, buddy_rows = 0;
    const int before = last_dialog_notice().count;
    open_and(0, [&](TFM_setup* f) {
        // Filling the pages acts on no box: no notice and no question.
        quiet_show = last_dialog_notice().count == before && script.asked().empty();
        click(f->BT_card_normal_upgrade);  // the announced version is no number
        notices << last_dialog_notice().text;
        click(f->BTN_chat);
        click(f->RB_chat_theme_normal);
        // Choosing the normal theme hides the sort panel and also sets the sorting to left.
        sort_shown = f->PA_chat_sort->isVisible();
        left = f->RB_chat_sort_left->Checked();
        click(f->CB_chat_use_state);
        notices << last_dialog_notice().text;
        f->SLBAR_chat_trans->SetPosition(200);
        // Read while the window is still open: the slider's position reaches the settings at once,
        // not on closing.
        alpha = config()->Env_chat_alpha;
        click(f->BTN_view);
        click(f->CB_view_use_pic);
        // The question was answered with cancel, so the box has to go back to unchecked by itself.
        pic_back = !f->CB_view_use_pic->Checked();
        click(f->BTN_buddy);
        buddy_rows = list_rows(f->LV_buddy);
        click(f->BTN_buddy_ok);  // nothing chosen
        notices << last_dialog_notice().text;
        // Choosing the first row and then Shift-clicking the third extends the choice to all three
        // rows.
        select_list_row(f->LV_buddy, 0);
        QTest::mouseClick(list_viewport(f->LV_buddy), Qt::LeftButton, Qt::ShiftModifier,
                          list_row_rect(f->LV_buddy, 2).center());
        click(f->BTN_buddy_ok);
        notices << last_dialog_notice().text;
        // Empty address: no test; letters in the port boxes.
        f->ED_con_ds_ip->SetText({});
        // The handler is called directly, so the connection page need not be shown. With no
        // address it returns before the server check, which is why only one call is recorded in
        // the end.
        f->BTN_con_testClick();
        f->ED_con_ds_ip->SetText(QStringLiteral("10.0.0.9"));
        f->ED_con_ds_port->SetText(QStringLiteral("abc"));
        f->ED_con_proxy_port->SetText(QStringLiteral("abc"));
        f->BTN_con_testClick();
        notices << last_dialog_notice().text;
        QTest::keyClick(f, Qt::Key_Escape);
    });
    EXPECT_TRUE(quiet_show);
    EXPECT_FALSE(sort_shown);
    EXPECT_TRUE(left);
    EXPECT_EQ(alpha, 200);
    EXPECT_TRUE(pic_back);
    EXPECT_EQ(key("program", "view_use_pic"), QStringLiteral("0"));
    EXPECT_EQ(buddy_rows, 3);
    // The requests are answered in row order, newest first, and the ids passed on for adding keep
    // that order.
    EXPECT_EQ(answered, (QStringList{"cid", "bob", "ann"}));
    EXPECT_EQ(added, QStringLiteral("cid|bob|ann"));
    EXPECT_EQ(requests.Items(0)->status, QStringLiteral("A"));
    ASSERT_EQ(tested.size(), 1u);
    // Letters in the server port box fall back to 12551, while letters in the proxy port box count
    // as 0.
    EXPECT_EQ(tested[0], (std::pair<QString, int>{"10.0.0.9", 12551}));
    EXPECT_EQ(config()->Env_test_proxy_port, 0);
    for (const QString& n : notices) EXPECT_FALSE(is_unassigned_text(n)) << n.toStdString();
    EXPECT_EQ(
        notices,
        (QStringList{
            dictionary_text(8000535), dictionary_text(10000260), dictionary_text(8100016),
            fill_text_argument(fill_text_argument(dictionary_text(8100021), QStringLiteral("Cid")),
                               QStringLiteral("2")),
            dictionary_text(600210)}));
    // No question came up beyond the two scripted ones.
    EXPECT_EQ(script.unscripted(), 0);
}
