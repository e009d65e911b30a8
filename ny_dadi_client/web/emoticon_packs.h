// The emoticon packs the user owns: after login the pack folders are brought in line with the
// codes of the user's profile. Missing packs are downloaded from the organisation's web server
// ("/emo_file_load?emo_code=<code>") and unpacked: the tab picture into the tab folder (its
// name is the pack's name), the pictures into the pack's own folder; tab pictures of packs no
// longer owned go (except "favor"), and favourites of packs that are gone are dropped.
//
// Why guarded: archives unpack only through the guarded extractor into the unpacking folder,
// codes and pack names that are no safe file name are refused, and a download is written to
// "<code>.zip.part" and renamed when complete. One download runs at a time.
//
// Threads: the download runs on a worker of the shared pool and touches only files.
#pragma once

#include <QString>
#include <QStringList>

// The local pack names: the tab folder's file names without extension.
void PL_get_local_emoticon_list(QStringList& list);
// Removes the codes that are local packs; true when codes remain.
bool PL_check_emoticon(QStringList& codes);
// Deletes "<name>.png" of the tab folder for every local pack but "favor" not in server.
void PL_del_emoticon(const QStringList& server);
// Removes, last line first, the favourites whose pack (the line's first "\" field) is not a
// local pack.
void PL_update_emoticon_favor(const QStringList& server, const QString& favourites_file);
// The download of the "|" list of codes (nothing unless group); blocks the caller.
void PL_download_emoticon(const QString& codes, bool group, const QString& favourites_file);
// The pictures of the pack of the code (an emoticon group a received line names that is not
// here) downloaded into the group's folder, without its tab picture: the pack is not offered
// as an own one. Blocks the caller; true when pictures came.
bool PL_fetch_emoticon_group(const QString& code);
// With Env_emoticon_use_sync: the download of the codes on a pool worker; returns at once.
void PL_start_emoticon_download(const QString& codes, const QString& favourites_file);
// Waits up to ms for a started download to end (tests, program end); true when none runs.
bool wait_emoticon_download(int ms);
