// The colours every window gives its controls from one skin colour: scroll bars, check boxes,
// gradient panels, the edit family and combo edits, splitters and section labels. A null
// control is skipped.
//
// Threads: main thread only.
#pragma once

#include "config/color_math.h"

class QWidget;
class TOnBitBtn;
class TOnCheckBox;
class TOnCustomComboEdit;
class TOnCustomEdit;
class TOnGradientPanel;
class TOnScrollBar;
class TOnSectionLabel;
class TOnSplitter;

// Hidden: the bar moves into parent (when given) at its right edge, no width; shown: the
// scaled default width at the right of its parent. A bar tagged 40 keeps its own hide mode.
void apply_scrollbar_style(TOnScrollBar* bar, bool hidden, bool transparent,
                           QWidget* parent = nullptr);
void set_scrollbar_default_width(TOnScrollBar* bar, int width);
// Back colour; the thumb a shade of it mixed into blend.
void apply_scrollbar_color(TOnScrollBar* bar, TColor colour, TColor blend);
void apply_checkbox_color(TOnCheckBox* box, TColor back, TColor text, TColor disabled_text);
void apply_panel_color(TOnGradientPanel* panel, TColor colour, TColor font_colour);
// single_border: a single border a shade darker, with a hot border; focus_highlight: a darker
// focus colour and hot border (hot tracking on unless keep_hot); the style's edges go unless
// keep_edges.
void apply_edit_color(TOnCustomEdit* edit, TColor colour, bool single_border, bool keep_hot,
                      bool keep_edges, bool focus_highlight);
// The same for the memo (any edit of the family).
void apply_memo_color(TOnCustomEdit* memo, TColor colour, bool single_border, bool keep_hot,
                      bool keep_edges, bool focus_highlight);
// The edit's colours and its drop-down list's.
void apply_combo_color(TOnCustomComboEdit* combo, TColor colour, bool single_border,
                       bool keep_edges, bool focus_highlight);
// A tab button shown selected (the organisation-tab colour, a readable font, tag 99) or not
// (white, black font, tag 0); font size 9, grey line, no focus rectangle.
void apply_tab_button_color(TOnBitBtn* button, bool selected);
void apply_splitter_color(TOnSplitter* splitter, TColor colour);
void apply_section_label_color(TOnSectionLabel* label, TColor colour, TColor line_colour);
