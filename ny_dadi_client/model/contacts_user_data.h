// The records of new buddy members and buddy groups as the buddy-list JSON carries them, and as
// the personal address book hands over a contact of its own (gubun "1").
#pragma once

#include <QString>

struct TNY_contacts_user_data {
    QString key;    // the member's address key ("ADR_" + stamp + number)
    QString gubun;  // "0" a person of the organisation, "1" a contact of the address book
    int order = 0;
    int depth = 0;
    QString id, name, paycl_name, comp_name, dept_name, tel_mobile, tel_comp, post_code, comp_addr,
        fax, email, birth, etc1;
    QString par_key;  // the group's code
};

struct TNY_contacts_group_data {
    QString key;
    int order = 0;
    int depth = 0;
    QString group_name;
    QString par_key;
};
