// Contacts of a vCard file (versions 2.1, 3.0 and 4.0, one or many cards) into the personal
// address book. The reader turns the file into cards; get_outlook_contact_field reads one
// contact property of a card by the property names the address book's import knows
// (FullName, LastName, ...); import_outlook_contacts stores every named card as a contact of
// the "addr_all_id" group.
//
// The file is outside input: it is read line by line, pictures and other binary values are
// dropped as they are read and the text kept is capped, folded lines, quoted-printable values
// and the character sets of version 2.1 are read (the Korean ANSI names among them), and a
// malformed card is skipped with one log line.
//
// Threads: main thread only (the import); the reader is pure.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "addrbook/addr_node.h"

class QObject;

// The most card text kept from one file (pictures and other binary values not counted); a
// file with more is refused.
inline constexpr qint64 kVcardMaxKeptBytes = 8 * 1024 * 1024;
// A longer physical line is cut there.
inline constexpr qint64 kVcardMaxLineBytes = 1024 * 1024;

// One property line of a card: its name and the TYPE values in upper case, the value decoded
// (quoted-printable and character set) but still escaped and structured.
struct TNY_vcard_property {
    QString name;
    QStringList types;
    QString value;
};
using TNY_vcard = QList<TNY_vcard_property>;

// The cards of a file's bytes, in file order. skipped (when given) counts the malformed cards
// left out (one without END, or with a line that is no property); capped (when given) is set
// when the text kept reached kVcardMaxKeptBytes, and the reading stopped there.
[[nodiscard]] QList<TNY_vcard> read_vcards(QIODevice& in, int* skipped = nullptr,
                                           bool* capped = nullptr);
[[nodiscard]] QList<TNY_vcard> read_vcards(const QByteArray& data, int* skipped = nullptr);

// The name of a card without FN from its family and given names: "홍길동" for names in
// Hangul or Chinese characters (family name first, nothing between), "John Smith" for others.
[[nodiscard]] QString vcard_name_of_parts(const QString& family, const QString& given);

// A property of the card as text: FullName, LastName, FirstName, JobTitle, CompanyName,
// Department, HomeAddress, HomeAddressPostalCode, BusinessAddress, BusinessAddressPostalCode,
// HomeTelephoneNumber, BusinessTelephoneNumber, MobileTelephoneNumber, BusinessFaxNumber,
// Email1Address, WebPage; Birthday and Anniversary as "YYYYMMDD". Empty for any other name
// and for what the card lacks.
[[nodiscard]] QString get_outlook_contact_field(const QString& property, const TNY_vcard& card);

// The answer of the duplicate question: its first, second or third button, or the box closed.
enum TNY_vcard_answer { uva_first, uva_second, uva_third, uva_closed };

// How the import reaches the user (each may be unset: no question means a new entry).
struct TNY_vcard_import_calls {
    // The shared message box with a title and three buttons.
    std::function<TNY_vcard_answer(const QString& title, const QString& first,
                                   const QString& second, const QString& third)>
        ask;
    // The notice with the error picture for ms.
    std::function<void(const QString& text, int ms)> notice;
};

// Imports the cards of the file into the address database: the contact's name is FN, else
// vcard_name_of_parts of N; a card without a name is skipped. New
// ids are numbered under target (the book's root when null). A name the book holds already
// asks the question 30109 for each such card: a new entry, an overwrite of the stored one, or
// the end of the import (what was stored stays). A card that fails shows
// "<name> : ERROR (<why>)" for 5000 ms and the import goes on; a file that cannot be read shows
// "ERROR(<why>)" for 3000 ms. Returns the number of contacts stored, or -1 when the file was
// not read or the user ended the import. Only the database is written: the caller reloads the
// address-book trees.
int import_outlook_contacts(TNY_addr_node_ptr target, const QString& file_path,
                            const TNY_vcard_import_calls& calls);
