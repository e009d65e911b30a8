// The language dictionary library on any dictionary file: the listing and the loader take it
// or leave it whole, every text lookup fits the caller's buffer (NUL-ended, full length
// reported), and a loaded dictionary loads again by the display name it reported.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "lang/lang_dictionary.h"

namespace {

// The length of the text of number through a buffer of capacity units, checked against the
// full text.
void check_lookup(std::int32_t number) {
    char16_t full[4096];
    const int n = set_dictionary(full, 4096, number);
    if (n < 0) __builtin_trap();
    if (n < 4096 && full[n] != 0) __builtin_trap();
    for (int capacity : {1, 2, 7}) {
        char16_t small[8];
        std::memset(small, 0x55, sizeof small);
        const int m = set_dictionary(small, capacity, number);
        if (m != n) __builtin_trap();
        const int copied = m < capacity - 1 ? m : capacity - 1;
        if (small[copied] != 0) __builtin_trap();
        if (std::memcmp(small, full, size_t(copied) * sizeof(char16_t)) != 0) __builtin_trap();
        if (small[capacity] != 0x5555 && capacity < 8) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir dir;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile f(dir.path() + QStringLiteral("/fuzz.lng"));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return 0;
    }
    const QByteArray folder = QFile::encodeName(dir.path());
    char names[256];
    int needed = 0;
    const int usable = available_dictionary(names, sizeof names, &needed, folder.constData());
    if (needed < 0 || (needed > 0 && std::strlen(names) >= sizeof names)) __builtin_trap();

    char language[128] = "fuzz";
    int bad = -1;
    const int loaded = load_dictionary(language, sizeof language, folder.constData(), &bad);
    if (loaded && !usable) __builtin_trap();
    if (loaded && (bad < 0 || std::strlen(language) >= sizeof language)) __builtin_trap();
    // The numbers the file names, and a few it may not.
    for (const QByteArray& line : bytes.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        bool ok = false;
        const std::int32_t number = eq > 0 ? line.left(eq).toInt(&ok) : 0;
        if (ok) check_lookup(number);
    }
    for (std::int32_t number : {0, 1, 2147483647, -1}) check_lookup(number);
    if (loaded) {
        char again[128];
        std::strcpy(again, language);
        if (std::strlen(again) > 0 && std::strlen(again) < sizeof again - 1 &&
            !load_dictionary(again, sizeof again, folder.constData(), nullptr))
            __builtin_trap();
    }
    free_dictionary();
    return 0;
}
