// Buddy requests: people added to the buddy list are asked for their consent (4823), answer
// with a response (4825), and land, once accepted, in one default buddy group. The server keeps
// the requests; its alerts arrive as JSON commands and the pending ones are asked of the person
// server (6058) after login. The pending requests live in one process-wide list.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "config/small_lists.h"

struct TNY_contacts_user_data;
struct TNY_trees_context;
class TNY_contacts_node;
class TNY_person_search;

enum : int { kNsBuddyRequest = 4823, kNsBuddyResponse = 4825, kPsBuddyRequestList = 6058 };

// The requests of this run, shown by the settings window's request page.
[[nodiscard]] TNY_req_buddy_list& req_buddy_list();

class TNY_buddy_requests {
public:
    TNY_buddy_requests(TNY_trees_context& context, TNY_person_search& search)
        : ctx_(context), search_(search) {}

    // Asks the new members that are neither the user nor already in the buddy tree.
    void PL_send_ebron_buddy_request(const std::vector<const TNY_contacts_user_data*>& members);
    void PL_recv_ebron_buddy_request_alert(const QString& json);
    // With add_buddy the requester joins the default group.
    void PL_send_ebron_buddy_response(const QString& requester, const QString& group_key,
                                      bool add_buddy, int request_id, const QString& status);
    void PL_recv_ebron_buddy_response_alert(const QString& json);
    // After login: the default group, the "chat" node's rows, then the pending requests.
    void PL_data_velmor_buddy_request_check();
    bool PL_make_default_group();
    bool PL_delete_chat_group();
    // Accepted people ("|"-separated ids) join the default group, sent with 4850. A test add
    // (test_add) keeps the people's buddy status and does nothing without the default group.
    bool PL_add_buddy_user(const QString& ids, bool test_add = false);

    // Ids this client just copied into a group: their acceptance is not announced.
    QStringList FC_edit_buddy_list;

private:
    // The default group (text 8100014) at level 0, else (unless level0_only) at level 1.
    [[nodiscard]] TNY_contacts_node* default_group(bool level0_only) const;

    TNY_trees_context& ctx_;
    TNY_person_search& search_;
};
