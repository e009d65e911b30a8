// The client's registry values: typed reads and writes of single values over the registry
// files (platform/registry.h), with the client's rules for types and failures. Any thread.
#pragma once

#include <QString>
#include <QVariant>

#include "platform/registry.h"

// The client's own key under the current user.
inline constexpr char16_t kTandrelRegKey[] = u"SOFTWARE\\Velmor soft Enterprise New\\Tandrel\\";

// Reads one value: a text value (plain or expandable) gives the text (QString), a 32- or
// 64-bit integer value the integer (int or qlonglong). A missing key or value, a value of any
// other type and a file that cannot be read or parsed give an empty text; the last two are
// logged. With create a missing key is created first.
[[nodiscard]] QVariant reg_get_value(TRegRoot root, const QString& key_path, const QString& name,
                                     bool create);

// Writes one value, creating the key. When the existing value of that name is an integer the
// value is written as an integer (false, nothing written, when it is not a number); when it is
// missing or a text, as text (an existing expandable text stays expandable); a value of any
// other type is left unchanged. True when the key could be opened (the file was written, or
// nothing needed writing). Failures are logged.
bool reg_set_value(TRegRoot root, const QString& key_path, const QString& name,
                   const QVariant& value);

// Writes the text value "DisableScriptDebuggerIE" under the browser's "Main" key. Failures
// are ignored (logged by reg_set_value).
void set_ie_script_debugger(const QString& text);
