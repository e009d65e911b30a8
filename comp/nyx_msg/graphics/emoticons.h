// The emoticon table: emoticon keys (the words a text holds between the emoticon delimiters)
// mapped to picture files of the skin's emoticon folder, loaded by probing the numbered file
// names of a set; and TNYX_GDI_GIFImage, an animated GIF that its owner steps frame by frame.
//
// Threads: main thread (the one table is written at skin changes and read while painting).
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <memory>
#include <vector>

#include "chatlines/chat_line_data.h"  // TNYChatAnimation
#include "config/color_math.h"

struct TNY_emoticon_data {
    QString key;
    int gubun = 0;  // group: 1 for the skin set
    QString filename;
    int image_index = 0;  // running index given at loading
};

class TNY_emoticons {
public:
    QString skin_emoticon_dir;
    QString skin_emoticon_ext = QStringLiteral("bmp");
    QString skin_face_name;
    QString skin_obj_name;
    int skin_max_face = 0;
    int skin_max_object = 0;
    int skin_start = 0;  // numbers run from 1 - skin_start
    bool skin_plus_zero = false;
    int width = 20, height = 20;  // grows to the largest picture of the set

    // Removes the entries of the group (all for -1).
    void Clear(int group);
    // False, and nothing added, when the key exists.
    bool Add_data(const TNY_emoticon_data& entry);
    [[nodiscard]] const TNY_emoticon_data* find(const QString& key) const;
    // image_index of the first entry whose trimmed key equals the trimmed key without case; -1.
    [[nodiscard]] int find_imageindex(const QString& key) const;
    [[nodiscard]] QString find_keyname(int index) const;
    [[nodiscard]] QString find_filename(int index) const;
    [[nodiscard]] const TNY_emoticon_data* find_data(int index) const;
    [[nodiscard]] QString show_key_name() const;
    // Grows the size to the picture; a missing file becomes btn_back.bmp of the set's folder.
    void add_emoticon(int group, const QString& key, const QString& file, int index);
    // Loads the skin set (groups -1 and 1 only): face then object names, each number probed as
    // n, %.2d (n < 10) and %.3d (n < 100), with a ".png" fallback; the index advances per file.
    void emoticon_set_default(int group);
    [[nodiscard]] int Count() const { return static_cast<int>(items_.size()); }

private:
    void probe_set(const QString& prefix, int count, int* index);
    std::vector<TNY_emoticon_data> items_;
};

// An animated GIF. Frames are decoded once at creation (at most kMaxFrames, and all of them
// together within the bitmap pixel cap) and drawn scaled to the display size.
class TNYX_GDI_GIFImage : public TNYChatAnimation {
public:
    static constexpr int kMaxFrames = 1000;
    // From a file: activeframe starts at 10 (the owner resets it to 1 to play from the start).
    explicit TNYX_GDI_GIFImage(const QString& file);
    // From bytes: activeframe starts at 1.
    explicit TNYX_GDI_GIFImage(const QByteArray& stream);

    int width = 0, height = 0;
    int displayWidth = 0, displayHeight = 0;
    int framecount = 0;
    int framedelay = 0;  // milliseconds between frames
    int activeframe = 1;
    bool stop = false, loop = true, view = false, iterate = false, loading = true;
    bool Transparent = true;
    int LineNo = -1;
    QString LineKey;
    QImage Image;  // what Draw drew last

    [[nodiscard]] int frame_count() const override { return framecount; }
    // Selects frame - 1 for frame >= 1; other values are ignored.
    void SetActiveFrame(int frame);
    // Draws the active frame into Image at the display size (cleared to the back colour when
    // Transparent).
    void Draw(TColor back_colour);
    // Draws the next frame when it is due at now_ms (a monotonic millisecond clock); advances
    // activeframe and stops after the last one. True when a frame was drawn.
    bool DrawDelay(TColor back_colour, qint64 now_ms);
    // The monotonic millisecond clock DrawDelay is driven by.
    [[nodiscard]] static qint64 tick_count();

private:
    void read_animation(QIODevice* device);
    std::vector<QImage> frames_;
    int selected_ = 0;
    qint64 last_draw_ = -1;
};

// Lets transcript lines make their animations from GIF files (call once at start-up).
void install_gif_animation_maker();

// The emoticon key a typed text form (":)", "<3", ...) of the shipped set stands for, when the
// table holds that key; empty otherwise.
[[nodiscard]] QString eml_text_form_key(const TNY_emoticons& table, const QString& form);
// The text with every typed form of the shipped set written as its emoticon tag (start, key,
// end). A form counts only as a word of its own: at the start or after white space, and at the
// end, before white space or before one of ".,!?". Text inside existing tags is left alone.
[[nodiscard]] QString eml_text_forms_to_tags(const QString& text, const TNY_emoticons& table,
                                             QChar start, QChar end);
