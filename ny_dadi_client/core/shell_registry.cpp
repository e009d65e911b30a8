// Typed registry reads and writes, and the logging the platform layer leaves to its callers.
#include "core/shell_registry.h"

#include "core/log_thread.h"

namespace {

// Gives the root as it appears in the log lines. Anything but local_machine reads as HKCU.
QString root_text(TRegRoot root) {
    return root == TRegRoot::local_machine ? QStringLiteral("HKLM") : QStringLiteral("HKCU");
}

// One line per failure, naming the file and the key, never a value.
void log_status(const char* where, TRegStatus status, TRegRoot root, const QString& key_path) {
    const char* what = nullptr;
    switch (status) {
        case TRegStatus::ok:
            return;
        case TRegStatus::corrupt:
            what = "registry file is corrupt, read as empty";
            break;
        case TRegStatus::unreadable:
            what = "registry file cannot be read";
            break;
        case TRegStatus::unwritable:
            what = "registry file cannot be written";
            break;
    }
    // The multi-argument arg() fills the markers in one pass, so a "%1" inside a key path stays as
    // it is.
    add_log(QStringLiteral("[%1]%2 - %3 (%4\\%5)")
                .arg(QLatin1String(where), QLatin1String(what), registry_file(root),
                     root_text(root), registry_normal_path(key_path)),
            1);
}

}  // namespace

QVariant reg_get_value(TRegRoot root, const QString& key_path, const QString& name, bool create) {
    TRegKey key;
    bool found = false;
    TRegStatus status = registry_read_key(root, key_path, &key, &found);
    // Tested before found: with a corrupt file the function returns here even when create is set,
    // so a read does not go on to rewrite it.
    if (status != TRegStatus::ok) {
        log_status("reg_get_value", status, root, key_path);
        return QString();
    }
    if (!found) {
        if (create) {
            // The callback adds no value; returning true asks for the write that creates the key.
            // A failure here is only logged, and the caller gets the same empty text.
            status = registry_update_key(root, key_path, [](TRegKey&) { return true; });
            log_status("reg_get_value", status, root, key_path);
        }
        return QString();
    }
    const TRegValue* value = key.find(name);
    if (!value) return QString();
    switch (value->type) {
        case TRegType::sz:
        case TRegType::expand_sz:
            return value->text;
        case TRegType::dword:
            // Narrowed to int, so a stored 4294967295 is read as -1.
            return int(value->number);
        case TRegType::qword:
            return qlonglong(value->number);
        default:
            return QString();
    }
}

bool reg_set_value(TRegRoot root, const QString& key_path, const QString& name,
                   const QVariant& value) {
    // Set inside the callback, to tell a failed conversion from the callback's other reason to
    // return false, a value type it does not write.
    bool converted = true;
    const TRegStatus status = registry_update_key(root, key_path, [&](TRegKey& key) {
        const TRegValue* old = key.find(name);
        // The stored type decides, not the type of the QVariant: "12" over a dword is stored as
        // the number 12, over a missing value as text.
        const TRegType type = old ? old->type : TRegType::sz;
        TRegValue next{type, {}, 0, {}};
        switch (type) {
            case TRegType::sz:
            case TRegType::expand_sz:
                next.text = value.toString();
                break;
            case TRegType::dword:
                next.number = value.toInt(&converted);
                break;
            case TRegType::qword:
                next.number = value.toLongLong(&converted);
                break;
            default:
                return false;  // a value of another type stays as it is
        }
        // Leaves before key.set, so "abc" over a dword keeps the old number.
        if (!converted) return false;
        key.set(name, next);
        return true;
    });
    log_status("reg_set_value", status, root, key_path);
    if (!converted) {
        add_log(QStringLiteral("[reg_set_value]not a number for the integer value %1 (%2\\%3)")
                    .arg(name, root_text(root), registry_normal_path(key_path)),
                1);
        return false;
    }
    // A corrupt file counts as success because it was read as empty; unreadable and unwritable
    // give false.
    return status == TRegStatus::ok || status == TRegStatus::corrupt;
}

void set_ie_script_debugger(const QString& text) {
    reg_set_value(TRegRoot::current_user,
                  QStringLiteral("Software\\\\Microsoft\\\\Internet Explorer\\\\Main"),
                  QStringLiteral("DisableScriptDebuggerIE"), text);
}
