// How the buddy tree reads the members of the contacts answer's elements: strings as they
// stand, numbers without a fraction as integers, null or missing as empty. Any thread.
#pragma once

#include <QJsonObject>
#include <QString>

[[nodiscard]] QString contacts_text_of(const QJsonObject& o, QLatin1String key);
// The member as an integer; fallback when missing or not a number.
[[nodiscard]] int contacts_int_of(const QJsonObject& o, QLatin1String key, int fallback);
