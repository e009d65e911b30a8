// The main window's pictures, texts and options over the composed window: captions, marks and
// pictures of its controls, the skin folder of the theme, the re-applied settings and the chat
// input's phrase menu.
#include "main_window/main_look.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "app/chat_tab_wiring.h"
#include "app/compose_dispatch.h"
#include "app/layout_wiring.h"
#include "app/message_tab_wiring.h"
#include "capture_overlay/capture_rect_form.h"
#include "chatview/on_chat_view.h"
#include "client_fixture.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "config/small_lists.h"
#include "controls/graphic_button.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_treeview_widget.h"
#include "core/builtin_keys.h"
#include "core/cipher_hash.h"
#include "core/process_state.h"
#include "edits/on_chat_rich_edit.h"
#include "forms/form_list.h"
#include "forms/scheme_form.h"
#include "graphics/emoticons.h"
#include "graphics/markup_text.h"
#include "layout/list_menus.h"
#include "layout/main_layout.h"
#include "main/main_login.h"
#include "views/chat_tab.h"
#include "views/message_tab.h"

namespace {

class MainLookTest : public ClientTest {
protected:
    void compose(const QByteArray& ini = {}) {
        settings("[dictionary]\nlanguage_name=english\n" + ini);
        start();
        install_main_look_calls();
        TFM_main& w = window();
        w.resize(1100, 700);
        compose_main_dispatch(w);
        tab = compose_chat_tab(w);
        compose_main_layout(w);
        msg = compose_message_tab(w);
        w.PL_apply_look();
    }
    void TearDown() override {
        if (tab) {
            release_message_tab();
            release_main_layout();
            release_chat_tab();
            release_main_dispatch();
        }
        ClientTest::TearDown();
    }
    TNY_chat_tab* tab = nullptr;
    TNY_message_tab* msg = nullptr;
};

QString caption_text(const QAction* item) {
    return item->text().section(QChar(0x14), 0, 0);
}
QString caption_picture(const QAction* item) {
    return item->text().section(QChar(0x14), 1);
}

TEST_F(MainLookTest, TheWindowsTextsComeFromTheDictionaryWithTheirMarksAndPictures) {
    compose();
    TFM_main& w = window();
    EXPECT_EQ(w.windowTitle(), "TANDREL");
    EXPECT_EQ(w.FC_form_caption, "TANDREL");
    EXPECT_EQ(main_program_title(), "TANDREL");
    EXPECT_EQ(w.Skin_form->CloseHint, "Close");
    EXPECT_EQ(w.Skin_form->PushpinHint, "Always on top");
    // The login card.
    TNY_main_login& l = w.login();
    EXPECT_EQ(w.BTN_login->text(), "Log in");
    EXPECT_EQ(w.ED_user_id->placeholderText(), "User ID");
    EXPECT_EQ(w.ED_password->placeholderText(), "Password");
    EXPECT_EQ(l.CB_save_id->text(), "Save ID");
    EXPECT_EQ(l.CB_save_pass->text(), "Save password");
    EXPECT_EQ(w.CB_auto_login->text(), "Log in automatically");
    EXPECT_EQ(l.LA_opt1->text(), "Login options");
    EXPECT_EQ(l.LA_opt1->toolTip(), "Login options");
    // The presence menu: the state's text and a bare picture name; secret shows state 9.
    ASSERT_EQ(l.state_items.size(), 9);
    EXPECT_EQ(caption_text(l.state_items[0]), "Online");
    EXPECT_EQ(caption_picture(l.state_items[0]), "state_0.png");
    EXPECT_EQ(caption_picture(l.state_items[8]), "state_9.png");
    // The sort menus carry their drawing marks; the company order reads the same everywhere.
    TNY_list_menus& menus = w.main_layout().menus();
    EXPECT_EQ(menus.PM_buddy_sort_name->statusTip(), "RADIO");
    EXPECT_EQ(menus.PM_buddy_view_online->statusTip(), "CHECK");
    EXPECT_EQ(menus.PM_buddy_view_online->text(), "Online only");
    EXPECT_EQ(menus.PM_buddy_sort_company->text(), "회사명 순");
    EXPECT_EQ(menus.PM_chat_col_recent->text(), "Newest first");
    EXPECT_EQ(menus.PM_agile_chat_col_recent->statusTip(), "RADIO");
    EXPECT_EQ(menus.PM_org2->statusTip(), "RADIO");
    // The transcripts: the chat pane's jump hint differs from the lists'.
    EXPECT_EQ(tab->VIEW_chat->ChatLastBtnHint, "Go to the latest message");
    EXPECT_EQ(msg->VIEW_recv_msg_list->ChatLastBtnHint, "Go to the first item");
    EXPECT_EQ(tab->VIEW_chat->OpenFolderCaption, "Open folder");
    EXPECT_EQ(tab->VIEW_chat->SaveCaption, "Save");
    EXPECT_EQ(msg->LV_msg_files->SaveCaption, "Download");
    EXPECT_EQ(msg->VIEW_send_msg_list->PersonListHint, "Recipients");
    EXPECT_EQ(msg->VIEW_recv_msg_list->PersonListHint, "Sender");
    EXPECT_EQ(msg->VIEW_recv_msg_list->AddButtonHint, "New message");
    EXPECT_EQ(w.main_layout().PA_tab_right_chat_empty->text(), "Select a chat room.");
    // The capture overlay's tool bar: hints and pictures of the skin.
    const TNY_capture_btns_info& capture = main_capture_btns_info();
    EXPECT_EQ(capture.ok_hint, dictionary_text(800111));
    EXPECT_FALSE(capture.text_font_bold_hint.isEmpty());
    EXPECT_EQ(capture.prev_file, skin_dir() + "draw_undo.png");
    EXPECT_EQ(capture.uncheck_file, skin_dir() + "btn_check_off.png");
    // Nothing the pass writes is an unassigned text.
    for (QWidget* child : w.findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(child))
            EXPECT_FALSE(label->text().contains("No Assigned"))
                << label->objectName().toStdString();
        if (auto* button = qobject_cast<QAbstractButton*>(child))
            EXPECT_FALSE(button->text().contains("No Assigned"))
                << button->objectName().toStdString();
    }
}

TEST_F(MainLookTest, ControlsBuiltLaterUnderTheirNamesGetTheirTextsWithTheNextPass) {
    compose();
    TFM_main& w = window();
    auto* desc = new QLabel(w.CARD_lock);
    desc->setObjectName("LA_lock_desc");
    auto* pass = new QLineEdit(w.CARD_lock);
    pass->setObjectName("ED_lock_pass");
    auto* ok = new QPushButton(w.CARD_lock);
    ok->setObjectName("BT_lock_ok");
    w.PL_assign_dictionary();
    EXPECT_EQ(desc->text(), "The program is locked. Enter your password to unlock it.");
    EXPECT_EQ(pass->placeholderText(), "Password");
    EXPECT_EQ(ok->text(), "OK");
}

TEST_F(MainLookTest, ALanguageChangeRewritesTheTextsInPlaceAndKeepsThePictures) {
    compose();
    TFM_main& w = window();
    QString korean = QStringLiteral("korean");
    ASSERT_TRUE(start_language_dictionary(korean));
    form_list()->apply_dictionary_windows(0);
    EXPECT_EQ(w.login().CB_save_id->text(), "아이디 저장");
    EXPECT_EQ(caption_text(w.login().state_items[0]), "온라인");
    EXPECT_EQ(caption_picture(w.login().state_items[0]), "state_0.png");
    EXPECT_EQ(w.main_layout().menus().PM_buddy_sort_company->text(), "회사명 순");
    EXPECT_EQ(w.Skin_form->CloseHint, "닫기");
}

TEST_F(MainLookTest, ADictionaryWithoutTheTitleGivesTheBuiltInTitle) {
    // A language folder whose English dictionary lacks text 1.
    const QString folder = dir.path() + "/language/";
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"english.lng", "korean.lng"}) {
        QFile in(QString(NY_SKIN_LANGUAGE_DIR) + "/" + name);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray text = in.readAll();
        text.replace("\n1=TANDREL\n", "\n");
        QFile out(folder + name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }
    set_language_folder(folder);
    compose();
    EXPECT_EQ(window().windowTitle(), "TANDREL");
    EXPECT_EQ(main_program_title(), "TANDREL");
}

TEST(MainLookTexts, TranslationTargetsHaveTheirNamesAndOtherKindsLeaveTheText) {
    const struct {
        int kind;
        bool named;
    } cases[] = {{0, true}, {1, true}, {2, true}, {3, true}, {4, false}, {-1, false}};
    for (const auto& c : cases) {
        QString text = "keep";
        PL_get_target_lang_text(c.kind, text);
        EXPECT_EQ(text != "keep", c.named) << c.kind;
    }
}

TEST(MainLookPictures, TheSkinFolderFollowsTheThemeAndFallsBackToTheDefault) {
    QTemporaryDir program;
    const QString root = program.path() + "/";
    QDir().mkpath(root + "skin/default");
    QDir().mkpath(root + "skin/mine");
    const struct {
        int thema;
        const char *white, *black, *skin;
    } cases[] = {
        {0, "", "mine", "default"},  // an empty white name is the default folder
        {0, "  mine ", "", "mine"},  // trimmed
        {0, "gone", "", "default"},  // a missing folder falls back
        {1, "mine", "", "default"},  // the dark default folder is missing here
        {1, "", "mine", "mine"},     // any theme but 0 uses the dark name
        {2, "mine", "gone", "default"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(main_skin_name(c.thema, c.white, c.black, root), c.skin)
            << c.thema << " " << c.white << " " << c.black;
}

TEST_F(MainLookTest, AnEmptyWhiteSkinUsesTheDefaultAndLeavesTheDarkNameAlone) {
    compose("[skin]\nthema=0\nwhite_skin_dir=\nblack_skin_dir=night\n");
    EXPECT_EQ(config()->Env_white_skin_dir, "default");
    EXPECT_EQ(config()->Env_black_skin_dir, "night");
    EXPECT_EQ(skin_name(), "default/");
}

TEST_F(MainLookTest, TheControlsTakeTheirPicturesFromTheSkinFolder) {
    compose("[program]\nuse_buddy_float_menu=1\nuse_viewlist_float_menu=1\n");
    TFM_main& w = window();
    const QString skin = skin_dir();
    ASSERT_FALSE(skin.isEmpty());
    EXPECT_EQ(w.main_layout().TR_user_buddy->AddButtonFile(), skin + "float_menu_plus.png");
    EXPECT_FALSE(w.main_layout().TR_user_buddy->AddButtonHint.isEmpty());
    EXPECT_EQ(msg->VIEW_recv_msg_list->AddBtnFile, skin + "view_add_msg.png");
    EXPECT_EQ(msg->VIEW_recv_msg_list->WorkBtnFile, skin + "view_inout_box.png");
    EXPECT_EQ(msg->VIEW_link_list->AddBtnFile, skin + "view_inout_box.png");
    EXPECT_EQ(msg->VIEW_recv_msg_list->NotReadImageFile, skin + "view_not_read.png");
    EXPECT_EQ(tab->VIEW_chat->NotReadImageFile, skin + "view_not_read.png");
    EXPECT_EQ(msg->LV_msg_files->FileIconPDF_S, skin + "file_icon_pdf_s.png");
    EXPECT_EQ(tab->BTN_emo->BitmapFile(), skin + "btn_chat_emoticon.png");
    EXPECT_EQ(tab->BTN_emo->toolTip(), dictionary_text(2506));
    EXPECT_EQ(tab->BTN_send->BitmapFile(), skin + "btn_chat_enter.png");
    EXPECT_EQ(tab->BTN_chat_top_alert->BitmapFile(), skin + "btn_chat_alert.png");
    EXPECT_EQ(msg->BTN_recv_link->HotImageFile(), skin + "noti_badge.png");
    // The memo pane's labels: emoticon font sizes of 13 and 12, the sender bold.
    EXPECT_TRUE(msg->LA_msg_send_user->font().bold());
    EXPECT_EQ(msg->LA_msg_send_user->font().pointSize(), 10);
    EXPECT_EQ(msg->LA_msg_send_date->font().pointSize(), 9);
    EXPECT_FALSE(msg->LA_msg_send_date->font().bold());
    EXPECT_EQ(msg->LA_msg_recv_title->height(), 20);
}

// The picture pass gives the user the shipped emoticon set (keeping pictures the user already
// has) and loads it into the emoticon table, typed forms included.
TEST_F(MainLookTest, TheShippedEmoticonsReachTheUsersFolderAndTheTable) {
    ASSERT_TRUE(QFile::link(QStringLiteral(NY_PROGRAM_DIR "skin"), root + "skin"));
    compose();
    const QString set = emoticon_dir() + "/";
    EXPECT_TRUE(QFile::exists(set + "01.png"));
    EXPECT_TRUE(QFile::exists(set + "1060.png"));
    EXPECT_TRUE(QFile::exists(set + "../tabkind/favor.png"));
    EXPECT_TRUE(QFile::exists(set + "../tabkind/default.png"));
    const TNY_emoticons& table = eml_emoticons();
    EXPECT_EQ(table.Count(), 120);
    EXPECT_EQ(table.width, 26);
    EXPECT_EQ(table.find_imageindex("01"), 0);
    EXPECT_EQ(table.find_keyname(60), "101");
    EXPECT_EQ(eml_text_form_key(table, "<3"), "101");
    // A picture the user has of the same name stays the user's at the next pass.
    QImage mine(30, 30, QImage::Format_ARGB32);
    mine.fill(Qt::red);
    ASSERT_TRUE(QFile::remove(set + "02.png"));
    ASSERT_TRUE(mine.save(set + "02.png"));
    main_load_image_file(window());
    EXPECT_EQ(QImage(set + "02.png").size(), QSize(30, 30));
    EXPECT_EQ(eml_emoticons().width, 30);
}

TEST_F(MainLookTest, WithoutTheFloatMenuTheListsGetNoRowButtonPictures) {
    compose("[program]\nuse_buddy_float_menu=0\nuse_viewlist_float_menu=0\n");
    EXPECT_TRUE(window().main_layout().TR_user_buddy->AddButtonFile().isEmpty());
    EXPECT_TRUE(msg->VIEW_recv_msg_list->AddBtnFile.isEmpty());
    EXPECT_TRUE(msg->VIEW_recv_msg_list->WorkBtnFile.isEmpty());
}

TEST_F(MainLookTest, TheChatSearchButtonsTakeTheDarkPicturesThatExistOnADarkBar) {
    compose();
    TFM_main& w = window();
    // The skin folder of the test program holds one dark picture.
    const QString skin = skin_dir();
    ASSERT_TRUE(QDir().mkpath(skin));
    QImage strip(120, 30, QImage::Format_ARGB32);
    strip.fill(Qt::black);
    ASSERT_TRUE(strip.save(skin + "btn_chat_srh_up_dark.png"));
    auto* up = new TOnGraphicButton(&w);
    up->setObjectName("BTN_chat_srh_up");
    auto* close = new TOnGraphicButton(&w);
    close->setObjectName("BTN_chat_srh_close");
    PL_set_chat_search_btns(0x00202020, true);
    EXPECT_EQ(up->BitmapFile(), skin + "btn_chat_srh_up_dark.png");
    EXPECT_EQ(close->BitmapFile(), skin + "btn_chat_srh_close.png") << "no dark picture: light";
    EXPECT_EQ(up->toolTip(), dictionary_text(500123));
    PL_set_chat_search_btns(0x00F0F0F0, true);
    EXPECT_EQ(up->BitmapFile(), skin + "btn_chat_srh_up.png") << "a light bar keeps light ones";
    // Without force only the send background picture setting lets it run.
    update_config([](TNY_dadi_config& c) { c.Env_chat_use_send_backimg = false; });
    PL_set_chat_search_btns(0x00202020, false);
    EXPECT_EQ(up->BitmapFile(), skin + "btn_chat_srh_up.png");
}

TEST_F(MainLookTest, TheOptionsReachTheViewsAndReAppliedSettingsOnlyRunTheBase) {
    compose("[chat]\nchat_use_bubble_opt=1\nuse_chat_same_user=1\n");
    TFM_main& w = window();
    TOnChatView* chat = tab->VIEW_chat;
    EXPECT_EQ(chat->BubbleAlpablendValue, 160);
    EXPECT_TRUE(chat->UseBubbleStyle);
    EXPECT_FALSE(chat->AllDrawPerson);
    EXPECT_EQ(chat->UnreadLimitCount, 20);
    EXPECT_TRUE(msg->VIEW_recv_msg_list->UseMultiSelect);
    EXPECT_EQ(msg->VIEW_send_msg_list->person_shape, rvdsNone);
    EXPECT_EQ(msg->VIEW_recv_msg_list->BreakPenDeep, 16);
    EXPECT_TRUE(w.main_layout().SPLIT_tab_right_part->isHidden());
    EXPECT_TRUE(msg->LV_msg_files->UseFileList);
    EXPECT_FALSE(msg->LV_msg_files->UseButtonArea);
    // A settings change re-applies with the flag raised: the pass leaves the controls alone.
    chat->BubbleAlpablendValue = 99;
    msg->VIEW_recv_msg_list->BreakPenDeep = 3;
    w.FC_change_apply_env = true;
    w.PL_apply_form();
    EXPECT_EQ(chat->BubbleAlpablendValue, 99);
    EXPECT_EQ(msg->VIEW_recv_msg_list->BreakPenDeep, 3);
    w.FC_change_apply_env = false;
    w.PL_apply_form();
    EXPECT_EQ(chat->BubbleAlpablendValue, 160);
    EXPECT_EQ(msg->VIEW_recv_msg_list->BreakPenDeep, 16);
    // Scroll bars follow the hiding setting on every pass.
    TOnScrollBar* bar = w.main_layout().SCR_user_buddy_tree_vert;
    ASSERT_TRUE(bar);
    for (bool hide : {false, true}) {
        update_config([hide](TNY_dadi_config& c) { c.Env_use_scroll_hide = hide; });
        w.PL_apply_form();
        EXPECT_EQ(bar->UseHideScoll, hide);
    }
}

TEST(MainLookOptions, TheUnreadLimitIsTheSettingsNumberOr20) {
    const struct {
        const char* text;
        int limit;
    } cases[] = {{"abc", 20}, {"", 20}, {"35", 35}, {" 7 ", 7}, {"5x", 20}};
    for (const auto& c : cases) EXPECT_EQ(unread_line_limit(c.text), c.limit) << c.text;
}

TEST_F(MainLookTest, ThePhraseMenuOffersTheChatPhrasesAndTypesOneIntoTheInput) {
    compose();
    TNY_hotkey_list phrases;
    phrases.Filename = hotkey_file_name();
    ASSERT_FALSE(phrases.Filename.isEmpty());
    phrases.add_hotkey("P1", "chat", "BASE64", "Ctrl+1",
                       QString::fromLatin1(QString("On my way").toUtf8().toBase64()), "Way");
    phrases.add_hotkey("P2", "chat", "AES", "",
                       aes_cbc_encrypt_text(builtin_keys()->aes_key.toUtf8(), "회의 중입니다"),
                       "Meeting");
    phrases.add_hotkey("P3", "note", "BASE64", "", "eA==", "Memo only");
    phrases.add_hotkey("P4", "chat", "BASE64", "", "%%not base64%%", "Raw");
    ASSERT_TRUE(phrases.SaveFile());
    PL_make_phrase_menu();
    QMenu* menu = chat_phrase_menu();
    ASSERT_TRUE(menu);
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 3) << "only the chat phrases";
    EXPECT_EQ(items[0]->text(), "Way");
    EXPECT_EQ(items[0]->objectName(), "P1");
    EXPECT_EQ(items[0]->shortcut(), QKeySequence("Ctrl+1"));
    EXPECT_EQ(items[0]->property("Tag").toInt(), 22);
    EXPECT_EQ(items[1]->toolTip(), "회의 중입니다");
    EXPECT_EQ(items[2]->toolTip(), "%%not base64%%") << "what does not decode stays as stored";
    EXPECT_TRUE(menu->menuAction()->isVisible());
    // A click types the phrase where the selection was, the caret after it.
    TOnChatRichEdit* edit = tab->ED_chat;
    edit->setPlainText("Hi X!");
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(3);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    items[0]->trigger();
    EXPECT_EQ(edit->toPlainText(), "Hi On my way!");
    EXPECT_EQ(edit->textCursor().position(), 3 + QString("On my way").size());
    EXPECT_FALSE(edit->textCursor().hasSelection());
}

TEST_F(MainLookTest, AnEmptyPhraseListHidesTheSubmenu) {
    compose();
    QMenu* menu = chat_phrase_menu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isEmpty());
    EXPECT_FALSE(menu->menuAction()->isVisible());
}

TEST_F(MainLookTest, TheMainCardShowsItsLookAndIsGrabbed) {
    compose();
    TFM_main& w = window();
    w.show();
    w.PL_change_visible_card_panel(mc_main, false, false);
    QTest::qWait(50);
    QDir().mkpath(NY_SCREENS_DIR);
    EXPECT_TRUE(w.grab().save(NY_SCREENS_DIR "/main_look_main_card.png"));
    w.PL_change_visible_card_panel(mc_login, false, true);
    QTest::qWait(50);
    EXPECT_TRUE(w.grab().save(NY_SCREENS_DIR "/main_look_login_card.png"));
}

}  // namespace
