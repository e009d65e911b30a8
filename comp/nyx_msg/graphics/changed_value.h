// The setter rule of the settings objects and owner-drawn controls: a value is stored, and its
// owner told (repaint, relayout, change event), only when it differs from the one held, so
// that setting the same value again costs nothing.
#pragma once

#include <utility>

// Stores v in field and runs changed() when v differs from it.
template <typename T, typename Changed>
void set_changed_value(T& field, T v, Changed&& changed) {
    if (field == v) return;
    field = std::move(v);
    changed();
}
