// The people a command of the main window acts on, collected from the chosen rows of a person
// tree: a person row gives its person, a group row the people anywhere below it. Each person
// comes once, at the place he is first met.
//
// Threads: main thread only (the rows belong to the window); the caller holds the registry
// lock while it reads the entries.
#pragma once

#include <QString>
#include <vector>

#include "core/call_slot.h"

class TNY_contacts_item;
class TOnTreeNode;

// What the collectors ask the person server for; app/ fills them. An unset call adds nothing.
struct TNY_dest_list_calls {
    // The 6205 request of buddy groups whose members the tree does not hold; the answer's text,
    // empty on failure.
    TNY_call<QString(const QString& json)> buddy_group_members{"dest_lists", "buddy_group_members"};
    // A 6006 request for the "|" ids, after which their entries are in the registry.
    TNY_call<void(const QString& ids)> search_users{"dest_lists", "search_users"};
    // The people of one organisation group: command 6015, 6017 or 6018, its class id (-1 for
    // none) and its organisation code. Empty on failure.
    TNY_call<std::vector<TNY_contacts_item*>(int command, int class_id, const QString& org_code)>
        org_group_users{"dest_lists", "org_group_users"};
};
[[nodiscard]] TNY_dest_list_calls& dest_list_calls();

// filter: "online" (reachable for a chat), "online or noself" (the same without the user),
// "no_offline" (not offline, without the user); anything else takes everyone. Address-book
// contacts never come; a person row also not while his buddy request is pending, nor the
// birthday row. With two or more rows the chat-bot group and its people are left out.
[[nodiscard]] std::vector<TNY_contacts_item*> PL_make_dest_list(
    const QString& filter, const std::vector<const TOnTreeNode*>& rows);

// The people of chosen buddy rows, the last chosen first. Group rows without member rows
// ("coop", "agile", "share" kinds) are asked from the server in one request, for every group
// of the kind (all_groups) or the chosen one only.
[[nodiscard]] std::vector<TNY_contacts_item*> PL_make_buddy_dest_list(
    const std::vector<const TOnTreeNode*>& rows, bool all_groups);
[[nodiscard]] QString PL_buddy_dest_json(const QStringList& queued, bool all_groups);

// The people of chosen organisation or search rows. A department row gives its loaded people,
// and the server's for the rest when its content is only partly loaded (or not at all): 6015,
// 6017 for "online" filters, 6018 for "no_offline". org_code: the tree's organisation, for rows
// that carry none. stop_at_top: the walk ends at a top row (the tree is none of the trees of
// the own department or the department lists, and the server limits memos to the
// organisation).
struct TNY_org_dest_args {
    QString filter;
    QString org_code;
    bool stop_at_top = false;
};
[[nodiscard]] std::vector<TNY_contacts_item*> PL_make_org_dest_list(
    const TNY_org_dest_args& args, const std::vector<const TOnTreeNode*>& rows);
[[nodiscard]] int org_users_command(const QString& filter);

// The recipient text of a box: the earlier ids (old, "|" list) without the new ones, then the
// new ones in reverse order; each id followed by "|". The own id is left out unless
// self_include. Users of the "SEND_ORG_ALL" group are not recipients.
[[nodiscard]] QString PL_get_users_dropdwon(const std::vector<TNY_contacts_item*>& users,
                                            bool self_include, const QString& old_ids);
