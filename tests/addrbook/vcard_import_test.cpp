// The vCard reader's fields from cards of the three versions, its refusals, and the import
// into the address file with the duplicate question; then files as mail programs and phones
// export them (files/, made by files/make_files.sh) and a phone's export with a picture on
// every card, larger than the text the import keeps.
#include "addrbook/vcard_import.h"

#include <QFile>
#include <QTemporaryDir>

#include "addr_fixture.h"
#include "addrbook/addr_import.h"
#include "core/text_lookup.h"

namespace {

// A version 2.1 card: quoted-printable Hangul in UTF-8 across a soft line break, the
// parameters without their key, a home fax (no business fax) and an EUC-KR title.
const QByteArray kCard21 =
    "BEGIN:VCARD\r\n"
    "VERSION:2.1\r\n"
    "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=EA=B9=80;=EB=AF=BC=\r\n"
    "=EC=88=98;;;\r\n"
    "TITLE;CHARSET=EUC-KR:\xb0\xfa\xc0\xe5\r\n"
    "TEL;HOME;VOICE:02-555-1000\r\n"
    "TEL;HOME;FAX:02-555-1001\r\n"
    "EMAIL;INTERNET:minsu@example.com\r\n"
    "EMAIL;INTERNET:second@example.com\r\n"
    "END:VCARD\r\n";

// Version 3.0: a folded line, escapes, typed addresses, a birthday with dashes.
const QByteArray kCard30 =
    "BEGIN:VCARD\n"
    "VERSION:3.0\n"
    "FN:Mina Kim\n"
    "N:Kim;Mina;;;\n"
    "ORG:Acme\\, Inc.;Sales\n"
    "TITLE:Team\n"
    " lead\n"
    "ADR;TYPE=HOME:;;Home street 1;Seoul;;01234;Korea\n"
    "ADR;TYPE=WORK,PREF:;Floor 3;Office road 2;Busan;;05678;\n"
    "TEL;TYPE=CELL:010-1111-2222\n"
    "TEL;TYPE=WORK,FAX:02-555-3333\n"
    "TEL;TYPE=WORK,VOICE:02-555-2222\n"
    "BDAY:1990-01-31\n"
    "URL:https://example.com/mina\n"
    "END:VCARD\n";

// Version 4.0: quoted type lists, numbers as tel: addresses, a birthday without a year, an
// agent card inside that is passed over.
const QByteArray kCard40 =
    "BEGIN:VCARD\r\n"
    "VERSION:4.0\r\n"
    "item1.FN:Noel Park\r\n"
    "TEL;VALUE=uri;TYPE=\"cell,voice\":tel:+82-10-3333-4444\r\n"
    "TEL;VALUE=uri:tel:02-555-7777\r\n"
    "BDAY:--0415\r\n"
    "ANNIVERSARY:20150620T000000Z\r\n"
    "AGENT:BEGIN:VCARD\r\n"
    "BEGIN:VCARD\r\nFN:Agent Smith\r\nEND:VCARD\r\n"
    "END:VCARD\r\n";

// The three cards are joined into one byte string that mixes CRLF and LF line ends, so a single
// call has to find the card borders by itself. Each case names a card by its position and a
// property, and the text must match exactly.
TEST(VcardRead, FieldsOfTheThreeVersions) {
    const QList<TNY_vcard> cards = read_vcards(kCard21 + kCard30 + kCard40);
    // The cases index into the list, so a wrong count has to end the test here.
    ASSERT_EQ(cards.size(), 3);
    // Unfolding drops the line break and one leading space with nothing in their place: "Team" and
    // " lead" give "Teamlead". The postal code has its own property and is left out of the joined
    // address. A birthday without a year, "--0415", gives empty text, "20150620T000000Z" keeps its
    // eight date digits, and an unknown property gives empty text too.
    const struct {
        int card;
        const char* property;
        QString expected;
    } cases[] = {
        {0, "FullName", ""},
        {0, "LastName", "김"},
        {0, "FirstName", "민수"},
        {0, "JobTitle", "과장"},
        {0, "HomeTelephoneNumber", "02-555-1000"},
        {0, "BusinessFaxNumber", ""},
        {0, "Email1Address", "minsu@example.com"},
        {0, "Birthday", ""},
        {1, "FullName", "Mina Kim"},
        {1, "CompanyName", "Acme, Inc."},
        {1, "Department", "Sales"},
        {1, "JobTitle", "Teamlead"},
        {1, "HomeAddress", "Home street 1 Seoul Korea"},
        {1, "HomeAddressPostalCode", "01234"},
        {1, "BusinessAddress", "Floor 3 Office road 2 Busan"},
        {1, "BusinessAddressPostalCode", "05678"},
        {1, "MobileTelephoneNumber", "010-1111-2222"},
        {1, "BusinessTelephoneNumber", "02-555-2222"},
        {1, "BusinessFaxNumber", "02-555-3333"},
        {1, "Birthday", "19900131"},
        {1, "WebPage", "https://example.com/mina"},
        {1, "Anniversary", ""},
        {1, "NoSuchProperty", ""},
        {2, "FullName", "Noel Park"},
        {2, "MobileTelephoneNumber", "+82-10-3333-4444"},
        {2, "BusinessTelephoneNumber", "02-555-7777"},
        {2, "Birthday", ""},
        {2, "Anniversary", "20150620"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(get_outlook_contact_field(QLatin1String(c.property), cards[c.card]), c.expected)
            << c.card << " " << c.property;
}

// A bad card costs that card alone: the reader counts it and goes on with the next BEGIN line.
TEST(VcardRead, MalformedCardsAreLeftOutAndTheRestRead) {
    // Two cards are good. The broken one holds a line without a colon, the last one has no END
    // line, and together they make the two skipped. The junk line before the first card belongs to
    // no card and is not counted.
    const QByteArray text = "junk before\n" + kCard30 +
                            "BEGIN:VCARD\nFN:Broken\nthis line is no property\nEND:VCARD\n" +
                            kCard40 + "BEGIN:VCARD\nFN:Never ended\n";
    int skipped = 0;
    const QList<TNY_vcard> cards = read_vcards(text, &skipped);
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(skipped, 2);
    // The card that follows the broken one, which shows that reading resumed after it.
    EXPECT_EQ(get_outlook_contact_field("FullName", cards[1]), "Noel Park");
    // Without the second argument the skipped cards go uncounted. Empty input and a lone BEGIN
    // line both give an empty list.
    EXPECT_TRUE(read_vcards({}).isEmpty());
    EXPECT_TRUE(read_vcards("BEGIN:VCARD").isEmpty());
}

// Holds what an import needs: a folder for the card file, an address tree to import under, and the
// records that the callbacks from calls() fill. A test writes a file, runs the import, then
// compares the records and the stored rows.
class VcardImport : public AddrBookTest {
protected:
    // One file name serves every call, so a second write in a test replaces the first. The file
    // object closes on return, which puts the bytes on disk before the caller hands the path to
    // the import.
    QString write(const QByteArray& bytes) {
        const QString path = tmp.path() + "/cards.vcf";
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Builds the callbacks that take the place of the question and the notice. Answers are used up
    // in order, one per question, and when none is left the reply is uva_closed. So calls({})
    // suits an import that should ask nothing.
    TNY_vcard_import_calls calls(QList<TNY_vcard_answer> answers) {
        TNY_vcard_import_calls c;
        // The lambda owns a copy of the answers and is mutable because takeFirst shortens that
        // copy. Of the four texts it keeps the title.
        c.ask = [this, answers](const QString& title, const QString&, const QString&,
                                const QString&) mutable {
            asked << title;
            return answers.isEmpty() ? uva_closed : answers.takeFirst();
        };
        // Text and duration are joined, so a notice "x" shown for 3000 ms is kept as "x/3000" and
        // one comparison covers both.
        c.notice = [this](const QString& text, int ms) {
            notices << text + "/" + QString::number(ms);
        };
        return c;
    }
    QTemporaryDir tmp;
    TNY_addr_node book{"book"};
    QStringList asked, notices;
};

TEST_F(VcardImport, NamedCardsAreStoredAndADuplicateIsOverwrittenInPlace) {
    // The same name as in kCard30, which makes that card the duplicate.
    store_contact("u7", "Mina Kim", {});
    // Neither FN nor N: the card is well formed but has no name to store it under.
    const QByteArray nameless =
        "BEGIN:VCARD\nVERSION:3.0\nTEL;TYPE=CELL:010-0000-0000\nEND:VCARD\n";
    const QByteArray fax =
        "BEGIN:VCARD\nVERSION:3.0\nFN:Fax Person\nTEL;TYPE=CELL:010-5550-0199\n"
        "TEL;TYPE=WORK,FAX:02-555-0198\nEND:VCARD\n";
    const QString file = write(kCard21 + nameless + kCard30 + fax);
    // Four cards go in and three are counted: two new ones and the overwritten one. The nameless
    // card is left out without a question or a notice. One answer is enough because one name is
    // already stored.
    EXPECT_EQ(import_outlook_contacts(book.RootNode(), file, calls({uva_second})), 3);
    EXPECT_EQ(asked, QStringList{fill_text_argument(dictionary_text(30109), "Mina Kim")});
    EXPECT_TRUE(notices.isEmpty()) << notices.join('\n').toStdString();
    // The last column is 1 when the id fits the pattern for ids made by the import. In SQL a NULL
    // would turn the whole joined text into NULL, so this row also shows that the missing birthday
    // is stored as empty text.
    EXPECT_EQ(rows("SELECT user_name || '|' || class_name || '|' || user_tel_home || '|' || "
                   "user_email || '|' || user_birthday || '|' || user_birth_gubun || '|' || "
                   "(user_id LIKE 'addr_0_0_%') FROM tbl_users WHERE user_name = '김민수'"),
              QStringList{"김민수|과장|02-555-1000|minsu@example.com||1|1"});
    // The duplicate keeps its id and takes the card's fields.
    EXPECT_EQ(rows("SELECT user_id || '|' || user_company || '|' || user_company_dept || '|' || "
                   "user_birthday || '|' || user_tel_mobile FROM tbl_users WHERE "
                   "user_name = 'Mina Kim'"),
              QStringList{"u7|Acme, Inc.|Sales|19900131|010-1111-2222"});
    // The business fax goes to its own column beside the mobile number, and a new card is filed
    // under addr_all_id.
    EXPECT_EQ(rows("SELECT user_tel_mobile || '|' || user_tel_fax || '|' || group_id FROM "
                   "tbl_users WHERE user_name = 'Fax Person'"),
              QStringList{"010-5550-0199|02-555-0198|addr_all_id"});
    // u7 was changed in place, so no second Mina Kim adds to the count.
    EXPECT_EQ(rows("SELECT count(*) FROM tbl_users"), QStringList{"3"});
}

// The order of the cards matters: Noel Park is stored first, Mina Kim raises the question, and the
// third card is behind the stop.
TEST_F(VcardImport, StopEndsTheImportAndAnUnreadableFileSaysWhy) {
    store_contact("u7", "Mina Kim", {});
    const QByteArray later = "BEGIN:VCARD\nFN:After Stop\nEND:VCARD\n";
    const QString file = write(kCard40 + kCard30 + later);
    // A stop and an unreadable file both return -1. They differ in the notice: after both calls
    // there is exactly one, and it belongs to the missing file.
    EXPECT_EQ(import_outlook_contacts(book.RootNode(), file, calls({uva_third})), -1);
    // What was stored before the stop stays; nothing after it comes in.
    EXPECT_EQ(rows("SELECT user_name FROM tbl_users ORDER BY user_name"),
              (QStringList{"Mina Kim", "Noel Park"}));
    EXPECT_EQ(import_outlook_contacts(book.RootNode(), tmp.path() + "/missing.vcf", calls({})), -1);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith("ERROR(")) << notices[0].toStdString();
    EXPECT_TRUE(notices[0].endsWith(")/3000"));
}

// The question runs events: the book built again meanwhile (another import, the address tab
// refreshed) frees the node the import started under; the cards after it still come in.
TEST_F(VcardImport, TheBookBuiltAgainWhileAQuestionIsUpIsNotReadAfterIt) {
    store_contact("u7", "Mina Kim", {});
    // A plain pointer, because the question callback deletes the book in the middle of the import.
    auto* own = new TNY_addr_node("book2");
    TNY_vcard_import_calls c = calls({uva_second});
    // The recorder's ask is copied into the new lambda before c.ask is replaced, so the wrapper
    // can still pass the question on. The book pointer is captured by reference, which lets the
    // test see that it was cleared.
    c.ask = [this, &own, ask = c.ask](const QString& t, const QString& a, const QString& b,
                                      const QString& d) {
        // From here on the root node handed to the import no longer exists, while a card is being
        // decided and another is still to come.
        delete own;
        own = nullptr;
        return ask(t, a, b, d);
    };
    // RootNode() is evaluated before the import starts, while the book is still there. The count
    // of 2 is the overwritten Mina Kim and the new Noel Park.
    EXPECT_EQ(import_outlook_contacts(own->RootNode(), write(kCard30 + kCard40), c), 2);
    // Null shows that the question did come, and so that the book was freed during the import.
    EXPECT_EQ(own, nullptr);
    EXPECT_EQ(rows("SELECT count(*) FROM tbl_users WHERE user_name = 'Noel Park' AND "
                   "user_id LIKE 'addr_0_0_%'"),
              QStringList{"1"});
}

TEST_F(VcardImport, AFailingCardIsNamedAndTheNextOneStillComes) {
    // The trigger makes the database itself refuse one name, so the failure comes from the real
    // insert. Other names pass.
    run("CREATE TRIGGER refuse BEFORE INSERT ON tbl_users WHEN NEW.user_name = 'Noel Park' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const QByteArray later = "BEGIN:VCARD\nFN:After Fail\nEND:VCARD\n";
    // One of two cards is stored. A card that fails lowers the count and does not turn the result
    // into -1.
    EXPECT_EQ(import_outlook_contacts(book.RootNode(), write(kCard40 + later), calls({})), 1);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith("Noel Park : ERROR (")) << notices[0].toStdString();
    // A failure of one card is shown for 5000 ms, that of the whole file for 3000.
    EXPECT_TRUE(notices[0].endsWith(")/5000"));
    EXPECT_EQ(rows("SELECT user_name FROM tbl_users"), QStringList{"After Fail"});
}

TEST(VcardRead, NamesFromTheirPartsAndNumbersAsWritten) {
    // Latin parts are joined given name first with a space, Hangul and Han parts family name first
    // without one. When a part is missing the other stands alone, with no stray space.
    const struct {
        const char* family;
        const char* given;
        const char* name;
    } names[] = {
        {"Smith", "John", "John Smith"},
        {"홍", "길동", "홍길동"},
        {"山田", "太郎", "山田太郎"},
        {"", "Cher", "Cher"},
        {"Kim", "", "Kim"},
    };
    for (const auto& n : names)
        EXPECT_EQ(vcard_name_of_parts(QString::fromUtf8(n.family), QString::fromUtf8(n.given)),
                  QString::fromUtf8(n.name));

    // International numbers are kept as written; the country's own are grouped.
    EXPECT_EQ(imported_phone_number(" +82-10-2222-3333 "), "+82-10-2222-3333");
    // A leading plus keeps the inner spaces and brackets; in the line above just the outer blanks
    // go.
    EXPECT_EQ(imported_phone_number("+1 (555) 555-5555"), "+1 (555) 555-5555");
    // Eleven digits without a plus are grouped 3-4-4.
    EXPECT_EQ(imported_phone_number("01022223333"), "010-2222-3333");
}

// The folder macro is glued to the slash at compile time, so it has to be a string literal.
QString file_of(const char* name) {
    return QStringLiteral(NY_ADDRBOOK_FILES_DIR "/") + QLatin1String(name);
}

TEST_F(VcardImport, FilesOfMailProgramsAndPhonesImportAsWritten) {
    // Each contact is nine fields with eight bars, and an empty field keeps its bar. In "John
    // Smith|||||+82-10-2222-3333|||" five bars stand before the mobile number, the sixth field.
    const struct {
        const char* file;
        int stored;
        QStringList contacts;  // name|company|dept|title|office|mobile|home|mail|office address
    } cases[] = {
        {"mail_cp949.vcf",
         2,
         {QStringLiteral(
              "박영희|한빛전자|영업부|대리|02-555-1234|010-2222-3333||park@example.co.kr|"
              "세종대로 110 서울 대한민국"),
          QStringLiteral("최민호|한빛전자|||||031-777-8888||")}},
        {"phone_photos.vcf",
         2,
         {"John Smith|||||+82-10-2222-3333|||", QStringLiteral("김지수|||||010-4444-5555|||")}},
        {"tel_uri_40.vcf",
         1,
         {"Noel Park||||+1-555-555-5555|+82-10-3333-4444|02-555-7777|noel@example.com|"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Contacts of the file before would otherwise stay in the table, add rows to the
        // comparison and could raise a duplicate question that calls({}) has no answer for.
        run("DELETE FROM tbl_users");
        notices.clear();
        EXPECT_EQ(import_outlook_contacts(book.RootNode(), file_of(c.file), calls({})), c.stored);
        EXPECT_TRUE(notices.isEmpty()) << notices.join('\n').toStdString();
        QStringList want = c.contacts;
        // The query sorts by the joined text, so the expected rows are sorted the same way and may
        // be listed in any order above.
        want.sort();
        EXPECT_EQ(rows("SELECT user_name || '|' || user_company || '|' || user_company_dept || "
                       "'|' || class_name || '|' || user_tel_office || '|' || user_tel_mobile || "
                       "'|' || user_tel_home || '|' || user_email || '|' || user_office_address "
                       "FROM tbl_users ORDER BY 1"),
                  want);
    }
}

TEST_F(VcardImport, APhonesExportWithPicturesIsReadWithoutThemAndTooMuchTextIsRefused) {
    // 320 cards with a 30 KB picture each: about 13 MB on disk, a few KB of text.
    const QByteArray picture = QByteArray(30000, '\x5a').toBase64();
    QByteArray folded;
    // 30000 bytes make 40000 Base64 characters, cut into 541 lines. The leading space marks each
    // as a continuation of the PHOTO line, and mid() returns the shorter rest at the end.
    for (qsizetype i = 0; i < picture.size(); i += 74) folded += " " + picture.mid(i, 74) + "\r\n";
    QByteArray file;
    // The phone number stands after the picture, so it is found only if the reader leaves the
    // picture at the right line. 1000 + i runs from 1000 to 1319 and keeps four digits.
    for (int i = 0; i < 320; ++i)
        file += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Card" + QByteArray::number(i) +
                ";;;\r\nPHOTO;ENCODING=b;TYPE=JPEG:\r\n" + folded + "TEL;TYPE=CELL:010-1000-" +
                QByteArray::number(1000 + i) + "\r\nEND:VCARD\r\n";
    // If the file were not well over the cap, its import would not show that pictures are left out
    // of the count.
    ASSERT_GT(file.size(), kVcardMaxKeptBytes + 4 * 1024 * 1024);
    EXPECT_EQ(import_outlook_contacts(book.RootNode(), write(file), calls({})), 320);
    EXPECT_TRUE(notices.isEmpty()) << notices.join('\n').toStdString();
    EXPECT_EQ(rows("SELECT user_tel_mobile FROM tbl_users WHERE user_name = 'Card319 Lee'"),
              QStringList{"010-1000-1319"});

    // Text over the cap is refused whole, before anything is stored.
    run("DELETE FROM tbl_users");
    // A note is text that is kept, so unlike a picture it counts towards the cap.
    const QByteArray note(600 * 1024, 'n');
    QByteArray text;
    // Cards are added until the text has just passed the cap, so the test follows the constant
    // when it changes.
    for (int i = 0; text.size() <= kVcardMaxKeptBytes; ++i)
        text +=
            "BEGIN:VCARD\nFN:Text " + QByteArray::number(i) + "\nNOTE:" + note + "\nEND:VCARD\n";
    EXPECT_EQ(import_outlook_contacts(book.RootNode(), write(text), calls({})), -1);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0], "ERROR(" + fill_text_argument(dictionary_text(10000962), "8") + ")/3000");
    EXPECT_EQ(rows("SELECT count(*) FROM tbl_users"), QStringList{"0"});
}

}  // namespace
