// The looks of the search window's integrated card (opened by the opener with false) and of its
// phone card (which has no visible way in: chosen here as the hidden tab button would), for the
// white and the dark skin: layout, texts by number, pictures of the theme's folder, colours,
// and the people card's detail link with the skin's picture before its text.
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>

#include "config/color_math.h"
#include "config/color_text.h"
#include "controls/on_section_label.h"
#include "controls/on_treeview_widget.h"
#include "graphics/markup_text.h"
#include "search_fixture.h"

namespace {

struct TCardTheme {
    const char* folder;
    TColor skin;
};
const TCardTheme kCardThemes[] = {{"default", 0x00F4EEE8}, {"default_dark", 0x00302A26}};

QRgb rgb_of(TColor c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF).rgb();
}

QRgb back_of(const QWidget* w) {
    return w->palette().color(QPalette::Window).rgb();
}

// A text of the dictionary: its words, never the bare number.
QString words(int id) {
    const QString t = dictionary_text(id);
    EXPECT_FALSE(t.isEmpty() || t == QString::number(id)) << id;
    return t;
}

}  // namespace

class SearchCardsLookTest : public SearchWindowTest {
protected:
    void TearDown() override {
        eml_markup_state().skin_dir.clear();
        SearchWindowTest::TearDown();
    }
    // The theme's skin folder and the passes a change of theme runs; the folder taken.
    QString apply(const TCardTheme& t) {
        update_config([&t](TNY_dadi_config& c) {
            c.Env_thema = QLatin1String(t.folder) == u"default" ? 0 : 1;
            c.Env_skin_color = t.skin;
        });
        set_image_directory(QLatin1String(t.folder), QStringLiteral(NY_PROGRAM_DIR),
                            dir.path() + "/prog/");
        // The main window points the markup at the skin folder at every change of theme.
        eml_markup_state().skin_dir = skin_dir();
        form_list()->apply_image_file_windows();
        form_list()->apply_dictionary_windows(0);
        form_list()->apply_skin_color_windows(t.skin);
        QApplication::processEvents();
        return skin_dir();
    }
};

TEST_F(SearchCardsLookTest, TheIntegratedAndPhoneCardsAreLaidOutTextedAndSkinnedInBothThemes) {
    TFM_srh_user* w = open(false);
    ASSERT_NE(w, nullptr);
    w->resize(1000, 700);
    ASSERT_EQ(w->CARD_search->currentWidget(), w->CARD_box);
    // Neither card has a tab button to show.
    EXPECT_FALSE(w->BTN_search_box->isVisible());
    EXPECT_FALSE(w->BTN_search_phone->isVisible());
    const int tab_width = config()->Env_font_size > 10 ? 140 : 120;
    for (const TCardTheme& t : kCardThemes) {
        SCOPED_TRACE(t.folder);
        const QString folder = apply(t);
        ASSERT_TRUE(folder.endsWith(QLatin1String(t.folder) + u'/')) << qPrintable(folder);
        w->BTN_search_userClick(w->BTN_search_box);
        QApplication::processEvents();

        // ---- the integrated card
        const struct {
            QAbstractButton* button;
            int text;
        } checks[] = {{w->RB_chat, 8000725},
                      {w->RB_msg, 8000726},
                      {w->RB_file, 8000905},
                      {w->RB_phone, 8000727},
                      {w->CB_view_out_room, 8000506}};
        for (const auto& c : checks) EXPECT_EQ(c.button->text(), words(c.text));
        const struct {
            QLabel* label;
            int text;
        } labels[] = {{w->LA_filter, 8000728},
                      {w->LA_term, 8000729},
                      {w->LA_type, 8000730},
                      {w->LA_target, 8000731}};
        for (const auto& l : labels) EXPECT_EQ(l.label->text(), words(l.text));
        EXPECT_EQ(w->ED_keyword->placeholderText(), words(8000520));
        // The keyword frame 400 x 28 with its picture 4 px inside; each list 4 px narrower
        // than its frame, its arrow panel 8 px inside the frame's right end, a hand over it.
        EXPECT_EQ(w->SP_keyword->size(), QSize(400, 28));
        EXPECT_EQ(w->PA_keyword->geometry(), QRect(4, 4, 20, 20));
        EXPECT_EQ(w->PA_keyword->pixmap().toImage(),
                  QImage(folder + "search_icon.png").convertToFormat(
                      w->PA_keyword->pixmap().toImage().format()));
        const struct {
            QWidget* frame;
            QComboBox* box;
            QLabel* arrow;
            int width;
        } lists[] = {{w->SP_term, w->CB_term, w->PA_term, 140},
                     {w->SP_type, w->CB_type, w->PA_type, 100},
                     {w->SP_target, w->CB_target, w->PA_target, 120}};
        for (const auto& l : lists) {
            SCOPED_TRACE(qPrintable(l.frame->objectName()));
            EXPECT_EQ(l.frame->width(), l.width);
            EXPECT_EQ(l.box->width(), l.width - 4);
            EXPECT_EQ(l.arrow->geometry().right() + 1, l.width - 8);
            EXPECT_FALSE(l.arrow->pixmap().isNull());
            EXPECT_EQ(l.arrow->cursor().shape(), Qt::PointingHandCursor);
            EXPECT_TRUE(l.frame->styleSheet().contains("#ced4da", Qt::CaseInsensitive));
        }
        EXPECT_EQ(w->SP_filter->width(), 200);
        EXPECT_TRUE(w->RB_chat->styleSheet().contains(folder + "btn_radio_on.png"));
        EXPECT_TRUE(w->RB_chat->styleSheet().contains("#C0C0C0"));
        // Radio texts black on the white skin, readable on the dark one.
        EXPECT_TRUE(w->RB_chat->styleSheet().contains(
            gfx_color_to_html(gfx_contrast_color(t.skin, clBlack))));
        EXPECT_EQ(back_of(w->CARD_box), rgb_of(t.skin));
        for (TOnTreeviewWidget* tree :
             {w->TR_chat_list, w->TR_msg_list, w->TR_file_list, w->TR_phone_list})
            EXPECT_EQ(tree->ItemHeight, 36);
        // The tab buttons: the skin's count badge, their size.
        for (TOnGraphicButton* b : {w->BTN_search_user, w->BTN_search_chat, w->BTN_search_msg}) {
            EXPECT_EQ(b->HotImageFile(), folder + "noti_badge.png");
            EXPECT_EQ(b->size(), QSize(tab_width, 38));
        }
        grab(w, (QByteArray("search_look_box_") + t.folder).constData());

        // ---- the phone card, as its hidden tab button would choose it
        w->BTN_search_userClick(w->BTN_search_phone);
        QApplication::processEvents();
        ASSERT_EQ(w->CARD_search->currentWidget(), w->CARD_phone);
        const struct {
            TOnGraphicButton* button;
            int text;
            TColor start, font;
        } buttons[] = {{w->BTN_phone_all, 8000969, 0xE6E6E6, 0x101010},
                       {w->BTN_phone_recv, 8000970, clWhite, 0x101010},
                       {w->BTN_phone_send, 8000971, clWhite, 0x101010},
                       {w->BTN_phone_busy, 8000972, clWhite, 0x101010},
                       {w->BTN_search_phone_filter, 57012, config()->Env_btns_color, clWhite}};
        for (const auto& b : buttons) {
            SCOPED_TRACE(qPrintable(b.button->objectName()));
            EXPECT_EQ(b.button->Caption(), words(b.text));
            EXPECT_EQ(b.button->StartColor, b.start);
            EXPECT_EQ(b.button->Font.Color, b.font);
            EXPECT_TRUE(b.button->isVisible());
        }
        EXPECT_EQ(w->BTN_phone_all->height(), 30);
        EXPECT_EQ(w->BTN_phone_recv->y() - w->BTN_phone_all->geometry().bottom() - 1, 8);
        EXPECT_EQ(w->FC_current_phone_btn, w->BTN_phone_all);
        const struct {
            QLabel* label;
            int text;
        } phone_labels[] = {{w->LA_phone_title, 8000440},
                            {w->LA_my_num_title, 8000441},
                            {w->LA_call_time_title, 8000442},
                            {w->LA_send_name_title, 8000443},
                            {w->LA_phone_content_title, 8000930},
                            {w->LA_search_phone_list_empty, 8000993},
                            {w->LA_search_phone_empty, 8000973}};
        for (const auto& l : phone_labels) EXPECT_EQ(l.label->text(), words(l.text));
        EXPECT_EQ(w->BTN_phone_call->Caption(), words(8000439));
        EXPECT_EQ(w->BTN_phone_memo_save->Caption(), words(8000931));
        EXPECT_EQ(w->ED_search_phone_keyword->placeholderText(), words(8000974));
        EXPECT_EQ(w->BTN_phone_call->BitmapFile(), folder + "btn_phone_call.png");
        EXPECT_EQ(w->BTN_phone_memo_save->BitmapFile(), folder + "btn_phone_memo.png");
        // The period a month back to today, the boxes 120 wide with the calendar picture; the
        // keyword box as wide as both with the dash between them.
        const QDate today = QDate::currentDate();
        EXPECT_EQ(w->LA_search_phone_sdate->text(), today.addMonths(-1).toString("yyyy-MM-dd"));
        EXPECT_EQ(w->LA_search_phone_edate->text(), today.toString("yyyy-MM-dd"));
        EXPECT_EQ(w->LA_search_phone_sdate->width(), 120);
        EXPECT_TRUE(
            w->LA_search_phone_sdate->styleSheet().contains(folder + "search_calendar.png"));
        EXPECT_EQ(w->SP_search_phone_keyword->width(), w->LA_search_phone_edate->geometry().right() -
                                                           w->LA_search_phone_sdate->x() + 1);
        EXPECT_EQ(back_of(w->findChild<QWidget*>("PA_search_phone_list")), rgb_of(0xF2F2F2));
        EXPECT_EQ(back_of(w->PA_search_phone_view_content), rgb_of(0xF2F2F2));
        EXPECT_EQ(back_of(w->CARD_phone), rgb_of(t.skin));
        EXPECT_EQ(w->TR_search_phone_list->ItemHeight, 60);
        // The empty pane fills the card's right side with its bold grey notice.
        EXPECT_FALSE(w->PA_search_phone_view->isVisible());
        EXPECT_TRUE(w->PA_search_phone_view_empty->isVisible());
        EXPECT_TRUE(w->LA_search_phone_empty->font().bold());
        EXPECT_EQ(w->LA_search_phone_empty->font().pointSize(), 11);
        EXPECT_TRUE(w->LA_search_phone_list_empty->isVisible());
        // Only the all-calls button answers; the search button searches nothing.
        hints.clear();
        ps_asks.clear();
        QTest::mouseClick(w->BTN_phone_recv, Qt::LeftButton);
        QTest::mouseClick(w->BTN_search_phone_filter, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(w->FC_current_phone_btn, w->BTN_phone_all);
        EXPECT_EQ(w->TR_search_phone_list->Items.Count(), 0);
        EXPECT_TRUE(hints.isEmpty());
        EXPECT_TRUE(ps_asks.isEmpty());
        grab(w, (QByteArray("search_look_phone_") + t.folder).constData());
    }

    // The people card's detail link: the skin's picture of the markup, then its text.
    apply(kCardThemes[0]);
    w->BTN_search_userClick(w->BTN_search_user);
    QApplication::processEvents();
    ASSERT_TRUE(QFileInfo::exists(skin_dir() + "search_seq.png"));
    EXPECT_EQ(w->LA_detail->Caption(), "/search_seq.png/" + words(10000039));
    EXPECT_TRUE(w->LA_detail->emoticon());
    ASSERT_TRUE(w->LA_detail->isVisible());
    // The picture takes its width beside the text; the text alone would be narrower.
    TOnSectionLabel plain;
    plain.SetCaption(dictionary_text(10000039));
    EXPECT_GE(w->LA_detail->ContentWidth(), plain.ContentWidth() + 16);
    const QImage link = w->LA_detail->grab().toImage();
    // Its word stands level with the box's text: the dark rows of the link, its line at the
    // foot left out, are centred on the box.
    int ink_top = -1, ink_bottom = -1;
    for (int y = 0; y < link.height() - 1; ++y)
        for (int x = 0; x < link.width(); ++x)
            if (qGray(link.pixel(x, y)) < 90) {
                if (ink_top < 0) ink_top = y;
                ink_bottom = y;
                break;
            }
    ASSERT_GE(ink_top, 0);
    const int ink_middle =
        w->LA_detail->mapTo(w->PA_all, QPoint(0, (ink_top + ink_bottom) / 2)).y();
    const int box_middle = w->ED_all->geometry().center().y();
    EXPECT_LE(std::abs(ink_middle - box_middle), 2) << ink_top << "-" << ink_bottom;
    grab(w, "search_look_people_detail");
    link.save(QStringLiteral(NY_SCREENS_DIR "/search_look_detail_link.png"));
}
