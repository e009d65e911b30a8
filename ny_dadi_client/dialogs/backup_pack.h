// Packing of the local data for a backup: a folder's files (with their relative paths and the
// empty sub-folders) into one deflate zip, and a few files into one zip under their names.
// Unpacking goes through the client's one guarded extractor (core/zip_extract.h).
//
// Symbolic links are left out: a backup holds the user's own files only. The pump is called
// while libzip writes, so that a caller on the main thread keeps its window alive.
//
// Threads: any thread; the pump runs on the caller's.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Packs every file below folder into zip_file (replaced). A missing or empty folder gives a
// valid archive without entries. False with *error on any failure (zip_file then removed).
bool zip_folder(const QString& folder, const QString& zip_file, const std::function<void()>& pump,
                QString* error);
// Packs the files into zip_file (replaced) under their file names.
bool zip_files(const QStringList& files, const QString& zip_file, const std::function<void()>& pump,
               QString* error);
