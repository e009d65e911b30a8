// The picture layer of the gradient panel: a skin picture cut into pieces by background style
// when its file is assigned (and, for the cover-filling style, when the panel is resized), and
// painted into the panel's work bitmap by copying those pieces.
//
// The guide-framed picture of the split style: the outermost pixel ring is a guide. A run of
// pure black pixels (alpha ignored) in the guide column marks the band of rows repeated
// vertically, one in the guide row the band of columns repeated horizontally; the rows and
// columns before and after the runs are the fixed pieces.
//
// Pictures come through the decoded-picture cache, so a paint never reads or decodes a file.
//
// Threads: main thread.
#pragma once

#include <QImage>
#include <QString>
#include <functional>

#include "config/color_math.h"
#include "core/rect.h"

class TNY_canvas;

enum TOnNYBackgroundStyle {
    bsNoBitmap,
    bsStretched,
    bsTiled,
    bsTiledAndScrolled,
    bsTopCenter,
    bsBottomLeft,
    bsBottomRight,
    bsSplite,
    bsResizeFill,
    bsFit,
    bsCenter
};
enum TOnNYBackgroundLogoStyle { blsNone, blsCenter, blsLeft, blsRight };

// The vertical cut of a guide-framed picture: rows of the band marked in the guide column
// (column guide - 1) into middle, the rows above it into top and those below into bottom,
// each over the columns inside the guide ring. guide below 1 counts as 1. All three stay
// null when no run is found, when it starts in the corner row or reaches the last row.
void eml_cut_vertical_bands(const QImage& source, QImage& middle, QImage& top, int guide,
                            QImage& bottom);
// The same across: columns of the band marked in the guide row into centre, left and right.
void eml_cut_horizontal_bands(const QImage& source, QImage& centre, QImage& left, int guide,
                              QImage& right);

class TOnPanelBackground {
public:
    TOnNYBackgroundStyle BackgroundStyle = bsNoBitmap;
    TOnNYBackgroundLogoStyle BackLogoStyle = blsNone;
    int BackgroundTop = 0, BackgroundLeft = 0, BackgroundBottom = 0;
    int BackImageGap = 10;
    // Bottom of the last centred picture or logo piece painted.
    int BackGroundLastY = 0;
    // Set by every size change; cleared when a bitmap is handed to OnChangedBackGround.
    bool Sized = false;
    std::function<void(const QImage& bitmap)> OnChangedBackGround;
    std::function<void(const QString& text)> OnLog;

    // The pieces (null while empty).
    QImage Fbackbitmap, Fsbitmap, Fibitmap, Fvbitmap, Fhbitmap, Fvtbitmap, Fvbbitmap, Fhlbitmap,
        Fhrbitmap;
    TRect FBackImageRect;

    [[nodiscard]] const QString& BackImageFile() const { return file_; }
    // Stores the file and cuts it for the client size; an empty name drops every piece.
    void SetBackImageFile(const QString& file, int client_width, int client_height);
    // With reload the picture is taken again; without, only the cover-filling crop is redone.
    void CutBackground(bool reload, int client_width, int client_height);
    // Whether the layer paints: a picture was found, a style is set.
    [[nodiscard]] bool Active() const { return loaded_ && BackgroundStyle != bsNoBitmap; }
    [[nodiscard]] bool Loaded() const { return loaded_; }
    // Paints into the canvas of the work bitmap over r (origin 0, 0). erase: the fill colour of
    // the centred styles; panel_width: the panel's width for the split band hand-out.
    void PaintBackground(TNY_canvas& canvas, const TRect& r, TColor erase, int panel_width);

    // The prevailing colours of the source picture along its fourth row and its fourth row
    // from the bottom, sampled at the cut; the fallback when nothing was cut.
    [[nodiscard]] TColor EraseColor(TColor fallback) const;
    [[nodiscard]] TColor EraseBottomColor(TColor fallback) const;
    // A colour of the source near the point; near the top centre for (-1, -1).
    [[nodiscard]] TColor ImageColor(int left, int top, TColor fallback) const;
    // Number of cuts made (a paint never cuts).
    [[nodiscard]] int CutCount() const { return cuts_; }

private:
    void clear_pieces();
    void fill_crop(int cw, int ch);
    void paint_split(TNY_canvas& canvas, const TRect& r, TColor erase, int panel_width);
    void hand_out(const QImage& bitmap);

    QString file_;
    bool loaded_ = false;
    bool image_alpha_ = false;  // the image keeps the PNG's alpha (negative top)
    bool sampled_ = false;
    TColor erase_ = clNone, erase_bottom_ = clNone;
    int cuts_ = 0;
};
