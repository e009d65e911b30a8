// The board share dialog against the HTTP peer as the board service, and its reply readers.
#include "addons/agile_share.h"

#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

#include "addons_fixture.h"
#include "controls/on_bit_btn.h"
#include "core/text_lookup.h"
#include "forms/scheme_form.h"
#include "frame_clicks.h"
#include "peers/http_peer.h"

namespace {

const QByteArray kCards = R"({"responseCode":"0","responseText":"","data":{"cardCnt":"3",
 "allPage":1,"trgtPage":1,"cardList":[
 {"laneName":"To do","taskName":"Draft","tCardStatus":"A","workBgnDt":"20240102030405",
  "workDeadLineDt":"20240105180000","regDt":"20240101090000","regEmpNo":"E1","regEmpName":"Kim",
  "workerCnt":0,"chkListCnt":0,"tCardUrl":"https://board/c/1","trgtList":[]},
 {"laneName":"Doing","taskName":"Review","workerCnt":"1","tCardUrl":"https://board/c/2",
  "trgtList":[{"trgtId":"u1","trgtName":"Lee"}]},
 {"laneName":"Done","taskName":"Ship","workerCnt":3,"tCardUrl":"https://board/c/3",
  "trgtList":[{"trgtId":"u1","trgtName":"Lee"},{"trgtId":"u2","trgtName":"Park"},
              {"trgtId":"u3","trgtName":"Choi"}]}]}})";

const QByteArray kDocs = R"({"responseCode":"0","data":{"ownTrgtSe":"N","totalPageCnt":1,
 "pageNo":1,"fileList":[{"realFileName":"plan.pdf","localFileName":"f1.pdf","fileExtsn":"pdf",
 "fileSize":1536,"regEmpName":"Kim","regDt":"2024-01-02","fileLoc":"/docs"}],
 "linkList":[{"linkCd":"L1","linkName":"Wiki","linkUrl":"https://wiki","prodEmpName":"Lee",
 "regEmpName":"Kim","regDt":"2024-01-03","linkLoc":"/links"}]}})";

void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

void click_row(QTreeWidget* list, int row) {
    const QRect r = list->visualItemRect(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(list->columnWidth(0) + 10, r.center().y()));
}

// Acts on the dialog once it has ended its loads'th list load. It polls from timer ticks and
// never waits inside one: the dialog's load itself runs events while the service answers.
void when_loaded(int loads, std::function<void(TFM_agile_share*)> act, int tries = 250) {
    later(20, [=] {
        TFM_agile_share* d = running_box<TFM_agile_share>();
        if (d && d->load_count >= loads) {
            later(5000, [guard = QPointer<TFM_agile_share>(d)] {
                if (guard) guard->form_close = true;
            });
            act(d);
        } else if (tries > 0) {
            when_loaded(loads, act, tries - 1);
        } else {
            ADD_FAILURE() << "the dialog did not load";
            if (d) d->form_close = true;
        }
    });
}

class AgileShare : public AddonsTest {
protected:
    void SetUp() override {
        AddonsTest::SetUp();
        update_config([&](TNY_dadi_config& c) {
            c.Env_agile_workcard_url = peer.url("/agile/cards");
            c.Env_agile_doc_url = peer.url("/agile/docs");
        });
    }
    THttpPeer peer{[](const THttpPeerRequest& r) -> THttpPeerReply {
        THttpPeerReply reply;
        reply.body = r.target == "/agile/docs" ? kDocs : kCards;
        return reply;
    }};
};

}  // namespace

TEST_F(AgileShare, ListsThreeCardsAndHandsBackTheSelectedRow) {
    when_loaded(1, [](TFM_agile_share* d) {
        QTreeWidget* list = d->LV_agile_workcard;
        ASSERT_EQ(list->topLevelItemCount(), 3);
        EXPECT_TRUE(list->isVisible());
        EXPECT_FALSE(d->LA_empty->isVisible());
        EXPECT_EQ(d->LA_title->text(), QStringLiteral("Kim, Lee"));
        EXPECT_EQ(list->topLevelItem(0)->text(5), QStringLiteral("2024-01-02 03:04"));
        EXPECT_EQ(list->topLevelItem(0)->text(3), QString());
        EXPECT_EQ(list->topLevelItem(1)->text(3), QStringLiteral("Lee"));
        // Column widths by their shares of the list.
        EXPECT_EQ(list->columnWidth(2), qRound((list->width() - 4) * 0.28));
        grab_png(d, "agile_workcards");
        click(d->BTN_share);  // no row yet: stays open
        EXPECT_TRUE(d->isVisible());
        click_row(list, 2);
        click(d->BTN_share);
    });
    QString result;
    EXPECT_EQ(show_agile_share(QStringLiteral("WORKCARD"), QStringLiteral("Kim, Lee"),
                               QStringLiteral("CB7"), result),
              umk_ok);
    // Three workers: Choi and the two others.
    const QString three = dictionary_text(8000306);
    EXPECT_EQ(result, QStringLiteral("Ship|") +
                          QString(three)
                              .replace(three.indexOf("%s"), 2, "Choi")
                              .replace(QLatin1String("%s"), "2") +
                          QStringLiteral("|https://board/c/3"));
    ASSERT_EQ(peer.request_count(), 1);
    const QJsonObject body = QJsonDocument::fromJson(peer.requests()[0].body).object();
    EXPECT_EQ(body.value("empNo").toString(), QStringLiteral("kim01"));
    EXPECT_EQ(body.value("cmpCd").toString(), QStringLiteral("ki"));
    EXPECT_EQ(body.value("collabId").toString(), QStringLiteral("CB7"));
}

// The dialog has the skinned frame: its title as caption, the controls at their size below it,
// and the frame's close button cancels it.
TEST_F(AgileShare, TheSkinnedFrameCarriesTheTitleAndItsCloseCancels) {
    bool framed = false;
    when_loaded(1, [&framed](TFM_agile_share* d) {
        TOnSchemeForm* frame = d->Skin_form;
        ASSERT_TRUE(frame && frame->SkinActive());
        EXPECT_EQ(frame->Caption.Text, dictionary_text(8000284));
        EXPECT_EQ(d->PA_form->y(), frame->CaptionHeight + frame->BorderWidth());
        EXPECT_EQ(d->PA_form->size(), QSize(760, 540));
        EXPECT_TRUE(d->PA_form->rect().contains(d->PA_agile_bottom->geometry()));
        EXPECT_EQ(d->BTN_share->mapTo(d->PA_form, QPoint(d->BTN_share->width(), 0)).x(), 760 - 16);
        grab_png(d, "agile_workcards_frame");
        framed = click_frame_button(frame, 1);
    });
    QString result = QStringLiteral("unchanged");
    EXPECT_EQ(show_agile_share(QStringLiteral("WORKCARD"), QStringLiteral("Kim, Lee"),
                               QStringLiteral("CB7"), result),
              umk_cancel);
    EXPECT_TRUE(framed);
    EXPECT_TRUE(result.isEmpty());
}

// On a dark skin colour the title reads on the dialog's dark ground.
TEST_F(AgileShare, TheTitleReadsOnADarkSkin) {
    when_loaded(1, [](TFM_agile_share* d) {
        d->PL_apply_skin_color(make_rgb(16, 16, 16));
        const QImage shot = d->grab().toImage();
        const QRect r(d->LA_title->mapTo(d, QPoint()), d->LA_title->size());
        const QRgb ground = shot.pixel(r.right() - 1, r.top() + 1);
        EXPECT_LT(qGray(ground), 60);
        int ink = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb p = shot.pixel(x, y);
                ink += std::abs(qRed(p) - qRed(ground)) + std::abs(qGreen(p) - qGreen(ground)) +
                           std::abs(qBlue(p) - qBlue(ground)) >
                       300;
            }
        EXPECT_GT(ink, 20);
        d->close();
    });
    QString result;
    (void)show_agile_share(QStringLiteral("WORKCARD"), QStringLiteral("Kim, Lee"),
                           QStringLiteral("CB7"), result);
}

TEST_F(AgileShare, NoCardsOrNoServiceShowTheEmptyPanel) {
    const struct {
        const char* name;
        QByteArray reply;
        bool configured;
    } cases[] = {
        {"count 0", R"({"responseCode":"0","data":{"cardCnt":0,"cardList":[]}})", true},
        {"refused", R"({"responseCode":"9","data":{"cardCnt":3}})", true},
        {"not JSON", "<html>", true},
        {"no service address", kCards, false},
    };
    for (const auto& c : cases) {
        peer.set_responder(http_reply(200, c.reply));
        if (!c.configured)
            update_config([](TNY_dadi_config& k) { k.Env_agile_workcard_url.clear(); });
        when_loaded(1, [&c](TFM_agile_share* d) {
            EXPECT_TRUE(d->LA_empty->isVisible()) << c.name;
            EXPECT_FALSE(d->LV_agile_workcard->isVisible()) << c.name;
            EXPECT_FALSE(d->BTN_share->isEnabled()) << c.name;
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QString result = QStringLiteral("old");
        EXPECT_EQ(show_agile_share(QStringLiteral("WORKCARD"), {}, QStringLiteral("CB"), result),
                  umk_cancel)
            << c.name;
        EXPECT_TRUE(result.isEmpty()) << c.name;
    }
    EXPECT_EQ(peer.request_count(), 3);
}

TEST_F(AgileShare, DocumentTabsLoadTheirKindAndRowsGiveTheirResult) {
    when_loaded(1, [this](TFM_agile_share* d) {
        QTreeWidget* list = d->LV_agile_doc;
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->headerItem()->text(1), dictionary_text(8000298));
        click(d->BTN_link);  // loads before the click returns
        EXPECT_EQ(d->load_count, 2);
        EXPECT_EQ(peer.request_count(), 2);
        EXPECT_EQ(list->headerItem()->text(1), dictionary_text(8000542));
        EXPECT_EQ(list->headerItem()->text(6), dictionary_text(8000547));
        // The check column marks the selected row and leaves the result alone.
        click_row(list, 0);
        const QRect r = list->visualItemRect(list->topLevelItem(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, r.center().y()));
        EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("<check>"));
        click(d->BTN_share);
    });
    QString result;
    EXPECT_EQ(show_agile_share(QStringLiteral("DOC"), {}, QStringLiteral("CB"), result), umk_ok);
    EXPECT_EQ(result, QStringLiteral("plan.pdf|2 KB|f1.pdf|N"));
    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 2u);
    const auto kind = [&](size_t i) {
        return QJsonDocument::fromJson(requests[i].body).object().value("ownTrgtSe").toString();
    };
    EXPECT_EQ(kind(0), QStringLiteral("N"));
    EXPECT_EQ(kind(1), QStringLiteral("L"));
}

TEST(AgileRows, ResultTexts) {
    TNY_agile_file_item small;
    small.real_filename = "a.txt";
    small.file_size = 512;
    small.local_filename = "l.txt";
    small.doc_type = "M";
    EXPECT_EQ(agile_file_result(small), QStringLiteral("a.txt|512 Bytes|l.txt|M"));
    const TNY_agile_docs docs = parse_agile_documents(QString::fromUtf8(kDocs));
    ASSERT_TRUE(docs.ok);
    ASSERT_EQ(docs.links.size(), 1u);
    EXPECT_EQ(agile_link_result(docs.links[0]), QStringLiteral("Wiki||https://wiki|N"));
    const TNY_agile_cards cards = parse_agile_workcards(QString::fromUtf8(kCards));
    ASSERT_EQ(cards.cards.size(), 3u);
    EXPECT_EQ(cards.card_count, 3);
    EXPECT_EQ(cards.cards[2].tgt_list.last(), QStringLiteral("u3|Choi"));
    EXPECT_EQ(agile_card_result(cards.cards[1]), QStringLiteral("Review|Lee|https://board/c/2"));
}
