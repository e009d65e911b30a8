// The contact import on the user's real address file: an address book exported to ".xlsx",
// emptied and imported again shows the same contacts in the address tree; importing over it
// with overwriting keeps the ids; a CSV with a blank line and a duplicate asks once, through
// the dialogs' answering seam.
#include <QSet>

#include "addrbook/addr_fixture.h"
#include "app/sheets_wiring.h"
#include "controls/on_treeview_widget.h"
#include "dialogs/dialog_answerer.h"
#include "sheets/excel.h"

namespace {

// The shown tree: one node a line, its level in blanks, each group's contacts sorted (they
// stand in the order they were stored).
QString shown(const TOnTreeview& tree) {
    QStringList out, contacts;
    for (TOnTreeNode* n : tree.Items.Nodes()) {
        if (n->Level() == 0) {
            contacts.sort();
            out << contacts;
            contacts.clear();
            out << n->Text;
        } else {
            contacts << QString(n->Level(), u' ') + n->Text;
        }
    }
    contacts.sort();
    out << contacts;
    return out.join(u'|');
}

// Every field the export carries, caption first.
QStringList fields(const TNY_addr_record& r) {
    return {r.addr_caption,        r.addr_class,       r.addr_tel_mobile,     r.addr_mail,
            r.addr_tel_home,       r.addr_tel_company, r.addr_tel_fax,        r.addr_company,
            r.addr_dept,           r.addr_birth,       r.addr_home_addr_code, r.addr_home_addr,
            r.addr_comp_addr_code, r.addr_comp_addr};
}

}  // namespace

class SheetsAddrTest : public AddrBookTest {
protected:
    void SetUp() override {
        AddrBookTest::SetUp();
        ASSERT_TRUE(tmp.isValid());
        install_sheet_calls();
        TNY_sheet_calls calls = sheet_calls();
        calls.display_hint_animate = [this](QObject*, const QString& text, const QString&, int) {
            notices << text;
        };
        set_sheet_calls(calls);
    }
    void TearDown() override {
        free_self_addr_nodes();
        clear_xls_event();
        set_sheet_calls({});
        AddrBookTest::TearDown();
    }

    // Loads both books from the address file, as the main window does after an import.
    TNY_addr_node* load() {
        create_self_addr_nodes();
        self_addr_node()->LoadTable(QStringLiteral("Unfiled"));
        self_find_addr_node()->LoadAddrTable();
        return self_addr_node();
    }
    // The contacts of the flat book (every field loaded) by name: id and fields.
    static std::map<QString, std::pair<QString, QStringList>> contacts() {
        std::map<QString, std::pair<QString, QStringList>> out;
        for (TNY_addr_node_ptr n : self_find_addr_node()->RootNode()->Items())
            out[n->Data->addr_record.addr_caption] = {n->Data->addr_record.addr_id,
                                                      fields(n->Data->addr_record)};
        return out;
    }
    static TNY_addr_record full_contact(int i) {
        TNY_addr_record r;
        init_addr_record(r);
        r.addr_kind = uak_user;
        r.addr_id = QStringLiteral("c%1").arg(i, 2, 10, QChar(u'0'));
        r.addr_group_id = QString::fromLatin1(kAddrAllId);
        r.addr_caption =
            i % 3 ? QStringLiteral("Person %1").arg(i) : QStringLiteral("김철수%1").arg(i);
        r.addr_class = QStringLiteral("Manager");
        r.addr_tel_mobile = QStringLiteral("010-1234-%1").arg(1000 + i);
        r.addr_mail = QStringLiteral("p%1@velmor.kr").arg(i);
        r.addr_tel_home = i % 2 ? QStringLiteral("02-555-%1").arg(2000 + i) : QString();
        r.addr_tel_company = QStringLiteral("031-123-%1").arg(3000 + i);
        r.addr_tel_fax = QStringLiteral("02-777-%1").arg(4000 + i);
        r.addr_company = QStringLiteral("Velmor & Sons");
        r.addr_dept = QStringLiteral("Sales <East>");
        r.addr_birth = QStringLiteral("1980%1").arg(101 + i);
        r.addr_birth_gubun = QStringLiteral("1");
        r.addr_home_addr_code = QStringLiteral("0%1").arg(4500 + i);
        r.addr_home_addr = QStringLiteral("Seoul, Jongno %1").arg(i);
        r.addr_comp_addr_code = QStringLiteral("13%1").arg(500 + i);
        r.addr_comp_addr = QStringLiteral("Seongnam, Pangyo %1").arg(i);
        return r;
    }
    // Exports every contact, from the flat book as the address tab does.
    void export_book(const QString& file) {
        exported.clear();
        for (TNY_addr_node_ptr n : self_find_addr_node()->RootNode()->Items())
            exported << n->Data->addr_record;
        xls_event().FOnGetNextRecord = [this](int rec) { return rec < exported.size(); };
        xls_event().FOnGetColumnValue = [this](int rec, const QString& column) {
            return excel_addr_value(exported[rec], column);
        };
        ASSERT_TRUE(save_excel(nullptr, file));
        clear_xls_event();
    }
    void write_csv(const QString& file, const QByteArray& text) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QStringList titles(const TNY_dialog_script& script) {
        QStringList out;
        for (const TNY_dialog_question& q : script.asked()) out << q.text("title");
        return out;
    }

    QTemporaryDir tmp;
    QList<TNY_addr_record> exported;
    QStringList notices;
};

TEST_F(SheetsAddrTest, AnExportedBookImportsBackIntoTheSameFieldsAndOverwritingKeepsTheIds) {
    for (int i = 1; i <= 20; ++i) {
        QString error;
        ASSERT_TRUE(db_save_addr_user_rel(udml_insert, full_contact(i), nullptr, error));
    }
    TNY_addr_node* book = load();
    TOnTreeview before_tree;
    book->ApplyView(&before_tree, {});
    const QString before_shown = shown(before_tree);
    const auto before = contacts();
    ASSERT_EQ(before.size(), 20u);
    const QString file = tmp.path() + "/book.xlsx";
    export_book(file);

    // The book emptied, then the file imported: no name exists, so nothing is asked.
    run("DELETE FROM tbl_users");
    run("DELETE FROM tbl_users_rel");
    free_self_addr_nodes();
    book = load();
    ASSERT_EQ(book->EtcNode()->Count(), 0);
    TNY_dialog_script script;
    ASSERT_TRUE(import_excel_addr(nullptr, file));
    EXPECT_TRUE(script.asked().empty());
    EXPECT_TRUE(notices.isEmpty()) << notices.join(" ").toStdString();

    book = load();
    TOnTreeview tree;
    book->ApplyView(&tree, {});
    EXPECT_EQ(shown(tree), before_shown);
    const auto after = contacts();
    ASSERT_EQ(after.size(), 20u);
    QSet<QString> ids;
    for (const auto& [name, contact] : after) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(before.count(name));
        EXPECT_EQ(contact.second, before.at(name).second);
        EXPECT_TRUE(contact.first.startsWith("addr_0_")) << contact.first.toStdString();
        ids.insert(contact.first);
    }
    EXPECT_EQ(ids.size(), 20);  // rows stored in one millisecond still get ids of their own

    // Imported again over the book, overwriting all: asked once with its follow-up, the ids
    // stay, and the note the file does not carry stays too.
    run("UPDATE tbl_users SET user_bigo = 'met at the fair' WHERE user_name = 'Person 1'");
    book = load();
    script.answer(umk_btn2);  // overwrite
    script.answer(umk_btn2);  // and the following names too
    ASSERT_TRUE(import_excel_addr(nullptr, file));
    EXPECT_EQ(script.asked().size(), 2u);
    EXPECT_EQ(script.unscripted(), 0);
    book = load();
    const auto again = contacts();
    ASSERT_EQ(again.size(), 20u);
    for (const auto& [name, contact] : again) EXPECT_EQ(contact, after.at(name));
    EXPECT_EQ(rows("SELECT user_bigo FROM tbl_users WHERE user_name = 'Person 1'"),
              QStringList{"met at the fair"});
}

TEST_F(SheetsAddrTest, ACsvWithABlankLineAndADuplicateAsksOnceAndReadsEveryField) {
    store_contact("u7", "Kim", {});
    load();
    const QString file = tmp.path() + "/contacts.csv";
    write_csv(file,
              "name,class,mobile,mail,home,office,fax,company,dept,birth,zip,addr,czip,caddr\r\n"
              "Park,Manager,01098765432,park@velmor.kr,0255512345,0311234567,027771234,"
              "Velmor,Sales,19800101,04500,Seoul,13500,Pangyo\r\n"
              "\r\n"
              ",no name,01000000000\r\n"
              "Kim,Director,01011112222\r\n");
    TNY_dialog_script script;
    script.answer(umk_ok);    // add as new
    script.answer(umk_btn3);  // ask again at the next name
    ASSERT_TRUE(import_excel_addr(nullptr, file));
    // The first row is new; the question still comes at the existing name after it.
    ASSERT_EQ(script.asked().size(), 2u);
    EXPECT_EQ(titles(script), (QStringList{"\"Kim\" is already in the address book.",
                                           "How should the following names that exist already "
                                           "be handled?"}));
    const TNY_dialog_question& q = script.asked()[0];
    EXPECT_EQ(q.text("caption_ok"), "Add as new");
    EXPECT_EQ(q.text("caption_cancel"), "Overwrite");
    EXPECT_EQ(q.text("caption_retry"), "Stop");
    EXPECT_EQ(script.asked()[1].text("caption_retry"), "Ask each time");

    EXPECT_EQ(rows("SELECT user_id FROM tbl_users WHERE user_name = 'Kim' ORDER BY user_id").size(),
              2);
    load();
    const auto book = contacts();
    ASSERT_TRUE(book.count("Park"));
    EXPECT_EQ(book.at("Park").second,
              (QStringList{"Park", "Manager", "010-9876-5432", "park@velmor.kr", "02-5551-2345",
                           "031-123-4567", "02-777-1234", "Velmor", "Sales", "19800101", "04500",
                           "Seoul", "13500", "Pangyo"}));
    EXPECT_FALSE(book.count(""));
    TOnTreeview tree;
    self_addr_node()->ApplyView(&tree, {});
    EXPECT_EQ(shown(tree), "Unfiled| Kim| Kim| Park");
    EXPECT_TRUE(notices.isEmpty()) << notices.join(" ").toStdString();
}

// The question runs events: the book built again meanwhile (another import, the address tab
// refreshed) frees the node the import started under; the rows after it still come in.
TEST_F(SheetsAddrTest, TheBookBuiltAgainWhileAQuestionIsUpIsNotReadAfterIt) {
    store_contact("u7", "Kim", {});
    load();
    const QString file = tmp.path() + "/contacts.csv";
    write_csv(file, "name,class\r\nKim,Director\r\nPark,Manager\r\n");
    TNY_dialog_script script;
    script.answer(umk_ok, {}, std::nullopt, [](const TNY_dialog_question&) {
        create_self_addr_nodes();
        return true;
    });
    script.answer(umk_btn3);
    ASSERT_TRUE(import_excel_addr(nullptr, file));
    EXPECT_EQ(rows("SELECT count(*) FROM tbl_users WHERE user_name = 'Park' AND "
                   "user_id LIKE 'addr_0_%'"),
              QStringList{"1"});
}

TEST_F(SheetsAddrTest, StopEndsTheImportBeforeTheRowAndNothingIsOverwrittenUnasked) {
    store_contact("u7", "Kim", {});
    store_contact("u8", "Lee", {});
    load();
    const QString file = tmp.path() + "/stop.csv";
    write_csv(file, "name\nKim,Changed\nNew one\nLee,Changed\n");
    {
        TNY_dialog_script script;
        script.answer(umk_btn3);  // stop
        EXPECT_FALSE(import_excel_addr(nullptr, file));
        EXPECT_EQ(script.asked().size(), 1u);
    }
    EXPECT_EQ(rows("SELECT COUNT(*) FROM tbl_users"), QStringList{"2"});
    EXPECT_EQ(rows("SELECT class_name FROM tbl_users WHERE user_id = 'u7'"), QStringList{""});

    // Overwrite Kim, then close the follow-up box: Lee is asked about again, not overwritten.
    TNY_dialog_script script;
    script.answer(umk_btn2);
    script.answer(umk_close);
    script.answer(umk_close);  // the question about Lee closed: the import ends there
    EXPECT_FALSE(import_excel_addr(nullptr, file));
    EXPECT_EQ(script.asked().size(), 3u);
    EXPECT_EQ(rows("SELECT class_name FROM tbl_users WHERE user_id = 'u7'"),
              QStringList{"Changed"});
    EXPECT_EQ(rows("SELECT class_name FROM tbl_users WHERE user_id = 'u8'"), QStringList{""});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM tbl_users WHERE user_name = 'New one'"), QStringList{"1"});
}

TEST_F(SheetsAddrTest, ARowThatCannotBeStoredIsToldAndTheImportGoesOn) {
    load();
    run("DROP TABLE tbl_users_rel");  // every new contact's relation fails
    const QString file = tmp.path() + "/broken.csv";
    write_csv(file, "name\nPark\nChoi\n");
    TNY_dialog_script script;
    EXPECT_TRUE(import_excel_addr(nullptr, file));
    EXPECT_TRUE(script.asked().empty());
    ASSERT_EQ(notices.size(), 2) << notices.join(" ").toStdString();
    EXPECT_TRUE(notices[0].startsWith("Park : ERROR (")) << notices[0].toStdString();
    EXPECT_TRUE(notices[1].startsWith("Choi : ERROR (")) << notices[1].toStdString();
}

TEST_F(SheetsAddrTest, ALegacyBookSavedByLibreOfficeImportsItsContacts) {
    // Empty text cells, a date cell, a formula in the name column, an international number.
    load();
    ASSERT_TRUE(import_excel_addr(nullptr, QStringLiteral(NY_SHEET_FILES_DIR "/book.xls")));
    EXPECT_TRUE(notices.isEmpty()) << notices.join(" ").toStdString();
    load();
    const auto book = contacts();
    ASSERT_EQ(book.size(), 4u);
    EXPECT_EQ(book.at(QStringLiteral("홍길동")).second,
              (QStringList{QStringLiteral("홍길동"), QStringLiteral("과장"), "010-1234-5678",
                           "hong@example.com", "", "02-555-1234", "", "Acme, Inc.",
                           QStringLiteral("영업부"), "19850315", "04524",
                           QStringLiteral("서울시 중구\n세종대로 110"), "", ""}));
    EXPECT_EQ(book.at("Kim \"KJ\" Jin").second.value(2), "+82-10-2222-3333");
    EXPECT_TRUE(book.count(QStringLiteral("이순신")));
}
