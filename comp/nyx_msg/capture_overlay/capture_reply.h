// The capture tool's reply to the window that started it, written by the tool and read by the
// client: the UTF-8 text "NYX_CAPTURE|TRUE|<picture path>" (or "FALSE" with the tried path or
// none) and one NUL byte, and the picture's file name "Screen_capture_<17 digits>.jpg".
//
// The reader trusts nothing of the text: it yields a path only for a regular file directly in
// the capture folder with a name of the tool's own form, so a reply can never point the client
// at another file.
//
// Threads: any thread.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// "Screen_capture_" + the local time as yyyymmddhhnnsszzz + ".jpg".
[[nodiscard]] QString capture_file_name(const QDateTime& at);
// The reply bytes: the text and one NUL.
[[nodiscard]] QByteArray capture_reply_bytes(bool saved, const QString& path);
// The picture of a reply: its path when the reply is "NYX_CAPTURE|TRUE|" with a file of the
// tool's name form lying directly in capture_dir; empty otherwise.
[[nodiscard]] QString capture_reply_path(const QByteArray& bytes, const QString& capture_dir);
