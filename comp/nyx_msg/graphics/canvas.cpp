// The canvas over QPainter: pen, brush and font state applied per call, pixel-exact fills,
// frames and lines, pictures and laid-out text.
#include "graphics/canvas.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QThread>
#include <climits>

#include "graphics/shaped_text.h"

// An empty Name becomes Tahoma and a Size of 0 or less becomes 9 points. Measuring and drawing
// both build their font here, which keeps their widths in step.
QFont TNY_font::to_qfont() const {
    QFont f(Name.isEmpty() ? QStringLiteral("Tahoma") : Name);
    f.setPointSize(Size > 0 ? Size : 9);
    f.setBold(Style & fsBold);
    f.setItalic(Style & fsItalic);
    f.setUnderline(Style & fsUnderline);
    f.setStrikeOut(Style & fsStrikeOut);
    return f;
}

unsigned gfx_rgb_to_pixel(TColor colour) {
    const TColor c = color_to_rgb(colour);
    return 0xFF000000u | (unsigned(color_red(c)) << 16) | (unsigned(color_green(c)) << 8) |
           unsigned(color_blue(c));
}

// Drops the alpha and swaps red and blue: pixel 0xFF112233 becomes 0x332211.
TColor gfx_pixel_to_rgb(unsigned pixel) {
    return TColor(((pixel >> 16) & 0xFF) | (pixel & 0xFF00) | ((pixel & 0xFF) << 16));
}

QImage gfx_new_bitmap(int width, int height, TColor fill) {
    // The product is taken in 64 bits, since 70000 x 70000 is 4.9 billion and overflows an int.
    // Callers see a refused size as a null image.
    if (width <= 0 || height <= 0 || qint64(width) * height > kMaxBitmapPixels) return {};
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    if (img.isNull()) return img;
    // clNone fills with zero, which is fully transparent; any other colour is opaque, so its
    // premultiplied form equals the plain one.
    img.fill(fill == clNone ? 0u : gfx_rgb_to_pixel(fill));
    return img;
}

void gfx_assert_main_thread() {
    Q_ASSERT(!QCoreApplication::instance() ||
             QThread::currentThread() == QCoreApplication::instance()->thread());
}

namespace {

QColor qcolor(TColor c) {
    return QColor::fromRgb(gfx_rgb_to_pixel(c));
}

// Right and Bottom of a TRect are exclusive, while QRect's right() is the last column inside, so
// the rectangle is built from its width and height.
QRect qrect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

Qt::PenStyle qt_pen_style(TPenStyle s) {
    switch (s) {
        case psDash:
            return Qt::DashLine;
        case psDot:
            return Qt::DotLine;
        case psDashDot:
            return Qt::DashDotLine;
        case psDashDotDot:
            return Qt::DashDotDotLine;
        case psClear:
            return Qt::NoPen;
        default:
            return Qt::SolidLine;
    }
}

}  // namespace

// ---- canvas --------------------------------------------------------------------------------

TNY_canvas::TNY_canvas(QImage* bitmap) : bitmap_(bitmap && !bitmap->isNull() ? bitmap : nullptr) {}

TNY_canvas::TNY_canvas(QPainter* painter) : external_(painter) {
    if (external_) external_->setRenderHint(QPainter::Antialiasing, false);
}

TNY_canvas::~TNY_canvas() = default;

// Gives the painter to draw with: the external one if there is one, else one opened on the bitmap
// at first use and kept until flush. Null means there is nothing to draw on, as for a null QImage,
// and the drawing methods then paint nothing.
QPainter* TNY_canvas::begin() {
    if (external_) return external_;
    if (own_) return own_.get();
    if (!bitmap_) return nullptr;
    own_ = std::make_unique<QPainter>(bitmap_);
    own_->setRenderHint(QPainter::Antialiasing, false);
    // SetClip may have been called while no painter was open, and a clip set earlier ended with
    // the flushed painter, so it is applied again.
    if (clip_) own_->setClipRect(qrect(clip_rect_));
    return own_.get();
}

QPainter* TNY_canvas::painter() {
    return begin();
}

// Destroying the painter ends its hold on the bitmap. The clip, pen, brush and font live in the
// canvas, so the next begin carries on with them.
void TNY_canvas::flush() {
    own_.reset();
}

int TNY_canvas::width() const {
    if (bitmap_) return bitmap_->width();
    return external_ && external_->device() ? external_->device()->width() : 0;
}

int TNY_canvas::height() const {
    if (bitmap_) return bitmap_->height();
    return external_ && external_->device() ? external_->device()->height() : 0;
}

void TNY_canvas::apply_pen(QPainter* p) const {
    if (Pen.Style == psClear || Pen.Color == clNone) {
        p->setPen(Qt::NoPen);
        return;
    }
    QPen pen(qcolor(Pen.Color));
    pen.setWidth(Pen.Width < 1 ? 1 : Pen.Width);
    pen.setStyle(qt_pen_style(Pen.Style));
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::FlatCap);
    p->setPen(pen);
}

void TNY_canvas::apply_brush(QPainter* p) const {
    if (Brush.Style == bsClear || Brush.Color == clNone)
        p->setBrush(Qt::NoBrush);
    else
        p->setBrush(qcolor(Brush.Color));
}

void TNY_canvas::FillRect(const TRect& r) {
    if (Brush.Style == bsClear) return;
    FillRect(r, Brush.Color);
}

void TNY_canvas::FillRect(const TRect& r, TColor colour) {
    if (colour == clNone || r.is_empty()) return;
    if (QPainter* p = begin()) p->fillRect(qrect(r), qcolor(colour));
}

void TNY_canvas::FrameRect(const TRect& r, TColor colour) {
    if (colour == clNone || r.is_empty()) return;
    FillRect({r.Left, r.Top, r.Right, r.Top + 1}, colour);
    FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom}, colour);
    FillRect({r.Left, r.Top, r.Left + 1, r.Bottom}, colour);
    FillRect({r.Right - 1, r.Top, r.Right, r.Bottom}, colour);
}

void TNY_canvas::Rectangle(const TRect& r) {
    if (r.is_empty()) return;
    FillRect(r);
    if (Pen.Style == psClear || Pen.Color == clNone) return;
    const int w = Pen.Width < 1 ? 1 : Pen.Width;
    if (w == 1 && Pen.Style != psSolid && Pen.Style != psInsideFrame) {
        if (QPainter* p = begin()) {
            apply_pen(p);
            p->setBrush(Qt::NoBrush);
            // A one-pixel stroke covers one column and one row more than the size given: width 10
            // from Left 5 must end at column 14, so 9 is passed.
            p->drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
        }
        return;
    }
    // A wide outline lies inside the rectangle, as one strip per side.
    FillRect({r.Left, r.Top, r.Right, std::min(r.Bottom, r.Top + w)}, Pen.Color);
    // The min and max keep a strip inside r when the pen is thicker than the box: with Top 0,
    // Bottom 3 and w 5, both horizontal strips cover rows 0 to 2.
    FillRect({r.Left, std::max(r.Top, r.Bottom - w), r.Right, r.Bottom}, Pen.Color);
    FillRect({r.Left, r.Top, std::min(r.Right, r.Left + w), r.Bottom}, Pen.Color);
    FillRect({std::max(r.Left, r.Right - w), r.Top, r.Right, r.Bottom}, Pen.Color);
}

void TNY_canvas::RoundRect(const TRect& r, int corner_w, int corner_h) {
    if (r.is_empty()) return;
    if (QPainter* p = begin()) {
        apply_pen(p);
        apply_brush(p);
        // The stroke runs centred on the box edge, so half its width is taken off each side: a pen
        // of 3 insets by 1.5 and its outer edge meets r. corner_w and corner_h are full corner
        // diameters, halved below into radii.
        const qreal inset = (Pen.Style == psClear ? 0.0 : (Pen.Width < 1 ? 1 : Pen.Width)) / 2.0;
        const QRectF box(r.Left + inset, r.Top + inset, r.Width() - 2 * inset,
                         r.Height() - 2 * inset);
        p->drawRoundedRect(box, corner_w / 2.0, corner_h / 2.0);
    }
}

void TNY_canvas::Ellipse(const TRect& r) {
    if (r.is_empty()) return;
    if (QPainter* p = begin()) {
        apply_pen(p);
        apply_brush(p);
        p->drawEllipse(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
    }
}

void TNY_canvas::Polygon(const std::vector<QPoint>& points) {
    if (points.size() < 2) return;
    if (QPainter* p = begin()) {
        apply_pen(p);
        apply_brush(p);
        p->drawPolygon(points.data(), int(points.size()));
    }
}

void TNY_canvas::MoveTo(int x, int y) {
    PenX = x;
    PenY = y;
}

void TNY_canvas::LineTo(int x, int y) {
    // The position moves even when nothing is painted, so a chain of LineTo calls stays on course
    // with a clear pen or no painter.
    const int x0 = PenX, y0 = PenY;
    PenX = x;
    PenY = y;
    if ((x0 == x && y0 == y) || Pen.Style == psClear || Pen.Color == clNone) return;
    // The last point before the end along the major axis, so the end point stays unpainted.
    const int dx = x - x0, dy = y - y0;
    // n is at least 1 here, as equal points have returned. From (0, 0) to (10, 4), n is 10 and the
    // last painted point is (9, 4), with 3.6 rounded up; from (0, 0) to (1, 0) it is the start
    // point alone.
    const int n = std::max(std::abs(dx), std::abs(dy));
    const int ex = x0 + int(std::lround(double(dx) * (n - 1) / n));
    const int ey = y0 + int(std::lround(double(dy) * (n - 1) / n));
    QPainter* p = begin();
    if (!p) return;
    apply_pen(p);
    if (Pen.Width <= 1) {
        // Both points inclusive: a flat cap would also drop the last point of (x0, y0)-(ex, ey),
        // or for some directions the first.
        QPen pen = p->pen();
        pen.setCapStyle(Qt::SquareCap);
        p->setPen(pen);
        p->drawLine(x0, y0, ex, ey);
    } else
        p->drawLine(QPointF(x0 + 0.5, y0 + 0.5), QPointF(ex + 0.5, ey + 0.5));
}

void TNY_canvas::FillPath(const QPainterPath& path, TColor colour) {
    if (colour == clNone) return;
    if (QPainter* p = begin()) p->fillPath(path, qcolor(colour));
}

TColor TNY_canvas::Pixel(int x, int y) const {
    const QImage* img = bitmap_;
    // A borrowed painter can be read back only when it paints on a QImage; for other devices the
    // answer is clNone, as for a point outside.
    if (!img && external_ && external_->device() &&
        external_->device()->devType() == QInternal::Image)
        img = static_cast<const QImage*>(external_->device());
    if (!img || x < 0 || y < 0 || x >= img->width() || y >= img->height()) return clNone;
    // pixel() returns the stored value, so premultiplied colour is scaled back: red 128 at alpha
    // 128 reads as 255. The alpha itself is lost in the result.
    const QRgb p = img->pixel(x, y);
    return gfx_pixel_to_rgb(img->format() == QImage::Format_ARGB32_Premultiplied ? qUnpremultiply(p)
                                                                                 : p);
}

void TNY_canvas::SetPixel(int x, int y, TColor colour) {
    if (colour == clNone) return;
    // The bitmap is written directly, past any painter, so bounds and clip are tested by hand; the
    // painter branch leaves both to QPainter.
    if (bitmap_) {
        if (x < 0 || y < 0 || x >= bitmap_->width() || y >= bitmap_->height()) return;
        if (clip_ && (x < clip_rect_.Left || x >= clip_rect_.Right || y < clip_rect_.Top ||
                      y >= clip_rect_.Bottom))
            return;
        bitmap_->setPixel(x, y, gfx_rgb_to_pixel(colour));
    } else if (QPainter* p = begin()) {
        p->fillRect(QRect(x, y, 1, 1), qcolor(colour));
    }
}

void TNY_canvas::Draw(int x, int y, const QImage& picture) {
    if (picture.isNull()) return;
    if (QPainter* p = begin()) p->drawImage(QPoint(x, y), picture);
}

void TNY_canvas::StretchDraw(const TRect& r, const QImage& picture) {
    if (picture.isNull() || r.is_empty()) return;
    if (QPainter* p = begin()) {
        p->setRenderHint(QPainter::SmoothPixmapTransform, true);
        p->drawImage(qrect(r), picture);
        // Hints stay on a painter between calls, so smoothing is switched off again for whatever
        // is drawn next.
        p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
}

void TNY_canvas::CopyRect(const TRect& dest, const QImage& picture, const TRect& source) {
    if (picture.isNull() || dest.is_empty() || source.is_empty()) return;
    if (QPainter* p = begin()) {
        // A plain copy: the source replaces the pixels, alpha included.
        const auto mode = p->compositionMode();
        p->setCompositionMode(QPainter::CompositionMode_Source);
        if (dest.Width() != source.Width() || dest.Height() != source.Height())
            p->setRenderHint(QPainter::SmoothPixmapTransform, true);
        p->drawImage(qrect(dest), picture, qrect(source));
        p->setRenderHint(QPainter::SmoothPixmapTransform, false);
        p->setCompositionMode(mode);
    }
}

void TNY_canvas::DrawTransparent(int x, int y, const QImage& picture, TColor key) {
    if (picture.isNull()) return;
    // Works on a copy in plain ARGB32, so picture is untouched and the key is compared with
    // colours not scaled by alpha.
    QImage masked = picture.convertToFormat(QImage::Format_ARGB32);
    const unsigned k = gfx_rgb_to_pixel(key) & 0xFFFFFFu;
    for (int row = 0; row < masked.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(masked.scanLine(row));
        for (int col = 0; col < masked.width(); ++col)
            if ((line[col] & 0xFFFFFFu) == k) line[col] = 0;
    }
    Draw(x, y, masked);
}

void TNY_canvas::AlphaDraw(const TRect& r, const QImage& picture, int opacity) {
    if (picture.isNull() || r.is_empty()) return;
    if (QPainter* p = begin()) {
        p->setOpacity(std::clamp(opacity, 0, 255) / 255.0);
        p->setRenderHint(QPainter::SmoothPixmapTransform, true);
        p->drawImage(qrect(r), picture);
        p->setRenderHint(QPainter::SmoothPixmapTransform, false);
        p->setOpacity(1.0);
    }
}

// ---- text ----------------------------------------------------------------------------------

const QPaintDevice* TNY_canvas::device() const {
    if (bitmap_) return bitmap_;
    return external_ ? external_->device() : nullptr;
}

// Measures against the device, without opening a painter, because its resolution decides how many
// pixels a point size takes.
int TNY_canvas::TextWidth(const QString& text) const {
    const QPaintDevice* dev = device();
    if (!dev) return QFontMetrics(Font.to_qfont()).horizontalAdvance(text);
    return QFontMetrics(Font.to_qfont(), dev).horizontalAdvance(text);
}

// One line's height for the font; the text plays no part, so empty text and text with breaks give
// the same value.
int TNY_canvas::TextHeight(const QString& text) const {
    const QPaintDevice* dev = device();
    if (!dev) return QFontMetrics(Font.to_qfont()).height();
    return QFontMetrics(Font.to_qfont(), dev).height();
}

void TNY_canvas::TextOut(int x, int y, const QString& text) {
    if (text.isEmpty()) return;
    QPainter* p = begin();
    if (!p) return;
    const QFont f = Font.to_qfont();
    p->setFont(f);
    const QFontMetrics fm(f, p->device());
    if (!BkTransparent)
        p->fillRect(QRect(x, y, fm.horizontalAdvance(text), fm.height()), qcolor(BkColor));
    p->setPen(qcolor(Font.Color));
    // y is the top of the line, while drawText wants the baseline, hence the ascent: y = 10 with
    // an ascent of 12 draws at 22.
    p->drawText(x, y + fm.ascent(), text);
}

// One line without tabs, breaks or mnemonics, laid out once and drawn from the shaped-line
// table: the same box and pixels as QPainter::drawText, without shaping the text again.
namespace {

int draw_shaped_line(const TNY_canvas& c, QPainter* p, const QFont& f, const QPaintDevice* dev,
                     const QString& text, TRect& r, unsigned flags, int qf) {
    const Qt::TextElideMode elide =
        !(flags & (tfEndEllipsis | tfPathEllipsis))
            ? Qt::ElideNone
            : ((flags & tfPathEllipsis) ? Qt::ElideMiddle : Qt::ElideRight);
    // Alignment is stripped because the line is laid out without regard to its place; x and y are
    // worked out below from line.advance and line.height.
    const int layout_flags = qf & ~(Qt::AlignVertical_Mask | Qt::AlignHorizontal_Mask);
    const TNY_shaped_line& line =
        gfx_shaped_line(f, dev, text, layout_flags, elide, std::max(0, r.Width()));
    if (flags & tfCalcRect) {
        r.Right = r.Left + line.box.width();
        r.Bottom = r.Top + line.box.height();
        return line.box.height();
    }
    if (!p) return line.box.height();
    const QRect target = qrect(r);
    qreal x = target.x(), y = target.y();
    // Text wider than the box gets a negative offset: width 50 and advance 80 centred start 15 to
    // the left, and the clip trims both ends unless tfNoClip is set.
    if (qf & Qt::AlignRight)
        x += target.width() - line.advance;
    else if (qf & Qt::AlignHCenter)
        x += (target.width() - line.advance) / 2;
    if (qf & Qt::AlignBottom)
        y += target.height() - line.height;
    else if (qf & Qt::AlignVCenter)
        y += (target.height() - line.height) / 2;
    p->save();
    p->setFont(f);
    // Intersecting keeps the clip from SetClip in force; replacing it would let text out of that
    // area.
    if (!(flags & tfNoClip)) p->setClipRect(target, Qt::IntersectClip);
    if (!c.BkTransparent)
        p->fillRect(QRectF(x, y, line.advance, line.height).toAlignedRect(), qcolor(c.BkColor));
    p->setPen(qcolor(c.Font.Color));
    p->drawStaticText(QPointF(x, y), line.glyphs);
    p->restore();
    return line.box.height();
}

// Word-broken text cut to the box: the lines that fit whole (at least one), the last of them
// taking the rest of the text with an ellipsis, as a box of one or two lines shows it; a line
// cut through its middle at the box's bottom reads as a fault.
QString wrapped_to_box(const QString& text, const QFont& f, const QPaintDevice* dev,
                       const QFontMetrics& fm, const TRect& r) {
    const int width = std::max(1, r.Width());
    QString laid = text;
    // QTextLayout breaks at the line separator, not at a newline. One character replaces one, so
    // textStart below also indexes the original text.
    laid.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laid, f, const_cast<QPaintDevice*>(dev));
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const qreal leading = fm.leading();
    qreal height = 0;
    int last_start = 0;
    bool cut = false;
    layout.beginLayout();
    for (int n = 0;; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // The first line is taken even if it is too tall. With lines of 16, no leading and a box
        // of 40, two fit (32) and the third would reach 48, so last_start is the second line's
        // start.
        if (n > 0 && height + leading + line.height() > r.Height()) {
            cut = true;
            break;
        }
        height += leading + line.height();
        last_start = line.textStart();
    }
    layout.endLayout();
    if (!cut) return text;
    QString head = text.left(last_start);
    // A newline is added back at the end, so one is removed; a further one is a blank line and
    // stays. After a soft wrap, the spaces at the break go instead.
    if (head.endsWith(u'\n'))
        head.chop(1);
    else
        while (head.endsWith(u' ')) head.chop(1);
    QString rest = text.mid(last_start);
    rest.replace(u'\n', u' ');
    rest = fm.elidedText(rest, Qt::ElideRight, width, Qt::TextSingleLine);
    // The explicit newline fixes the break before the shortened line when DrawText wraps the
    // result again.
    return head.isEmpty() ? rest : head + u'\n' + rest;
}

}  // namespace

// Turns the tf flags into Qt's, then takes one of two routes: plain one-line text goes to
// draw_shaped_line, the rest is measured and drawn by QPainter. Returns the text height; with
// tfCalcRect it paints nothing and sets r's Right and Bottom.
int TNY_canvas::DrawText(const QString& text, TRect& r, unsigned flags) {
    const bool calc = flags & tfCalcRect;
    if (text.isEmpty()) {
        if (calc) {
            r.Right = r.Left;
            r.Bottom = r.Top;
        }
        return 0;
    }
    int qf = 0;
    if (flags & tfExpandTabs) qf |= Qt::TextExpandTabs;
    // tfRight wins over tfCenter, and tfBottom over tfVCenter below; vertical alignment counts for
    // tfSingleLine alone.
    qf |= (flags & tfRight) ? Qt::AlignRight
                            : ((flags & tfCenter) ? Qt::AlignHCenter : Qt::AlignLeft);
    if (flags & tfSingleLine) {
        qf |= Qt::TextSingleLine;
        qf |= (flags & tfBottom) ? Qt::AlignBottom
                                 : ((flags & tfVCenter) ? Qt::AlignVCenter : Qt::AlignTop);
    } else {
        qf |= Qt::AlignTop;
        if (flags & tfWordBreak) qf |= Qt::TextWordWrap;
    }
    if (!(flags & tfNoPrefix)) qf |= Qt::TextShowMnemonic;

    const QFont f = Font.to_qfont();
    QPainter* p = calc ? nullptr : begin();
    const QPaintDevice* dev = device();
    const bool wrap = (flags & tfWordBreak) && !(flags & tfSingleLine);
    if (!wrap && gfx_plain_single_line(text, !(flags & tfNoPrefix)))
        return draw_shaped_line(*this, p, f, dev, text, r, flags, qf);
    const QFontMetrics fm = dev ? QFontMetrics(f, dev) : QFontMetrics(f);

    QString shown = text;
    if (!wrap && (flags & (tfEndEllipsis | tfPathEllipsis)) && !shown.contains(u'\n'))
        shown = fm.elidedText(shown, (flags & tfPathEllipsis) ? Qt::ElideMiddle : Qt::ElideRight,
                              std::max(0, r.Width()), qf);
    else if (wrap && (flags & tfEndEllipsis) && !calc && !(flags & tfExpandTabs) &&
             (flags & tfNoPrefix))
        shown = wrapped_to_box(shown, f, dev, fm, r);

    // A quarter of INT_MAX stands for no limit and leaves room for Left and Top to be added
    // without overflow.
    const int layout_w = wrap ? std::max(1, r.Width()) : INT_MAX / 4;
    // Aligned left and top, as centring in so vast a rectangle would push the box far off; only
    // its size is used.
    const QRect box = fm.boundingRect(
        QRect(r.Left, r.Top, layout_w, INT_MAX / 4),
        (qf & ~(Qt::AlignVertical_Mask | Qt::AlignHorizontal_Mask)) | Qt::AlignLeft | Qt::AlignTop,
        shown);
    if (calc) {
        r.Right = r.Left + box.width();
        r.Bottom = r.Top + box.height();
        return box.height();
    }
    if (!p) return box.height();
    p->save();
    p->setFont(f);
    if (!(flags & tfNoClip)) p->setClipRect(qrect(r), Qt::IntersectClip);
    const QRect target = qrect(r);
    if (!BkTransparent) {
        // Measured again with the real alignment, so the background lies under the text and not
        // under the whole of r.
        const QRect drawn = p->boundingRect(target, qf, shown);
        p->fillRect(drawn, qcolor(BkColor));
    }
    p->setPen(qcolor(Font.Color));
    p->drawText(target, qf, shown);
    p->restore();
    return box.height();
}

// Replaces the earlier clip instead of narrowing it, and is stored so that begin can give it to a
// painter opened later.
void TNY_canvas::SetClip(const TRect& r) {
    clip_ = true;
    clip_rect_ = r;
    if (external_) external_->setClipRect(qrect(r));
    if (own_) own_->setClipRect(qrect(r));
}

void TNY_canvas::ClearClip() {
    clip_ = false;
    if (external_) external_->setClipping(false);
    if (own_) own_->setClipping(false);
}

// ---- bitmap --------------------------------------------------------------------------------

TNY_bitmap::TNY_bitmap(int width, int height, TColor fill)
    : image_(gfx_new_bitmap(width, height, fill)) {}

void TNY_bitmap::SetSize(int width, int height) {
    // The canvas goes first: an open painter must end before its image is replaced. References
    // from Canvas() are invalid afterwards, and pen, font and clip settings start anew, as do the
    // pixels.
    canvas_.reset();
    image_ = gfx_new_bitmap(width, height);
}

TNY_canvas& TNY_bitmap::Canvas() {
    if (!canvas_) canvas_ = std::make_unique<TNY_canvas>(&image_);
    return *canvas_;
}

// Ends the open painter so the image can be copied or read without one active on it. The canvas
// stays, and its next drawing call opens a new painter.
const QImage& TNY_bitmap::image() {
    if (canvas_) canvas_->flush();
    return image_;
}

// Writers may replace the pixel data outright, as a format conversion does, and an open painter
// would be left with the old data; hence the flush.
QImage& TNY_bitmap::image_for_write() {
    if (canvas_) canvas_->flush();
    return image_;
}
