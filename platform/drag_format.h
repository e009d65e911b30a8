// The program's own drag and clipboard format: its registered name and the one encoding of its
// payload (text in the client's ANSI code page, ending in NUL), shared by every writer and
// reader so that a drag from one window reads the same in another.
#pragma once

#include <QByteArray>
#include <QString>

#include "platform/ansi_codec.h"

inline constexpr char kNYDadiFormatName[] = "NYDadi format";

[[nodiscard]] inline QByteArray encode_own_drag_text(const QString& text) {
    return to_ansi(text) + '\0';
}

// The text up to the first NUL.
[[nodiscard]] inline QString decode_own_drag_text(QByteArray bytes) {
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0) bytes.truncate(nul);
    return from_ansi(bytes);
}
