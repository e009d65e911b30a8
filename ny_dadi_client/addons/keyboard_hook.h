// The keyboard activity hook: notes the tick of the last key event and tells whether the hook
// still sees keys. On this desktop a program sees only the key events of its own windows, so
// the hook is an application-wide event filter over them; it consumes nothing (other
// programs' input is not ours to swallow). The user's idle time for presence does not come
// from here but from the idle source of the core.
//
// Threads: main thread only.
#pragma once

#include <QtGlobal>
#include <functional>

// Installs the filter when it is not installed: the last key tick becomes 0. A second call
// keeps the first filter and its tick.
void install_keyboard_hook();
// Removes the filter and sets the last key tick to 0; nothing when not installed.
void uninstall_keyboard_hook();
// False when not installed; true while no key arrived since the install; otherwise whether
// the milliseconds since the last key (an unsigned 32-bit difference, safe over a wrap of the
// tick counter) are at most span.
[[nodiscard]] bool is_key_recent(quint32 span);
[[nodiscard]] bool is_keyboard_hook_installed();

// The 32-bit millisecond tick the hook reads; tests replace it (an empty function restores
// the steady clock).
void set_keyboard_hook_tick(std::function<quint32()> tick);
