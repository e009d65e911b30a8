// The shared outside-name check.
#include "core/path_names.h"

bool is_safe_path_name(const QString& name) {
    if (name.isEmpty() || name == u"." || name == u"..") return false;
    // QDir takes a name that starts with ':' for a resource path and joins it to no folder.
    if (name.startsWith(u':')) return false;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c < 0x20 || c == 0x7F || c == u'/' || c == u'\\') return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= name.size() || !name[i + 1].isLowSurrogate()) return false;
            ++i;
            bytes += 4;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        } else {
            bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        }
        if (bytes > kMaxNameBytes) return false;
    }
    return true;
}
