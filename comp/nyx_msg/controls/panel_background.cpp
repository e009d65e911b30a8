// Cutting and painting of panel background pictures.
#include "controls/panel_background.h"

#include <QPainter>
#include <algorithm>

#include "controls/control_pictures.h"
#include "graphics/canvas.h"
#include "graphics/graphic_colors.h"
#include "graphics/picture_cache.h"

namespace {

bool is_black(QRgb c) {
    // Alpha is ignored, so a fully transparent pixel stored as 0,0,0 counts as black too.
    return qRed(c) == 0 && qGreen(c) == 0 && qBlue(c) == 0;
}

QImage copy_of(const QImage& source, int x, int y, int w, int h) {
    // QImage::copy treats a rectangle of zero width and height as a request for the entire image.
    // An empty band must come out as a null image instead, since the painting code tests for null
    // or zero size.
    if (w <= 0 || h <= 0) return {};
    return source.copy(x, y, w, h);
}

// The run of black guide pixels along one line: first and last index; false when there is
// none, when it starts at index 0 (the corner) or reaches the last index.
bool find_run(const QImage& img, bool column, int guide, int* first, int* last) {
    // With column set, guide is an x and the scan runs down the picture; otherwise guide is a y
    // and the scan runs to the right.
    const int n = column ? img.height() : img.width();
    auto pixel = [&](int i) { return column ? img.pixel(guide, i) : img.pixel(i, guide); };
    int s = -1;
    for (int i = 0; i < n; ++i)
        if (is_black(pixel(i))) {
            s = i;
            break;
        }
    // Catches both cases at once: -1 when no black was found and 0 when the run starts in the
    // corner. The outputs are written only on success.
    if (s <= 0) return false;
    int e = s;
    while (e + 1 < n && is_black(pixel(e + 1))) ++e;
    if (e >= n - 1) return false;
    *first = s;
    *last = e;
    return true;
}

// Splits the picture at the guide run into the part before it, the run's own band and the part
// after it, and trims a frame of g pixels from the outer edges. When the picture is too small or
// has no valid run, all three results stay null.
void cut_bands(const QImage& source, bool vertical, int guide, QImage& a, QImage& mid, QImage& b) {
    a = mid = b = QImage();
    // Callers may pass 0; it then means a frame one pixel thick. The guide run is read from the
    // innermost line of that frame, index g - 1.
    const int g = std::max(1, guide);
    if (source.width() <= 2 * g || source.height() <= 2 * g) return;
    const QImage img = source.convertToFormat(QImage::Format_ARGB32);
    int s = 0, e = 0;
    if (!find_run(img, vertical, g - 1, &s, &e)) return;
    const int W = source.width(), H = source.height();
    if (vertical) {
        // For a 100x50 source with g = 1 and a run over rows 20 to 29, this takes 98x19 pixels
        // from row 1, and b takes 98x19 from row 30, ending just before the bottom frame row.
        a = copy_of(source, g, g, W - 2 * g, s - g);
        mid = copy_of(source, g, s, W - 2 * g, e - s);
        b = copy_of(source, g, e + 1, W - 2 * g, H - g - 1 - e);
    } else {
        a = copy_of(source, g, g, s - g, H - 2 * g);
        mid = copy_of(source, s, g, e - s, H - 2 * g);
        b = copy_of(source, e + 1, g, W - g - 1 - e, H - 2 * g);
    }
}

QString size_text(const char* name, const QImage& img) {
    // Gives for example "Fvbitmap=>98/9"; a null image shows as 0/0, which tells the log reader
    // that the cut failed.
    return QString::fromLatin1(name) + QStringLiteral("=>") + QString::number(img.width()) + u'/' +
           QString::number(img.height());
}

// Drawn keyed on the bitmap's transparent colour (its bottom-left pixel), or with its alpha.
void draw_keyed(TNY_canvas& canvas, int x, int y, const QImage& img, bool alpha) {
    if (img.isNull()) return;
    if (alpha)
        canvas.Draw(x, y, img);
    else
        canvas.DrawTransparent(x, y, img, gfx_pixel_to_rgb(img.pixel(0, img.height() - 1)));
}

void copy_to(TNY_canvas& canvas, int x, int y, const QImage& img) {
    if (!img.isNull()) canvas.Draw(x, y, img);
}

// A point outside the picture gives the fallback, which lets calls be nested so that one sample is
// the fallback of another.
TColor sample(const QImage& source, int x, int y, int width, TColor fallback) {
    if (source.isNull() || x < 0 || y < 0 || x >= source.width() || y >= source.height())
        return fallback;
    // The canvas needs a writable image while source is const. QImage shares its pixels, so this
    // costs no full copy unless something writes to it.
    QImage copy = source;
    TNY_canvas canvas(&copy);
    const TColor def = canvas.Pixel(x, y);
    return gfx_sample_dominant_color(canvas, x, y, width, def);
}

}  // namespace

void eml_cut_vertical_bands(const QImage& source, QImage& middle, QImage& top, int guide,
                            QImage& bottom) {
    // The argument orders differ: these two functions take the middle piece first, while cut_bands
    // takes the pieces in picture order.
    cut_bands(source, true, guide, top, middle, bottom);
}

void eml_cut_horizontal_bands(const QImage& source, QImage& centre, QImage& left, int guide,
                              QImage& right) {
    cut_bands(source, false, guide, left, centre, right);
}

void TOnPanelBackground::clear_pieces() {
    for (QImage* p : {&Fbackbitmap, &Fsbitmap, &Fibitmap, &Fvbitmap, &Fhbitmap, &Fvtbitmap,
                      &Fvbbitmap, &Fhlbitmap, &Fhrbitmap})
        *p = QImage();
    FBackImageRect = {};
    // The sampled colours themselves are not reset, so sampled_ must be checked before they are
    // used.
    loaded_ = image_alpha_ = sampled_ = false;
}

void TOnPanelBackground::SetBackImageFile(const QString& file, int cw, int ch) {
    file_ = file;
    clear_pieces();
    if (file.isEmpty()) return;
    CutBackground(true, cw, ch);
}

// With reload the pieces are rebuilt from the file. Without it only the bsResizeFill crop is
// refitted to the client size cw x ch, and the other styles keep what they have.
void TOnPanelBackground::CutBackground(bool reload, int cw, int ch) {
    if (file_.isEmpty()) return;
    if (reload) {
        // Counted before the picture is fetched, so a reload that finds no picture counts as well.
        ++cuts_;
        clear_pieces();
        const QImage picture = gfx_cached_picture(file_);
        if (picture.isNull()) return;
        loaded_ = true;
        const int pw = picture.width(), ph = picture.height();
        FBackImageRect = {0, 0, pw, ph};
        const bool png = ctl_is_png(file_);
        // Clamped to ph rather than ph - 1: an offset at or past the picture's height leaves
        // Fibitmap null instead of reading outside.
        const int top = std::clamp(BackgroundTop, 0, ph);
        if (!png) {
            // Pictures that are not PNG never get split bands, so bsSplite finds all its pieces
            // null for them.
            Fsbitmap = picture;
            if (BackgroundStyle != bsResizeFill) Fibitmap = copy_of(picture, 0, top, pw, ph - top);
        } else if (BackgroundTop < 0) {
            // A negative BackgroundTop keeps the PNG's alpha for drawing. Fsbitmap stays null in
            // this mode, so nothing is sampled, no bands are cut and the colour getters return
            // their fallback.
            Fibitmap = picture;
            image_alpha_ = true;
        } else {
            // Bands and colours are taken from the PNG laid over clBtnFace, not from its raw
            // pixels.
            Fsbitmap = ctl_over_colour(picture, clBtnFace);
            if (BackgroundStyle == bsSplite) {
                eml_cut_vertical_bands(Fsbitmap, Fvbitmap, Fvtbitmap, 0, Fvbbitmap);
                eml_cut_horizontal_bands(Fsbitmap, Fhbitmap, Fhlbitmap, 0, Fhrbitmap);
                if (OnLog)
                    OnLog(QStringList{
                        size_text("Fvbitmap", Fvbitmap), size_text("Fvtbitmap", Fvtbitmap),
                        size_text("Fvbbitmap", Fvbbitmap), size_text("Fhbitmap", Fhbitmap),
                        size_text("Fhlbitmap", Fhlbitmap), size_text("Fhrbitmap", Fhrbitmap)}
                              .join(u'\r'));
            } else if (BackgroundStyle != bsResizeFill) {
                Fibitmap = copy_of(Fsbitmap, 0, top, pw, ph - top);
            }
        }
        if (!Fsbitmap.isNull()) {
            // The inner sample is evaluated first and is used only when (1, 4) lies outside, as in
            // a picture of four rows or fewer.
            erase_ = sample(Fsbitmap, 1, 4, pw / 4, sample(Fsbitmap, 4, 1, 0, clNone));
            erase_bottom_ =
                sample(Fsbitmap, 1, ph - 4, pw / 4, sample(Fsbitmap, ph - 4, 1, 0, clNone));
            sampled_ = true;
        }
    }
    // Stands outside the reload block so that a mere size change also gets a new crop.
    if (BackgroundStyle == bsResizeFill && !Fsbitmap.isNull()) fill_crop(cw, ch);
}

// The crop of the source that has the client's proportions, centred, fitted to the client.
void TOnPanelBackground::fill_crop(int cw, int ch) {
    // An empty client keeps the previous crop, and the divisions below never see zero.
    if (cw <= 0 || ch <= 0) return;
    const int pw = Fsbitmap.width(), ph = Fsbitmap.height();
    const int top = std::clamp(BackgroundTop, 0, ph - 1);
    const int php = ph - top;
    QRect crop;
    // The height the crop would need at full picture width. A 400x300 picture with top 0 and a
    // 200x100 client gives 200, which fits, so the crop is 400x200 starting at row 50.
    const int c = gfx_nearest(double(pw) * ch / cw);
    if (c < php) {
        crop = QRect(0, (php - c) / 2, pw, c);
    } else {
        // Too tall at full width, so the full height is kept and the sides are trimmed: 400x300
        // for a 100x100 client gives g = 300 and 50 columns cut on the left.
        const int g = gfx_nearest(double(php) * cw / ch);
        crop = QRect((pw - g) / 2, 0, g, php);
    }
    Fvbitmap = Fsbitmap.copy(crop);
    FBackImageRect = {0, 0, cw, ch};
    Fhbitmap = gfx_new_bitmap(cw, ch, clNone);
    {
        // The inner scope ends this painter before Fhbitmap is shared or read below.
        QPainter p(&Fhbitmap);
        if (crop.width() < cw || crop.height() < ch) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRect(0, 0, cw, ch), Fvbitmap);
        } else {
            p.drawImage(0, 0, Fvbitmap);
        }
    }
    if (top == 0) {
        Fibitmap = Fhbitmap;
    } else {
        Fibitmap = gfx_new_bitmap(cw, ch, clNone);
        QPainter p(&Fibitmap);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(0, 0, cw, ch), Fhbitmap, QRect(0, top, cw, ch - top));
    }
}

void TOnPanelBackground::hand_out(const QImage& bitmap) {
    // Sized works as a one-shot: each time it is set, at most one bitmap is handed out. It is
    // cleared before the callback, so a paint started from inside the callback does not hand out
    // again, and a callback that sets it keeps its request.
    if (!OnChangedBackGround || !Sized) return;
    Sized = false;
    OnChangedBackGround(bitmap);
}

void TOnPanelBackground::PaintBackground(TNY_canvas& canvas, const TRect& r, TColor erase,
                                         int panel_width) {
    if (!Active()) return;
    const int w = r.Width(), h = r.Height();
    const int iw = Fibitmap.width(), ih = Fibitmap.height();
    const int pw = Fsbitmap.width(), ph = Fsbitmap.height();
    if (BackgroundStyle == bsResizeFill) hand_out(Fhbitmap);
    switch (BackgroundStyle) {
        case bsStretched:
            // The target is the full picture size, not the client. With a 200x100 picture and
            // BackgroundTop 20, the 80 remaining rows are stretched back to 100.
            if (!Fibitmap.isNull()) canvas.StretchDraw(FBackImageRect, Fibitmap);
            break;
        case bsTiled: {
            if (iw <= 0 || ih <= 0) break;
            const int x0 = BackgroundLeft;
            for (int row = 0; row <= h / ih; ++row)
                for (int c = x0 / iw; c <= w / iw; ++c) {
                    // The first row uses the picture with its top cut off, later rows the entire
                    // one. With ph = 100 and BackgroundTop = 20, row 0 is 80 high and row 1 starts
                    // at 80, so they join without a seam. Without Fsbitmap only row 0 is drawn.
                    if (row == 0)
                        copy_to(canvas, iw * c - x0, 0, Fibitmap);
                    else if (pw > 0)
                        copy_to(canvas, pw * c - x0, ph * row - BackgroundTop, Fsbitmap);
                }
            break;
        }
        case bsTopCenter:
        case bsCenter: {
            canvas.FillRect(r, erase);
            int y = BackgroundStyle == bsTopCenter ? BackgroundTop : (h - ph) / 2;
            // A picture taller than the client would start above it; it is aligned to the top edge
            // instead.
            if (y < 1) y = 0;
            draw_keyed(canvas, (w - pw) / 2, y, Fsbitmap, false);
            BackGroundLastY = y + ph;
            hand_out(Fhbitmap);
            break;
        }
        case bsBottomLeft: {
            int y = h - ih - 5;
            if (y < 1) y = 0;
            draw_keyed(canvas, 5, y, Fibitmap, image_alpha_);
            break;
        }
        case bsBottomRight: {
            // A gap of 0 means centred vertically; any other value raises the picture by that much
            // above the 5 pixel margin.
            int y = BackImageGap != 0 ? h - ih - BackImageGap - 5 : (h - ih) / 2;
            if (y < 1) y = 0;
            draw_keyed(canvas, std::max(0, w - iw - 5), y, Fibitmap, image_alpha_);
            break;
        }
        case bsSplite:
            paint_split(canvas, r, erase, panel_width);
            break;
        case bsResizeFill:
            copy_to(canvas, 0, 0, Fibitmap);
            break;
        case bsFit: {
            // The area the picture does not cover takes the colour near its top right corner, so
            // the fill must come before the picture.
            canvas.FillRect(r, gfx_bitmap_pixel_color(Fsbitmap, pw - 2, 1, false));
            copy_to(canvas, 0, 0, Fibitmap);
            break;
        }
        default:
            break;
    }
}

void TOnPanelBackground::paint_split(TNY_canvas& canvas, const TRect& r, TColor erase,
                                     int panel_width) {
    const int w = r.Width(), h = r.Height();
    const int hw = Fhbitmap.width(), hh = Fhbitmap.height();
    const int lw = Fhlbitmap.width(), rw = Fhrbitmap.width();
    const bool band = hw > 0 && hh > 0;
    auto tile = [&](int x, int y) { copy_to(canvas, x, y, Fhbitmap); };
    // Two layouts: with a logo style, or a centre piece at most 5 pixels wide, the centre piece
    // forms one strip along the bottom. Otherwise it tiles the area and the vertical pieces go on
    // top. The band test also guards the divisions by hw and hh.
    if (band && (BackLogoStyle != blsNone || hw <= 5)) {
        canvas.FillRect(r, erase);
        const int yt = BackLogoStyle == blsNone ? h - hh - BackgroundBottom + 1 : h - hh;
        int last_y = 0;
        switch (BackLogoStyle) {
            case blsCenter: {
                // With w = 500, rw = 100 and hw = 30, x0 is 200. Tiles 0 to 6 run to 210 and the
                // second loop resumes at 300. The logo is drawn last to cover the overlap.
                const int x0 = (w - rw) / 2;
                for (int c = 0; c <= x0 / hw; ++c) tile(hw * c, yt);
                for (int c = (rw + x0) / hw; c <= w / hw; ++c) tile(hw * c, yt);
                copy_to(canvas, x0, 0, Fhrbitmap);
                break;
            }
            case blsLeft:
                for (int c = rw / hw; c <= w / hw; ++c) tile(hw * c, yt);
                copy_to(canvas, 0, 0, Fhrbitmap);
                break;
            default: {
                for (int c = lw / hw; c <= (w - rw) / hw; ++c) tile(hw * c, yt);
                const bool right = BackLogoStyle == blsRight;
                if (Fhlbitmap.height() > 0)
                    copy_to(canvas, 0, right ? 0 : h - Fhlbitmap.height() - BackgroundBottom,
                            Fhlbitmap);
                if (Fhrbitmap.height() >= 1) {
                    last_y = right ? 0 : h - Fhrbitmap.height() - BackgroundBottom;
                    copy_to(canvas, w - rw, last_y, Fhrbitmap);
                }
                break;
            }
        }
        // The lower edge of the right piece; last_y stays 0 where that piece is drawn at the top.
        BackGroundLastY = Fhrbitmap.height() + last_y;
    } else {
        const int th = Fvtbitmap.height(), tw = Fvtbitmap.width();
        const bool top_right = th > 0 && lw < rw;
        if (band) {
            if (top_right) {
                for (int row = 0; row <= th / hh; ++row)
                    for (int c = 0; c <= (w - tw) / hw; ++c) tile(hw * c, hh * row);
                for (int row = th / hh; row <= h / hh; ++row)
                    for (int c = 0; c <= w / hw; ++c) tile(hw * c, th + hh * row);
            } else {
                for (int row = 0; row <= h / hh; ++row)
                    for (int c = Fvbbitmap.width() / hw; c <= w / hw; ++c) tile(hw * c, hh * row);
            }
        }
        // Drawn after the tiles so that it lies over them; the wider of the two side pieces
        // decides which edge it goes to.
        if (th > 0) copy_to(canvas, lw < rw ? w - tw : 0, 0, Fvtbitmap);
        if (Fvbbitmap.height() > 0)
            copy_to(canvas, 0, h - Fvbbitmap.height() - BackgroundBottom, Fvbbitmap);
    }
    // Repeats the test in hand_out so that the flush and the copy are skipped when nobody takes
    // the result.
    if (OnChangedBackGround && Sized) {
        // Pending drawing must reach the bitmap before the strip above BackgroundTop is copied
        // from it.
        canvas.flush();
        const QImage* img = canvas.bitmap();
        Fbackbitmap = img && BackgroundTop > 0 && panel_width > 0
                          ? img->copy(0, 0, panel_width, BackgroundTop)
                          : QImage();
        hand_out(Fbackbitmap);
    }
}

TColor TOnPanelBackground::EraseColor(TColor fallback) const {
    return sampled_ && erase_ != clNone ? erase_ : fallback;
}

TColor TOnPanelBackground::EraseBottomColor(TColor fallback) const {
    return sampled_ && erase_bottom_ != clNone ? erase_bottom_ : fallback;
}

TColor TOnPanelBackground::ImageColor(int left, int top, TColor fallback) const {
    if (!sampled_ || Fsbitmap.isNull()) return fallback;
    const int pw = Fsbitmap.width(), ph = Fsbitmap.height();
    const int width = std::max(1, pw / 8);
    int x = left, y = top;
    // Only when both are negative is the default spot near the top centre used: for pw = 400 the
    // strip is 50 wide from x = 175 at y = 4. A single negative coordinate is clamped to 0.
    if (left < 0 && top < 0) {
        x = std::max(0, pw / 2 - width / 2);
        y = std::min(4, ph - 1);
    }
    x = std::clamp(x, 0, pw - 1);
    y = std::clamp(y, 0, ph - 1);
    // The strip is shortened at the right edge: with pw = 400 and left = 390 it is 10 wide, not
    // 50.
    return sample(Fsbitmap, x, y, std::min(width, pw - x), fallback);
}
