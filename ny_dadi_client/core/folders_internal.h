// Shared between the two halves of the folder routines; not for other callers.
#pragma once

#include <QDateTime>
#include <QString>

namespace folders_detail {
// The clock set with set_folders_clock, else the system's local time.
[[nodiscard]] QDateTime now();
// folder + "/" + name without doubling the "/"; name alone for an empty folder.
[[nodiscard]] QString join(const QString& folder, const QString& name);
}  // namespace folders_detail
