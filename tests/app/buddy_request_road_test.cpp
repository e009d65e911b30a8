// Buddy requests in the assembled client against the local servers: a colleague whom Ada's
// lists lack asks to be added from a connection of his own; Ada's client asks her, she accepts
// with the question's button, the asker hears it, and her default group shows him once.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QtEndian>

#include "assembled_client.h"
#include "controls/on_bit_btn.h"
#include "controls/on_section_label.h"
#include "core/text_lookup.h"
#include "dialogs/confirmbox.h"
#include "layout/main_layout.h"
#include "model/buddy_treeview.h"
#include "model/contacts_node.h"
#include "peers/ns_peer.h"

namespace {

// A colleague's own notification connection, logged in; it reads while the client's loop runs.
class TColleagueLink {
public:
    TColleagueLink(quint16 port, const QByteArray& user) {
        socket_.connectToHost("127.0.0.1", port);
        socket_.waitForConnected(5000);  // the servers are another program
        QByteArray body(188 - 8, '\0');
        body.replace(8, user.size(), user);
        send(4006, body);
    }
    void send(qint32 command, const QByteArray& body) {
        socket_.write(ns_peer_packet(command, body));
        socket_.flush();
    }
    // The body of the first packet of command read so far (later ones wait); null when none.
    QByteArray take(qint32 command) {
        buffer_ += socket_.readAll();
        while (buffer_.size() >= 8) {
            const qint32 size = qFromLittleEndian<qint32>(buffer_.constData() + 4);
            if (size < 8 || buffer_.size() < size) break;
            const qint32 got = qFromLittleEndian<qint32>(buffer_.constData());
            const QByteArray body = buffer_.mid(8, size - 8);
            buffer_.remove(0, size);
            if (got == command) return body.isNull() ? QByteArray("") : body;
        }
        return {};
    }

private:
    QTcpSocket socket_;
    QByteArray buffer_;
};

class BuddyRequestRoad : public AssembledClient {
protected:
    static QStringList row_texts(TOnTreeviewWidget* tree) {
        QStringList texts;
        for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext()) texts << n->Text;
        return texts;
    }
};

TEST_F(BuddyRequestRoad,
       AColleaguesRequestIsAcceptedFromTheQuestionAndHeShowsOnceInTheDefaultGroup) {
    ASSERT_TRUE(start_client({}));
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(start_button_ran());
    TOnTreeviewWidget* buddy = form->main_layout().TR_user_buddy;
    const QString group = dictionary_text(8100014);
    ASSERT_TRUE(run_until([&] { return row(buddy, "My team") != nullptr; }, 10000));
    ASSERT_EQ(row(buddy, "Lena Fischer"), nullptr);

    TColleagueLink lena(ports.value("ns"), "lfischer");
    ASSERT_TRUE(run_until([&] { return !lena.take(4006).isNull(); }, 5000));
    QString question;
    bool accepted = false;
    once_window_shown<TFM_confirmbox>(form.get(), [&](TFM_confirmbox* box) {
        question = box->LA_buddy_title->Caption();
        QTest::mouseClick(box->BTN_buddy_ok, Qt::LeftButton, {},
                          box->BTN_buddy_ok->rect().center());
        accepted = true;
    });
    lena.send(4823, R"({"sender_id":"lfischer","receiver_ids":["demo1"],"g_id":"G1"})");
    ASSERT_TRUE(run_until([&] { return accepted; }, 15000));
    EXPECT_TRUE(question.contains("Lena Fischer")) << qPrintable(question);

    // Lena hears the acceptance of her request.
    QByteArray heard;
    ASSERT_TRUE(run_until([&] { return !(heard = lena.take(4826)).isNull(); }, 10000));
    const QJsonObject answer = QJsonDocument::fromJson(heard).object();
    EXPECT_EQ(answer.value("receiver_id").toString(), "demo1");
    EXPECT_EQ(answer.value("status").toString(), "A");

    // Her row stands in the default group, once, also after the server answered the change.
    const auto rows_of_lena = [&] {
        int n = 0;
        for (TOnTreeNode* r = buddy->Items.GetFirstNode(); r; r = r->GetNext())
            if (r->Text.startsWith("Lena Fischer")) {
                const TNY_contacts_node* g = TNY_buddy_treeview::node_group(r->Parent());
                EXPECT_TRUE(g && g->Fcaption == group);
                ++n;
            }
        return n;
    };
    ASSERT_TRUE(run_until([&] { return rows_of_lena() > 0; }, 5000))
        << qPrintable(row_texts(buddy).join(','));
    run_until([] { return false; }, 1500);
    EXPECT_EQ(rows_of_lena(), 1) << qPrintable(row_texts(buddy).join(','));
}

// A change of Ada's buddy list made on her phone reaches her list: the group it changed closes
// with its new count and, opened again, shows a colleague added there and no longer one removed
// there; the list is saved back to the servers.
TEST_F(BuddyRequestRoad, ABuddyAddedOnTheOtherDeviceShowsInItsGroupAndOneRemovedGoes) {
    control = true;
    ASSERT_TRUE(start_client({}));
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(start_button_ran());
    TOnTreeviewWidget* buddy = form->main_layout().TR_user_buddy;
    ASSERT_TRUE(run_until([&] { return row(buddy, "My team"); }, 10000));
    TOnTreeNode* team = row(buddy, "My team");
    const auto open_team = [&] {
        QTest::mouseClick(buddy, Qt::LeftButton, {}, on_row(buddy, team), apart());
        return run_until([team] { return team->Expanded(); }, 3000);
    };
    ASSERT_TRUE(open_team());
    ASSERT_EQ(row(buddy, "Lena Fischer"), nullptr);
    const TNY_contacts_node* group = TNY_buddy_treeview::node_group(team);
    ASSERT_TRUE(group);
    const QString level = QString::number(group->Flevel);
    const auto change = [&](const char* type, const char* id) {
        QByteArray body(52, '\0');
        body.replace(0, 5, "demo1");
        body += QStringLiteral(
                    "<CONTACTS type=\"%1\"><NODE group=\"My team\" level=\"%2\" "
                    "id=\"%3\"/></CONTACTS>")
                    .arg(QLatin1String(type), level, QLatin1String(id))
                    .toUtf8();
        return tell_servers("pushhex demo1 4610 " + body.toHex());
    };
    const auto children = [team] {
        QStringList names;
        for (int i = 0; i < team->Count(); ++i) names << team->Item(i)->Text;
        return names;
    };
    const auto has = [&](const char* name) {
        return !children().filter(QRegularExpression("^" + QLatin1String(name))).isEmpty();
    };

    ASSERT_TRUE(change("ADD_USER", "lfischer"));
    ASSERT_TRUE(run_until([&] { return team->Text.startsWith("My team (6)"); }, 10000))
        << qPrintable(team->Text);
    if (!team->Expanded()) ASSERT_TRUE(open_team());
    EXPECT_EQ(children().size(), 6) << qPrintable(children().join(','));
    EXPECT_TRUE(has("Lena Fischer")) << qPrintable(children().join(','));
    const QStringList saved = wait_packets("3022");
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_TRUE(saved.last().contains("lfischer")) << qPrintable(saved.last());
    grab_with("buddy_change_other_device", buddy);

    ASSERT_TRUE(change("DEL_USER", "demo2"));
    ASSERT_TRUE(run_until([&] { return team->Text.startsWith("My team (5)"); }, 10000))
        << qPrintable(team->Text);
    if (!team->Expanded()) ASSERT_TRUE(open_team());
    EXPECT_EQ(children().size(), 5) << qPrintable(children().join(','));
    EXPECT_FALSE(has("Ben Demo"));
    EXPECT_TRUE(has("Lena Fischer"));
}

}  // namespace
