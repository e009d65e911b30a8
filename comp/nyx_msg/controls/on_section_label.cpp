// The section label: construction, colours, hover and press, clicks and the popup menu.
// Painting lives in on_section_label_paint.cpp.
#include "controls/on_section_label.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>

#include "forms/ny_form.h"
#include "graphics/markup_pictures.h"
#include "graphics/markup_text.h"
#include "graphics/picture_loading.h"
#include "graphics/shadow_text.h"

// The glyph and shadow settings receive a callback that repaints the label, so changing them
// directly shows at once.
TOnSectionLabel::TOnSectionLabel(QWidget* parent)
    : QWidget(parent),
      FGlyph(std::make_unique<TOnGlyph>([this] { update(); })),
      FShadow(std::make_unique<TOnShadow>([this] { update(); })) {
    FFont.Style = fsBold;
    // Copied after the bold style is set, so both fonts start bold; later SetFont and
    // SetCaption_font change one each.
    FCaption_font = FFont;
    resize(120, 24);
}

// Defined here because the header only declares TOnGlyph and TOnShadow, and unique_ptr needs the
// full types to delete them.
TOnSectionLabel::~TOnSectionLabel() = default;

void TOnSectionLabel::SetLabelColor(TColor begin_colour, TColor end_colour, TColor line_colour) {
    FStartColor = begin_colour;
    FEndColor = end_colour;
    FLineColor = line_colour;
    FFont.Color = gfx_contrast_color(begin_colour, clWindowText);
    update();
}

int TOnSectionLabel::ContentWidth() {
    // The bitmap is never shown; it only provides a canvas to measure the font on.
    TNY_bitmap scratch(1, 1);
    TNY_canvas& c = scratch.Canvas();
    c.Font = FFont;
    // Only the first character of a marker counts, and an empty marker falls back to a slash
    // rather than being indexed.
    const QChar start = Femoticon_start.isEmpty() ? QChar(u'/') : Femoticon_start[0];
    const QChar end = Femoticon_end.isEmpty() ? QChar(u'/') : Femoticon_end[0];
    const TNY_image_list* icons = emoticon_imageList ? system_imageList : nullptr;
    // Measured without the emoticon table, so emoticon keys count as text.
    int width =
        eml_get_markup_text_width(c, FCaption, icons, Femoticon_key_size, start, end, nullptr) +
        eml_get_markup_text_width(c, FCaption_comment, icons, Femoticon_key_size, start, end,
                                  nullptr) +
        FLeftIdent;
    // The glyph counts only if its file exists. Texts of 80 and 40, an indent of 5, a 16 wide
    // picture and a margin of 4 give 145.
    if (QFileInfo::exists(FGlyph->BitmapFile())) {
        int picture = FGlyph->BitmapRect.Width();
        if (picture == 0 && FGlyph->ImageList) picture = FGlyph->ImageList->Width;
        width += picture + FGlyph->Margin();
    }
    return width;
}

// ---- hover, press and clicks ---------------------------------------------------------------

void TOnSectionLabel::set_hover(bool on) {
    // Without use_paint_box the hover state is left as it is; otherwise only a real change
    // repaints.
    if (!Fuse_paint_box || FHover == on) return;
    FHover = on;
    update();
}

void TOnSectionLabel::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    set_hover(true);
}

void TOnSectionLabel::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    set_hover(false);
}

void TOnSectionLabel::retest_hover() {
    // A menu that took the mouse away must not leave the label looking hovered.
    set_hover(QApplication::widgetAt(QCursor::pos()) == this);
}

void TOnSectionLabel::popup_menu() {
    if (PopupMenu) PopupMenu->popup(mapToGlobal(QPoint(0, height())));
}

void TOnSectionLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        FPress = true;
        retest_hover();
        update();
    }
    QWidget::mousePressEvent(event);
}

void TOnSectionLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        popup_menu();
    } else if (event->button() == Qt::LeftButton) {
        // FPress is read before it is cleared. A press that is dragged off and released outside,
        // say at x 130 on a 120 wide label, is no click.
        const bool clicked = FPress && rect().contains(event->position().toPoint());
        FPress = false;
        set_hover(true);
        if (clicked && OnClick) {
            // The click may close the window with events running: it goes after the click.
            const TNY_form::TDeleteHold hold(this);
            const QPointer<TOnSectionLabel> self(this);
            OnClick(this);
            if (!self) return event->accept();  // no parent of a freed label is asked
        }
        if (PopupMenuClick) popup_menu();
    }
    // Hover was switched on above for the release; the real cursor position now decides, as a menu
    // may have opened over the label.
    retest_hover();
    update();
    QWidget::mouseReleaseEvent(event);
}

void TOnSectionLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && OnDblClick) OnDblClick(this);
    // Qt sends the second press of a double click as this event only. Passing it on sets FPress,
    // so the second release counts as a click too: OnClick, OnDblClick, then OnClick again.
    mousePressEvent(event);
}
