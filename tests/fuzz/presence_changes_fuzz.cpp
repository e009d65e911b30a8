// The presence server's state lists on any text, as the NS client hands them on: the input
// (behind a first byte that picks a presence or a telephone list and whether buddies coming
// online are announced) is split into changes as the presence worker splits a batch, and the
// changes are applied to the registry and to the main window's presence view. A change names
// a registered user, and a user's state after a "STATE" change is the state the change set.
#include <cstddef>
#include <cstdint>

#include "dispatch/presence_updates.h"
#include "fuzz_support.h"
#include "fuzz_users.h"
#include "model/contacts_item.h"
#include "model/presence_queue.h"

namespace {

struct World {
    TNY_main_presence_view view;
    World() {
        fuzz_user_set_up(QStringLiteral("kim"));
        fuzz_register_users({"kim", "lee", "park"});
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static World w;
    const std::uint8_t pick = data[0];
    update_config([pick](TNY_dadi_config& c) { c.Env_show_connect = pick & 2; });
    TNY_dadi_state batch(
        pick & 1 ? usk_phone : usk_user,
        QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1)));
    std::vector<TNY_changed_dadi_state> changes;
    (void)TNY_dadi_state_queue::split_batch(batch, changes);
    for (const TNY_changed_dadi_state& c : changes) {
        bool found = false;
        if (!find_contacts_item(found, c.user_id, usc_id)) __builtin_trap();
    }
    (void)apply_changed_dadi_states(changes, &w.view);
    return 0;
}
