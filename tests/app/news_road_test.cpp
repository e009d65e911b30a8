// The news strip of the assembled client against the demo's notice board: after the login it
// shows the company and department notices' subjects and scrolls them; a click on the shown
// one opens its page in the notice window. With the company notices switched off only the
// company list reaches the strip; without notices the strip stands still on its placeholder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "app/news_ticker_wiring.h"
#include "assembled_client.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/on_vert_scroller.h"
#include "core/text_lookup.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "memo/recv_msg_form.h"
#include "views/news_ticker.h"

namespace {

QStringList news_strip_texts(TOnVertScroller* strip) {
    QStringList out;
    for (int i = 0; i < strip->Items().Count(); ++i) out << strip->Items().Items(i)->Text();
    return out;
}

int news_notice_windows() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TFM_recv_msg*>(w) && w->isVisible()) ++n;
    return n;
}

// The skin's pictures of the strip, which the test's program folder lacks: the up and down
// buttons (four frames) and the important mark.
void news_strip_pictures(const TOnVertScroller* strip, const QString& mark) {
    for (const QString& file : {strip->upbmp, strip->downbmp, mark}) {
        if (QFileInfo::exists(file)) continue;
        QDir().mkpath(QFileInfo(file).path());
        QImage picture(file == mark ? 14 : 48, file == mark ? 14 : 10, QImage::Format_ARGB32);
        picture.fill(file == mark ? Qt::red : Qt::gray);
        picture.save(file);
    }
}

class NewsStrip : public AssembledClient {
protected:
    void start(const QByteArray& ini = {}) {
        ASSERT_TRUE(start_client(company_rules(), ini));
        ASSERT_TRUE(log_in());
        news = main_news_ticker();
        ASSERT_TRUE(news);
        strip = news->VERTSCR_news;
    }
    TNY_news_ticker* news = nullptr;
    TOnVertScroller* strip = nullptr;
};

TEST_F(NewsStrip, TheLoginFillsTheStripAndAClickOpensTheShownNotice) {
    start();
    ASSERT_TRUE(run_until([&] { return strip->Items().Count() == 5; }, 15000));
    EXPECT_TRUE(strip->isVisible());
    EXPECT_TRUE(form->main_layout().PA_buddy->isAncestorOf(strip));
    QStringList texts = news_strip_texts(strip);
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"New coffee machine on floor 3", "Quarter targets",
                                  "Sales meeting moved to Thursday", "Security training",
                                  "Year-end closing schedule"}));
    // The important notices carry the marker; the title names the list.
    for (int i = 0; i < strip->Items().Count(); ++i) {
        const TVertScrollerItem* item = strip->Items().Items(i);
        const bool important = item->Text() == "Year-end closing schedule" ||
                               item->Text() == "Sales meeting moved to Thursday";
        EXPECT_EQ(item->BitmapFile().endsWith("news_noti_imp.png"), important)
            << item->Text().toStdString();
        EXPECT_TRUE(item->Data1().contains("/notice/view/")) << item->Data1().toStdString();
        const int head = item->Text().startsWith("Sales") || item->Text().startsWith("Quarter")
                             ? 600321
                             : 600320;
        EXPECT_EQ(item->Data2(), dictionary_text(head) + ' ' + item->Text());
    }
    EXPECT_FALSE(strip->NoData);
    EXPECT_TRUE(strip->Active());
    EXPECT_EQ(strip->Speed(), 200);

    news_strip_pictures(strip, skin_image(QStringLiteral("news_noti_imp.png")));
    // Each title rests before the next one comes in.
    ASSERT_TRUE(run_until([&] { return strip->pausing(); }, 5000));
    const TVertScrollerItem* shown = strip->shown_item();
    ASSERT_TRUE(shown);
    run_until([] { return false; }, 1000);
    EXPECT_EQ(strip->shown_item(), shown);
    grab("news-strip");

    // A click on the shown notice opens its page.
    const int before = news_notice_windows();
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(20, strip->height() / 2));
    ASSERT_TRUE(run_until([&] { return news_notice_windows() == before + 1; }, 10000));
}

TEST_F(NewsStrip, WithoutCompanyNoticesOnlyTheCompanyListReachesTheStripAndALogoutEmptiesIt) {
    start("[program]\nno_use_company_notice=1\n");
    ASSERT_TRUE(run_until([&] { return strip->Items().Count() == 3; }, 15000));
    run_until([] { return false; }, 1000);
    QStringList texts = news_strip_texts(strip);
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"New coffee machine on floor 3", "Security training",
                                  "Year-end closing schedule"}));

    // A logout (the word of a second start) empties the strip.
    form->PL_copy_data(QStringLiteral("LOGOUT"));
    ASSERT_TRUE(run_until([&] { return form->visible_card() == mc_login; }, 10000));
    EXPECT_EQ(strip->Items().Count(), 0);
    EXPECT_FALSE(strip->Active());
}

// The strip alone: reads without rows leave the placeholder, which stands still and reads
// again on a click; a removed notice leaves the strip.
TEST(NewsStripAlone, NoRowsShowThePlaceholderAndARemovedNoticeLeaves) {
    update_config([](TNY_dadi_config& c) {
        c.Env_main_news = true;
        c.Env_no_use_company_notice = false;
    });
    QWidget host;
    host.resize(300, 40);
    TNY_news_ticker news(&host);
    int reads = 0;
    news.calls.notice_url = [&reads] {
        ++reads;
        return QString();
    };
    news.set_shown(true);
    host.show();
    news.apply_news_rows(25863, {});
    news.apply_news_rows(25864, {});
    TOnVertScroller* strip = news.VERTSCR_news;
    ASSERT_EQ(strip->Items().Count(), 1);
    EXPECT_EQ(strip->Items().Items(0)->Text(), dictionary_text(600322));
    EXPECT_EQ(strip->Items().Items(0)->Data3(), "DELETE");
    EXPECT_TRUE(strip->NoData);
    EXPECT_FALSE(strip->Active());
    news.VERTSCR_newsDataClick();
    EXPECT_EQ(reads, 2);

    // Rows replace the placeholder; one row stands still, two scroll.
    news.apply_news_rows(25863, {{"Lunch", "http://h/notice/view/1", false}});
    ASSERT_EQ(news_strip_texts(strip), QStringList{"Lunch"});
    EXPECT_FALSE(strip->NoData);
    EXPECT_FALSE(strip->Active());
    news.apply_news_rows(25864, {{"Party", "http://h/notice/view/2", true}});
    EXPECT_EQ(news_strip_texts(strip), (QStringList{"Lunch", "Party"}));
    EXPECT_TRUE(strip->Active());
    news.remove_news("Lunch");
    EXPECT_EQ(news_strip_texts(strip), QStringList{"Party"});
    news.remove_news("Party");
    ASSERT_EQ(strip->Items().Count(), 1);
    EXPECT_EQ(strip->Items().Items(0)->Data3(), "DELETE");
}

}  // namespace
