// The search window's frame and people card against the PS peer, driven by keys and clicks.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

#include "controls/on_list_view.h"
#include "search_fixture.h"

namespace {

void click(TOnGraphicButton* b) {
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

void search_for(TFM_srh_user* w, const QString& text) {
    w->ED_all->clear();
    QTest::keyClicks(w->ED_all, text);
    QTest::keyClick(w->ED_all, Qt::Key_Return);
}

}  // namespace

TEST_F(SearchWindowTest, OneWindowOpensOnThePeopleCardWithTabsSizedByTheFont) {
    for (const int font : {10, 11}) {
        update_config([font](TNY_dadi_config& c) { c.Env_font_size = font; });
        TFM_srh_user* w = open();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), "FM_srh_user");
        EXPECT_EQ(w->size(), QSize(820, 600));
        EXPECT_EQ(show_srh_user(true), w) << "a second open returns the open window";
        EXPECT_EQ(w->CARD_search->currentWidget(), w->CARD_user);
        EXPECT_TRUE(w->BTN_search_user->down());
        EXPECT_FALSE(w->BTN_search_box->isVisible());
        EXPECT_FALSE(w->BTN_search_phone->isVisible());
        EXPECT_EQ(w->BTN_search_msg->width(), font > 10 ? 140 : 120);
        EXPECT_EQ(w->CB_company->count(), 20);
        EXPECT_EQ(w->CB_company->itemData(0).toString(), dictionary_text(4000019));
        EXPECT_EQ(w->CB_company->itemText(1), dictionary_text(3000000));
        EXPECT_EQ(w->CB_company->itemData(19).toString(), dictionary_text(4000017));
        EXPECT_EQ(w->CB_contacts->count(), 2) << "a line without a key is no group";
        w->FC_force_close = true;
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(srh_user_form(), nullptr);
    }
}

TEST_F(SearchWindowTest, EscAfterAPopupClosesOnlyThePopupAndAWorkingWindowStaysOpen) {
    TFM_srh_user* w = open();
    ASSERT_NE(w, nullptr);
    picker_escape_pending() = true;
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_NE(srh_user_form(), nullptr);
    EXPECT_FALSE(picker_escape_pending());
    w->working = true;
    QTest::keyClick(w, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(srh_user_form(), nullptr) << "a close while working is refused";
    EXPECT_FALSE(w->FC_form_close);
    w->working = false;
    QTest::keyClick(w, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(srh_user_form(), nullptr);
}

TEST_F(SearchWindowTest, AUnifiedSearchPagesFortyFiveRecordsByThirty) {
    TFM_srh_user* w = open();
    ASSERT_NE(w, nullptr);
    search_for(w, "kim");
    ASSERT_EQ(sent(6053).size(), 1u);
    EXPECT_TRUE(sent(6053)[0].text.contains("kim"));
    EXPECT_EQ(w->LV_result->ItemCount(), 30);
    EXPECT_TRUE(w->BTN_next->isEnabled());
    EXPECT_FALSE(w->BTN_prev->isEnabled());
    EXPECT_TRUE(hints.contains(dictionary_text(2471).replace("%s", "45")));
    EXPECT_TRUE(w->BTN_reset->isVisible());
    grab(w, "search_people_page1");
    click(w->BTN_next);
    EXPECT_EQ(w->LV_result->ItemCount(), 15);
    EXPECT_FALSE(w->BTN_next->isEnabled());
    EXPECT_TRUE(w->BTN_prev->isEnabled());
    click(w->BTN_prev);
    EXPECT_EQ(w->LV_result->ItemCount(), 30);
    click(w->BTN_prev);
    EXPECT_EQ(w->FC_page, 0) << "the first page is the lowest";

    // A registered person is shown through the registry's entry, refreshed from the answer.
    auto* first = static_cast<TNY_contacts_item*>(w->LV_result->Item(0)->Data);
    EXPECT_EQ(first, find_contacts_item_of_id("lee"));
    EXPECT_EQ(QString(first->user_name), "Kim 0");
    auto* other = static_cast<TNY_contacts_item*>(w->LV_result->Item(1)->Data);
    EXPECT_EQ(other->user_id, "k1");

    // A double click on a row opens that person's profile card.
    QAbstractItemView* view = w->LV_result->View();
    const QRect row = view->visualRect(view->model()->index(1, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(profiles, QStringList{"k1"});
    click(w->BTN_contacts);
    EXPECT_EQ(added, QStringList{"G1:k1"});
}

TEST_F(SearchWindowTest, TheSettingsChooseTheCommandAndTheHintsFollowTheCount) {
    struct Case {
        bool dual, common;
        int command;
        int people;
        bool no_hint;
        bool count_hint;
    };
    const Case cases[] = {{true, false, 6056, 11, false, true},
                          {false, true, 6059, 11, true, false},
                          {false, false, 6053, 10, false, false}};
    for (const Case& c : cases) {
        update_config([&](TNY_dadi_config& x) {
            x.Env_use_search_all_dual = c.dual;
            x.Env_use_search_common = c.common;
            x.Env_no_find_user_result_hint = c.no_hint;
        });
        found_people = c.people;
        hints.clear();
        TFM_srh_user* w = open();
        ASSERT_NE(w, nullptr);
        search_for(w, "kim");
        EXPECT_EQ(sent(c.command).size(), 1u) << c.command;
        EXPECT_EQ(w->LV_result->ItemCount(), c.people) << c.command;
        EXPECT_EQ(hints.contains(dictionary_text(2471).replace("%s", QString::number(c.people))),
                  c.count_hint)
            << c.command;
        w->FC_force_close = true;
        delete w;
    }
}

TEST_F(SearchWindowTest, ShortEmptyAndFruitlessSearchesSayWhy) {
    TFM_srh_user* w = open();
    ASSERT_NE(w, nullptr);
    search_for(w, "k");
    EXPECT_TRUE(sent(6053).empty()) << "nothing is sent for a short word";
    EXPECT_EQ(hints, QStringList{dictionary_text(8000433)});
    EXPECT_EQ(w->focusWidget(), w->ED_all);
    found_people = 0;
    hints.clear();
    search_for(w, "nobody");
    EXPECT_EQ(hints.value(0), dictionary_text(99020));
    EXPECT_EQ(w->LV_result->ItemCount(), 0);
    EXPECT_FALSE(w->BTN_reset->isVisible());
    click(w->BTN_contacts);
    EXPECT_TRUE(added.isEmpty()) << "no row chosen";

    // The field form: all fields empty, then a field search 6051.
    w->FC_force_close = true;
    delete w;
    update_config([](TNY_dadi_config& c) { c.Env_use_search_all = false; });
    found_people = 3;
    hints.clear();
    w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->ED_name->isVisible());
    click(w->BTN_search);
    EXPECT_EQ(hints, QStringList{dictionary_text(8000432)});
    QTest::keyClicks(w->ED_name, "Kim");
    QTest::keyClick(w->ED_name, Qt::Key_Return);
    ASSERT_EQ(sent(6051).size(), 1u);
    const QJsonObject request = QJsonDocument::fromJson(sent(6051)[0].text.toUtf8()).object();
    EXPECT_EQ(request.value("user_id").toString(), "kim");
    EXPECT_EQ(request.value("search_field").toObject().value("name").toString(), "Kim");
    EXPECT_EQ(request.value("search_field").toObject().value("company").toString(),
              dictionary_text(4000019));
    EXPECT_EQ(w->LV_result->ItemCount(), 3);
}
