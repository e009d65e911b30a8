// Binding of the customer cipher libraries with dlopen, and the reader of the version section
// that stands in for a version resource.
#include "core/cipher_libraries.h"

#include <dlfcn.h>
#include <elf.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <mutex>

namespace {

// key, key length, input, input length (characters), output buffer, a word left alone.
using encode_fn = void (*)(const char16_t*, int, const char16_t*, int, char16_t*, int*);

struct library_binding {
    void* handle = nullptr;
    QString version;
    void* enc_id = nullptr;
    void* dec_id = nullptr;
    void* enc_pw = nullptr;
    void* dec_pw = nullptr;
};

std::mutex libs_lock;
QString library_folder;  // guarded by libs_lock
library_binding link_lib;
library_binding login_lib;

const qint64 max_library_size = 256LL * 1024 * 1024;

QString library_path(const char* file) {
    std::lock_guard<std::mutex> guard(libs_lock);
    const QString folder =
        library_folder.isEmpty() ? QCoreApplication::applicationDirPath() : library_folder;
    return QDir(folder).filePath(QLatin1String(file));
}

// Returns the bytes of the named section of a 64-bit little-endian ELF image, or an empty
// array. Every offset is checked against the image before it is read.
QByteArray elf_section(const QByteArray& image, const char* name) {
    const auto size = std::uint64_t(image.size());
    if (size < sizeof(Elf64_Ehdr)) return {};
    Elf64_Ehdr eh;
    std::memcpy(&eh, image.constData(), sizeof eh);
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
        eh.e_ident[EI_DATA] != ELFDATA2LSB || eh.e_shentsize != sizeof(Elf64_Shdr))
        return {};
    const std::uint64_t table_end = eh.e_shoff + std::uint64_t(eh.e_shnum) * sizeof(Elf64_Shdr);
    if (eh.e_shoff > size || table_end > size || eh.e_shstrndx >= eh.e_shnum) return {};
    auto header = [&](int i) {
        Elf64_Shdr sh;
        std::memcpy(&sh, image.constData() + eh.e_shoff + std::uint64_t(i) * sizeof sh, sizeof sh);
        return sh;
    };
    const Elf64_Shdr names = header(eh.e_shstrndx);
    if (names.sh_offset > size || names.sh_size > size - names.sh_offset) return {};
    const std::size_t name_len = std::strlen(name);
    for (int i = 0; i < eh.e_shnum; ++i) {
        const Elf64_Shdr sh = header(i);
        if (sh.sh_name >= names.sh_size || names.sh_size - sh.sh_name <= name_len) continue;
        const char* n = image.constData() + names.sh_offset + sh.sh_name;
        if (std::memcmp(n, name, name_len + 1) != 0) continue;
        if (sh.sh_type == SHT_NOBITS || sh.sh_offset > size || sh.sh_size > size - sh.sh_offset)
            return {};
        return image.mid(qsizetype(sh.sh_offset), qsizetype(sh.sh_size));
    }
    return {};
}

QString* field_of(TFileInfo& info, QByteArrayView name) {
    struct row {
        const char* name;
        QString TFileInfo::*field;
    };
    static const row rows[] = {
        {"CompanyName", &TFileInfo::CompanyName},
        {"FileDescription", &TFileInfo::FileDescription},
        {"FileVersion", &TFileInfo::FileVersion},
        {"InternalName", &TFileInfo::InternalName},
        {"LegalCopyright", &TFileInfo::LegalCopyright},
        {"LegalTrademarks", &TFileInfo::LegalTrademarks},
        {"OriginalFilename", &TFileInfo::OriginalFilename},
        {"ProductName", &TFileInfo::ProductName},
        {"ProductVersion", &TFileInfo::ProductVersion},
        {"Comments", &TFileInfo::Comments},
        {"PrivateBuild", &TFileInfo::PrivateBuild},
        {"SpecialBuild", &TFileInfo::SpecialBuild},
    };
    for (const row& r : rows)
        if (name == QByteArrayView(r.name)) return &(info.*(r.field));
    return nullptr;
}

QString product_version(const char* file) {
    TFileInfo info;
    if (!read_version_info(library_path(file), info)) return {};
    return info.ProductVersion;
}

void free_binding(library_binding& lib) {
    if (lib.handle) dlclose(lib.handle);
    lib = library_binding{};
}

void load_binding(library_binding& lib, const char* file, const char* prefix) {
    const QString path = library_path(file);
    const QString version = QFileInfo::exists(path) ? product_version(file) : QString();
    std::lock_guard<std::mutex> guard(libs_lock);
    free_binding(lib);
    if (!QFileInfo::exists(path)) return;
    lib.version = version;
    lib.handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib.handle || version != QLatin1String("1.0")) return;
    auto sym = [&](const char* suffix) {
        return dlsym(lib.handle, (QByteArray(prefix) + suffix).constData());
    };
    lib.enc_id = sym("enc_UserID");
    lib.dec_id = sym("dec_UserID");
    lib.enc_pw = sym("enc_UserPW");
    lib.dec_pw = sym("dec_UserPW");
}

QString call_login(void* library_binding::*entry, const QString& key, const QString& input) {
    if (nyx_c_login_version() != QLatin1String("1.0")) return {};
    std::lock_guard<std::mutex> guard(libs_lock);
    void* fn = login_lib.*entry;
    if (!fn) return {};
    char16_t out[513] = {};  // 1,026 bytes
    int reserved = 0;
    reinterpret_cast<encode_fn>(fn)(reinterpret_cast<const char16_t*>(key.utf16()), int(key.size()),
                                    reinterpret_cast<const char16_t*>(input.utf16()),
                                    int(input.size()), out, &reserved);
    qsizetype n = 0;
    while (n < 512 && out[n]) ++n;
    return QString::fromUtf16(out, n);
}

}  // namespace

bool read_version_info(const QString& file_name, TFileInfo& info) {
    QFile file(file_name);
    if (!file.open(QIODevice::ReadOnly) || file.size() > max_library_size) return false;
    const QByteArray section = elf_section(file.readAll(), ".nyx_version");
    if (section.isEmpty()) return false;
    info = TFileInfo{};
    QByteArray entries = section;
    entries.replace('\n', '\0');
    for (const QByteArray& entry : entries.split('\0')) {
        const qsizetype eq = entry.indexOf('=');
        if (eq <= 0) continue;
        if (QString* field = field_of(info, QByteArrayView(entry.constData(), eq)))
            *field = QString::fromUtf8(entry.mid(eq + 1)).trimmed();
    }
    return true;
}

void set_cipher_library_folder(const QString& folder) {
    std::lock_guard<std::mutex> guard(libs_lock);
    library_folder = folder;
}

QString nyx_c_link_version() {
    return product_version("libnyx_c_link.so");
}
QString nyx_c_login_version() {
    return product_version("libnyx_c_login.so");
}

void load_nyx_c_link() {
    load_binding(link_lib, "libnyx_c_link.so", "DLL_c_link_");
}
void load_nyx_c_login() {
    load_binding(login_lib, "libnyx_c_login.so", "DLL_c_login_");
}

void free_nyx_c_link() {
    std::lock_guard<std::mutex> guard(libs_lock);
    free_binding(link_lib);
}

void free_nyx_c_login() {
    std::lock_guard<std::mutex> guard(libs_lock);
    free_binding(login_lib);
}

QString nyx_c_login_enc_id(const QString& key, const QString& user_id) {
    return call_login(&library_binding::enc_id, key, user_id);
}

QString nyx_c_login_enc_pw(const QString& key, const QString& password) {
    return call_login(&library_binding::enc_pw, key, password);
}
