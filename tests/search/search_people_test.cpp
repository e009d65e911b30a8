// The search window's frame and people card against the PS peer, driven by keys and clicks.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

#include "controls/on_list_view.h"
#include "controls/on_section_label.h"
#include "search_fixture.h"

namespace {

void click(TOnGraphicButton* b) {
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

// The box is emptied first, because typed keys would be added to the previous word. Return starts
// the search, so the test takes the same way as a user at the keyboard.
void search_for(TFM_srh_user* w, const QString& text) {
    w->ED_all->clear();
    QTest::keyClicks(w->ED_all, text);
    QTest::keyClick(w->ED_all, Qt::Key_Return);
}

}  // namespace

TEST_F(SearchWindowTest, OneWindowOpensOnThePeopleCardWithTabsSizedByTheFont) {
    for (const int font : {10, 11}) {
        // The font size is set before the window opens. Each round destroys its window at the end,
        // so the second size meets a newly built one.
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
        // The wider tabs begin above size 10: 10 gives 120 pixels and 11 gives 140.
        EXPECT_EQ(w->BTN_search_msg->width(), font > 10 ? 140 : 120);
        EXPECT_EQ(w->CB_company->count(), 20);
        EXPECT_EQ(w->CB_company->itemData(0).toString(), dictionary_text(4000019));
        EXPECT_EQ(w->CB_company->itemText(1), dictionary_text(3000000));
        EXPECT_EQ(w->CB_company->itemData(19).toString(), dictionary_text(4000017));
        EXPECT_EQ(w->CB_contacts->count(), 2) << "a line without a key is no group";
        w->FC_force_close = true;
        w->close();
        // The closed window is deleted through a deferred event, and the test does not return to
        // the event loop by itself. Without this call the old window would still be registered and
        // the next open would return it.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(srh_user_form(), nullptr);
    }
}

TEST_F(SearchWindowTest, EscAfterAPopupClosesOnlyThePopupAndAWorkingWindowStaysOpen) {
    TFM_srh_user* w = open();
    ASSERT_NE(w, nullptr);
    // Stands for a popup that has just been closed with Esc. The next Esc uses up this flag
    // instead of closing the window, so the flag works for one key press only.
    picker_escape_pending() = true;
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_NE(srh_user_form(), nullptr);
    EXPECT_FALSE(picker_escape_pending());
    w->working = true;
    QTest::keyClick(w, Qt::Key_Escape);
    // Delivers any pending deletion before the check, so a window that was closed despite its work
    // would be gone by now.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(srh_user_form(), nullptr) << "a close while working is refused";
    // A refused close must leave no trace, because the same key has to close the window once the
    // work is done.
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
    // The answer holds 45 people and a page 30, so the second page has 45 - 30 = 15 and is the
    // last. The hint gives the full 45, not the rows on the page.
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
    // Going back on the first page leaves the index at 0 instead of making it negative.
    EXPECT_EQ(w->FC_page, 0) << "the first page is the lowest";

    // A registered person is shown through the registry's entry, refreshed from the answer.
    auto* first = static_cast<TNY_contacts_item*>(w->LV_result->Item(0)->Data);
    // The pointers are compared, not the contents: the row must use the registry's own object, so
    // a change to that person is seen in both places. The name shows that the search answer was
    // written into it.
    EXPECT_EQ(first, find_contacts_item_of_id("lee"));
    EXPECT_EQ(QString(first->user_name), "Kim 0");
    auto* other = static_cast<TNY_contacts_item*>(w->LV_result->Item(1)->Data);
    EXPECT_EQ(other->user_id, "k1");

    // A double click on a row opens that person's profile card.
    QAbstractItemView* view = w->LV_result->View();
    // Row 1 is k1, the person without a registry entry compared above. The rectangle belongs to
    // the viewport, so the clicks go there and not to the list widget.
    const QRect row = view->visualRect(view->model()->index(1, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(profiles, QStringList{"k1"});
    click(w->BTN_contacts);
    // The row chosen by the clicks is still selected, so the button adds k1 to the group G1.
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
    // The first two rows have 11 people and differ in the switch that turns the hint off. The
    // third has 10 with hints allowed and still expects none, so the hint begins above ten
    // results.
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
        // Each case uses another command number, so requests left over from an earlier case cannot
        // be counted here.
        EXPECT_EQ(sent(c.command).size(), 1u) << c.command;
        EXPECT_EQ(w->LV_result->ItemCount(), c.people) << c.command;
        EXPECT_EQ(hints.contains(dictionary_text(2471).replace("%s", QString::number(c.people))),
                  c.count_hint)
            << c.command;
        w->FC_force_close = true;
        // The window is destroyed in each round, since open would otherwise return the one built
        // under the previous settings.
        delete w;
    }
}

TEST_F(SearchWindowTest, ShortEmptyAndFruitlessSearchesSayWhy) {
    TFM_srh_user* w = open();
    ASSERT_NE(w, nullptr);
    search_for(w, "k");
    EXPECT_TRUE(sent(6053).empty()) << "nothing is sent for a short word";
    EXPECT_EQ(hints, QStringList{dictionary_text(8000433)});
    // The focus goes back to the search box, so the user can lengthen the word at once.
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
    // The choice between one box and separate fields takes effect when a window is built, so the
    // old window goes before the setting changes.
    delete w;
    update_config([](TNY_dadi_config& c) { c.Env_use_search_all = false; });
    found_people = 3;
    hints.clear();
    w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->ED_name->isVisible());
    click(w->BTN_search);
    // The company box already has an entry chosen, yet the form still counts as empty. That preset
    // is sent along only when another field is filled, as the request below shows.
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

TEST_F(SearchWindowTest, TheDetailDialogsRequestIsSentAndSummed) {
    // NAME in capitals is recognised like name, and the company entry is left out of the summary.
    // The rest is joined with a comma after a leading space.
    EXPECT_EQ(
        PL_make_search_summary(R"({"search_list":[{"search_field":"NAME","search_word":"Kim"},)"
                               R"({"search_field":"company","search_word":"X"},)"
                               R"({"search_field":"phone","search_word":"0101"}]})"),
        " " + dictionary_text(8000393) + " : Kim, " + dictionary_text(8000394) + " : 0101");
    for (const bool common : {false, true}) {
        update_config([common](TNY_dadi_config& c) { c.Env_use_search_common = common; });
        TFM_srh_user* w = open();
        ASSERT_NE(w, nullptr);
        const QString request =
            R"({"user_id":"kim","search_type":"detail","search_list":[{"search_field":"name","search_word":"Kim"}]})";
        {
            TNY_dialog_script script;
            // The dialog's answer is the finished request. It must reach the server unchanged, so
            // the text is compared as a whole and not field by field.
            script.answer(umk_ok, request, udk_input);
            QTest::mouseClick(w->LA_detail, Qt::LeftButton);
            ASSERT_EQ(script.asked().size(), 1u);
            EXPECT_EQ(script.asked()[0].variant, int(uik_srh_box));
        }
        // The detail search has its own command under the common setting, 6060, while the plain
        // search uses 6059 there.
        const int command = common ? 6060 : 6056;
        ASSERT_EQ(sent(command).size(), 1u) << command;
        EXPECT_EQ(sent(command)[0].text, request);
        EXPECT_EQ(w->LV_result->ItemCount(), 30);
        EXPECT_TRUE(w->PA_srh_detail->isVisible());
        EXPECT_EQ(w->LA_srh_detail->text(),
                  dictionary_text(10000040) + " " + dictionary_text(8000393) + " : Kim");
        EXPECT_EQ(w->FC_srh_data, request);
        // A cancelled dialog forgets the request.
        {
            TNY_dialog_script script;
            script.answer(umk_cancel, {}, udk_input);
            QTest::mouseClick(w->LA_detail, Qt::LeftButton);
        }
        // After a cancel the stored request is empty, so the earlier search cannot be sent again
        // by mistake.
        EXPECT_TRUE(w->FC_srh_data.isEmpty());
        w->FC_force_close = true;
        delete w;
    }
}

TEST_F(SearchWindowTest, CallingAColleagueAwayAsksFirstAndDialsWithoutDashes) {
    QStringList calls;
    TNY_srh_user_calls c = srh_user_calls();
    c.make_call = [&](const QString& number, int inner, bool manual) {
        calls << QStringLiteral("%1/%2/%3").arg(number).arg(inner).arg(manual ? "true" : "false");
    };
    set_srh_user_calls(c);
    TFM_srh_user* w = open();
    ASSERT_NE(w, nullptr);
    TNY_contacts_item away;
    away.user_id = "away";
    // This flag value is what makes the call ask first. The second colleague leaves it unset and
    // is dialled directly.
    away.user_working_flag = "2";
    TNY_contacts_item here;
    here.user_id = "here";
    {
        TNY_dialog_script script;
        script.answer(umk_cancel);
        w->PL_make_call(&away, "010-1234-5678", 0);
        EXPECT_TRUE(calls.isEmpty()) << "declining dials nothing";
        script.answer(umk_ok);
        w->PL_make_call(&away, "010-1234-5678", 0);
        EXPECT_EQ(script.asked().size(), 2u);
        EXPECT_EQ(script.asked()[0].text("description"), dictionary_text(8000488));
        w->PL_make_call(&here, "1234", 1);
        // The count stays at the two questions asked for the first colleague, one declined and one
        // accepted.
        EXPECT_EQ(script.asked().size(), 2u) << "a colleague at work is not asked about";
    }
    // The declined call left no entry. 010-1234-5678 loses its dashes, and the last argument is
    // true for the outside number with 0 and false for the inner one with 1.
    EXPECT_EQ(calls, (QStringList{"01012345678/0/true", "1234/1/false"}));
}

TEST_F(SearchWindowTest, AddingBuddiesWithoutAGroupIsRefused) {
    TNY_srh_user_calls c = srh_user_calls();
    // Has to be in place before the window opens, because the group box is already expected to be
    // empty right after that.
    c.buddy_groups = [] { return QString(); };
    set_srh_user_calls(c);
    TFM_srh_user* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CB_contacts->count(), 0);
    QTest::mouseClick(w->BTN_contacts, Qt::LeftButton, {}, w->BTN_contacts->rect().center());
    EXPECT_EQ(hints, QStringList{dictionary_text(8000419)});
}

TEST_F(SearchWindowTest, WithTheMainWindowPinnedTheSecondOpenPinsTheWindow) {
    TFM_srh_user* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->top_most);
    TNY_form main;
    set_main_form(&main, &main);
    set_main_topmost_getter([] { return true; });
    // The pinned state is looked up again on each open, so a window that is already there gets
    // pinned without being built anew.
    EXPECT_EQ(show_srh_user(true), w);
    EXPECT_TRUE(w->top_most);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    // The main form is a local object of this test, so both global settings are cleared before it
    // goes out of scope.
    set_main_topmost_getter({});
    set_main_form(nullptr, nullptr);
}
