// Fuzzes the vCard reader and its field reads with outside input (a file the user picked).
#include <cstddef>
#include <cstdint>

#include "addrbook/vcard_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    int skipped = 0;
    const QList<TNY_vcard> cards = read_vcards(bytes, &skipped);
    // Every card and every skipped one began with its own BEGIN line.
    if (cards.size() + skipped > bytes.size() / 6 + 1) __builtin_trap();
    for (const TNY_vcard& card : cards)
        for (const char* p :
             {"FullName", "LastName", "FirstName", "CompanyName", "Department", "HomeAddress",
              "BusinessAddressPostalCode", "MobileTelephoneNumber", "BusinessTelephoneNumber",
              "BusinessFaxNumber", "Email1Address", "Birthday", "Anniversary"}) {
            const QString v = get_outlook_contact_field(QLatin1String(p), card);
            if (QLatin1String(p) == QLatin1String("Birthday") && !v.isEmpty() && v.size() != 8)
                __builtin_trap();
        }
    return 0;
}
