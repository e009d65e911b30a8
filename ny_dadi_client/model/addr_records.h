// The personal address book's records: an entry (contact or group) as the tree and the
// stores carry it, a group row and a contact-to-group relation row in memory, and the kinds
// of the address-book writers. Plain data; any thread.
#pragma once

#include <QString>

enum TNY_addr_kind { uak_user, uak_group };

// One entry. A contact's addr_id is its user_id, a group's its group_id.
struct TNY_addr_record {
    int addr_seq = 0;  // order among the siblings, 1-based
    TNY_addr_kind addr_kind = uak_group;
    int addr_user_count = 0;  // a group: contacts in its subtree
    QString addr_owner_id;
    QString addr_id;
    QString addr_group_id;     // the group the entry sits in
    QString addr_group_id_db;  // the group read from the relation table at load
    QString addr_group_name;
    QString addr_caption;
    QString addr_class;
    QString addr_company;
    QString addr_dept;
    QString addr_mail;
    QString addr_tel_home;
    QString addr_tel_company;  // the company (office) number, also of the contact exchange format
    QString addr_tel_mobile;
    QString addr_tel_fax;
    QString addr_home_addr_code;
    QString addr_home_addr;
    QString addr_comp_addr_code;
    QString addr_comp_addr;
    QString addr_birth_gubun;
    QString addr_birth;
    QString addr_bigo;     // may hold line feeds
    QString addr_picture;  // a JPEG as hexadecimal text
    QString addr_key;
    QString addr_gubun = QStringLiteral("1");
    int addr_order = 0;
    int addr_depth = 0;
    // Fields of the contact exchange format.
    QString addr_name;
    QString addr_comp_name;
    QString addr_dept_name;
    QString addr_fax;
    QString addr_email;
    QString addr_etc1;
    QString addr_par_key;
    QString delete_yn = QStringLiteral("N");
};

// Resets every field: a live group with no texts ("1" as addr_gubun).
void init_addr_record(TNY_addr_record& record);

// A tbl_group row.
struct TNY_addr_group_record {
    QString owner_id;
    QString group_id;
    QString upper_group_id;
    int level = 0;
    QString group_name;
    int group_count = 0;
    int group_order = 0;
};

// A tbl_users_rel row; where_group_id names the group an update replaces.
struct TNY_addr_rel_record {
    QString user_owner_id;
    QString user_id;
    QString group_id;
    QString where_group_id;
};

// The kinds of the contact writer, in this order.
enum TNY_dml_kind {
    udml_insert,
    udml_insert_only,
    udml_insert_rel,
    udml_insert_rel_only,
    udml_update,
    udml_delete,
    udml_delete_rel,
    udml_update_swap,
    udml_insert_or_replace,
    udml_insert_or_replace_only,
    udml_insert_or_replace_rel_only
};

// The ids of the two fixed groups: the hidden root and the group of contacts filed nowhere.
inline constexpr char kAddrRootId[] = "addr_root_id";
inline constexpr char kAddrAllId[] = "addr_all_id";
