// The shared row painting frame, the spacer row and the meeting-account rows.
#include "rows/row_frame.h"

#include <QApplication>

#include "config/dadi_config.h"
#include "config/small_lists.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "forms/window_helpers.h"
#include "graphics/canvas.h"
#include "graphics/markup_text.h"

bool& tree_painting() {
    static bool painting = false;
    return painting;
}

void TNY_row_closure::set_font(TColor colour, int size) const {
    canvas.Font.Color = colour;
    if (size > 0) canvas.Font.Size = size;
    canvas.BkTransparent = true;
}

bool row_paint_begin(TOnTreeviewWidget* tree, TOnTreeNode* node, TNY_canvas& canvas, int stage,
                     TNY_row_skip skip, bool& PaintImages, bool& DefaultDraw) {
    if (!tree) return false;
    if (is_program_close() || QCoreApplication::closingDown()) {
        tree->Visible = false;
        tree->setVisible(false);
        return false;
    }
    DefaultDraw = false;
    PaintImages = false;
    if (!node || !node->HasData()) return false;
    if (stage != 0) {
        add_log(QStringLiteral("[Stage] ") + QString::number(stage), 0);
        return false;
    }
    if (tree->FClearing || tree->FNoCustomDraw || tree->FMovingNode) return false;
    if (skip == rsk_added && tree->FAdded) return false;
    if (skip == rsk_expanding && tree->FExpanding) return false;
    const QFont f = tree->font();
    canvas.Font = TNY_font{f.family(), f.pointSize() > 0 ? f.pointSize() : 9, clWindowText, 0, 1};
    return true;
}

void row_paint_end(TOnTreeviewWidget* tree) {
    tree_painting() = false;
    if (tree) tree->FPaintMouseMove = false;
}

TNY_row_look row_look() {
    TNY_row_look look{config()};
    look.fs = look.c->Env_font_size;
    look.big = look.fs > 10;
    return look;
}

TNY_row_scope::TNY_row_scope(TOnTreeviewWidget* tree, TOnTreeNode* node, TNY_canvas& canvas,
                             const TRect& row, int stage, TNY_row_skip skip, bool& PaintImages,
                             bool& DefaultDraw)
    : tree_(tree), node_(node), canvas_(canvas) {
    paint_ = row_paint_begin(tree, node, canvas, stage, skip, PaintImages, DefaultDraw);
    if (paint_ && (row.Right <= row.Left || row.Bottom <= row.Top)) {
        canvas.SetClip({row.Left, row.Top, row.Left, row.Top});
        clipped_ = true;
    }
}

TNY_row_scope::~TNY_row_scope() {
    if (clipped_) canvas_.ClearClip();
    row_paint_end(tree_);
}

void row_draw_divider(TNY_canvas& canvas, const TRect& row, TColor colour, int inset) {
    canvas.Pen = {colour, psSolid, 1};
    canvas.MoveTo(row.Left + inset, row.Bottom - 1);
    canvas.LineTo(row.Right - inset, row.Bottom - 1);
}

TRect row_text_rect(const TOnTreeviewWidget* tree, const TOnTreeNode* node, const TRect& row) {
    const int left = row.Left + (node ? node->Level() : 0) * (tree ? tree->Indent : 0) + 4;
    return {std::min(left, row.Right), row.Top, row.Right, row.Bottom};
}

void hook_row_painter(TOnTreeviewWidget* tree, TNY_row_painter painter) {
    if (!tree) return;
    tree->OnAdvancedCustomDrawItem = [painter = std::move(painter)](
                                         TOnTreeviewWidget* t, TOnTreeNode* n, TNY_canvas& c,
                                         const TRect& r, unsigned state, bool& default_draw) {
        bool paint_images = false;
        painter(t, n, c, r, state, 0, paint_images, default_draw);
    };
}

// ---- spacer ---------------------------------------------------------------------------------

namespace {

bool is_spacer(const TOnTreeNode* node) {
    return node && !node->HasData() && node->Text == kNoDrawTreenode;
}

TOnTreeNode* last_node(const TOnTreeviewWidget* tree) {
    const int count = tree->Items.Count();
    return count > 0 ? tree->Items.Item(count - 1) : nullptr;
}

}  // namespace

void add_no_draw_treenode(TOnTreeviewWidget* tree) {
    if (!tree) return;
    const auto c = config();
    if (!c->Env_adjust_treeview_node || !c->get_draw_user_buddy(0) || tree->Items.Count() == 0)
        return;
    if (is_spacer(tree->TopItem()) || is_spacer(last_node(tree))) return;
    add_log(QStringLiteral("[add_no_draw_treenode]"), 0);
    TOnTreeNode* spacer = tree->Items.Add(nullptr, kNoDrawTreenode);
    set_tree_node_height(tree, spacer, 1);
}

void delete_no_draw_treenode(TOnTreeviewWidget* tree) {
    if (!tree || !config()->get_draw_user_buddy(0)) return;
    add_log(QStringLiteral("[delete_no_draw_treenode]"), 0);
    if (TOnTreeNode* top = tree->TopItem(); is_spacer(top)) {
        top->Delete();
        return;
    }
    // A small tree may have collected several trailing spacers; a large one has at most one.
    const int tries = tree->Items.Count() <= 5 ? tree->Items.Count() : 1;
    for (int i = 0; i < tries; ++i) {
        TOnTreeNode* last = last_node(tree);
        if (!is_spacer(last)) break;
        last->Delete();
    }
}

// ---- meeting-account rows -------------------------------------------------------------------

TNY_zoom_status zoom_status_text(const QString& status) {
    if (status == QLatin1String("NO_USE")) return {dictionary_text(10000001), clGreen};
    if (status == QLatin1String("USE")) return {dictionary_text(10000002), clRed};
    if (status == QLatin1String("ERROR")) return {dictionary_text(10000003), clSilver};
    return {dictionary_text(10000009), clSilver};
}

void custom_drawitem_treeview_zoomlist(TOnTreeviewWidget* Sender, TOnTreeNode* Node,
                                       TNY_canvas& canvas, const TRect& row, unsigned State,
                                       int Stage, bool& PaintImages, bool& DefaultDraw) {
    const TNY_row_scope scope(Sender, Node, canvas, row, Stage, rsk_added, PaintImages,
                              DefaultDraw);
    const TNY_zoom* zoom = scope.open<const TNY_zoom>().item;
    if (!zoom) return;
    const TRect text = row_text_rect(Sender, Node, row);
    if (Sender->VisibleButtonArea)
        (void)Sender->IsInButtonAreaRect(row.Left + 2, row.Top + (row.Bottom - row.Top) / 2);
    const auto c = config();
    TColor back = c->get_treeview_color();
    if (State & cdsSelected) {
        // A quarter of grey over its own shade.
        const TColor shade = color_to_rgb(gfx_color_shade(0x808080, 32));
        const auto mix = [](int over, int under) { return (over * 64 + under * 191) / 255; };
        back = make_rgb(mix(0x80, color_red(shade)), mix(0x80, color_green(shade)),
                        mix(0x80, color_blue(shade)));
    }
    canvas.FillRect({row.Left + 1, row.Top + 1, row.Right - 1, row.Bottom - 1}, back);
    TNY_row_closure closure{canvas};
    TNY_markup_options line;
    line.EndEllipsis = true;
    const auto draw = [&](const QString& s, TRect r) {
        eml_draw_markup_text(canvas, r, r, s, u'/', u'/', nullptr, nullptr, nullptr, line);
    };
    canvas.Font.Style = fsBold;
    closure.set_font(clBlack, 11);
    const int w1 = eml_get_text_width(canvas, zoom->zoom_id, false, true);
    const TRect l1{text.Left + 10, text.Top + 2, text.Left + 14 + w1, text.Top + 22};
    draw(zoom->zoom_id, l1);
    canvas.Font.Style = 0;
    closure.set_font(clGray, 9);
    const int w2 = eml_get_text_width(canvas, zoom->group_name, false, true);
    draw(zoom->group_name, {text.Left + 10, l1.Bottom, text.Left + 14 + w2, l1.Bottom + 20});
    const TNY_zoom_status status = zoom_status_text(zoom->status);
    canvas.Font.Style = fsBold;
    closure.set_font(status.colour, 9);
    const int w3 = eml_get_text_width(canvas, status.text, false, true);
    draw(status.text, {row.Right - w3 - 10, text.Top + 12, row.Right, text.Top + 32});
}
