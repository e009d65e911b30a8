// What the address book's tree and list views share besides the TNY_addr_node members that
// fill them (declared in addr_node.h): the find-text match and the list's page size.
//
// Threads: main thread only.
#pragma once

#include <QString>

struct TNY_addr_record;

// Contacts a list page adds.
inline constexpr int kAddrListPageSize = 50;

// Whether a contact matches a find text. A blank text (after trimming) matches everything;
// else the caption, upper-cased, holds a syllable whose initial consonant is the text's first
// character, or the text occurs (case-sensitively) in the caption, the mobile or office
// number, the mail address or the company.
[[nodiscard]] bool addr_find_match(const TNY_addr_record& record, const QString& find_text);
