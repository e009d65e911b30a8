// The file-type icons that stand in for the desktop shell's system icon list: one shared list of
// 32 x 32 pictures, the skin's large file pictures (a generic file, slides, sheets, documents,
// word-processor files and PDF), and the index of a file name's type in it.
//
// Threads: main thread.
#pragma once

#include <QString>

struct TNY_image_list;

// Loaded from the skin's pictures at the first use, and again when the skin folder changes.
[[nodiscard]] const TNY_image_list& system_file_images();
// By the name's extension (the file need not exist); 0, the generic file, for any other type.
[[nodiscard]] int get_file_icon_index(const QString& file_name);
