// The release package: unpacking it into the download folder and copying every file to its
// place in the installation.
//
// Three forms are accepted: the marked package (a 116-byte header whose marker holds
// "velmor_zip", 528-byte entry records at the end, record i at size - i x 528, each entry a zip
// archive); a plain zip archive; and as fallback an unmarked package of plain files.
// Installed files go to the program folder, except those under a folder whose name holds
// "emoticons" and every "nyx_config.ini", which go to the data folder. The upgrade program's
// own file is never replaced.
//
// Why the header and records are checked before anything is written: they come with the
// download. A count, offset or size that does not fit the file, and a name or sub folder that
// would leave its folder (absolute, a drive, "..", a separator in a name), make the whole
// package a bad package: nothing of it is written. Zip archives go through the guarded
// extractor only, and a file is replaced through a temporary file and a rename, so a failed
// copy leaves the installed file whole.
//
// Main thread (it paints through the view between files).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "upgrade/upgrade_view.h"

inline constexpr int kPackageHeaderBytes = 116;
inline constexpr int kPackageRecordBytes = 528;

struct TNY_package_record {
    QString name;
    QString sub_folder;  // relative, "/"-separated with a trailing "/", or empty
    qint64 data_size = 0;
    qint64 data_offset = 0;
    QByteArray raw;  // the record's 528 bytes
};

struct TNY_package_folders {
    QString download_dir;  // each with a trailing "/"
    QString program_dir;
    QString data_dir;
    QString own_file_name;  // the upgrade program's file name
};

class TNY_upgrade_package {
public:
    TNY_upgrade_package(TNY_package_folders folders, const TNY_upgrade_view& view,
                        std::function<void(const QString&)> log);

    // The entry count of a marked package, -1 for any other file, -2 when the file is shorter
    // than the header or cannot be read.
    [[nodiscard]] int PL_check_package(const QString& file) const;
    // Reads and checks the header and every record (see above). False with error() set.
    bool read_records(const QString& file, std::vector<TNY_package_record>& records);
    // Checks the package, then writes every named entry below the download folder and lists
    // it in file_list. False with error() set (nothing written when the check fails).
    bool extract_file(const QString& file);
    // Installs one unpacked file (sub folder relative, as in a record). False when the copy
    // failed (its source then stays) or the file is the program's own.
    bool overwrite_file(const QString& sub_folder, const QString& name);
    // The whole unpack and install of the package file. False with error() set for a package
    // that could not be read or was refused; files that fail to copy do not make it fail.
    bool install(const QString& package);

    [[nodiscard]] const QString& error() const { return error_; }
    bool setup_run = false;
    std::vector<TNY_package_record> file_list;
    QStringList zip_file_list;  // entries unpacked from zips, relative to the download folder

private:
    bool fail(const QString& text);
    bool unzip(const QString& zip_file);
    void install_zip_list();
    bool install_plain_entries(const QString& package);

    TNY_package_folders folders_;
    const TNY_upgrade_view& view_;
    std::function<void(const QString&)> log_;
    QString error_;
};

// The relative folder a package or zip names ("skin\default" -> "skin/default/"): "" for an
// empty one, and false for one that is absolute, names a drive or steps outside.
bool package_sub_folder(const QString& raw, QString& folder);
