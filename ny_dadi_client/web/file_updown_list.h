// The addresses file transfers are allowed to: prefixes such as "10.1.2." or "172.16.", read
// from the messenger web service's allow list after login.
//
// Threads: any (the list is guarded by its own lock).
#pragma once

#include <QString>
#include <QStringList>

// The current prefixes (a copy).
[[nodiscard]] QStringList file_updown_list();
// Fills the list from the service's answer: base64 of a JSON array whose elements carry
// "allow_ip"; "0/24" and "0.0/16" are cut from each entry. The list is cleared first; an answer
// that stops being readable leaves the entries read so far.
void PL_create_file_updown_list(const QString& answer);
// Asks the service for the list (type "all") and fills it when the answer is not empty.
void PL_call_file_updown_list();
