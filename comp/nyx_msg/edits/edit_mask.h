// The input-mask language of the masked edits: a mask string fixes, position by position,
// which characters may be typed, which literals stand between them, the letter case and
// whether literals belong to the value. Plain routines over the mask string; the edit
// (on_custom_mask_edit.h) keeps its text in the raw form these routines produce.
//
// Mask offsets are 1-based positions in the mask string, edit positions 0-based positions in
// the edit text. "0" digit, "9" optional digit, "#" optional digit, space, "+" or "-", "L"/"l"
// letter, "A"/"a" letter or digit, "C"/"c" any character (upper case: required); "!" reverse,
// ">" upper case, "<" lower case ("<>" neither), "\" makes the next character a literal; "/"
// and ":" are the locale's date and time separators; ";" in the last four characters starts
// a field: the save flag ("0": literals are not part of the value) and the blank character.
//
// Threads: any.
#pragma once

#include <QChar>
#include <QString>

enum TOnMaskCharType {
    mcNone,
    mcLiteral,
    mcIntlLiteral,  // "/" or ":", mapped to the locale's separator
    mcDirective,
    mcMask,     // required input
    mcMaskOpt,  // optional input
    mcFieldSeparator,
    mcField
};

// Bits of mask_directives.
enum TOnMaskDirective : int {
    mdReverseDir = 1,
    mdUpperCase = 2,
    mdLowerCase = 4,
    mdLiteralChar = 8
};

[[nodiscard]] TOnMaskCharType mask_char_type(const QString& mask, int offset);
[[nodiscard]] int mask_directives(const QString& mask, int offset);
// The number of edit positions (the length of a masked edit's text).
[[nodiscard]] int mask_edit_length(const QString& mask);
// Literals are part of the value (no field, a mask of at most three characters, or a save
// flag other than "0").
[[nodiscard]] bool mask_save_literals(const QString& mask);
// The blank of the last field when the mask ends with two fields, else "_".
[[nodiscard]] QChar mask_blank_char(const QString& mask);
[[nodiscard]] bool mask_is_reverse(const QString& mask);

// The number of edit positions among mask offsets 1..offset.
[[nodiscard]] int mask_to_edit_offset(const QString& mask, int offset);
// The mask offset of an edit position, -1 past the end.
[[nodiscard]] int edit_to_mask_offset(const QString& mask, int position);
[[nodiscard]] bool mask_is_literal_at(const QString& mask, int position);
// The literal shown at an edit position (locale-mapped); null for input positions.
[[nodiscard]] QChar mask_literal_at(const QString& mask, int position);
// A required input position ("0", "L", "A", "C").
[[nodiscard]] bool mask_is_required_at(const QString& mask, int position);
// Whether ch may stand at the input position; ch takes the case the mask forces there.
[[nodiscard]] bool mask_accepts_char(const QString& mask, int position, QChar& ch);

// The value laid into the mask: literals at their places, value characters at the input
// positions in turn (from the end for reverse masks), blank where the value runs out.
[[nodiscard]] QString mask_format_text(const QString& mask, const QString& value, QChar blank);
// A value that carries its literals laid into the mask: each field between two literals
// brought to its width (blanks added, surplus cut), spaces at input positions made blank.
[[nodiscard]] QString mask_pad_literals(const QString& mask, const QString& value, QChar blank);
// The value of an edit text: literal positions removed, trailing blanks (leading for
// reverse masks) dropped, other blanks made spaces; laid out again with space blanks when
// literals are saved.
[[nodiscard]] QString mask_text_value(const QString& mask, const QString& edit_text);
// The edit text of a value (mask_pad_literals when literals are saved, else
// mask_format_text), with the mask's blank.
[[nodiscard]] QString mask_edit_text(const QString& mask, const QString& value);
// False at the first required position holding the blank (unless ignore_blank) or a space
// where any character is not allowed; position takes that edit position.
[[nodiscard]] bool mask_check_text(const QString& mask, const QString& edit_text, bool ignore_blank,
                                   int& position);
