// An outside entry of the call address book edited in the assembled client against the local
// servers: its row's picture opens the profile card, the card's edit button the entry editor
// on the entry; the saved change goes to the notification server and shows in the row.
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "assembled_client.h"
#include "controls/on_bit_btn.h"
#include "controls/on_treeview_widget.h"
#include "dialogs/person.h"
#include "layout/main_layout.h"
#include "memo/addr_form.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"

namespace {

class OutsideEntryRoad : public AssembledClient {
protected:
    OutsideEntryRoad() { control = true; }
    void TearDown() override {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != form.get() && top->isVisible() && top->inherits("TNY_form")) top->close();
        AssembledClient::TearDown();
    }
    // The group row of the code.
    static TOnTreeNode* group_row(TOnTreeviewWidget* tree, const char* code) {
        for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext())
            if (const TNY_contacts_node* g = TNY_buddy_treeview::node_group(n);
                g && g->Fcode == QLatin1String(code))
                return n;
        return nullptr;
    }
    // The row of the outside entry of the id.
    static TOnTreeNode* entry_row(TOnTreeviewWidget* tree, const char* id) {
        for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext())
            if (const TNY_contacts_item* u = TNY_buddy_treeview::node_user(n);
                u && u->user_gubun == u"4" && u->user_id == QLatin1String(id))
                return n;
        return nullptr;
    }
};

}  // namespace

TEST_F(OutsideEntryRoad, AnEntrysCardOpensTheEditorOnItAndTheSavedChangeGoesToTheServer) {
    QJsonArray rules = company_rules();
    rules.append(rule("FUNC_ORG_21", "CHAT|CALLADDRESS"));
    ASSERT_TRUE(start_client(rules));
    ASSERT_TRUE(log_in());
    form->resize(420, 760);
    TOnTreeviewWidget* tree = form->main_layout().TR_user_buddy;
    TOnTreeNode* suppliers = nullptr;
    ASSERT_TRUE(run_until([&] { return (suppliers = group_row(tree, "C1")) != nullptr; }, 10000));
    tree->MakeVisible(suppliers);
    if (!suppliers->Expanded())
        QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, suppliers), apart());
    ASSERT_TRUE(run_until([&] { return suppliers->Expanded(); }, 3000));
    TOnTreeNode* hana = entry_row(tree, "A100_1");
    ASSERT_TRUE(hana);
    TNY_contacts_item* entry = TNY_buddy_treeview::node_user(hana);
    tree->MakeVisible(hana);
    // Its picture, once painted, opens its card.
    ASSERT_TRUE(run_until(
        [&] {
            tree->repaint();
            return entry->Ficon_rect.Width() > 0;
        },
        3000));
    const QPoint picture((entry->Ficon_rect.Left + entry->Ficon_rect.Right) / 2,
                         (entry->Ficon_rect.Top + entry->Ficon_rect.Bottom) / 2);
    QTest::mouseClick(tree, Qt::LeftButton, {}, picture, apart());
    TFM_person* card = nullptr;
    ASSERT_TRUE(run_until([&] { return (card = shown_window<TFM_person>()) != nullptr; }, 5000));
    ASSERT_TRUE(run_until([&] { return card->BTN_edit->isVisible(); }, 3000));
    grab_with("outside-entry-card", card);
    QTest::mouseClick(card->BTN_edit, Qt::LeftButton, {}, card->BTN_edit->rect().center());
    TFM_addr_form* editor = nullptr;
    ASSERT_TRUE(
        run_until([&] { return (editor = shown_window<TFM_addr_form>()) != nullptr; }, 5000));
    EXPECT_TRUE(editor->FC_edit);
    // Every field of the entry, the company number and the note among them.
    EXPECT_EQ(editor->ED_name->text(), "Hana Seo");
    EXPECT_EQ(editor->ED_paycl->text(), "Sales lead");
    EXPECT_EQ(editor->ED_comp_name->text(), "Harbour Paper Co.");
    EXPECT_EQ(editor->ED_tel_company->text(), "02-700-1100");
    EXPECT_EQ(editor->ED_tel_mobile->text(), "010-7000-1100");
    EXPECT_EQ(editor->ED_fax->text(), "02-700-1101");
    EXPECT_EQ(editor->ED_email->text(), "hana@harbour-paper.example");
    EXPECT_EQ(editor->ED_memo->toPlainText(), "Paper and toner");

    // A new name and fax number typed and saved.
    editor->ED_name->setFocus();
    QTest::keyClick(editor->ED_name, Qt::Key_End);
    QTest::keyClicks(editor->ED_name, "-Kim");
    editor->ED_fax->setFocus();
    editor->ED_fax->selectAll();
    QTest::keyClicks(editor->ED_fax, "02-700-1199");
    grab_with("outside-entry-editor", editor);
    QTest::mouseClick(editor->BTN_save, Qt::LeftButton, {}, editor->BTN_save->rect().center());
    QStringList bodies;
    ASSERT_TRUE(run_until(
        [&] {
            bodies = json_seen("4851");
            return !bodies.isEmpty();
        },
        10000));
    ASSERT_EQ(bodies.size(), 1);
    // "json " and the body.
    const QString body = bodies.front().section(u' ', 1);
    const QJsonObject sent = QJsonDocument::fromJson(body.toUtf8()).object();
    EXPECT_EQ(sent["type"].toString(), "callMap") << qPrintable(body);
    const QJsonObject data = sent["data"].toObject();
    EXPECT_EQ(data["g_id"].toString(), "C1");
    const QJsonObject info = data["addr_info"].toObject();
    EXPECT_EQ(info["a_key"].toString(), "A100_1");
    EXPECT_EQ(info["u_fax_number"].toString(), "02-700-1199");
    EXPECT_EQ(info["u_etc1"].toString(), "Paper and toner");
    EXPECT_EQ(info["u_name"].toString(), "Hana Seo-Kim");
    EXPECT_EQ(info["u_company_number"].toString(), "02-700-1100");
    // The row shows the new name at once.
    EXPECT_EQ(QString(entry->user_name), "Hana Seo-Kim");
    EXPECT_EQ(hana->Text, "Hana Seo-Kim");
    grab("outside-entry-edited");
}
