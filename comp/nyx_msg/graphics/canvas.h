// The drawing surface every owner-drawn control, window and painter of the client draws on: a
// pen, a brush, a font and a text background mode over a QPainter, aimed either at a 32-bit
// off-screen bitmap (QImage, 32-bit) or at a painter the caller holds (a widget's paintEvent).
//
// Coordinates are pixels; rectangles are TRect with right and bottom exclusive. Lines leave
// out their end point and outlines lie inside the rectangle, so that painters written in
// those terms hit the pixels they name. Antialiasing is off except in the shape routines that
// ask for it (smooth()).
//
// Pixel reads and writes (Pixel, SetPixel) need a bitmap target; on a widget target a read
// gives clNone and a write does nothing.
//
// Threads: a canvas belongs to the thread that made it. Canvases over their own bitmaps may
// be used on worker threads (the picture worker does); text measuring on the shared scratch
// bitmap is main-thread only.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <memory>
#include <mutex>
#include <vector>

#include "config/color_math.h"
#include "core/rect.h"

class QPainter;
class QPainterPath;
class QPoint;

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TBrushStyle { bsSolid, bsClear };
enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// Text layout flags of TNY_canvas::DrawText (several may be or-ed).
enum TNY_text_flags : unsigned {
    tfLeft = 0,
    tfCenter = 0x1,
    tfRight = 0x2,
    tfVCenter = 0x4,     // single line only
    tfBottom = 0x8,      // single line only
    tfWordBreak = 0x10,  // break lines at word boundaries to fit the width
    tfSingleLine = 0x20,
    tfExpandTabs = 0x40,
    tfNoClip = 0x100,
    tfCalcRect = 0x400,  // measure only: the rectangle takes the laid-out size, nothing drawn
    tfNoPrefix = 0x800,  // "&" is a plain character (else it underlines the next one)
    tfPathEllipsis = 0x4000,
    tfEndEllipsis = 0x8000,
};

struct TNY_pen {
    TColor Color = clBlack;
    TPenStyle Style = psSolid;
    int Width = 1;
};

struct TNY_brush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

// A font by name and point size (pixels at 96 dpi are size * 4 / 3); Style holds TFontStyle
// bits. Charset is kept for callers that set it; Qt picks glyphs by Unicode.
struct TNY_font {
    QString Name = QStringLiteral("Tahoma");
    int Size = 9;
    TColor Color = clWindowText;
    int Style = 0;
    int Charset = 1;
    [[nodiscard]] QFont to_qfont() const;
    bool operator==(const TNY_font&) const = default;
};

// A QColor-free pixel value: TColor to an opaque 0xAARRGGBB and back (alpha dropped).
[[nodiscard]] unsigned gfx_rgb_to_pixel(TColor colour);
[[nodiscard]] TColor gfx_pixel_to_rgb(unsigned pixel);

// A new 32-bit off-screen bitmap (premultiplied ARGB32, the form QPainter blends fastest) of
// the size, filled with the colour (clNone: transparent black); a null image for a size of 0,
// a negative size or one above the pixel cap.
[[nodiscard]] QImage gfx_new_bitmap(int width, int height, TColor fill = clNone);
// The most pixels a bitmap made or decoded here may have (64 megapixels).
inline constexpr qint64 kMaxBitmapPixels = 64LL * 1024 * 1024;

class TNY_canvas {
public:
    // Draws into the bitmap (which must outlive the canvas). A null bitmap gives a canvas on
    // which every call does nothing.
    explicit TNY_canvas(QImage* bitmap);
    // Draws through the caller's painter (kept active by the caller).
    explicit TNY_canvas(QPainter* painter);
    ~TNY_canvas();
    TNY_canvas(const TNY_canvas&) = delete;
    TNY_canvas& operator=(const TNY_canvas&) = delete;

    TNY_pen Pen;
    TNY_brush Brush;
    TNY_font Font;
    // Text background: transparent (the default) or filled with BkColor behind each text.
    bool BkTransparent = true;
    TColor BkColor = clWhite;
    // The current position of MoveTo and LineTo.
    int PenX = 0, PenY = 0;

    [[nodiscard]] QImage* bitmap() const { return bitmap_; }
    // The painter with the canvas's clip, antialiasing off; pen and brush are the caller's to
    // set. Null on a canvas without a target.
    [[nodiscard]] QPainter* painter();
    // Ends the painter on an own bitmap so the bitmap can be copied or saved; the next drawing
    // call starts a new one (the clip stays).
    void flush();
    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;

    // ---- areas and shapes (clNone colours paint nothing) ---------------------------------
    void FillRect(const TRect& r);                  // with the brush
    void FillRect(const TRect& r, TColor colour);   // solid colour
    void FrameRect(const TRect& r, TColor colour);  // 1-pixel frame inside r
    void Rectangle(const TRect& r);                 // pen outline, brush inside
    void RoundRect(const TRect& r, int corner_w, int corner_h);
    void Ellipse(const TRect& r);
    void Polygon(const std::vector<QPoint>& points);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);  // the end point is not painted
    void FillPath(const QPainterPath& path, TColor colour);

    // ---- pixels ---------------------------------------------------------------------------
    [[nodiscard]] TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor colour);

    // ---- pictures -------------------------------------------------------------------------
    void Draw(int x, int y, const QImage& picture);  // alpha-blended at its size
    void StretchDraw(const TRect& r, const QImage& picture);
    void CopyRect(const TRect& dest, const QImage& picture, const TRect& source);
    // Pixels of the key colour are left out.
    void DrawTransparent(int x, int y, const QImage& picture, TColor key);
    void AlphaDraw(const TRect& r, const QImage& picture, int opacity);  // stretched

    // ---- text -----------------------------------------------------------------------------
    void TextOut(int x, int y, const QString& text);
    [[nodiscard]] int TextWidth(const QString& text) const;
    [[nodiscard]] int TextHeight(const QString& text) const;
    // Lays the text out in r by the flags and draws it (or, with tfCalcRect, only sets r to
    // the laid-out box). Returns the height of the laid-out text; 0 for an empty text.
    int DrawText(const QString& text, TRect& r, unsigned flags);

    // ---- clip and lock --------------------------------------------------------------------
    void SetClip(const TRect& r);
    void ClearClip();
    bool TryLock() { return lock_.try_lock(); }
    void Lock() { lock_.lock(); }
    void Unlock() { lock_.unlock(); }

private:
    QPainter* begin();
    void apply_pen(QPainter* p) const;
    void apply_brush(QPainter* p) const;

    QImage* bitmap_ = nullptr;
    QPainter* external_ = nullptr;
    std::unique_ptr<QPainter> own_;
    bool clip_ = false;
    TRect clip_rect_;
    std::mutex lock_;
};

// A bitmap with its own canvas, for painters that keep one off-screen picture per pass.
class TNY_bitmap {
public:
    TNY_bitmap() = default;
    TNY_bitmap(int width, int height, TColor fill = clNone);
    // Resizes to the size (content dropped, transparent black) and restarts the canvas.
    void SetSize(int width, int height);
    [[nodiscard]] int Width() const { return image_.width(); }
    [[nodiscard]] int Height() const { return image_.height(); }
    [[nodiscard]] bool Empty() const { return image_.isNull(); }
    TNY_canvas& Canvas();
    // The picture, with painting finished.
    [[nodiscard]] const QImage& image();
    QImage& image_for_write();

private:
    QImage image_;
    std::unique_ptr<TNY_canvas> canvas_;
};

// Main-thread check for the routines that share unit-wide state (debug builds).
void gfx_assert_main_thread();
