// Skin pictures into bitmaps and onto canvases: PNG files and streams with or without their
// alpha channel (greyed for a disabled look), rectangles cut out of pictures, tiling, one frame
// of a picture strip, named pictures kept in memory, and the stretched count badge.
//
// Pictures come through the decoded-picture cache or the PNG decoder of this library, both
// bounded by the bitmap pixel cap. A picture that cannot be read is logged, never shown in a
// box (these routines run inside paints).
//
// Threads: main thread.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

#include "config/skin_paths.h"  // TNYX_btn_memory, a picture kept in memory by name
#include "graphics/canvas.h"

// An image list: pictures of one size drawn by index.
struct TNY_image_list {
    int Width = 16, Height = 16;
    std::vector<QImage> Images;
    void Draw(TNY_canvas& canvas, int x, int y, int index) const;
};

// Names and their pictures, in list order.
struct TNY_named_pictures {
    QStringList names;
    std::vector<TNYX_btn_memory> objects;
    [[nodiscard]] const TNYX_btn_memory* find(const QString& name) const;
};

// Nothing for an empty bitmap; with transparent, keyed on the colour of its top-left pixel.
void eml_draw_bitmap(TNY_canvas& canvas, int x, int y, const QImage& bitmap, bool transparent);
// Mode 0 as it is, 1 faded to opacity 127, 2 grey.
void eml_draw_png_image(const QImage& png, TNY_canvas& canvas, const TRect& r, int mode);
// The PNG into the bitmap at its size. With keep_alpha a palette PNG gets alpha (its
// transparent colour 0, other pixels 127) and disabled turns it grey; without, it is drawn over
// clBtnFace (faded when disabled). A missing or unreadable file leaves the bitmap as it was;
// false then.
bool eml_assign_png_image_file(QImage& bitmap, const QString& file, bool disabled, bool keep_alpha);
bool eml_assign_png_image_stream(QImage& bitmap, const QByteArray& stream, bool disabled,
                                 bool keep_alpha);
// As eml_assign_png_image_file; an unreadable file is logged as "... is cracked.".
bool eml_assign_png_image_file_backcolor(QImage& bitmap, const QString& file, TColor back_colour,
                                         bool keep_alpha);
// Any picture type, stretched to the bitmap (an empty bitmap takes the picture's size).
void eml_assign_image_file(QImage& bitmap, const QString& file);
// source of a PNG (the destination's area when source is empty) into a bitmap of dest's size.
void eml_assign_png_image_file_rect(QImage& bitmap, const QString& file, const TRect& dest,
                                    const TRect& source);
// Tiles: rows that fit whole, one column more than fits whole.
void eml_draw_tiled_image_file(TNY_canvas& canvas, const TRect& r, const QString& file);
// The picture stretched over r. Its two ends, each the lesser of a third of its width and half
// its height, keep their width (unless r is too narrow for both); only the middle is widened.
void eml_draw_stretched_image_file(TNY_canvas& canvas, const TRect& r, const QString& file);
// A PNG at its size; another type into width x height (stretched or fitted), keyed.
void eml_draw_image_file(TNY_canvas& canvas, int x, int y, const QString& file, int width,
                         int height, bool stretch);
void eml_draw_png_stream(TNY_canvas& canvas, int x, int y, const QByteArray& stream);
void eml_draw_png_image_list(const TNY_named_pictures& list, TNY_canvas& canvas, int x, int y,
                             const QString& name, bool enabled);
// Frame frame_index (0 .. 2; any other shows frame 0) of a strip of frame_count frames; r
// becomes the rectangle covered.
void eml_draw_strip_frame(TNY_canvas& canvas, const QString& file, TRect& r, bool vcenter,
                          bool use_back_colour, TColor back_colour, int frame_index,
                          int frame_count);
// The same for any picture type, read at its natural size.
void eml_assign_image_file_rect(QImage& bitmap, const QString& file, const TRect& dest,
                                const TRect& source);
// The picture at index of the list, drawn at its size; an unreadable one is logged.
void eml_draw_bitmap_image_list(const TNY_named_pictures& list, TNY_canvas& canvas, int x, int y,
                                int index);
// The object at index; null for no list or an index outside it.
[[nodiscard]] const TNYX_btn_memory* get_string_list_object(const TNY_named_pictures* list,
                                                            int index);
// Where a count badge sits on its button: the button's width and client top.
struct TNY_badge_button {
    int width = 0;
    int client_top = 0;
};
// A badge whose halves are its rounded ends, stretched to r's width (unless no_stretch or it is
// not narrower) and placed: at x with use_caption, else centred on the button, or with top at
// its top right corner. r becomes the rectangle covered.
void eml_draw_count_badge(const TNY_badge_button* button, TNY_canvas& canvas, TRect& r, int x,
                          const QImage& badge, bool no_stretch, bool front, bool top,
                          bool use_caption, bool transparent);
// ".BMP", ".PNG", ".GIF", ".IMG", ".JPEG", ".JPG".
[[nodiscard]] bool is_image_file_ext(const QString& file);
