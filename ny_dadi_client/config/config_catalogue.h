// The keys of nyx_config.ini in the order LoadFromFile reads them, for the settings code, its
// tests and its benchmark. Generated from config_fields.def.
#pragma once

#include <QString>
#include <vector>

struct TNY_dadi_config;

struct TNY_config_key_info {
    QString section;
    QString key;            // "{uid}" stands for the user id
    QString form;           // b, i, t, tk, c, p, e
    QString field;          // name of the field it fills
    bool per_user = false;  // the key holds "{uid}"
};

// Every key line of the table (a key that fills two fields appears twice).
[[nodiscard]] const std::vector<TNY_config_key_info>& config_key_catalogue();
// The value of the field of catalogue line index, as the file would hold it in the key's form
// (e: the plain text).
[[nodiscard]] QString config_key_field_text(const TNY_dadi_config& config, int index);
// Every colour field that still holds black (0, nothing set) while a settings file without its
// key would give it another colour takes that colour: the start values of a new PC then paint
// as a later run does.
void take_unset_colour_defaults(TNY_dadi_config& config);
