// The parts the search window's card columns share: labels and buttons made by dictionary
// number, the date boxes of a card filter, its search button, the card's result tree with its
// scroll bar, the left bar's choice of kind and the notice of an empty pane.
//
// Threads: main thread only.
#pragma once

#include <initializer_list>

class QBoxLayout;
class QLabel;
class QWidget;
class TOnGraphicButton;
class TOnScrollBar;
class TOnTreeviewWidget;

// A column of a card, of the width, added to the card's row: the left bar of kind buttons
// (8 px apart from the top, 10 px from the sides) or a filter column (8 px all round).
QWidget* srh_card_column(QWidget* card, QBoxLayout* row, const char* name, int width,
                         QBoxLayout*& column);
// The card's row of columns, without margins.
QBoxLayout* srh_card_row(QWidget* card);
// A plain-text label with the dictionary text (0: none).
QLabel* srh_label(QWidget* parent, const char* name, int text = 0);
// A rounded button of the size with the dictionary text (0: none).
TOnGraphicButton* srh_button(QWidget* parent, const char* name, int text, int width, int height);
// A left-bar kind button (tag 80), 140 x 30.
TOnGraphicButton* srh_kind_button(QWidget* parent, const char* name, int text);
// A date box of a card filter, framed, 30 high.
QLabel* srh_date_label(QWidget* parent, const char* name);
// The search button of a card filter (tag 81): text 57012, 90 x 30, white on the buttons' colour.
TOnGraphicButton* srh_filter_button(QWidget* parent, const char* name);
// A card's result tree (rows 60 high) and its vertical scroll bar, added to the layout.
TOnTreeviewWidget* srh_card_tree(QWidget* parent, const char* name, TOnScrollBar*& bar,
                                 const char* bar_name, QBoxLayout* into);
// The kind buttons of a left bar: the chosen one light grey and down, the others white.
void srh_choose_kind(std::initializer_list<TOnGraphicButton*> buttons, TOnGraphicButton* chosen);
// The notice of an empty pane: centred, bold grey, 11 points.
QLabel* srh_empty_notice(QWidget* parent, const char* name, int text);
// The card's empty pane with its notice, added to the card's row to fill the rest of it.
QWidget* srh_empty_pane(QWidget* card, QBoxLayout* row, const char* name, QLabel*& notice,
                        const char* notice_name, int text);
