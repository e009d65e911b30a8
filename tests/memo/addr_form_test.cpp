// The address entry editor against the NS peer: an empty name is refused (blanks pass), a new
// entry goes out as 4850 under its group with a key of the own id and the moment, two saves
// send two keys, an edit goes out as 4851 with the fax typed, and the settings close the
// window after a save.
#include "memo/addr_form.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include "controls/graphic_button.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "memo_fixture.h"
#include "messages/window_calls.h"

namespace {

// Drives the address entry editor with typed keys and clicks, then compares the window's fields
// and the packets recorded by the NS peer with what was typed. A test opens the window through
// show_user_addr, fills fields with type(), presses save and polls sent() through wait_sent,
// because a packet reaches the peer some time after the click. Notices shown by the window go to
// the inherited hints list through a hook that SetUp installs. TearDown deletes windows left open
// first, then empties the hook tables, and leaves the base fixture for last.
class AddrForm : public MemoFixture {
protected:
    void SetUp() override {
        MemoFixture::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone; without this
        // check the lines below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        chat_window_calls().shell.display_hint = [this](TNY_form*, const QString& text,
                                                        const QString&, int) { hints << text; };
        // The first test saves several times in one window, so a save must not close it; the edit
        // test turns the setting on for itself.
        update_config([](TNY_dadi_config& c) { c.Env_addr_form_auto_close = false; });
    }
    void TearDown() override {
        // Windows go while the hooks and the peer still exist, so that nothing a form calls as it
        // is destroyed is missing.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TFM_addr_form*>(w)) delete f;
        // The hook captured this, and the fixture object is destroyed after the test, so it may
        // not stay in the shared table.
        chat_window_calls().shell.display_hint = {};
        set_addr_form_calls({});
        MemoFixture::TearDown();
    }
    // The contacts commands the peer got, in order.
    std::vector<std::pair<int, QJsonObject>> sent() {
        // Built anew from the peer's whole record at each call, so the count grows over the test
        // and is not reset by reading. A body that is no JSON object yields an empty object, which
        // then fails the comparisons.
        std::vector<std::pair<int, QJsonObject>> out;
        for (const TPeerPacket& p : peer->received())
            if (p.command == kNsAddContacts || p.command == kNsEditContacts)
                out.emplace_back(p.command, QJsonDocument::fromJson(p.body).object());
        return out;
    }
    // Satisfied by n or more packets; a test that must rule out an extra one checks the exact size
    // afterwards.
    bool wait_sent(size_t n) {
        return wait_until(3000, [&] { return sent().size() >= n; });
    }
    static void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        // Selecting the old text makes the first key replace it: a field holding two blanks ends
        // as "Park", not as "  Park".
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

TEST_F(AddrForm, ANewEntryGoesOutUnderItsGroupWithAKeyOfTheOwnIdAndTheMoment) {
    TFM_addr_form* w = show_user_addr(nullptr, "G-17", "010-9999-0000", false, nullptr);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->windowTitle(), dictionary_text(8000369));
    // The number it was opened with stands under mobile and company.
    EXPECT_EQ(w->ED_tel_mobile->text(), "010-9999-0000");
    EXPECT_EQ(w->ED_tel_company->text(), "010-9999-0000");
    // No name: the notice, nothing sent.
    QTest::mouseClick(w->BTN_save, Qt::LeftButton);
    EXPECT_TRUE(hints.contains(dictionary_text(1000130)));
    // A packet that must not come cannot be waited for, so a wrongly sent one gets a short time to
    // arrive before the check.
    QTest::qWait(50);
    EXPECT_TRUE(sent().empty());
    // Blanks are a name.
    type(w->ED_name, "  ");
    type(w->ED_comp_name, "Supplier Ltd");
    type(w->ED_fax, "02-111-2222");
    w->ED_memo->setFocus();
    QTest::keyClicks(w->ED_memo, "met at the fair");
    grab(w, "addr_form_new_entry");
    QTest::mouseClick(w->BTN_save, Qt::LeftButton);
    // The key ends in a time stamp, so the second save has to fall at a later moment for the two
    // keys to differ.
    QTest::qWait(5);
    type(w->ED_name, "Park");
    QTest::mouseClick(w->BTN_save, Qt::LeftButton);
    ASSERT_TRUE(wait_sent(2));
    EXPECT_TRUE(w->isVisible());  // saving keeps it open unless the settings close it

    const auto s = sent();
    ASSERT_EQ(s.size(), 2u);
    QStringList keys;
    for (const auto& [command, json] : s) {
        EXPECT_EQ(command, kNsAddContacts);
        EXPECT_EQ(json.value("type").toString(), "callMap");
        const QJsonObject data = json.value("data").toObject();
        EXPECT_EQ(data.value("g_id").toString(), "G-17");
        EXPECT_EQ(data.value("reg_u_id").toString(), own_user_id());
        // A missing array or element gives an undefined value and then an empty object, so a
        // malformed packet shows up as failed comparisons instead of a crash.
        const QJsonObject u = data.value("users").toArray().at(0).toObject();
        EXPECT_EQ(u.value("u_company_name").toString(), "Supplier Ltd");
        EXPECT_EQ(u.value("u_fax_number").toString(), "02-111-2222");
        EXPECT_EQ(u.value("u_cel_phone").toString(), "010-9999-0000");
        EXPECT_EQ(u.value("u_company_number").toString(), "010-9999-0000");
        EXPECT_EQ(u.value("u_etc1").toString(), "met at the fair");
        keys << u.value("a_key").toString();
    }
    // The first packet must hold the two blanks as typed, neither trimmed nor replaced; the name
    // "Park" belongs to the second packet.
    EXPECT_EQ(s[0].second.value("data").toObject().value("users").toArray().at(0).toObject().value(
                  "u_name"),
              "  ");
    // The own id without its first two characters, "_", a 17-digit stamp.
    const QRegularExpression form("^" + QRegularExpression::escape(own_user_id().mid(2)) +
                                  "_\\d{17}$");
    // An own id "ab12", for example, needs a key of "12_" and 17 digits. The id is escaped in the
    // pattern so that characters such as a dot match themselves alone.
    for (const QString& k : keys) EXPECT_TRUE(form.match(k).hasMatch()) << qPrintable(k);
    EXPECT_NE(keys[0], keys[1]);
}

TEST_F(AddrForm, AnEditShowsTheProfilesFaxAndSendsTheTypedOneAndTheSettingsCloseIt) {
    update_config([](TNY_dadi_config& c) { c.Env_addr_form_auto_close = true; });
    TNY_addr_record entry;
    init_addr_record(entry);
    entry.addr_kind = uak_user;
    entry.addr_id = "addr-7";
    entry.addr_group_id = "G-3";
    entry.addr_name = "Park Outside";
    entry.addr_tel_fax = "02-000-0001";
    QStringList edited;
    // The entry comes in with its fax in addr_tel_fax, while the edited record is read from
    // addr_fax: the two fields are separate, and the hook must get the typed number.
    addr_form_calls().entry_edited = [&](const TNY_addr_record& r) {
        edited << r.addr_id + ":" + r.addr_fax;
    };
    // Group and number are left empty because the entry carries its own; passing the entry is what
    // makes the window edit instead of add.
    TFM_addr_form* w = show_user_addr(nullptr, {}, {}, false, &entry);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->windowTitle(), dictionary_text(8000585));
    EXPECT_EQ(w->ED_name->text(), "Park Outside");
    EXPECT_EQ(w->ED_fax->text(), "02-000-0001");
    type(w->ED_fax, "02-000-0002");
    // The save destroys the window, so w may dangle from then on; the QPointer turns null instead
    // and can be asked safely.
    QPointer<TFM_addr_form> alive(w);
    QTest::mouseClick(w->BTN_save, Qt::LeftButton);
    ASSERT_TRUE(wait_sent(1));
    EXPECT_TRUE(wait_until(1000, [&] { return alive.isNull(); }));
    const auto s = sent();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].first, kNsEditContacts);
    const QJsonObject data = s[0].second.value("data").toObject();
    EXPECT_EQ(data.value("g_id").toString(), "G-3");
    EXPECT_EQ(data.value("addr_contacts").toString(), "callMap");
    const QJsonObject info = data.value("addr_info").toObject();
    EXPECT_EQ(info.value("a_key").toString(), "addr-7");
    EXPECT_EQ(info.value("u_fax_number").toString(), "02-000-0002");
    // Comparing the whole list also proves that one save reports the edit exactly once.
    EXPECT_EQ(edited, QStringList{"addr-7:02-000-0002"});
}

// Either key destroys the window, so each turn of the loop opens a fresh one and watches it
// through a QPointer.
TEST_F(AddrForm, EscAndF4CloseIt) {
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_F4}) {
        TFM_addr_form* w = show_user_addr(nullptr, "G", {}, false, nullptr);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QPointer<TFM_addr_form> alive(w);
        QTest::keyClick(w, key);
        EXPECT_TRUE(wait_until(1000, [&] { return alive.isNull(); })) << key;
    }
}

}  // namespace
