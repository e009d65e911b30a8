// The caller-information popup in the assembled client: opened by the phone events the NS
// pushes, answered and closed by clicks, the call requests read back from what the NS got.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include "addons/mcid_popup.h"
#include "assembled_client.h"
#include "controls/on_bit_btn.h"
#include "core/text_lookup.h"
#include "forms/form_helpers.h"
#include "forms/form_list.h"
#include "msgbox/view_kinds.h"
#include "ns/ns_phone.h"

namespace {

class McidRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        control = true;
        // The skin beside the program: the popup paints its title icon and presence marks.
        ASSERT_TRUE(QFileInfo(root + "skin").isSymLink() ||
                    QFile::link(QStringLiteral(NY_PROGRAM_DIR "skin"), root + "skin"));
        ASSERT_TRUE(start_client(company_rules()));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(start_button_ran());
    }
    void TearDown() override {
        for (const QPointer<TNY_form>& f : mcid_picker_list().picker_forms())
            if (f) f->close();
        AssembledClient::TearDown();
    }
    void settings(bool profile) {
        update_config([profile](TNY_dadi_config& c) {
            c.Env_send_ipphone_yes = true;
            c.Env_use_mcid_profile = profile;
            c.Env_use_mcid_profile_btn = true;
            c.Env_use_picture = false;
            c.Env_alert_ipphone_no_popup = false;
            c.Env_send_ipphone_dialing_no_show = true;
        });
    }
    // A phone event of the own line as the phone server sends it through the NS.
    bool phone_event(const QString& xml) {
        const QByteArray body = make_ipphone_packet(IPPHONE_RECV_DATA, "demo1", xml).mid(8);
        return tell_servers("pushhex demo1 12006 " + body.toHex());
    }
    bool ringing(const char* kind, const QString& redirect) {
        QString xml = QStringLiteral(
                          "<E><MCIDTYPE>%1</MCIDTYPE><CIDINFO>{\"userId\":\"demo2\","
                          "\"userName\":\"Ben &lt;B&gt;\",\"clsNm\":\"Manager\","
                          "\"compNm\":\"Acme\",\"deptNm\":\"Sales\"}</CIDINFO>")
                          .arg(QLatin1String(kind));
        if (!redirect.isEmpty())
            xml += QStringLiteral("<REDIRECTINFO>") + redirect + QStringLiteral("</REDIRECTINFO>");
        xml += QStringLiteral(
            "<CALL num='2002' callid='c7' callparty='called' state='CS_ALERTING' "
            "call_count='1'/></E>");
        return phone_event(xml);
    }
    TFM_mcid* popup() {
        TFM_mcid* found = nullptr;
        run_until(
            [&] {
                for (const QPointer<TNY_form>& f : mcid_picker_list().picker_forms())
                    if (auto* p = qobject_cast<TFM_mcid*>(f.data()); p && p->isVisible()) found = p;
                return found != nullptr;
            },
            10000);
        return found;
    }
    // The call-control requests the NS received so far.
    QStringList requests() {
        QStringList seen;
        tell_servers("packets 12003", &seen);
        return seen.filter("callid");
    }
    static void click(TOnBitBtn* b) {
        ASSERT_TRUE(b->isVisible()) << b->objectName().toStdString();
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
};

TEST_F(McidRoad, ARedirectedColleaguesCallShowsTheRedirectAndAnswerClosesThePlainCard) {
    settings(false);
    ASSERT_TRUE(
        ringing("1", R"({"userName":"Cleo","clsNm":"Lead","compNm":"Acme","deptNm":"HR"})"));
    TFM_mcid* p = popup();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->gubun, "1");
    EXPECT_TRUE(p->CARD_mcid->isVisible());
    // Name and company come from the party that redirected the call.
    EXPECT_EQ(p->LA_name->text(), "Cleo Lead");
    EXPECT_EQ(p->LA_company->text(), "Acme HR");
    EXPECT_EQ(p->LA_number->text(), QStringLiteral("호전환 : 2002"));
    EXPECT_TRUE(p->BTN_chat->isVisible());
    // The title icon; the popup holds the shared popup flags while it is open.
    EXPECT_TRUE(p->BTN_title->isVisible());
    EXPECT_FALSE(p->BTN_title->pixmap().isNull());
    EXPECT_TRUE(picker_open_flag());
    // The colleague's presence is drawn over the picture once it is shown.
    ASSERT_TRUE(run_until([&] { return p->LA_picture->property("state_picture").isValid(); }));
    EXPECT_TRUE(p->LA_picture->property("state_picture").toString().startsWith("state_"));
    QDir().mkpath(NY_SCREENS_DIR);
    p->grab().save(QStringLiteral(NY_SCREENS_DIR "/mcid-popup-redirect.png"));
    const QPointer<TFM_mcid> watch(p);
    click(p->BTN_answer_call);
    ASSERT_TRUE(run_until([&] { return !watch || !watch->isVisible(); }, 5000));
    EXPECT_FALSE(picker_open_flag());
    QStringList sent;
    ASSERT_TRUE(run_until([&] { return !(sent = requests()).isEmpty(); }, 10000));
    EXPECT_TRUE(sent.join('\n').contains("c7")) << qPrintable(sent.join('\n'));
}

// The popup of a call takes the screen corner of the alert option.
TEST_F(McidRoad, ThePopupTakesTheCornerOfTheAlertOption) {
    settings(false);
    const TRect a = get_taskbar_work_area();
    for (int corner : {3, 0}) {
        update_config([corner](TNY_dadi_config& c) { c.Env_recv_alert_pos_window_opt = corner; });
        ASSERT_TRUE(ringing("1", {}));
        TFM_mcid* p = popup();
        ASSERT_TRUE(p) << corner;
        const QPoint expected = corner == 3 ? QPoint(a.Left, a.Top)
                                            : QPoint(a.Right - p->width(), a.Bottom - p->height());
        EXPECT_EQ(p->pos(), expected) << corner;
        const QPointer<TFM_mcid> watch(p);
        p->close();
        ASSERT_TRUE(run_until([&] { return !watch || !watch->isVisible(); }, 3000));
    }
}

TEST_F(McidRoad, AnsweringOnTheProfileCardKeepsItOpenInTheCallLook) {
    settings(true);
    ASSERT_TRUE(ringing("2", {}));
    TFM_mcid* p = popup();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->CARD_profile->isVisible());
    EXPECT_FALSE(p->BTN_title->isVisible());
    // The caller's data is text as the phone server sent it, never read as markup.
    EXPECT_EQ(p->LA_prof_name->text(), "Ben &lt;B&gt;");
    EXPECT_EQ(p->LA_prof_name->textFormat(), Qt::PlainText);
    EXPECT_EQ(p->BTN_call_state->Caption(), dictionary_text(10000183));
    click(p->BTN_answer);
    run_until([] { return false; }, 300);
    ASSERT_TRUE(p->isVisible());
    EXPECT_FALSE(p->BTN_answer->isVisible());
    EXPECT_EQ(p->BTN_call_state->Caption(), dictionary_text(10000184));
    p->grab().save(QStringLiteral(NY_SCREENS_DIR "/mcid-popup-profile.png"));
    QStringList sent;
    ASSERT_TRUE(run_until([&] { return !(sent = requests()).isEmpty(); }, 10000));
    EXPECT_TRUE(sent.join('\n').contains("c7")) << qPrintable(sent.join('\n'));
    // End closes it.
    const QPointer<TFM_mcid> watch(p);
    click(p->BTN_end);
    EXPECT_TRUE(run_until([&] { return !watch || !watch->isVisible(); }, 5000));
}

TEST_F(McidRoad, WithoutItsButtonsTheProfileCardAnswersByAClick) {
    settings(true);
    update_config([](TNY_dadi_config& c) { c.Env_use_mcid_profile_btn = false; });
    ASSERT_TRUE(ringing("1", {}));
    TFM_mcid* p = popup();
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->BTN_answer->isVisible());
    EXPECT_FALSE(p->BTN_end->isVisible());
    QTest::mouseClick(p->CARD_profile, Qt::LeftButton, {}, QPoint(150, 20));
    QStringList sent;
    ASSERT_TRUE(run_until([&] { return !(sent = requests()).isEmpty(); }, 10000));
    EXPECT_EQ(p->BTN_call_state->Caption(), dictionary_text(10000184));
    EXPECT_TRUE(p->isVisible());
}

TEST_F(McidRoad, ARecordedCallOpensTheJoinCardWhoseCloseTellsTheMainWindow) {
    settings(false);
    ASSERT_TRUE(phone_event("<E><REC type='S' url='https://rec.example/1'/></E>"));
    TFM_mcid* p = popup();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->gubun, "4");
    EXPECT_TRUE(p->CARD_rec->isVisible());
    EXPECT_EQ(p->BTN_rec_chat->Caption(), dictionary_text(8000716));
    const QPointer<TFM_mcid> watch(p);
    click(p->BTN_close);
    ASSERT_TRUE(run_until([&] { return !watch || !watch->isVisible(); }, 5000));
    EXPECT_TRUE(run_until(
        [&] {
            return !log->lines()
                        .filter("[PG_push_work_message] command = ")
                        .filter("100624")
                        .isEmpty() ||
                   !log->lines().filter("DATA_VELMOR_CLOSE_POPUP_REC_FORM").isEmpty();
        },
        3000));
}

TEST_F(McidRoad, RecordCardsShowTheirFieldsByKey) {
    settings(false);
    const struct {
        const char* kind;
        QString cid;
        QStringList values;
    } cases[] = {
        {"5",
         R"({"customerName":"Acme","ePerson1":"Kim","branchName":"Gangnam","branchNum":"12",)"
         R"("condition":"ok","vigo":"vip"})",
         {"2002", "Acme", "Kim", "Gangnam (12)", "ok", "vip"}},
        {"6",
         R"({"cust_nm":"Lee","cm_nm":"Beta","visor_nm":"Park","rmk":"none"})",
         {"2002", "Lee", "Beta", "Park", "none"}},
        {"3",
         R"({"cifno":"C-77","name":"Choi","hp_tel":"010","grade":"Gold"})",
         {"C-77", "Choi", "010", "Gold", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(phone_event(QStringLiteral("<E><MCIDTYPE>") + c.kind + "</MCIDTYPE><CIDINFO>" +
                                c.cid +
                                "</CIDINFO><CALL num='2002' callid='c8' callparty='called' "
                                "state='CS_ALERTING' call_count='1'/></E>"));
        TFM_mcid* p = popup();
        ASSERT_TRUE(p) << c.kind;
        EXPECT_TRUE(p->CARD_rows->isVisible()) << c.kind;
        QStringList values;
        for (QLabel* v : p->CARD_rows->findChildren<QLabel*>("LA_rows_value")) values << v->text();
        EXPECT_EQ(values, c.values) << c.kind;
        EXPECT_EQ(p->CARD_rows->findChild<QLabel*>("LA_caution") != nullptr, c.kind[0] == '3');
        if (c.kind[0] == '3') p->grab().save(QStringLiteral(NY_SCREENS_DIR "/mcid-popup-bank.png"));
        const QPointer<TFM_mcid> watch(p);
        click(p->BTN_clear_call);
        ASSERT_TRUE(run_until([&] { return !watch || !watch->isVisible(); }, 5000));
    }
}

TEST(McidText, TheWorkDescriptionIsDecodedInItsOrder) {
    EXPECT_EQ(decode_work_name("a&amp;lt;b&#39;s", false), "a<b's");
    EXPECT_EQ(decode_work_name("x&amp;nbsp;y<BR>&quot;z&quot; &#40;1&#41;", true),
              "x y\n\"z\" (1)");
    EXPECT_EQ(decode_work_name("a<BR>b", false), "a<BR>b");
}

}  // namespace
