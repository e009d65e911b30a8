// The looks of the search window and of the message box in the assembled client: the pictures of
// the theme's skin folder, the colours of the skin colour and the fixed ones, the skinned frame,
// as the open-window registry runs the passes again when the theme changes; the search window's
// fold buttons and its shade over the detail search's dialog.
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

#include "assembled_client.h"
#include "chatlines/chat_line_data.h"
#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/color_math.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "controls/on_section_label.h"
#include "controls/on_treeview_widget.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "forms/form_list.h"
#include "forms/scheme_form.h"
#include "graphics/canvas.h"
#include "graphics/markup_text.h"
#include "inout_box_road.h"
#include "localdb/memo_store.h"
#include "looks_pixels.h"
#include "search/search_form.h"

namespace {

// The skin colour the registry sends with each theme.
struct TLookTheme {
    int thema;
    const char* folder;
    TColor skin;
    const char* find_up;  // on a dark skin colour the find bar takes dark pictures
};
const TLookTheme kLookThemes[] = {{0, "default/", 0x00F4EEE8, "btn_chat_srh_up.png"},
                                  {1, "default_dark/", 0x00302A26, "btn_chat_srh_up_dark.png"}};

QRgb look_rgb(TColor c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF).rgb();
}

// Each button shows its picture of the theme's folder.
void expect_look_pictures(const QString& folder,
                          std::initializer_list<std::pair<TOnGraphicButton*, const char*>> table) {
    for (const auto& [button, picture] : table)
        EXPECT_EQ(button->BitmapFile(), folder + picture) << qPrintable(button->objectName());
}

// The passes as a change of theme runs them (the scale stays).
void look_theme(const TLookTheme& t) {
    update_config([&t](TNY_dadi_config& cfg) { cfg.Env_thema = t.thema; });
    form_list()->apply_image_file_windows();
    form_list()->apply_dictionary_windows(0);
    form_list()->apply_skin_color_windows(t.skin);
}

// The theme's passes run; the skin folder they took, empty when it is not the theme's.
QString look_theme_folder(const TLookTheme& t) {
    look_theme(t);
    const QString folder = skin_dir();
    EXPECT_TRUE(folder.endsWith(QLatin1String(t.folder))) << qPrintable(folder);
    return folder.endsWith(QLatin1String(t.folder)) ? folder : QString();
}

// The colours of the message box's line lists, transcript and trees for the skin colour, as
// the settings of the list texts ask.
void expect_box_list_looks(TFM_inout_box* box, TColor skin) {
    const auto c = config();
    const TColor select = c->get_select_color();
    for (TOnChatStyle* s : {box->CHS_msg_list, box->CHS_phone_list, box->CHS_msg_files}) {
        ASSERT_NE(s, nullptr);
        ASSERT_GE(s->TextStyles.Count(), 13);
        EXPECT_EQ(s->Color, skin);
        EXPECT_EQ(s->SelColor, select);
        EXPECT_EQ(s->HoverColor,
                  c->Env_use_view_list_over_color ? gfx_color_lighten(select, 128) : skin);
        const TOnFontInfos& t = s->TextStyles;
        EXPECT_EQ(t.Items(3).Color, clWindow);
        EXPECT_EQ(t.Items(4).Style, kFontStyleBold);
        EXPECT_EQ(t.Items(11).Style, 0);
        EXPECT_EQ(t.Items(11).Color, clBtnFace);
        EXPECT_EQ(t.Items(5).Style, c->Env_view_list_name_bold_font ? kFontStyleBold : 0);
        EXPECT_EQ(t.Items(5).Color, c->Env_view_list_name_font_color);
        EXPECT_EQ(t.Items(12).Style, c->Env_view_list_subject_normal_font ? 0 : kFontStyleBold);
        EXPECT_EQ(t.Items(12).Size,
                  t.Items(0).Size + (c->Env_view_list_subject_big_font_size ? 1 : 0));
        EXPECT_EQ(t.Items(12).Color, c->Env_view_list_subject_font_color);
    }
    EXPECT_EQ(box->LV_msg_files->NotifyColor, skin);
    ASSERT_NE(box->CHS_chat_style, nullptr);
    EXPECT_EQ(box->CHS_chat_style->Color, skin);
    EXPECT_EQ(box->CHS_chat_style->SelColor, gfx_color_darken(0x800000, 16));
    EXPECT_EQ(box->CHS_chat_style->HoverColor, gfx_color_shade_strong(skin, 128));
    EXPECT_EQ(box->VIEW_chat->color_finded, c->Env_view_finded_color);
    EXPECT_EQ(box->VIEW_chat->backcolor_finded, c->Env_view_finded_backcolor);
    for (TOnTreeviewWidget* tree : {box->TR_msg_list, box->TR_msg_box, box->TR_chat_list}) {
        EXPECT_EQ(tree->Color, c->get_treeview_color()) << qPrintable(tree->objectName());
        EXPECT_EQ(tree->HintFontSize, c->Env_font_size + 1);
        EXPECT_EQ(tree->HintColor, box->CHS_msg_list->HintColor);
        EXPECT_FALSE(tree->Transparent);
        EXPECT_EQ(tree->BorderColor, gfx_color_darken(skin, 24));
    }
}

class StoredLooksRoad : public InoutBoxRoad {
protected:
    void SetUp() override {
        InoutBoxRoad::SetUp();
        // The skin beside the program.
        ASSERT_TRUE(QFileInfo(root + "skin").isSymLink() ||
                    QFile::link(QStringLiteral(NY_PROGRAM_DIR "skin"), root + "skin"));
    }
    void TearDown() override {
        look_theme(kLookThemes[0]);
        if (TFM_srh_user* w = srh_user_form()) {
            w->FC_force_close = true;
            w->close();
        }
        InoutBoxRoad::TearDown();
    }
    static void press(TOnGraphicButton* b) {
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center(), apart());
    }
    // A memo Ben sent to Ada, Cleo in copy, with one file, in Ada's store.
    static void store_memo() {
        TNY_info_message_record memo;
        memo.msg_key = "LOOK_ROAD_1";
        memo.msg_kind = "recv";
        memo.msg_gubun = "COMMON";
        memo.subject = "Look of the pane";
        memo.send_id = "demo2";
        memo.send_name = "Ben Demo";
        memo.send_date =
            QDateTime::currentDateTime().addSecs(-900).toString("yyyyMMddHHmmss") + "000";
        memo.dest_recvids = "demo1|";
        memo.dest_recvnames = "Ada Demo";
        memo.dest_refer_recvids = "demo3|";
        memo.dest_refer_recvnames = "Cleo Demo";
        memo.srh_contents = "the pane";
        memo.decypt_content = "<p>the pane</p>";
        memo.file_list = "1|plan.txt|1200|srv_plan";
        memo.read_date = memo.send_date;
        QString error;
        ASSERT_TRUE(insert_tbl_message(memo, false, error)) << qPrintable(error);
    }
    // The search window from the function bar on its memo card, the stored memo shown.
    TFM_srh_user* search_with_memo() {
        TOnGraphicButton* button = func_button("DEMO_SEARCH");
        if (!button) return nullptr;
        press(button);
        TFM_srh_user* w = nullptr;
        if (!run_until([&] { return (w = srh_user_form()) && w->showing_end; }, 5000))
            return nullptr;
        press(w->BTN_search_msg);
        TOnTreeNode* row = nullptr;
        run_until(
            [&] {
                if (w->TR_search_msg_list->FSyncData) return false;
                for (TOnTreeNode* n : w->TR_search_msg_list->Items.Nodes())
                    if (auto* m = n->DataAs<TNY_local_message>(); m && m->msg_key == "LOOK_ROAD_1")
                        row = n;
                return row != nullptr;
            },
            10000);
        if (!row) return nullptr;
        w->TR_search_msg_list->MakeVisible(row);
        const TRect r = w->TR_search_msg_list->DisplayRect(row);
        QTest::mouseClick(w->TR_search_msg_list, Qt::LeftButton, {},
                          QPoint(r.Left + r.Width() / 2, (r.Top + r.Bottom) / 2), apart());
        if (!run_until([&] { return w->PA_search_msg_view->isVisible(); }, 5000)) return nullptr;
        return w;
    }
};

}  // namespace

// The message box's memo rows draw the sender's picture clear around the person: the row's
// own ground (plain, chosen, hot) shows in the picture box's corners, in either theme.
TEST_F(StoredLooksRoad, TheMemoRowsPictureLetsTheRowsGroundShowAroundThePerson) {
    TFM_inout_box* box = box_with_survey_memo();
    ASSERT_NE(box, nullptr);
    TOnTreeNode* node = survey_row(box);
    ASSERT_NE(node, nullptr);
    auto* item = node->DataAs<TNY_msglist_item>();
    ASSERT_NE(item, nullptr);
    ASSERT_FALSE(item->Fpic.isEmpty());
    const QImage picture = QImage::fromData(item->Fpic);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << "clear outside the person";
    EXPECT_EQ(qAlpha(picture.pixel(picture.width() / 2, picture.height() / 2)), 255);
    for (const TLookTheme& t : kLookThemes) {
        SCOPED_TRACE(t.folder);
        ASSERT_FALSE(look_theme_folder(t).isEmpty());
        // Plain, then chosen by a click, then hot under the pointer.
        for (int step = 0; step < 3; ++step) {
            SCOPED_TRACE(step);
            const QPoint at = survey_row_point(box);
            if (step == 1) QTest::mouseClick(box->TR_msg_list, Qt::LeftButton, {}, at, apart());
            if (step == 2) QTest::mouseMove(box->TR_msg_list, at + QPoint(0, 1));
            run_until([] { return false; }, 100);
            const TRect& P = item->Fpic_rect;
            ASSERT_GT(P.Width(), 0);
            const QImage shot = box->TR_msg_list->grab().toImage();
            const QRgb ground = shot.pixel(5, (P.Top + P.Bottom) / 2);
            for (const QPoint corner :
                 {QPoint(P.Left + 1, P.Top + 1), QPoint(P.Right - 2, P.Top + 1),
                  QPoint(P.Left + 1, P.Bottom - 2)})
                EXPECT_EQ(shot.pixel(corner) & 0xFFFFFFu, ground & 0xFFFFFFu)
                    << corner.x() << "," << corner.y();
            if (step == 1)
                shot.save(QStringLiteral(NY_SCREENS_DIR "/inout_box_row_picture_") +
                          (t.thema ? "dark" : "white") + ".png");
        }
    }
}

// The message box's memo row shows its sender's name whole while the row has room for it (no
// "…" in place of its last letters), in either theme: the ink of the row's name line equals
// that of the name drawn in the row's font with room to spare.
TEST_F(StoredLooksRoad, TheMemoRowsSenderStandsWholeWhileTheRowHasRoom) {
    TFM_inout_box* box = box_with_survey_memo();
    ASSERT_NE(box, nullptr);
    TOnTreeNode* node = survey_row(box);
    ASSERT_NE(node, nullptr);
    auto* item = node->DataAs<TNY_msglist_item>();
    ASSERT_TRUE(item && item->Flineinfo);
    const QString name = item->Flineinfo->sender_name;
    ASSERT_FALSE(name.isEmpty());
    for (const TLookTheme& t : kLookThemes) {
        SCOPED_TRACE(t.folder);
        ASSERT_FALSE(look_theme_folder(t).isEmpty());
        (void)survey_row_point(box);
        QTest::mouseMove(box->TR_msg_list->parentWidget(), QPoint(1, 1));
        run_until([] { return false; }, 150);
        const QImage shot = box->TR_msg_list->grab().toImage();
        const TRect r = box->TR_msg_list->DisplayRect(node);
        ASSERT_GT(item->Fpic_rect.Width(), 0);
        // The name line: right of the picture, the upper of the two text lines.
        const int font = std::max(10, config()->Env_font_size);
        const int line_h = config()->Env_font_size > 10 ? 20 : 16;
        const int top = r.Top + (r.Height() - (2 * line_h + 4)) / 2;
        const int left = item->Fpic_rect.Right + 10;
        QImage probe(10, 10, QImage::Format_ARGB32);
        TNY_canvas measure(&probe);
        measure.Font.Style = fsBold;
        measure.Font.Size = font;
        const int width = measure.TextWidth(name);
        ASSERT_LT(left + width + 60, r.Right) << "the row has room for the name";
        const QRgb ground = shot.pixel(r.Right - 4, top + 2);
        // The same name in the same font, drawn with room to spare.
        QImage whole(width + 40, line_h, QImage::Format_ARGB32);
        whole.fill(ground);
        {
            TNY_canvas canvas(&whole);
            canvas.Font.Style = fsBold;
            canvas.Font.Size = font;
            canvas.Font.Color = clBlack;
            TNY_markup_options one;
            one.EndEllipsis = true;
            const TRect box_r{0, 0, whole.width(), line_h};
            eml_draw_markup_text(canvas, box_r, box_r, name, u'/', u'/', nullptr, nullptr, nullptr,
                                 one);
        }
        const int expected = marked_pixels(whole, whole.rect(), ground, 300);
        const int shown = marked_pixels(shot, QRect(left, top, width + 1, line_h), ground, 300);
        ASSERT_GT(expected, 30);
        EXPECT_NEAR(shown, expected, expected / 25) << qPrintable(name);
        shot.save(QStringLiteral(NY_SCREENS_DIR "/inout_box_row_sender_") +
                  (t.thema ? "dark" : "white") + ".png");
    }
}

// Golden table of the search window's looks for the white and the dark theme: pictures of the
// theme's folder, the skin colour's panels and tabs, the fixed colours of the kind bar, the
// filters, the command bar and the header; the frame with its caption and buttons.
TEST_F(StoredLooksRoad, TheSearchWindowsLooksFollowTheTheme) {
    ASSERT_TRUE(start_client(company_rules()));
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(start_button_ran());
    store_memo();
    TFM_srh_user* w = search_with_memo();
    ASSERT_NE(w, nullptr);
    // The frame: the caption by number, maximise, transparency and pin, no minimise.
    ASSERT_NE(w->Skin_form, nullptr);
    EXPECT_EQ(w->Skin_form->Caption.Text, dictionary_text(8000733));
    EXPECT_TRUE(w->Skin_form->ShowMaximize());
    EXPECT_TRUE(w->Skin_form->ShowAlpha());
    EXPECT_TRUE(w->Skin_form->ShowPushpin());
    EXPECT_FALSE(w->Skin_form->ShowMini());
    EXPECT_EQ(w->size(), QSize(kSrhUserWidth, kSrhUserHeight));
    for (const TLookTheme& t : kLookThemes) {
        SCOPED_TRACE(t.folder);
        const QString folder = look_theme_folder(t);
        ASSERT_FALSE(folder.isEmpty());
        expect_look_pictures(folder, {{w->BTN_tab_reply_all_msg, "btn_msg_reply_all.png"},
                                      {w->BTN_tab_reply_msg, "btn_msg_reply.png"},
                                      {w->BTN_tab_delete_msg, "btn_msg_delete.png"},
                                      {w->BTN_tab_more_msg, "btn_msg_more.png"},
                                      {w->BTN_tab_translate_msg, "btn_msg_translate.png"},
                                      {w->BTN_msg_recv_open, "btn_msg_close.png"},
                                      {w->BTN_msg_file_open, "btn_msg_close.png"},
                                      {w->BTN_top_search, "btn_chat_srh.png"},
                                      {w->BTN_top_more, "btn_chat_more.png"},
                                      {w->BTN_srh_up, t.find_up}});
        // The commands show their caption as the hint of their picture.
        EXPECT_EQ(w->BTN_tab_reply_msg->toolTip(), dictionary_text(800050));
        EXPECT_TRUE(w->BTN_tab_reply_msg->Caption().isEmpty());
        EXPECT_EQ(w->BTN_top_search->toolTip(), dictionary_text(500133));
        EXPECT_EQ(w->BTN_top_more->toolTip(), dictionary_text(500179));
        EXPECT_EQ(w->VIEW_chat->NotReadImageFile, folder + "view_not_read.png");
        EXPECT_EQ(w->VIEW_chat->ChatP2pFile, folder + "view_chat_p2p.png");
        EXPECT_EQ(w->LV_msg_files->FileIconPDF_S, folder + "file_icon_pdf_s.png");
        EXPECT_TRUE(w->LA_search_msg_sdate->styleSheet().contains(folder + "search_calendar.png"));
        EXPECT_TRUE(w->CB_search_msg_type->styleSheet().contains(folder + "combo_down.png"));
        ASSERT_NE(w->FC_all_icon, nullptr);
        EXPECT_FALSE(w->FC_all_icon->icon().isNull());
        EXPECT_EQ(w->ED_all->actions().size(), 1) << "one picture after the passes ran again";
        EXPECT_EQ(w->LV_msg_files->SaveCaption, dictionary_text(91787));

        const struct {
            TOnGraphicButton* button;
            TColor start, line, text;
        } buttons[] = {
            {w->BTN_search_msg, t.skin, t.skin, 0xBDB5AD},
            {w->BTN_msg_all, 0xE6E6E6, 0xE6E6E6, 0x101010},
            {w->BTN_msg_recv, clWhite, clWhite, 0x101010},
            {w->BTN_search_msg_filter, config()->Env_btns_color, config()->Env_btns_color, clWhite},
            {w->BTN_tab_reply_msg, t.skin, 0xDAD4CE, gfx_contrast_color(t.skin, 0x575049)}};
        for (const auto& b : buttons) {
            SCOPED_TRACE(b.button->objectName().toStdString());
            EXPECT_EQ(b.button->StartColor, b.start);
            EXPECT_EQ(b.button->LineColor, b.line);
            EXPECT_EQ(b.button->Font.Color, b.text);
        }
        // The chosen tab's text stays readable on the skin colour.
        EXPECT_EQ(w->BTN_search_msg->DownFontColor, t.thema == 0 ? clBlack : clWhite);
        const struct {
            QWidget* panel;
            TColor back;
        } panels[] = {{w->CARD_msg, t.skin},
                      {w->PA_title, t.skin},
                      {w->findChild<QWidget*>("PA_search_msg_list"), 0xF2F2F2},
                      {w->PA_tab_right_msg_title, 0xF8F6F4}};
        for (const auto& p : panels) {
            ASSERT_NE(p.panel, nullptr);
            EXPECT_EQ(p.panel->palette().color(QPalette::Window).rgb(), look_rgb(p.back))
                << qPrintable(p.panel->objectName());
        }
        EXPECT_TRUE(w->LA_msg_send_user->styleSheet().contains("#212529"));
        EXPECT_TRUE(w->LA_msg_recv_title->styleSheet().contains("#7a858f", Qt::CaseInsensitive));
        EXPECT_EQ(w->Skin_form->Color(), t.skin);
        run_until([] { return false; }, 200);
        QDir().mkpath(NY_SCREENS_DIR);
        w->grab().save(QStringLiteral(NY_SCREENS_DIR "/search_look_memo_") +
                       (t.thema ? "dark" : "white") + ".png");
    }
    // A change of language rewrites the texts in place, the memo's field and keyword kept.
    QTest::keyClicks(w->ED_search_msg_keyword, "pane");
    for (const char* language : {"korean", "english"}) {
        SCOPED_TRACE(language);
        QString name = QString::fromLatin1(language);
        ASSERT_TRUE(start_language_dictionary(name));
        form_list()->apply_dictionary_windows(0);
        EXPECT_EQ(w->Skin_form->Caption.Text, dictionary_text(8000733));
        EXPECT_EQ(w->BTN_msg_all->Caption(), dictionary_text(8000975));
        EXPECT_EQ(w->LA_msg_recv_title->text(), dictionary_text(8000678));
        EXPECT_EQ(w->PM_msg_save->text(), dictionary_text(8000530));
        EXPECT_EQ(w->CB_search_msg_type->currentText(), dictionary_text(8000979));
        EXPECT_EQ(w->ED_search_msg_keyword->text(), "pane");
        EXPECT_EQ(w->BTN_tab_reply_msg->toolTip(), dictionary_text(800050));
        if (qstrcmp(language, "korean") == 0) {
            EXPECT_NE(dictionary_text(8000975), "All");
            run_until([] { return false; }, 200);
            w->grab().save(QStringLiteral(NY_SCREENS_DIR "/search_look_memo_korean.png"));
        }
    }
    // The people card in the white theme, for a look.
    look_theme(kLookThemes[0]);
    press(w->BTN_search_user);
    run_until([] { return false; }, 200);
    w->grab().save(QStringLiteral(NY_SCREENS_DIR "/search_look_people.png"));
}

// The fold buttons turn their picture with the row they fold; the detail search lays the shade
// over the window while its dialog is open and takes it away after.
TEST_F(StoredLooksRoad, TheSearchWindowsFoldButtonsAndShade) {
    ASSERT_TRUE(start_client(company_rules()));
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(start_button_ran());
    store_memo();
    TFM_srh_user* w = search_with_memo();
    ASSERT_NE(w, nullptr);
    const QString folder = skin_dir();
    ASSERT_TRUE(w->LA_msg_recv_refer_user->isVisible());
    press(w->BTN_msg_recv_open);
    EXPECT_EQ(w->BTN_msg_recv_open->BitmapFile(), folder + "btn_msg_open.png");
    EXPECT_FALSE(w->LA_msg_recv_refer_user->isVisible());
    press(w->BTN_msg_recv_open);
    EXPECT_EQ(w->BTN_msg_recv_open->BitmapFile(), folder + "btn_msg_close.png");
    EXPECT_TRUE(w->LA_msg_recv_refer_user->isVisible());

    press(w->BTN_search_user);
    ASSERT_TRUE(w->LA_detail->isVisible());
    bool shaded = false;
    TNY_dialog_script script;
    script.answer(umk_cancel, {}, udk_input, [&](const TNY_dialog_question&) {
        shaded = w->PopupPanel_srh->isVisible() &&
                 w->PopupPanel_srh->geometry() == QRect(-1, 0, w->width() + 2, w->height());
        if (shaded) w->grab().save(QStringLiteral(NY_SCREENS_DIR "/search_look_shade.png"));
        return true;
    });
    QTest::mouseClick(w->LA_detail, Qt::LeftButton, {}, w->LA_detail->rect().center(), apart());
    ASSERT_TRUE(run_until([&] { return script.pending() == 0; }, 3000));
    EXPECT_TRUE(shaded);
    EXPECT_FALSE(w->PopupPanel_srh->isVisible());
}

// Golden table of the message box's looks for the white and the dark theme, a received memo
// shown: the memo commands' pictures of the theme's folder, the fold buttons, the header's
// colours (fixed dark texts on white in the white theme, light texts on a dark shade in the
// dark one), the cards in the skin colour; the frame with its caption and buttons.
TEST_F(StoredLooksRoad, TheMessageBoxsLooksFollowTheTheme) {
    TFM_inout_box* box = box_with_survey_memo();
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->TR_msg_list, Qt::LeftButton, {}, survey_row_point(box), apart());
    ASSERT_TRUE(run_until([&] { return box->BTN_tab_reply_msg->isVisible(); }, 5000));
    ASSERT_NE(box->Skin_form, nullptr);
    EXPECT_EQ(box->Skin_form->Caption.Text, dictionary_text(8000882));
    EXPECT_TRUE(box->Skin_form->ShowPushpin());
    EXPECT_TRUE(box->Skin_form->ShowAlpha());
    EXPECT_FALSE(box->Skin_form->ShowMini());
    EXPECT_GE(box->minimumWidth(), 760);
    EXPECT_EQ(box->PA_list_height_form->size(),
              QSize(config()->get_scale_factor(110), config()->get_scale_factor(60)));
    for (const TLookTheme& t : kLookThemes) {
        SCOPED_TRACE(t.folder);
        const QString folder = look_theme_folder(t);
        ASSERT_FALSE(folder.isEmpty());
        expect_look_pictures(folder, {{box->BTN_tab_reply_all_msg, "btn_msg_reply_all.png"},
                                      {box->BTN_tab_reply_msg, "btn_msg_reply.png"},
                                      {box->BTN_tab_cancel_msg, "btn_msg_delete.png"},
                                      {box->BTN_tab_more_msg, "btn_msg_more.png"},
                                      {box->BTN_recv_open, "btn_msg_close.png"},
                                      {box->BTN_file_open, "btn_msg_close.png"},
                                      {box->BTN_phone_save, "btn_box_phone_save.png"},
                                      {box->BTN_addr, "btn_box_add.png"}});
        EXPECT_EQ(box->LV_msg_files->AddBtnFile, folder + "btn_file_all_down.png");
        EXPECT_EQ(box->LV_msg_files->FileIconPDF_S, folder + "file_icon_pdf_s.png");
        ASSERT_NE(box->VIEW_chat, nullptr);
        EXPECT_EQ(box->VIEW_chat->ChatP2pFile, folder + "view_chat_p2p.png");
        EXPECT_EQ(box->CARD_msg->palette().color(QPalette::Window).rgb(), look_rgb(t.skin));
        EXPECT_EQ(box->Skin_form->Color(), t.skin);
        const struct {
            QLabel* label;
            const char* text;
        } labels[] = {{box->LA_msg_send_user, "#212529"},
                      {box->LA_msg_send_date, "#7a858f"},
                      {box->LA_msg_recv_title, "#7a858f"},
                      {box->LA_msg_recv_user, "#495057"}};
        // The white theme keeps the fixed dark texts on a white header; the dark theme puts
        // the header on a dark shade of the skin colour and the texts light on it.
        const QColor header = box->PA_tab_right_msg_title->palette().color(QPalette::Window);
        EXPECT_EQ(header == QColor(Qt::white), t.thema == 0) << qPrintable(header.name());
        EXPECT_EQ(qGray(header.rgb()) > 128, t.thema == 0) << qPrintable(header.name());
        for (const auto& l : labels) {
            const QString sheet = l.label->styleSheet();
            if (t.thema == 0) {
                EXPECT_TRUE(sheet.contains(l.text, Qt::CaseInsensitive))
                    << qPrintable(l.label->objectName()) << " " << qPrintable(sheet);
                continue;
            }
            const int at = sheet.indexOf(QStringLiteral("color:#"));
            ASSERT_GE(at, 0) << qPrintable(sheet);
            const QColor text(sheet.mid(at + 6, 7));
            EXPECT_GT(qGray(text.rgb()), 150)
                << qPrintable(l.label->objectName()) << " " << qPrintable(sheet);
        }
        EXPECT_TRUE(box->LA_msg_send_date->styleSheet().contains("9pt"));
        expect_box_list_looks(box, t.skin);
        run_until([] { return false; }, 200);
        QDir().mkpath(NY_SCREENS_DIR);
        box->grab().save(QStringLiteral(NY_SCREENS_DIR "/inout_box_look_") +
                         (t.thema ? "dark" : "white") + ".png");
    }
    // The list texts follow their settings at the next colour pass.
    const struct {
        bool name_bold, subject_normal, subject_big, over;
    } text_settings[] = {{true, true, false, false}, {false, false, true, true}};
    for (const auto& v : text_settings) {
        update_config([&v](TNY_dadi_config& c) {
            c.Env_view_list_name_bold_font = v.name_bold;
            c.Env_view_list_subject_normal_font = v.subject_normal;
            c.Env_view_list_subject_big_font_size = v.subject_big;
            c.Env_use_view_list_over_color = v.over;
        });
        form_list()->apply_skin_color_windows(kLookThemes[0].skin);
        SCOPED_TRACE(v.name_bold);
        expect_box_list_looks(box, kLookThemes[0].skin);
    }
    // The stored conversation's transcript: the chat tab's options without unread counts, the
    // sender pictures as the buddy drawing allows, also on the call list.
    const bool pictures = config()->get_draw_user_buddy(0);
    EXPECT_TRUE(box->VIEW_chat->NoDisplayUnreadCount);
    EXPECT_EQ(box->VIEW_chat->NoBubble, config()->Env_chat_use_bubble_opt == 1);
    EXPECT_EQ(box->VIEW_chat->UseBubbleStyle, config()->Env_chat_use_bubble_opt == 1);
    EXPECT_EQ(box->VIEW_chat->NoDrawPerson, !pictures);
    EXPECT_EQ(box->VIEW_chat->LastChatVisibleHeight, box->VIEW_chat->person_height() + 12);
    EXPECT_EQ(box->VIEW_phone_list->NoDrawPerson, !pictures);
    EXPECT_EQ(box->VIEW_chat->OpenCaption, dictionary_text(91608));
    // A change of language rewrites the caption and the kind buttons (one blank before each).
    for (const char* language : {"korean", "english"}) {
        SCOPED_TRACE(language);
        QString name = QString::fromLatin1(language);
        ASSERT_TRUE(start_language_dictionary(name));
        form_list()->apply_dictionary_windows(0);
        EXPECT_EQ(box->Skin_form->Caption.Text, dictionary_text(8000882));
        EXPECT_EQ(box->BTN_msg_recv->Caption(), u' ' + dictionary_text(8000122));
        EXPECT_EQ(box->BTN_top_msg->Caption(), dictionary_text(2435));
    }
    // The fold button of the recipients turns its picture with the rows it folds.
    const QString folder = skin_dir();
    QTest::mouseClick(box->BTN_recv_open, Qt::LeftButton, {}, box->BTN_recv_open->rect().center(),
                      apart());
    EXPECT_EQ(box->BTN_recv_open->BitmapFile(), folder + "btn_msg_open.png");
}
