// Binding of the language dictionary library and the client's text lookup routines.
#include "core/text_lookup.h"

#include <dlfcn.h>

#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <string>

#include "core/date_time.h"
#include "core/folders.h"
#include "core/log_thread.h"

namespace {

using AvailableFn = int (*)(char*, int, int*, const char*);
using LoadFn = int (*)(char*, int, const char*, int*);
using LookupFn = int (*)(char16_t*, int, int32_t);
using FreeFn = void (*)();

// The library's four entry points. bind_lang_library publishes them only when all four were found,
// so users of binding() need not test them one by one.
struct Binding {
    AvailableFn available = nullptr;
    LoadFn load = nullptr;
    LookupFn lookup = nullptr;
    FreeFn release = nullptr;
};

// Written once under g_lock before g_bound is set; read freely afterwards. The library stays
// mapped for the life of the process, so no thread can call into an unmapped one.
Binding g_binding;
std::atomic<bool> g_bound{false};

// Not recursive: a function that holds it must not call another one here that locks it, such as
// lang_library_path or no_user_text.
std::mutex g_lock;  // guards everything below
QString g_library_dir, g_language_dir, g_no_user = QStringLiteral("NO user"), g_loaded_name;
std::function<void(const QString&)> g_message_handler;

// The acquire load pairs with the release store in bind_lang_library: whoever sees true also sees
// the filled g_binding. Lookups therefore need no lock.
const Binding* binding() {
    return g_bound.load(std::memory_order_acquire) ? &g_binding : nullptr;
}

QString with_slash(QString dir) {
    if (!dir.isEmpty() && !dir.endsWith(u'/')) dir += u'/';
    return dir;
}

// Call without g_lock held. The handler is copied under the lock and run outside it, so it may
// itself call routines here that lock, or take its time with a dialog, without blocking other
// threads.
void show_message(const QString& text) {
    add_log(text, 1);
    std::function<void(const QString&)> handler;
    {
        std::lock_guard lock(g_lock);
        handler = g_message_handler;
    }
    if (handler) handler(text);
}

}  // namespace

void set_lang_library_dir(const QString& dir) {
    std::lock_guard lock(g_lock);
    g_library_dir = dir;
}

void set_language_folder(const QString& dir) {
    std::lock_guard lock(g_lock);
    g_language_dir = dir;
}

QString lang_library_path() {
    QString dir;
    {
        std::lock_guard lock(g_lock);
        dir = g_library_dir;
    }
    if (dir.isEmpty()) dir = get_program_dir(true);
    return with_slash(dir) + QLatin1String(kLangLibraryName);
}

QString language_folder() {
    {
        std::lock_guard lock(g_lock);
        if (!g_language_dir.isEmpty()) return g_language_dir;
    }
    // Appended without a separator, so this relies on the program folder ending in a slash.
    return get_program_dir(true) + QStringLiteral("skin/default/language");
}

void set_lang_message_handler(std::function<void(const QString&)> handler) {
    std::lock_guard lock(g_lock);
    g_message_handler = std::move(handler);
}

bool is_lang_dll_present(const QString& folder) {
    if (!folder.isEmpty()) return true;
    return QFileInfo(lang_library_path()).isFile();
}

bool bind_lang_library() {
    if (binding()) return true;
    // Worked out before the lock is taken, because lang_library_path locks g_lock itself.
    const QString path = lang_library_path();
    std::lock_guard lock(g_lock);
    // Tested again under the lock: another thread may have bound the library since the first test.
    if (g_bound.load()) return true;
    // By full path only: the library is never searched for along the loader's paths.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    // Nothing is recorded on failure, so a later call tries again, with a library folder set in
    // the meantime if there is one.
    if (!handle) {
        add_log(QStringLiteral("language library not loaded [%1]: %2")
                    .arg(path, QString::fromLocal8Bit(dlerror())),
                1);
        return false;
    }
    // Filled locally first, so a library that lacks a function leaves g_binding untouched and can
    // be closed with no pointer into it kept.
    Binding b;
    b.available = reinterpret_cast<AvailableFn>(dlsym(handle, "available_dictionary"));
    b.load = reinterpret_cast<LoadFn>(dlsym(handle, "load_dictionary"));
    b.lookup = reinterpret_cast<LookupFn>(dlsym(handle, "set_dictionary"));
    b.release = reinterpret_cast<FreeFn>(dlsym(handle, "free_dictionary"));
    if (!b.available || !b.load || !b.lookup || !b.release) {
        add_log(QStringLiteral("language library lacks its functions [%1]").arg(path), 1);
        dlclose(handle);
        return false;
    }
    g_binding = b;
    g_bound.store(true, std::memory_order_release);
    return true;
}

bool load_language_dictionary(QString& language_name) {
    const QString folder = language_folder();
    const QByteArray folder_bytes = folder.toUtf8();
    const Binding* b = bind_lang_library() ? binding() : nullptr;
    // With no buffer, the call only asks whether the folder holds a dictionary. An unbound library
    // gives the same message as an empty folder.
    if (!b || !b->available(nullptr, 0, nullptr, folder_bytes.constData())) {
        show_message(QStringLiteral("The language dictionary file do not exist."));
        return false;
    }
    // Room for the display name the library writes back.
    QByteArray name = language_name.toUtf8();
    // The buffer carries the name in and the display name out. For "english" it is max(8, 256) =
    // 256 bytes, zero-filled, so the name sent in is terminated.
    name.resize(std::max<qsizetype>(name.size() + 1, 256), '\0');
    int bad_lines = 0;
    if (!b->load(name.data(), int(name.size()), folder_bytes.constData(), &bad_lines)) {
        show_message(
            QStringLiteral("The language dictionary file do not exist.[%1]").arg(language_name));
        return false;
    }
    // From here on the load has succeeded. The returns above leave the caller's name, the date
    // locale and the kept texts as they were.
    language_name = QString::fromUtf8(name.constData());
    if (bad_lines > 0)
        add_log(QStringLiteral("language dictionary [%1]: %2 unreadable lines skipped")
                    .arg(language_name)
                    .arg(bad_lines),
                1);
    QString no_user;
    get_dictionary_text(3, no_user);
    // Lists show this text to the user, so the "No Assigned.(code : 3)" of a dictionary without
    // text 3 is swapped for the built-in one.
    if (no_user == unassigned_text(3)) no_user = QStringLiteral("NO user");
    // Every date and time reads in the language of the texts around it: its order, its
    // names and its morning and afternoon words, whatever the desktop's settings.
    const bool korean = language_name.startsWith(QLatin1String("korean"), Qt::CaseInsensitive);
    set_date_locale(korean ? korean_date_locale() : english_date_locale());
    std::lock_guard lock(g_lock);
    g_no_user = no_user;
    g_loaded_name = language_name;
    return true;
}

bool start_language_dictionary(QString& language_name) {
    const QString path = lang_library_path();
    // Tested ahead of the load so that a missing library file gets its own message with the path,
    // rather than the general one about the dictionary.
    if (!QFileInfo(path).isFile()) {
        show_message(
            QStringLiteral("The language dictionary dll file do not exist.[%1]").arg(path));
        return false;
    }
    if (!is_lang_dll_present(QFileInfo(path).absolutePath())) return false;
    return load_language_dictionary(language_name);
}

bool list_dictionaries(QStringList& list, const QString& folder) {
    // Emptied first, so a false return never leaves old names in the list.
    list.clear();
    const Binding* b = bind_lang_library() ? binding() : nullptr;
    if (!b) return false;
    const QByteArray dir = (folder.isEmpty() ? language_folder() : folder).toUtf8();
    int needed = 0;
    // Two calls: this one reports the size needed, the next fills a buffer of that size with the
    // names, one to a line. The buffer has at least one byte, so it is valid even for a size of 0.
    if (!b->available(nullptr, 0, &needed, dir.constData())) return false;
    QByteArray names(std::max(needed, 1), '\0');
    b->available(names.data(), int(names.size()), nullptr, dir.constData());
    list = QString::fromUtf8(names.constData()).split(u'\n', Qt::SkipEmptyParts);
    return true;
}

void release_dictionary() {
    // The library stays bound, so a dictionary can be loaded again afterwards without another
    // bind.
    if (const Binding* b = binding()) b->release();
    std::lock_guard lock(g_lock);
    g_no_user = QStringLiteral("NO user");
    g_loaded_name.clear();
}

// Tries a buffer on the stack first, which spares short texts the extra call. The lookup returns
// the full length without the terminator: up to 255 fits in 256 units, 256 or more goes on to the
// loop.
void get_dictionary_text(int number, QString& text) {
    const Binding* b = binding();
    if (!b) {
        text = unassigned_text(number);
        return;
    }
    char16_t small[256];
    int n = b->lookup(small, int(std::size(small)), number);
    if (n < int(std::size(small))) {
        text = QString::fromUtf16(small, n);
        return;
    }
    // A long text; retried while a reload makes it grow between the two calls.
    for (;;) {
        std::u16string buffer(size_t(n) + 1, u'\0');
        const int m = b->lookup(buffer.data(), n + 1, number);
        // For a length of 300 the buffer holds 301 units. If a reload has made the text 350 long,
        // m exceeds n and the next round uses 351; a shorter text is taken at its new length m.
        if (m <= n) {
            text = QString::fromUtf16(buffer.data(), m);
            return;
        }
        n = m;
    }
}

QString dictionary_text(int number) {
    QString text;
    get_dictionary_text(number, text);
    return text;
}

QString unassigned_text(int number) {
    return QStringLiteral("No Assigned.(code : %1)").arg(number);
}

bool is_unassigned_text(const QString& text) {
    // Looks for the words anywhere, so a longer text that contains them counts too.
    return text.contains(QLatin1String("No Assigned"));
}

QString dictionary_text_or(int number, const QString& fallback) {
    const QString text = dictionary_text(number);
    // Compares with the exact text for this number, so a dictionary entry that merely contains "No
    // Assigned" is kept.
    return text == unassigned_text(number) ? fallback : text;
}

QString no_user_text() {
    std::lock_guard lock(g_lock);
    return g_no_user;
}

QString loaded_language_name() {
    std::lock_guard lock(g_lock);
    return g_loaded_name;
}

void set_ime_hangul(const TNY_ime_hint& latin_only, int mode) {
    // Modes other than 0 and 1 fall through both tests, and an empty callback is skipped.
    if (mode == 0)
        add_log(QStringLiteral("Hangul input cannot be forced on this desktop; left as it is"), 0);
    else if (mode == 1 && latin_only)
        latin_only();
}

void set_ime_mode(const TNY_ime_hint& latin_only, int conversion_mode) {
    // Only the lowest bit counts: 9 is logged as a Hangul request, while 8 asks for latin input
    // just as 0 does.
    if (conversion_mode & 1)
        add_log(QStringLiteral("Hangul input cannot be forced on this desktop; left as it is"), 0);
    else if (latin_only)
        latin_only();
}

QString fill_text_argument(const QString& text, const QString& argument) {
    QString out = text;
    const qsizetype at = out.indexOf(QLatin1String("%s"));
    // Replaces one marker: "%s of %s" with "3" gives "3 of %s". A "%s" inside the argument is not
    // expanded.
    if (at >= 0) out.replace(at, 2, argument);
    return out;
}
