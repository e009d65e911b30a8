// The input dialog's search cards with the seam off: the date range checks and results, the
// server keys across time zones, and the detailed people search's checks and request.
#include <QDate>
#include <QLineEdit>
#include <ctime>
#include <nlohmann/json.hpp>

#include "config/dadi_config.h"
#include "controls/on_bit_btn.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_edit.h"
#include "dialogs/input_form.h"
#include "dialogs_fixture.h"

namespace {

TNY_modal_kind ask(TNY_input_kind kind, QString& text, std::function<void(TFM_input*)> act,
                   const QString& data = {}) {
    when_running<TFM_input>(std::move(act));
    return showmodal_input(&test_owner(), kind, text, QStringLiteral("Search"), {}, data);
}

// Chooses both days of the card by their keys.
void choose(TFM_input* f, const QDate& from, const QDate& to) {
    pick(f->ED_sdate_year, QString::number(from.year()));
    pick(f->ED_sdate_month, from.toString(QStringLiteral("MM")));
    pick(f->ED_sdate_day, from.toString(QStringLiteral("dd")));
    pick(f->ED_edate_year, QString::number(to.year()));
    pick(f->ED_edate_month, to.toString(QStringLiteral("MM")));
    pick(f->ED_edate_day, to.toString(QStringLiteral("dd")));
}

// Runs fn with the process in another time zone.
void in_zone(const char* zone, const std::function<void()>& fn) {
    const QByteArray old = qgetenv("TZ");
    qputenv("TZ", zone);
    tzset();
    fn();
    if (old.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", old);
    tzset();
}

}  // namespace

TEST(SearchCards, DateRangeChecksAndLocalResult) {
    const int year = QDate::currentDate().year();
    struct Case {
        QDate from, to;
        bool ok;
        int notice;
    };
    const Case cases[] = {
        {QDate(year, 3, 2), QDate(year, 3, 1), false, 8000694},
        // 1 January to 1 April of a common year is 90 days.
        {QDate(year, 1, 1), QDate(year, 1, 1).addDays(90), true, 0},
        {QDate(year, 1, 1), QDate(year, 1, 1).addDays(91), false, 8000695},
        {QDate(year - 1, 12, 30), QDate(year, 1, 2), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to.toString().toStdString());
        QString text = QStringLiteral("in");
        const TNY_modal_kind r = ask(uik_search_local, text, [&c](TFM_input* f) {
            choose(f, c.from, c.to);
            QTest::mouseClick(f->BTN_search_ok, Qt::LeftButton);
            if (!c.ok) {
                EXPECT_TRUE(f->isVisible());
                QString want = dictionary_text(c.notice);
                EXPECT_EQ(last_dialog_notice().text,
                          want.replace(QLatin1String("%s"), QStringLiteral("90")));
                QTest::mouseClick(f->BTN_search_cancel, Qt::LeftButton);
            }
        });
        EXPECT_EQ(r, c.ok ? umk_ok : umk_cancel);
        if (c.ok)
            EXPECT_EQ(text, c.from.toString(QStringLiteral("yyyyMMdd")) + u'|' +
                                c.to.toString(QStringLiteral("yyyyMMdd")));
    }
}

TEST(SearchCards, DayListFollowsTheMonthAndKeepsTheDay) {
    QString text;
    ask(uik_search, text, [](TFM_input* f) {
        EXPECT_EQ(f->ED_sdate_year->Items().size(), 2);
        EXPECT_EQ(f->ED_sdate_day->ItemIndex() + 1, QDate::currentDate().day());
        pick(f->ED_sdate_month, QStringLiteral("01"));
        pick(f->ED_sdate_day, QStringLiteral("31"));
        pick(f->ED_sdate_month, QStringLiteral("04"));  // 30 days: the last day is chosen
        EXPECT_EQ(f->ED_sdate_day->Items().size(), 30);
        EXPECT_EQ(dialog_list_key(f->ED_sdate_day), QStringLiteral("30"));
        pick(f->ED_sdate_month, QStringLiteral("05"));
        EXPECT_EQ(f->ED_sdate_day->Items().size(), 31);
        EXPECT_EQ(dialog_list_key(f->ED_sdate_day), QStringLiteral("30"));
        grab_png(f, "dialogs_input_date_range");
        QTest::mouseClick(f->BTN_search_cancel, Qt::LeftButton);
    });
}

// The card holds lists only: Enter on a closed list is OK, Enter in an open one takes its row.
TEST(SearchCards, EnterOnAClosedListIsOkAndInAnOpenOneTakesTheRow) {
    const QDate today = QDate::currentDate();
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
    QString text;
    const TNY_modal_kind r = ask(uik_search_local, text, [first](TFM_input* f) {
        choose(f, first, first.addDays(1));
        TOnComboEdit* day = f->ED_edate_day;
        day->setFocus();
        QTest::keyClick(day, Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(wait_until(1000, [day] { return day->ListVisible(); }));
        QTest::keyClick(day, Qt::Key_Down);
        QTest::keyClick(day, Qt::Key_Return);
        EXPECT_FALSE(day->ListVisible());
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(dialog_list_key(day), QStringLiteral("03"));
        QTest::keyClick(day, Qt::Key_Return);
        if (f->DialogResult != umk_ok) QTest::mouseClick(f->BTN_search_cancel, Qt::LeftButton);
    });
    EXPECT_EQ(r, umk_ok);
    EXPECT_EQ(text, first.toString(QStringLiteral("yyyyMMdd")) + u'|' +
                        first.addDays(2).toString(QStringLiteral("yyyyMMdd")));
}

TEST(SearchCards, ServerKeysAreLocalMidnightsInUtc) {
    in_zone("Asia/Seoul", [] {
        EXPECT_EQ(server_search_range(QStringLiteral("20260510"), QStringLiteral("20260512")),
                  QStringLiteral("20260509150000000|20260512150000000"));
    });
    in_zone("UTC", [] {
        EXPECT_EQ(server_search_range(QStringLiteral("20260510"), QStringLiteral("20260512")),
                  QStringLiteral("20260510000000000|20260513000000000"));
    });
    in_zone("America/New_York", [] {
        EXPECT_EQ(server_search_range(QStringLiteral("20260510"), QStringLiteral("20260512")),
                  QStringLiteral("20260510040000000|20260513040000000"));
    });
    EXPECT_TRUE(server_search_range(QStringLiteral("2026"), QStringLiteral("20260512")).isEmpty());
}

TEST(SearchCards, DirectoryRequestFormsAndOrder) {
    const std::vector<std::pair<QString, QString>> fields = {
        {QStringLiteral("user_id"), QStringLiteral("kim")},
        {QStringLiteral("name"), QStringLiteral("Kim")},
        {QStringLiteral("payra"), QStringLiteral("Lead")},
        {QStringLiteral("phone"), {}}};
    EXPECT_EQ(make_srh_box_request(fields, QStringLiteral("me"), {}, false),
              QStringLiteral(
                  R"({"user_id":"me","org_group_code":"ALL","view_row":"9999","last_row":"0",)"
                  R"("search_type":"detail","search_list":[{"search_field":"name","search_word":)"
                  R"("Kim"},{"search_field":"payra","search_word":"Lead"},{"search_field":)"
                  R"("user_id","search_word":"kim"}]})"));
    EXPECT_EQ(
        make_srh_box_request(fields, QStringLiteral("me"), {}, true),
        QStringLiteral(R"({"user_id":"me","org_group_code":null,"match_type":"and","sort_by":)"
                       R"("name","sort_order":"desc","equals":"LIKE","page":1,"view_size":9999,)"
                       R"("search_list":[{"search_field":"name","search_word":"Kim"},)"
                       R"({"search_field":"payra","search_word":"Lead"},{"search_field":)"
                       R"("user_id","search_word":"kim"}]})"));
}

TEST(SearchCards, DirectoryChecksPrefillAndResult) {
    const TNY_dadi_config saved = *config();
    update_config([](TNY_dadi_config& c) {
        c.Env_visible_user_payra = c.Env_visible_company = c.Env_visible_user_id = true;
        c.Env_max_search_length = 2;
        c.Env_user_srh_myorg = false;
    });
    set_own_user_id(QStringLiteral("me"));
    QString text;
    const TNY_modal_kind r = ask(
        uik_srh_box, text,
        [](TFM_input* f) {
            // Prefilled by field names in any letter case; team is never shown.
            EXPECT_EQ(f->srh_edit(QStringLiteral("comp_name"))->Text(), QStringLiteral("Acme"));
            EXPECT_EQ(f->srh_edit(QStringLiteral("team"))->Text(), QStringLiteral("T1"));
            EXPECT_TRUE(f->srh_edit(QStringLiteral("team"))->isHidden());
            EXPECT_TRUE(f->srh_edit(QStringLiteral("department"))->isHidden());
            EXPECT_FALSE(f->srh_edit(QStringLiteral("payra"))->isHidden());
            grab_png(f, "dialogs_input_directory");
            for (auto* e :
                 {f->srh_edit(QStringLiteral("comp_name")), f->srh_edit(QStringLiteral("team"))})
                e->SetText({});
            QTest::mouseClick(f->BTN_srh_ok, Qt::LeftButton);
            EXPECT_EQ(last_dialog_notice().text, dictionary_text(8000432));
            // One character in the duty field is too short.
            f->srh_edit(QStringLiteral("payra"))->SetText(QStringLiteral("a"));
            QTest::mouseClick(f->BTN_srh_ok, Qt::LeftButton);
            EXPECT_EQ(last_dialog_notice().text, dictionary_text(8000433));
            // The window's focus widget: whether the window is active yet depends on the
            // machine's load.
            const QWidget* focus = f->focusWidget();
            EXPECT_TRUE(focus == f->srh_edit(QStringLiteral("payra"))->NativeEdit() ||
                        focus == f->srh_edit(QStringLiteral("payra")));
            EXPECT_TRUE(f->isVisible());
            f->srh_edit(QStringLiteral("payra"))->SetText(QStringLiteral(" ab "));
            f->srh_edit(QStringLiteral("team"))->SetText(QStringLiteral("T9"));
            QTest::keyClick(f->srh_edit(QStringLiteral("payra"))->NativeEdit(), Qt::Key_Return);
        },
        QStringLiteral(R"({"search_list":[{"search_field":"COMP_NAME","search_word":"Acme"},)"
                       R"({"search_field":"team","search_word":"T1"},{"bad":1},7]})"));
    EXPECT_EQ(r, umk_ok);
    const auto j = nlohmann::json::parse(text.toStdString());
    EXPECT_EQ(j["user_id"], "me");
    EXPECT_EQ(j["org_group_code"], "ALL");
    ASSERT_EQ(j["search_list"].size(), 1u);
    EXPECT_EQ(j["search_list"][0]["search_field"], "payra");
    EXPECT_EQ(j["search_list"][0]["search_word"], "ab");
    EXPECT_EQ(text.indexOf(QStringLiteral("team")), -1);

    // Unreadable search data leaves the edits empty.
    text.clear();
    ask(
        uik_srh_box, text,
        [](TFM_input* f) {
            EXPECT_TRUE(f->srh_edit(QStringLiteral("comp_name"))->Text().isEmpty());
            QTest::mouseClick(f->BTN_srh_cancel, Qt::LeftButton);
        },
        QStringLiteral("not json"));
    update_config([&saved](TNY_dadi_config& c) { c = saved; });
}
