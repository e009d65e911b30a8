// The small pieces the settings window and the terms dialog are built of: named controls with
// their look Tag, the drop-down, text and folder boxes (a frame that holds its edit), the flow
// of rows from a running top, and the label styles by Tag.
//
// Threads: main thread only.
#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "config/color_math.h"
#include "controls/on_shape.h"

class QWidget;
class TOnBitBtn;
class TOnChatRichEdit;
class TOnCheckBox;
class TOnComboEdit;
class TOnEdit;
class TOnGradientPanel;
class TOnGraphicButton;
class TOnRadioButton;
class TOnSectionLabel;

namespace setup_parts {

// Every descendant of the class, also of classes without a meta object of their own (which
// findChildren would not tell apart from any widget).
template <typename T>
[[nodiscard]] std::vector<T*> descendants(const QObject* root) {
    std::vector<T*> out;
    for (QObject* o : root->findChildren<QObject*>())
        if (auto* t = dynamic_cast<T*>(o)) out.push_back(t);
    return out;
}

inline constexpr int kTagHeading = 99;  // section heading; clickable panel
inline constexpr int kTagField = 88;
inline constexpr int kTagInfo = 77;
inline constexpr int kTagPageButton = 90;
inline constexpr int kTagAction = 70;
inline constexpr int kTagPicture = 80;

[[nodiscard]] int tag_of(const QWidget* w);
void set_tag(QWidget* w, int tag);

TOnSectionLabel* label(QWidget* parent, const char* name, int tag);
TOnCheckBox* check(QWidget* parent, const char* name);
TOnRadioButton* radio(QWidget* parent, const char* name);
TOnGradientPanel* group(QWidget* parent, const char* name);
TOnGraphicButton* action(QWidget* parent, const char* name, int tag);
TOnBitBtn* bit(QWidget* parent, const char* name);
// A drop-down box "row": frame SP_row holding CB_row and the arrow panel PA_row; the combo
// is returned, its parent is the frame.
TOnComboEdit* drop(QWidget* parent, const char* row, const char* combo_name = nullptr);
// A text or folder box: frame holding a one-line edit.
TOnEdit* text_box(QWidget* parent, const char* frame, const char* edit);
// A text area: panel holding a rich edit.
TOnChatRichEdit* text_area(QWidget* parent, const char* panel, const char* edit);

// The frame (or panel) a boxed control sits in.
// The frames of edits and boxes, colour swatches and separator lines: a light-grey border
// round a window-coloured body.
[[nodiscard]] TShape* frame_shape(QWidget* parent, const char* name);
[[nodiscard]] QWidget* frame_of(QWidget* control);
// Sizes a drop-down frame W x 34 with its combo and arrow; arrow_in is the arrow's distance
// from the frame's right edge less its 20 pixels.
void size_drop(TOnComboEdit* combo, int width, int arrow_in = 8);
// Sizes a text box frame W x 34 with its edit at edit_left, width edit_width (0: W - 2).
void size_text_box(TOnEdit* edit, int width, int edit_left = 1, int edit_width = 0);
void size_folder_box(TOnEdit* edit);
void size_text_area(TOnChatRichEdit* edit, int width, int height);

// A report-style list view (TOnListview) with an empty column 0 and columns more columns.
QWidget* list_view(QWidget* parent, const char* name, int columns);
// Column i + 1 takes titles[i].
void set_list_columns(QWidget* list, const QStringList& titles);
// Fixed column widths (minimum = width); columns are added up to their count.
void set_list_widths(QWidget* list, const std::vector<int>& widths);
void clear_list(QWidget* list);
// A row with an empty caption, the texts as its columns 1, 2, ... and data (not owned).
void add_list_row(QWidget* list, const QStringList& texts, void* data);
[[nodiscard]] int list_rows(const QWidget* list);
[[nodiscard]] QStringList list_row_texts(const QWidget* list, int row);
[[nodiscard]] void* list_row_data(const QWidget* list, int row);
// The selected row's data; null without a selection.
[[nodiscard]] void* selected_row_data(const QWidget* list);
// -1 deselects.
void select_list_row(QWidget* list, int row);
void set_multi_select(QWidget* list);
[[nodiscard]] std::vector<int> selected_rows(const QWidget* list);
// A mouse button released on the rows (after the selection changed): right button, screen point.
using TNY_row_mouse_event = std::function<void(bool right, const QPoint& global)>;
void on_row_mouse(QWidget* list, TNY_row_mouse_event event);
// The window's own row drawing: 30-pixel rows, white or the selection colour with a frame.
void draw_setup_rows(QWidget* list, TColor selected, TColor frame);
// The rows' viewport and a row's rectangle in it, for clicks.
[[nodiscard]] QWidget* list_viewport(const QWidget* list);
[[nodiscard]] QRect list_row_rect(const QWidget* list, int row);
// Runs hook for every event of target; a true result swallows the event.
void hook_events(QObject* target, std::function<bool(QEvent*)> hook);

// Width of a text in the label's (or box's) font, plus one "W" when wide.
[[nodiscard]] int text_width(QWidget* control, const QString& text, bool plus_w);
[[nodiscard]] QString caption_of(const QWidget* control);
void set_caption(QWidget* control, const QString& text);

// The rows of a page from a running top R: placing X after the last row with gap g puts X at
// R + last height + 8 + g (no height term before the first row); hidden controls are skipped.
struct TFlow {
    explicit TFlow(int start) : R(start) {}
    int R;
    QWidget* last = nullptr;
    // Returns whether x was placed.
    bool place(QWidget* x, int gap, int left = 16);
    // Places x at an explicit top and makes it the last row.
    void put(QWidget* x, int top, int left = 16);
    // The bottom of the last row.
    [[nodiscard]] int bottom() const;
};

// The label look by Tag for the font size: headings size+1 (11 at most sizes of 10 and less),
// field labels size (10), plain labels size-1 (9); heights 20, 18, 16.
struct TLabelStyle {
    int size = 9, height = 16;
    bool bold = false;
    TColor colour = TColor(0x00575049);
};
[[nodiscard]] TLabelStyle label_style(int tag, int font_size);
void apply_label_style(TOnSectionLabel* l, int font_size);
// A check box's look on the window colour.
void apply_check_style(TOnCheckBox* b, TColor back);
// The colour a control of the window stands on: white inside one of the white panels, else the
// window colour.
[[nodiscard]] TColor ground_of(const QWidget* control, TColor colour);

}  // namespace setup_parts
