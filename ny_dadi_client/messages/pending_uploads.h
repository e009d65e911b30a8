// The chat files a room window began to upload and the server has not confirmed yet, kept in a
// small file of the client's own beside the recent-emoticon list, so that a file whose upload a
// kill cut off is shown again (and sent again) when its room opens after the restart.
//
// An entry is written before the upload starts, marked sent once the upload ended and its
// file record is on its way (unmarked again when the record could not be queued), and
// forgotten when the server's answer with the line's key comes, or when the upload was
// cancelled or failed and its line left the room. A sent entry is not uploaded again: its
// record is the NS client's to send again.
// The file is replaced whole (written aside, then renamed in place of the old one): a kill
// leaves the old list or the new one, never a part, and the window never waits for the disk
// (its sync is left to the settings' syncs' thread). Main thread.
#pragma once

#include <QString>
#include <vector>

struct TNY_pending_upload {
    QString room_key;
    QString line_key;  // the key the line was shown and is sent under
    QString path;      // the local file
    qint64 size = 0;   // its size when it was chosen
    QString stamp;     // the line's time ("yyyyMMddHHmmss")
    bool p2p = false;
    bool sent = false;  // the upload ended and the file record went to the NS client
};

// The list's file for the logged-in user.
[[nodiscard]] QString pending_uploads_file();
// False when the list could not be written (the upload still goes).
bool note_pending_upload(const TNY_pending_upload& upload);
void forget_pending_upload(const QString& line_key);
void mark_pending_upload_sent(const QString& line_key, bool sent);
// The room's entries, oldest first.
[[nodiscard]] std::vector<TNY_pending_upload> pending_uploads(const QString& room_key);
