// The one check for a name that came from outside (a peer, a server, a file) before it becomes
// part of a path: room keys, line keys, memo keys, button codes, file names of received files,
// package entries. A name that fails is refused by the caller, never "cleaned" into another
// name, so two different outside names can never end up on the same file.
#pragma once

#include <QString>

// Longest name in UTF-8 bytes that the file systems we run on accept for one path component.
inline constexpr int kMaxNameBytes = 255;

// True when name is one path component that stays inside the folder it is joined to: not
// empty, not "." or "..", no leading ":", no "/" or "\", no control character (below U+0020,
// U+007F), no unpaired surrogate, and at most kMaxNameBytes bytes in UTF-8. Any thread.
[[nodiscard]] bool is_safe_path_name(const QString& name);
