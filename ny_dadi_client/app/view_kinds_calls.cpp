// The list popup's calls over the read list of the query server and a person search of its own.
#include "app/view_kinds_calls.h"

#include "dispatch/memo_helpers.h"
#include "msgbox/view_kinds.h"
#include "trees/person_search.h"
#include "trees/tree_calls.h"

void install_view_kinds_calls() {
    // The popup's searches only load users into the registry: no tree, no animation.
    static TNY_trees_context context;
    static TNY_person_search search(context);
    TNY_view_kinds_calls calls;
    calls.read_user_list = [](const QString& key, QStringList* list) {
        return PL_read_user_list_fetch(key, list);
    };
    calls.search_ps = [](int command, const QString& ids) {
        return search.PL_search_ps(command, false, 0, false, {}, upict_none, {}, ids);
    };
    set_view_kinds_calls(calls);
}
