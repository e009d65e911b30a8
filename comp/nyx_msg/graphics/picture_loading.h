// Pictures into what the controls paint: sizes of strips and fitted boxes, pictures drawn into
// bitmaps and canvases with high-quality resampling, photos turned upright by their EXIF
// orientation, profile pictures clipped to a display shape with an outline or a soft edge,
// the round box, and the glyph settings of check boxes, labels and button edits.
//
// Missing or unreadable pictures draw nothing and leave targets empty.
//
// Threads: main thread, except gdi_draw_stream_to_bitmap and gdi_draw_bitmap_to_canvas,
// which the picture worker runs on bitmaps of its own.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QString>
#include <functional>

#include "graphics/canvas.h"
#include "graphics/changed_value.h"

class TNY_image_cache;
struct TNY_image_list;

// Width of one of n frames of a horizontal strip; 0 for n <= 0, for n = 1 and when the frame
// would be n + 1 pixels or narrower.
[[nodiscard]] int gdi_strip_frame_width(const QString& file, int n);
[[nodiscard]] int gdi_strip_frame_width_of(int picture_width, int n);
// The picture size fitted into the box: the picture's own size when the box's area is at
// least the picture's, else scaled down to the box (aspect kept). (0, 0, w, h).
[[nodiscard]] TRect gdi_fit_size(int picture_width, int picture_height, int box_width,
                                 int box_height);
// Whole percent by which a picture is drawn into a target (100 unless the target is narrower,
// for a wide picture, or lower, for a tall one); the drawn size at that percent.
[[nodiscard]] int gdi_fit_scale(int picture_width, int picture_height, int target_width,
                                int target_height);
[[nodiscard]] QSize gdi_fit_drawn_size(int picture_width, int picture_height, int scale);

// The picture file into the bitmap (a null bitmap takes the picture's size): stretched, or at
// the fit scale centred; the bitmap is cleared to transparent first.
void gdi_draw_image_file_to_bitmap(QImage& bitmap, const QString& file, bool stretch);
// The same from picture bytes, without clearing.
void gdi_draw_stream_to_bitmap(QImage& bitmap, const QByteArray& stream, bool stretch);
// The bitmap into the rectangle: stretched from the canvas origin, or at the fit scale at the
// rectangle's corner; with strip count n > 0 and a rectangle lower than the bitmap the source
// starts at row height / n.
void gdi_draw_bitmap_to_canvas(TNY_canvas& canvas, const TRect& r, const QImage& bitmap,
                               int strip_count, bool stretch);

// The picture half of an image control: its size and picture.
struct TNY_image_box {
    int Width = 0, Height = 0;
    bool Transparent = false;
    QImage Picture;
};
// The picture into the box: stretched to its size, or at natural size cut to its centre.
void gdi_copy_image_scaled(TNY_image_box& target, const QImage& source, bool stretch);
// The picture file into the box, false when it is missing or unreadable. Screen mode fits the
// picture into 70 % of the screen (the whole screen for a picture at least as wide and not
// higher) and resizes the box to it; crop cuts the picture to the box's size around its centre;
// otherwise the picture is stretched into the bitmap. The bitmap is the box's size with
// bitmap_at_box_size, else the picture's; it is drawn over the back colour (keyed on its
// transparent colour for a transparent box). screen: the screen size (empty: the primary one).
bool gdi_load_image_file_fit(TNY_image_box& box, const QString& file, bool screen_mode,
                             bool bitmap_at_box_size, TColor back_colour, bool crop,
                             QSize screen = {});
// Loads the picture upright by its EXIF orientation (tag 274); false and nothing loaded when
// the file is missing, unreadable or carries no orientation.
bool gdi_load_image_file_oriented(TNY_image_box& box, const QString& file);
// The EXIF orientation of JPEG bytes (1..8), 0 when there is none.
[[nodiscard]] int gdi_exif_orientation(const QByteArray& jpeg);
// A picture decoded from bytes, turned upright by the EXIF orientation they carry (a phone's
// photo is stored turned); as it is without one.
[[nodiscard]] QImage gdi_turned_upright(const QImage& picture, const QByteArray& bytes);
// The picture scaled (bicubic) to the rectangle's size into the box.
void gdi_wic_load_scaled(TNY_image_box& box, const QString& file, const TRect& r);

// Display shapes: 1 ellipse, 2 rounded with 10-pixel corners, 3 rounded with corners of
// width / divisor (0 means 1.5), 4 rectangle; others an empty path. *area takes the float
// rectangle the picture is drawn into.
[[nodiscard]] QPainterPath gdi_make_shape_path(int shape, const TRect& r, QRectF* area,
                                               double divisor);
[[nodiscard]] int gdi_shape_corner_size(int shape, double width, double divisor);
// The picture clipped to the shape into target (resized to the rectangle): the shape filled
// with the ARGB colour first and framed with a 1-pixel pen (outline: a 2-pixel pen only),
// a grey 3-pixel frame for non-ellipses with border, and a soft edge fading into the colour
// over the outer 6 %.
void gdi_draw_shaped_image_stream(int shape, const TRect& r, QImage& target, bool border,
                                  double divisor, unsigned argb, bool outline,
                                  const QByteArray& source);
void gdi_draw_shaped_image_file(int shape, const TRect& r, QImage& target, bool border,
                                double divisor, unsigned argb, bool outline, const QString& file);
// Through the picture byte cache: uncached files from disk, empty entries draw nothing.
void gdi_draw_shaped_image_cached(int shape, const TNY_image_cache* cache, double divisor,
                                  unsigned argb, bool outline, const QString& file, QImage& target,
                                  const TRect& r);
// A box of the colour inside a 2-pixel rounded frame (10-pixel corners) on the back colour.
void gdi_draw_round_box(TColor box, TColor frame, TColor back, TNY_canvas& target, const TRect& r);

// Picture kind: 1 memory bitmap, 2 BMP, 3 EMF, 4 WMF, 5 JPEG, 6 PNG, 7 GIF, 8 TIFF, 9 EXIF,
// 10 ICO, 0 other.
[[nodiscard]] int gdi_image_kind(const QByteArray& bytes);
// A graphic: with colour_key (not for PNG) keyed on its pixel (0, 0) and stretched or at its
// size; otherwise at its size at the rectangle's corner.
void gdi_draw_graphic(TNY_canvas& canvas, const TRect& r, bool colour_key, bool stretch,
                      const QImage& graphic, bool is_png);
// The picture file at the rectangle's corner (r.Right becomes left + picture width), a PNG
// recoloured for back_colour when adapt_png, centred vertically when asked, and unless
// no_tint a tinted copy over it.
void gfx_draw_image_file(TNY_canvas& canvas, const QString& file, TRect& r, TColor back_colour,
                         bool adapt_png, bool no_tint, bool center_vertically, TColor tint);

// ---- glyph settings -------------------------------------------------------------------------

enum TDisplayAlign { daLeft, daRight, daCenter };
enum TGlyphLayout { glTop, glCenter, glBottom };

// The picture settings of a control; writers repaint the owner through OnChange.
class TOnGlyph {
public:
    explicit TOnGlyph(std::function<void()> on_change = {}) : OnChange(std::move(on_change)) {}

    std::function<void()> OnChange;             // the owner's repaint
    TRect BitmapRect;                           // (0, 0, width, height) of BitmapFile
    const TNY_image_list* ImageList = nullptr;  // not owned; pictures by ImageIndex
    bool IsPngImage = false;

    [[nodiscard]] const QString& BitmapFile() const { return FBitmapFile; }
    // Stores the path and measures the picture ((0, 0, 0, 0) when missing); no repaint.
    void SetBitmapFile(const QString& file);
    [[nodiscard]] bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool v) { set(FAllowGrayed, v); }
    [[nodiscard]] TDisplayAlign DisplayAlign() const { return FDisplayAlign; }
    void SetDisplayAlign(TDisplayAlign v) { set(FDisplayAlign, v); }
    [[nodiscard]] int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int v) { set(FImageIndex, v); }
    [[nodiscard]] TGlyphLayout ImageLayout() const { return FImageLayout; }
    void SetImageLayout(TGlyphLayout v) { set(FImageLayout, v); }
    [[nodiscard]] int Margin() const { return FMargin; }
    void SetMargin(int v) { set(FMargin, v < 0 ? 0 : v); }
    [[nodiscard]] bool Visible() const { return FVisible; }
    void SetVisible(bool v) { set(FVisible, v); }

private:
    template <typename T>
    void set(T& field, T v) {
        set_changed_value(field, std::move(v), [this] {
            if (OnChange) OnChange();
        });
    }
    QString FBitmapFile;
    bool FAllowGrayed = true;
    TDisplayAlign FDisplayAlign = daLeft;
    int FImageIndex = -1;
    TGlyphLayout FImageLayout = glCenter;
    int FMargin = 2;
    bool FVisible = true;
};
