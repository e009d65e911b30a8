// Byte and text helpers shared by the two halves of the XML scanner (xml_scanner.cpp and
// xml_scanner_dtd.cpp). Every byte routine expects NUL-terminated input and stops at the NUL.
#pragma once

#include <QString>
#include <QStringView>
#include <cstring>

namespace xml_scan {

inline bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline const char* skip_white(const char* p) {
    while (is_white(*p)) ++p;
    return p;
}

// A name starts with a letter, "_", ":" or a byte 192..255 other than 215 and 247.
inline bool is_name_start(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
           (c >= 192 && c != 215 && c != 247);
}

template <size_t N>
inline bool starts_with(const char* p, const char (&lit)[N]) {
    return strncmp(p, lit, N - 1) == 0;
}

// Just after the first "lit" from p, or the terminating NUL when there is none.
inline const char* end_after(const char* p, const char* lit) {
    const char* e = strstr(p, lit);
    return e ? e + strlen(lit) : p + strlen(p);
}

// The code point of a character reference body ("65", "x41"); 0 when it cannot be read,
// is 0, a surrogate or beyond U+10FFFF.
template <class View>
char32_t parse_char_ref(View body) {
    qsizetype i = 0;
    int base = 10;
    if (body.size() > 0 && QChar(body[0]) == u'x') {
        base = 16;
        i = 1;
    }
    if (i >= body.size()) return 0;
    char32_t value = 0;
    for (; i < body.size(); ++i) {
        const char16_t c = QChar(body[i]).unicode();
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return 0;
        value = value * char32_t(base) + char32_t(d);
        if (value > 0x10FFFF) return 0;
    }
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    return value;
}

// Appends c, as a surrogate pair above U+FFFF.
void append_ucs4(char32_t c, QString& out);
// Appends the character of lt, gt, amp, apos or quot; false for any other name.
bool predefined_entity(QStringView name, QString& out);
// Content normalisation: ends trimmed, tab/LF/CR to blanks, blank runs shrink to one.
void normalize_content(QString& text);
// Attribute-value normalisation of tokenised types (the same rule over blanks).
void collapse_blanks(QString& text);

}  // namespace xml_scan
