// The optional customer cipher libraries libnyx_c_link.so and libnyx_c_login.so, which encode a
// user id or password for single sign-on, and the version strings they carry.
//
// A library is bound only when its file lies in the library folder (the program folder unless
// set) and its ProductVersion is "1.0"; a missing library is not an error, the encoding calls
// then return "". Load and free run on the main thread; the encoding calls on any thread
// (the binding is guarded by one lock).
#pragma once

#include <QString>

// The version strings of a file. On Linux a library carries them in an ELF section named
// ".nyx_version" holding "Name=Value" entries separated by NUL or line feed.
struct TFileInfo {
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTrademarks;
    QString OriginalFilename;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
    QString PrivateBuild;
    QString SpecialBuild;
};

// Fills info from the file's version section and returns true; without one (or for an
// unreadable or malformed file) leaves info as it was and returns false.
bool read_version_info(const QString& file_name, TFileInfo& info);

// The folder searched for the libraries; empty means the program folder.
void set_cipher_library_folder(const QString& folder);

// ProductVersion of the library in the library folder; "" when missing or unreadable.
[[nodiscard]] QString nyx_c_link_version();
[[nodiscard]] QString nyx_c_login_version();

void load_nyx_c_link();
void free_nyx_c_link();
void load_nyx_c_login();
void free_nyx_c_login();

// Encodes through the login library; "" without the library, its entry point or version "1.0".
[[nodiscard]] QString nyx_c_login_enc_id(const QString& key, const QString& user_id);
[[nodiscard]] QString nyx_c_login_enc_pw(const QString& key, const QString& password);
