// The function-button package of the demo organisation's button groups: the list tabs of the
// main window's function bar (organisation chart, chat rooms, memo box), as the NS hands a
// button package to a client: a zip holding the group's button file "<code>_ver_<version>.dat".
#pragma once

#include <QByteArray>
#include <QString>

// The version the demo's packages carry.
inline constexpr char kDemoButtonVersion[] = "1";

// The group's button file (INI text).
[[nodiscard]] QByteArray demo_button_file(const QString& group_code);
// The zip of the group's package; empty when it cannot be made.
[[nodiscard]] QByteArray demo_button_package(const QString& group_code);
