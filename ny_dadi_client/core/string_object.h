// A typed text item: a type number and up to six texts. The log queue carries these, and the
// settings object's tab lists hold them.
#pragma once

#include <QString>

#include <cstdint>

struct TNY_dadi_string_object {
    TNY_dadi_string_object() = default;
    TNY_dadi_string_object(std::int32_t type, const QString& sub1, const QString& data)
        : typemedia(type), StringData(data), StringSub1(sub1) {}

    std::int32_t typemedia = 0;
    QString StringData;
    QString StringSub1;
    QString StringSub2;
    QString StringSub3;
    QString StringSub4;
    QString StringSub5;
};
