// The "ANSI code page" of the programs: one process-wide setting (CP949 unless changed),
// converted with iconv so that the machine's locale never decides how bytes are read.
#pragma once

#include <QByteArray>
#include <QString>

// Sets the code page by its iconv name ("CP949", "CP1252", ...). Returns false and keeps the
// old one when iconv does not know the name. Any thread; takes effect for later conversions.
bool set_ansi_code_page(const QByteArray& name);
[[nodiscard]] QByteArray ansi_code_page();

// UTF-16 text to ANSI bytes; characters the code page lacks become '?'.
[[nodiscard]] QByteArray to_ansi(const QString& text);
// ANSI bytes to text; invalid sequences become U+FFFD. Stops at nothing: NULs are kept.
[[nodiscard]] QString from_ansi(const char* data, qsizetype size);
[[nodiscard]] inline QString from_ansi(const QByteArray& bytes) {
    return from_ansi(bytes.constData(), bytes.size());
}
// Bytes of a code page named as iconv names it ("CP1252", "EUC-KR", ...) to text; false when
// iconv does not know the name or the bytes are not valid in it.
bool from_code_page(const QByteArray& name, const QByteArray& bytes, QString& out);
