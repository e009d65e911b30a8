// Person-search result rows.
#include "model/search_rows.h"

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "config/phone_rules.h"
#include "core/common_helpers_text.h"
#include "core/text_lookup.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "treenodes/tree_nodes.h"

namespace {

// The text of a standard column by its caption's dictionary number; false for other columns.
bool column_text(int code, const TNY_contacts_item* p, QString& text) {
    // On false the text is left as it was, and the caller adds no sub-item.
    switch (code) {
        case 8000405:
            text = get_user_display_name(nullptr, p, 0, false, false);
            return true;
        case 10000187:
            text = p->user_id;
            return true;
        case 8000412:
            text = get_user_paycl_name(nullptr, p);
            return true;
        case 4008:
            text = get_user_payra_name(nullptr, p);
            return true;
        case 8000342:
            text = get_user_class_name(nullptr, p);
            return true;
        case 8000411:
            text = get_user_group_name(nullptr, p);
            return true;
        case 8000406:
            text = p->user_tel_company;
            return true;
        case 8000407:
            text = p->user_tel_office;
            return true;
        case 8000375:
            text = p->user_tel_mobile;
            return true;
        case 8000409:
            text = get_multi_lang_name(p->user_comp_name);
            return true;
        case 4015:
            text = p->user_email;
            return true;
        case 8000413:
            // Works on a copy, since replace edits in place and the person is const here. "A<BR>B"
            // is shown as "A B" while the stored text keeps its mark.
            text = QString(p->user_work_name).replace(QStringLiteral("<BR>"), QStringLiteral(" "));
            return true;
        default:
            return false;
    }
}

// The codes whose dictionary text is compared with a caption. Each needs a case in column_text: a
// code listed here without one would match its caption and still add nothing, and a case missing
// here would never be reached.
constexpr int kColumnCodes[] = {8000405, 10000187, 8000412, 4008,    8000342, 8000411,
                                8000406, 8000407,  8000375, 8000409, 4015,    8000413};

// Filled by position, so the order must follow the members of TNY_person_phone.
TNY_person_phone phone_of(const TNY_contacts_item* p) {
    return {p->user_tel_company, p->user_tel_ipphone, p->user_tel_ipphone_trk,
            p->user_tel_ipphone_chl};
}

}  // namespace

TOnTreeNode* get_search_treeview_column_value(TOnTreeview* tree, TNY_contacts_item* person,
                                              TOnTreeNode* group) {
    // A null group is let through, as it means the top level.
    if (!tree || !person) return nullptr;
    TOnTreeNode* node =
        tree->Items.AddChild(group, get_user_display_name(nullptr, person, 2, true, false));
    node->SetData(person);
    node->ImageIndex = person->user_state;
    node->SelectedIndex = person->user_state;
    node->SetHeight(config()->Env_view_use_pic ? 5 : 3);
    return node;
}

void get_search_listview_column_value(TNY_search_list_view* list, TNY_contacts_item* p) {
    if (!list || !p) return;
    const auto c = config();
    // The row has to exist first, because its index is passed with every sub-item below.
    const int row = list->add_row(p, p->user_state);
    // Sub-items follow the order of the captions, not that of the codes. A caption that matches no
    // code adds none. The inner loop does not stop at a match, so two codes with the same
    // dictionary text would both add one.
    for (const QString& caption : list->column_captions())
        for (const int code : kColumnCodes) {
            QString text;
            if (caption == dictionary_text(code) && column_text(code, p, text))
                list->add_sub_item(row, text, -1);
        }

    const QString no_format = c->Env_user_no_format_tel;
    // Joins name and code with character 7 when the sort index is 1 or more: "Sales" and "S1"
    // become "Sales", character 7, "S1". With index 0 the name stands alone.
    const auto with_code = [&](const QString& name, const QString& code) {
        return c->Env_user_srh_sort_idx >= 1 ? name + QChar(7) + code : name;
    };
    // Built once and passed by address to add_trunk_num_display in the loop, so it must stay alive
    // until the loop ends.
    const TNY_person_phone phone = phone_of(p);
    for (const QString& line : c->FC_listview_search) {
        // Only the part before the first carriage return selects the column; a line without one is
        // the key as a whole.
        const QString key = line.section(QLatin1Char('\r'), 0, 0);
        QString text;
        int image = -1;
        if (key == u"FUNC_USER_10") {
            text = with_code(get_user_paycl_name(nullptr, p), p->user_paycl_code);
        } else if (key == u"FUNC_USER_11") {
            text = with_code(get_user_payra_name(nullptr, p), p->user_payra_code);
        } else if (key == u"FUNC_USER_12") {
            text = with_code(get_user_class_name(nullptr, p), p->user_class_code);
        } else if (key == u"FUNC_USER_13") {
            text = format_phone_number(no_format, p->user_tel_mobile);
            image = 3;
        } else if (key == u"FUNC_USER_14") {
            text = format_phone_number(no_format, p->user_tel_office);
            image = 1;
        } else if (key == u"FUNC_USER_15") {
            // The test is on the raw number, so a person without one gets an empty text and no
            // trunk formatting. Image 2 is still set and the sub-item still added, which keeps
            // this column's place in the row.
            if (!p->user_tel_company.isEmpty())
                text =
                    format_phone_number(no_format, add_trunk_num_display(*c, &phone, true, nullptr),
                                        {}, false, c->FC_did_include_blocks);
            image = 2;
        } else if (key == u"FUNC_USER_16") {
            text = format_phone_number(no_format, p->user_tel_fax);
        } else if (key == u"FUNC_USER_45") {
            text = p->user_bigo;
        } else if (key == u"FUNC_USER_40") {
            text = p->user_email;
        } else if (key == u"FUNC_USER_58") {
            // Same pattern as the company number, but with false as the third argument of
            // add_trunk_num_display and the default formatting options.
            if (!p->user_tel_ipphone.isEmpty())
                text = format_phone_number(no_format,
                                           add_trunk_num_display(*c, &phone, false, nullptr));
            image = 4;
        } else if (key == u"FUNC_USER_17" || key == u"FUNC_USER_67" || key == u"FUNC_USER_68" ||
                   key == u"FUNC_USER_69" || key == u"FUNC_USER_70") {
            // Maps the key to field numbers 1 to 5: FUNC_USER_17 gives 1, and for the others the
            // last two digits less 65 do, so 67 gives 2 and 70 gives 5.
            const int n = key == u"FUNC_USER_17" ? 1 : key.right(2).toInt() - 65;
            text = p->get_field_name(n, true);
        } else {
            // An unknown key adds no sub-item at all, unlike a known key with an empty value,
            // which adds an empty one.
            continue;
        }
        list->add_sub_item(row, text, image);
    }
}
