// The compose window's toolbar driven by clicks on a real body: the style and alignment buttons
// change the selection and show the state at the caret, the size box, pictures fitted into the
// memo cache, links (web and mail addresses only), the colour and emoticon popups with the
// recent-emoticon file, the draft list, the screen capture through a stand-in tool answered by
// window id; and the body HTML helpers.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWebEngineView>

#include "capture_overlay/capture_reply.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "core/folders.h"
#include "core/text_lookup.h"
#include "dialogs/capture_start.h"
#include "edits/on_custom_edit.h"
#include "edits/on_list_editor.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "memo/send_msg_texts.h"
#include "memo_fixture.h"

namespace {

TEST(MemoBodyHtml, PlainTextFontWrapperSizesFavouritesAndLinks) {
    EXPECT_EQ(memo_plain_text_html("a b"), "a &nbspb");
    // The line feed becomes a break with a blank on either side, and the carriage return before it
    // is kept. Text made of line feeds alone gives nothing.
    EXPECT_EQ(memo_plain_text_html("x\r\ny"), "x\r <br> y");
    EXPECT_EQ(memo_plain_text_html("\n\n"), "");
    EXPECT_EQ(memo_font_wrapper("Nanum", "#112233", "3", "<b>hi</b>"),
              "<DIV><FONT face=\"Nanum\" color=\"#112233\" size=\"3\"><b>hi</b></FONT></DIV>");
    // A quote in the font name would end the face attribute early, so it has to be escaped.
    EXPECT_EQ(memo_font_wrapper("a\"b", "#000000", "2", "x"),
              "<DIV><FONT face=\"a&quot;b\" color=\"#000000\" size=\"2\">x</FONT></DIV>");
    // HTML font sizes run from 1 to 7 and the list counts from 0, so the key is the index plus
    // one. An index outside the list, -1 or 7, falls back to "2".
    const struct {
        int index;
        const char* key;
    } sizes[] = {{-1, "2"}, {0, "1"}, {2, "3"}, {6, "7"}, {7, "2"}};
    for (const auto& s : sizes) EXPECT_EQ(memo_font_size_key(s.index), s.key) << s.index;
    EXPECT_EQ(msg_font_size_captions().size(), 7);

    QStringList fav;
    // Twelve entries go into a list that keeps nine, so the first three, 0 to 2, fall out and
    // e/3.png leads.
    for (int i = 0; i < 12; ++i) fav = memo_favorite_emoticons(fav, QString("e/%1.png").arg(i));
    EXPECT_EQ(fav.size(), 9);
    EXPECT_EQ(fav.front(), "e/3.png");
    // An entry already in the list moves to the end instead of being added twice, so the length
    // stays at nine.
    fav = memo_favorite_emoticons(fav, "e/5.png");
    EXPECT_EQ(fav.size(), 9);
    EXPECT_EQ(fav.back(), "e/5.png");
    EXPECT_EQ(fav.count("e/5.png"), 1);

    // The scheme decides, whatever its case: http, https and mailto give a link, and other schemes
    // or none give an empty string. Quotes in the address are escaped so that the onclick text
    // stays inside href, and an empty text shows the address itself.
    const struct {
        const char* address;
        const char* text;
        const char* html;
    } links[] = {
        {"https://example.org/?a=1&b=2", "",
         "<a href=\"https://example.org/?a=1&amp;b=2\">"
         "https://example.org/?a=1&amp;b=2</a>"},
        {"mailto:lee@example.org", "<Lee>", "<a href=\"mailto:lee@example.org\">&lt;Lee&gt;</a>"},
        {"HTTP://x.org/\"onclick=\"", "x", "<a href=\"HTTP://x.org/&quot;onclick=&quot;\">x</a>"},
        {"javascript:alert(1)", "x", ""},
        {"file:///etc/passwd", "x", ""},
        {"example.org", "x", ""},
    };
    for (const auto& l : links) EXPECT_EQ(memo_link_html(l.address, l.text), l.html) << l.address;
}

class MemoToolbar : public MemoFixture {
protected:
    QString body_html(TFM_send_msg* w) { return w->DED_content->html(); }
    // The web view takes its keys through a child widget set as its focus proxy, so key events
    // have to be sent there; the view itself is used when there is no proxy.
    static QWidget* body_input(TFM_send_msg* w) {
        QWebEngineView* v = w->DED_content->view();
        return v->focusProxy() ? v->focusProxy() : v;
    }
    // Writes a picture of one colour in the format that the file's extension names. A failed save
    // gives an empty path, which a caller can check before using the file.
    static QString picture(const QString& path, int width, int height) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(200, 60, 40));
        return image.save(path) ? path : QString();
    }
    // Types into the body and selects all of it. The page takes keys on its own time: a button
    // clicked before the selection is there works on the caret alone.
    void type_and_select(TFM_send_msg* w, const QString& text) {
        type_into(w->DED_content->view(), text);
        ASSERT_TRUE(wait_until(3000, [&] { return w->DED_content->text().contains(text); }));
        QTest::keyClick(body_input(w), Qt::Key_A, Qt::ControlModifier);
        ASSERT_TRUE(wait_until(3000, [&] { return w->DED_content->view()->hasSelection(); }));
    }
};

TEST_F(MemoToolbar, StyleAlignmentAndSizeButtonsChangeTheSelectionAndShowTheStateAtTheCaret) {
    // The drawn skin of the build, for the picture of the window.
    set_image_directory("default", QStringLiteral(NY_PROGRAM_DIR), dir.path());
    // Releases the skin paths on every way out of the test, a failed ASSERT included.
    struct TSkin {
        ~TSkin() { release_skin_paths(); }
    } skin;
    TFM_send_msg* w = open("lee");
    ASSERT_TRUE(w);
    ASSERT_TRUE(wait_until(2000, [&] { return w->showing_end; }));
    ASSERT_TRUE(w->PA_edit_btns->isVisible());
    EXPECT_TRUE(w->TB_Number->isHidden());
    EXPECT_TRUE(w->TB_Bullet->isHidden());
    type_and_select(w, "hello toolbar");

    // The button is up before the click, so the later down state can only come from the bold text.
    EXPECT_FALSE(w->TB_FontBold->down());
    QTest::mouseClick(w->TB_FontBold, Qt::LeftButton);
    // The command runs in the page, so the result is polled for and not read straight after the
    // click.
    EXPECT_TRUE(wait_until(5000, [&] { return body_html(w).contains("<b>hello toolbar</b>"); }))
        << body_html(w).toStdString();
    // The button follows the state that the page reports at the caret, which arrives later than
    // the change itself.
    EXPECT_TRUE(wait_until(5000, [&] { return w->TB_FontBold->down(); }));
    EXPECT_FALSE(w->TB_FontItalic->down());

    QTest::mouseClick(w->TB_AlignCenter, Qt::LeftButton);
    EXPECT_TRUE(wait_until(5000, [&] { return body_html(w).contains("text-align: center"); }))
        << body_html(w).toStdString();
    EXPECT_TRUE(wait_until(5000, [&] { return w->TB_AlignCenter->down(); }));
    EXPECT_FALSE(w->TB_AlignLeft->down());

    // "24pt" is HTML size 6.
    w->CB_fontsize->setCurrentIndex(5);
    // A combo box sends activated only for a choice made by the user, not for setCurrentIndex, so
    // the signal is sent by hand. Index 5 becomes size "6".
    emit w->CB_fontsize->activated(5);
    EXPECT_TRUE(wait_until(5000, [&] { return body_html(w).contains("size=\"6\""); }))
        << body_html(w).toStdString();

    // The caret into plain text after the bold run: the button goes up again.
    QTest::keyClick(body_input(w), Qt::Key_End);
    // End drops the selection and Return starts a new line that still carries the bold and the
    // size. That is why bold is switched off by a click, while the size box goes on showing entry
    // 5.
    QTest::keyClick(body_input(w), Qt::Key_Return);
    QTest::mouseClick(w->TB_FontBold, Qt::LeftButton);  // bold off for what follows
    QTest::keyClicks(body_input(w), "plain");
    EXPECT_TRUE(wait_until(5000, [&] { return !w->TB_FontBold->down(); }));
    EXPECT_EQ(w->CB_fontsize->currentIndex(), 5) << "the size at the caret";
    w->resize(760, 620);
    grab(w, "memo_compose_toolbar");
}

TEST_F(MemoToolbar, AButtonSwitchedOffLeavesNoGapAndTheMemoFontIsOffered) {
    update_config([](TNY_dadi_config& c) {
        c.Env_user_capture = true;
        c.Env_use_msg_add_link = true;
    });
    TFM_send_msg* a = open("lee");
    ASSERT_TRUE(a);
    // Measured while both buttons are shown, as the reference for the second window, where one of
    // them is missing.
    const int capture_x = a->TB_capture->x(), link_x = a->TB_addlink->x();
    // 28 pixels is the step from one button to the next, and so the distance that later buttons
    // must move when one is left out.
    EXPECT_EQ(link_x - capture_x, 28);
    EXPECT_EQ(a->CB_fontname->currentText(), config()->Env_msg_font_name);
    EXPECT_EQ(a->CB_fontsize->currentText(), "10pt") << "size entry 1";
    // Takes effect in windows opened from now on. The first window keeps its layout, which is why
    // its save button can still serve as the reference below.
    update_config([](TNY_dadi_config& c) { c.Env_user_capture = false; });
    TFM_send_msg* b = open("lee");
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->TB_capture->isHidden());
    // The link button takes the place of the hidden capture button, and the buttons after it move
    // up by the same step.
    EXPECT_EQ(b->TB_addlink->x(), capture_x);
    EXPECT_EQ(b->TB_save_tmp->x(), a->TB_save_tmp->x() - 28);
}

TEST_F(MemoToolbar, TheBodyMenuOffersCopyAndCutOnlyWithASelection) {
    TFM_send_msg* w = open("lee");
    ASSERT_TRUE(w);
    ASSERT_TRUE(wait_until(2000, [&] { return w->showing_end; }));
    type_into(w->DED_content->view(), "menu words");
    ASSERT_TRUE(wait_until(3000, [&] { return w->DED_content->text().contains("menu words"); }));
    // Copy and cut are set when the menu is asked for, so it is opened once without a selection
    // and once with one, and hidden in between.
    w->PM_edit_popup_menuPopup(w->mapToGlobal(QPoint(60, 200)));
    EXPECT_FALSE(w->PM_popup_copy->isEnabled());
    EXPECT_FALSE(w->PM_popup_cut->isEnabled());
    EXPECT_TRUE(w->PM_popup_undo->isEnabled()) << "the typing can be undone";
    EXPECT_TRUE(w->PM_popup_paste->isEnabled());
    w->PM_edit_popup_menu->hide();
    QTest::keyClick(body_input(w), Qt::Key_A, Qt::ControlModifier);
    // The page selects in its own process: the menu is asked once the selection is there.
    ASSERT_TRUE(wait_until(3000, [&] { return w->DED_content->view()->hasSelection(); }));
    w->PM_edit_popup_menuPopup(w->mapToGlobal(QPoint(60, 200)));
    EXPECT_TRUE(w->PM_popup_copy->isEnabled());
    EXPECT_TRUE(w->PM_popup_cut->isEnabled());
    w->PM_edit_popup_menu->hide();
}

// The page tells what its commands can do with events running: a window closed meanwhile (its
// close button, a logout) shows no menu and leaves no freed window behind.
TEST_F(MemoToolbar, AWindowClosedWhileItsBodyMenuIsAskedForShowsNoMenu) {
    QPointer<TFM_send_msg> w = open("lee");
    ASSERT_TRUE(w);
    ASSERT_TRUE(wait_until(2000, [&] { return w->showing_end; }));
    // Queued with no delay, so it runs inside the wait that the menu call makes for the page's
    // answer. The QPointer is captured by value and does not depend on the test's own variable.
    QTimer::singleShot(0, w, [w] {
        // Makes the close go through without a question, which would otherwise hold the window
        // open.
        w->force_close = true;
        w->close();
        // Freed at once, as a loop nested deeper than the page's wait frees it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    w->PM_edit_popup_menuPopup(w->mapToGlobal(QPoint(60, 200)));
    EXPECT_TRUE(wait_until(2000, [&] { return w.isNull(); }));
}

TEST_F(MemoToolbar, TextInTheMemoFontIsWrappedWithTheBoxesSizeOrTwoOutsideTheList) {
    // Setting 4 is an index in the list and gives HTML size "5", one more than the index. Setting
    // 9 is past the seven entries and gives "2".
    const struct {
        int setting;
        const char* size;
    } cases[] = {{4, "5"}, {9, "2"}};
    for (const auto& k : cases) {
        // Set before the window opens, as the size box takes its first entry from this setting.
        update_config([&](TNY_dadi_config& c) { c.Env_msg_font_size = k.setting; });
        TFM_send_msg* w = open("lee");
        ASSERT_TRUE(w);
        w->PL_insert_content_HTML_font("two words");
        const QString html = w->DED_content->html();
        EXPECT_TRUE(
            html.contains(QString("<font face=\"%1\" color=\"#").arg(config()->Env_msg_font_name)))
            << html.toStdString();
        // The HTML is read back from the page, which writes tag names in lower case and ends the
        // entity with a semicolon, so it differs in form from the text that the wrapper builds.
        EXPECT_TRUE(html.contains(QString("size=\"%1\">two &nbsp;words</font>").arg(k.size)))
            << html.toStdString();
        // Text put in by the program does not count as a change by the user, so it does not by
        // itself lead to the draft question on closing.
        EXPECT_FALSE(w->FC_change_content);
        delete w;
    }
}

TEST_F(MemoToolbar, PicturesGoIntoTheMemoCacheFittedAndLinksTakeWebAndMailAddressesOnly) {
    TFM_send_msg* w = open("lee");
    ASSERT_TRUE(w);
    ASSERT_TRUE(wait_until(2000, [&] { return w->showing_end; }));
    // The picture is larger than 800 x 600 in both directions but has the same 4:3 shape, so it
    // must come out at two thirds of its size.
    const QString big = picture(dir.path() + "/pics/holiday.png", 1200, 900);
    ASSERT_FALSE(big.isEmpty());
    script->answer(umk_ok, big, udk_file_dialog);
    QTest::mouseClick(w->TB_addimg, Qt::LeftButton);
    // The body shows a copy in the memo cache under the same base name, turned from PNG into JPEG;
    // the picked file itself is not used.
    const QString copy = QDir(folder_tree().msg_cache_dir).filePath("holiday.jpg");
    ASSERT_TRUE(wait_until(2000, [&] { return body_html(w).contains("holiday.jpg"); }))
        << body_html(w).toStdString();
    EXPECT_EQ(QImageReader(copy).size(), QSize(800, 600));
    EXPECT_EQ(QImageReader(copy).format(), "jpeg");

    // A file that is no picture by its extension is left out.
    const QString text_file = dir.path() + "/pics/notes.txt";
    // Creates an empty file; the unnamed QFile closes it at the end of the statement, before the
    // dialog answer names it.
    QFile(text_file).open(QIODevice::WriteOnly);
    script->answer(umk_ok, text_file, udk_file_dialog);
    QTest::mouseClick(w->TB_addimg, Qt::LeftButton);
    EXPECT_FALSE(body_html(w).contains("notes"));

    update_config([](TNY_dadi_config& c) { c.Env_use_msg_add_link = true; });
    // The dialog gives text and address in one string with a bar between them. The text is
    // escaped, so "<site>" is shown as written and does not become a tag.
    script->answer(umk_ok, "Our <site>|https://example.org/?q=1&r=2");
    EXPECT_TRUE(w->PL_add_link({}, true));
    EXPECT_TRUE(body_html(w).contains(
        "<a href=\"https://example.org/?q=1&amp;r=2\" target=\"_blank\">Our &lt;site&gt;</a>"))
        << body_html(w).toStdString();
    script->answer(umk_ok, "bad|javascript:alert(1)");
    // A refused address returns false, leaves the body as it was and gives a hint.
    EXPECT_FALSE(w->PL_add_link({}, true));
    EXPECT_FALSE(body_html(w).contains("javascript"));
    EXPECT_EQ(hints.back(), dictionary_text(10000911));
}

TEST_F(MemoToolbar, ColourAndEmoticonPopupsAndTheRecentEmoticonsFile) {
    TFM_send_msg* w = open("lee");
    ASSERT_TRUE(w);
    ASSERT_TRUE(wait_until(2000, [&] { return w->showing_end; }));
    type_and_select(w, "colours");
    const struct {
        TOnGraphicButton* button;
        TNY_memo_popup_kind kind;
        int title;
    } popups_of[] = {{w->TB_FontColor, mpk_color, 500169},
                     {w->TB_FontBackColor, mpk_font_back_color, 500170},
                     {w->TB_BackColor, mpk_back_color, 500171}};
    for (const auto& p : popups_of) {
        // Emptied before each click so that exactly one entry proves that this click opened one
        // popup.
        popups.clear();
        QTest::mouseClick(p.button, Qt::LeftButton);
        ASSERT_EQ(popups.size(), 1);
        EXPECT_EQ(
            popups[0],
            QString("%1|%2|CLOSE_AFTER_CLICK").arg(int(p.kind)).arg(dictionary_text(p.title)));
        TNY_memo_popup_answer a;
        a.kind = p.kind;
        a.chosen = true;
        // Given in upper case, the colour comes back from the page in lower case or as decimal
        // parts: 33, 66 and CC are 51, 102 and 204.
        a.line_url = "#3366CC";
        // The popup itself is not shown: its callback was kept, and the test calls it in place of
        // a user's choice. The ASSERT guards against calling an empty function.
        ASSERT_TRUE(last_select);
        last_select(a);
    }
    const QString html = body_html(w);
    EXPECT_TRUE(html.contains("color=\"#3366cc\"") || html.contains("rgb(51, 102, 204)"))
        << html.toStdString();
    EXPECT_TRUE(html.contains("background-color: rgb(51, 102, 204)")) << html.toStdString();
    EXPECT_EQ(w->DED_content->html().isEmpty(), false);

    // Emoticons: a big one shows at 110 x 110; the recent list keeps 9, newest last.
    const QString emo_dir = dir.path() + "/skin/emoticons";
    QStringList files;
    // The first picture is 200 pixels wide and is the one that must be shown at 110 x 110; the
    // other nine are 40 x 40.
    for (int i = 0; i < 10; ++i)
        files << picture(emo_dir + QString("/e%1.png").arg(i), i == 0 ? 200 : 40, 40);
    for (const QString& f : files) {
        popups.clear();
        QTest::mouseClick(w->TB_emoticon, Qt::LeftButton);
        ASSERT_EQ(popups.size(), 1);
        EXPECT_EQ(popups[0], QString("%1|%2|ALL").arg(int(mpk_emo)).arg(dictionary_text(2530)));
        EXPECT_TRUE(picker_open());
        TNY_memo_popup_answer a;
        a.kind = mpk_emo;
        a.chosen = true;
        a.line_url = f;
        last_select(a);
    }
    EXPECT_TRUE(body_html(w).contains("width: 110px; height: 110px")) << body_html(w).toStdString();
    // Ten emoticons were picked and nine are kept, so e0.png has dropped out. The entries are
    // paths relative to the skin folder, parted by line feeds with none after the last, so
    // splitting gives exactly nine.
    QFile fav(w->PL_favorite_emoticon_file());
    ASSERT_TRUE(fav.open(QIODevice::ReadOnly));
    const QStringList entries = QString::fromUtf8(fav.readAll()).split('\n');
    EXPECT_EQ(entries.size(), 9);
    EXPECT_EQ(entries.front(), "emoticons/e1.png");
    EXPECT_EQ(entries.back(), "emoticons/e9.png");
    // The file carries the user's id in its name, so another user on the same machine has a list
    // of their own.
    EXPECT_TRUE(w->PL_favorite_emoticon_file().endsWith("data/chat/kim_fav.dat"));
}

TEST_F(MemoToolbar, TheDraftButtonOpensTheDraftListAndAPickedDraftKeepsRecipientsAndSubject) {
    TFM_send_msg* w = open("lee");
    ASSERT_TRUE(w);
    ASSERT_TRUE(wait_until(2000, [&] { return w->showing_end; }));
    w->ED_subject->SetText("Kept subject");
    QTest::mouseClick(w->TB_save_tmp, Qt::LeftButton);
    ASSERT_EQ(popups.size(), 1);
    EXPECT_EQ(popups[0], QString("%1|%2|").arg(int(mpk_msg_tmp_list)).arg(dictionary_text(2761)));
    TNY_memo_popup_answer a;
    a.kind = mpk_msg_tmp_list;
    // A draft hands over its body in value, where colours and emoticons use line_url.
    a.value = "<p>draft body</p>";
    last_select(a);
    EXPECT_TRUE(body_html(w).contains("draft body"));
    EXPECT_EQ(w->ED_subject->Text(), "Kept subject");
    EXPECT_EQ(w->ED_dest_user->Count(), 1);
    // A draft just loaded counts as unchanged, although it has replaced the body.
    EXPECT_FALSE(w->FC_change_content);

    // Drafts are their writer's alone on a shared PC.
    const QString path = write_memo_draft(dir.path() + "/drafts", "20261227101010123", "t", "kim",
                                          "<p>x</p>", "zirconfx7");
    ASSERT_FALSE(path.isEmpty());
    // Only the group and other bits are kept by the mask, and none of them may be set; the owner's
    // bits do not matter here.
    EXPECT_EQ(QFile(path).permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}

TEST_F(MemoToolbar, TheCaptureButtonStartsTheToolAndItsReplyByWindowIdGoesIntoTheBody) {
    update_config([](TNY_dadi_config& c) {
        c.Env_user_capture = true;
        c.Env_send_file_yes = true;
        c.Env_language_name = "English";
    });
    const QString stub = capture_stub();
    ASSERT_FALSE(stub.isEmpty());
    memo_window_calls().capture_program = [stub] { return stub; };
    TFM_send_msg* w = open("lee");
    ASSERT_TRUE(w);
    ASSERT_TRUE(wait_until(2000, [&] { return w->showing_end; }));
    ASSERT_TRUE(w->TB_capture->isVisible());

    script->answer(umk_close);  // closing the question starts nothing
    QTest::mouseClick(w->TB_capture, Qt::LeftButton);
    // A process id of 0 means that no capture is running.
    EXPECT_EQ(w->FC_capture_pid, 0);

    script->answer(umk_cancel);  // the second button: the window stays shown
    QTest::mouseClick(w->TB_capture, Qt::LeftButton);
    ASSERT_TRUE(wait_until(3000, [&] {
        QFile f(dir.path() + "/capture_arg.txt");
        return f.open(QIODevice::ReadOnly) && f.readAll().endsWith("\n");
    }));
    QFile arg(dir.path() + "/capture_arg.txt");
    ASSERT_TRUE(arg.open(QIODevice::ReadOnly));
    // The tool is given the window's id and the language, parted by a bar. The id is what leads
    // its reply back to this window.
    const std::uint64_t id = std::uint64_t(w->internalWinId());
    EXPECT_EQ(QString::fromUtf8(arg.readAll()).trimmed(), QString::number(id) + "|English");
    ASSERT_NE(w->FC_capture_pid, 0);
    EXPECT_TRUE(w->isVisible());

    const QString shot = capture_tool_dir() + "/Screen_capture_20261227101010123.jpg";
    ASSERT_FALSE(picture(shot, 1000, 500).isEmpty());
    const QByteArray reply = capture_reply_bytes(true, shot);
    // Kept in a variable because the same number is needed again after the reply has been taken.
    const std::int64_t pid = w->FC_capture_pid;
    // A reply is accepted only when both the process id and the window id match, so each is tried
    // one too high. Neither attempt may use up the capture that is still waited for.
    EXPECT_FALSE(route_memo_copy_data(id, reply, pid + 1));
    EXPECT_FALSE(route_memo_copy_data(id + 1, reply, pid));
    // Queued before the reply is routed, because the question of where the picture goes is asked
    // while the reply is handled.
    script->answer(umk_ok);  // into the body
    EXPECT_TRUE(route_memo_copy_data(id, reply, pid));
    EXPECT_FALSE(route_memo_copy_data(id, reply, pid)) << "one reply only";
    // At least three boxes by now: the question that was closed, the one answered with the second
    // button, and the one about the finished picture.
    ASSERT_GE(script->asked().size(), 3u);
    EXPECT_EQ(script->asked().back().text("title"), dictionary_text(700015));
    EXPECT_TRUE(wait_until(2000, [&] { return body_html(w).contains("Screen_capture_"); }))
        << body_html(w).toStdString();
    // The window keeps a list of its captures, and the tool's file has to be in it.
    EXPECT_TRUE(w->FC_capture_files.contains(shot));
    memo_window_calls().capture_program = nullptr;
}

TEST_F(MemoToolbar, WithTheSettingTheCaptureStepsTheMainWindowAsideUntilItEnds) {
    update_config([](TNY_dadi_config& c) {
        c.Env_user_capture = true;
        c.Env_use_hide_mainform_capture = true;
    });
    const QString stub = capture_stub();
    ASSERT_FALSE(stub.isEmpty());
    int hidden = 0, shown_again = 0;
    memo_window_calls().capture_program = [stub] { return stub; };
    // Counts the call and returns true, as the count is above zero from the first call on.
    memo_window_calls().hide_main_for_capture = [&] { return ++hidden > 0; };
    memo_window_calls().show_main_after_capture = [&] { ++shown_again; };
    TFM_send_msg* w = open("lee");
    ASSERT_TRUE(w);
    ASSERT_TRUE(wait_until(2000, [&] { return w->showing_end; }));
    script->answer(umk_ok);  // OK: the window steps aside, the main window with it
    QTest::mouseClick(w->TB_capture, Qt::LeftButton);
    ASSERT_NE(w->FC_capture_pid, 0);
    EXPECT_EQ(hidden, 1);
    // The main window must stay away while the tool runs and come back only with its reply.
    EXPECT_EQ(shown_again, 0);
    // A capture given up: both come back.
    const std::uint64_t id = std::uint64_t(w->internalWinId());
    // A reply without a picture still counts as the answer to this capture: it is accepted, and it
    // ends the time that the windows stand aside.
    EXPECT_TRUE(route_memo_copy_data(id, capture_reply_bytes(false, {}), w->FC_capture_pid));
    EXPECT_EQ(shown_again, 1);
    EXPECT_TRUE(w->isVisible());
    // The two functions below refer to counters that live on this test's stack, so they are taken
    // out of the shared table before the test returns.
    memo_window_calls().capture_program = nullptr;
    memo_window_calls().hide_main_for_capture = nullptr;
    memo_window_calls().show_main_after_capture = nullptr;
}

}  // namespace
