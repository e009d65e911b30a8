#include "settings_ui/setup_calls.h"

namespace {
TNY_setup_calls& slot() {
    static TNY_setup_calls c;
    return c;
}
}  // namespace

void set_setup_calls(const TNY_setup_calls& calls) {
    slot() = calls;
}

const TNY_setup_calls& setup_calls() {
    return slot();
}
