// The shared parts of the search window's card columns.
#include "search/search_parts.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_treeview_widget.h"
#include "core/text_lookup.h"
#include "forms/plain_label.h"

namespace {

// All three bytes are equal, so the value gives the same grey whichever end of a TColor holds red.
constexpr TColor kChosenKind = 15132390;  // #E6E6E6

}  // namespace

// The constructor installs the row as the card's own layout. A widget takes one layout, so call
// this once for a card, before its columns are added.
QBoxLayout* srh_card_row(QWidget* card) {
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    return row;
}

// Two results come back: the panel, for showing or hiding the column, and through the reference
// the layout that takes its contents. Both belong to the card's widget tree.
QWidget* srh_card_column(QWidget* card, QBoxLayout* row, const char* name, int width,
                         QBoxLayout*& column) {
    auto* panel = new QWidget(card);
    panel->setObjectName(QLatin1String(name));
    panel->setFixedWidth(width);
    // The width alone tells the two sorts of column apart. At 160 the sides are 10 and leave 160 -
    // 20 = 140, just the width of a kind button; at 161 they are 8.
    const int side = width <= 160 ? 10 : 8;
    column = new QVBoxLayout(panel);
    column->setContentsMargins(side, 8, side, 8);
    column->setSpacing(8);
    row->addWidget(panel);
    return panel;
}

QLabel* srh_label(QWidget* parent, const char* name, int text) {
    auto* l = plain_label(parent);
    l->setObjectName(QLatin1String(name));
    if (text) l->setText(dictionary_text(text));
    // Text set later, such as a date or a name, is shown as typed, with no markup read from it.
    l->setTextFormat(Qt::PlainText);
    return l;
}

TOnGraphicButton* srh_button(QWidget* parent, const char* name, int text, int width, int height) {
    auto* b = new TOnGraphicButton(parent);
    b->setObjectName(QLatin1String(name));
    if (text) b->SetCaption(dictionary_text(text));
    b->setFixedSize(width, height);
    b->BoxStyle = obs_roundrect;
    return b;
}

TOnGraphicButton* srh_kind_button(QWidget* parent, const char* name, int text) {
    TOnGraphicButton* b = srh_button(parent, name, text, 140, 30);
    b->setProperty("Tag", 80);
    return b;
}

QLabel* srh_date_label(QWidget* parent, const char* name) {
    QLabel* l = srh_label(parent, name);
    l->setFixedSize(96, 30);
    l->setStyleSheet(QStringLiteral("border: 1px solid #B3B3B3; background: white; padding: 4px;"));
    return l;
}

TOnGraphicButton* srh_filter_button(QWidget* parent, const char* name) {
    TOnGraphicButton* b = srh_button(parent, name, 57012, 90, 30);
    // The colour is copied when the button is made; a later change of the setting does not reach
    // it.
    b->StartColor = b->EndColor = config()->Env_btns_color;
    b->Font.Color = clWhite;
    b->setProperty("Tag", 81);
    return b;
}

TOnTreeviewWidget* srh_card_tree(QWidget* parent, const char* name, TOnScrollBar*& bar,
                                 const char* bar_name, QBoxLayout* into) {
    auto* rows = new QHBoxLayout;
    rows->setSpacing(0);
    auto* tree = new TOnTreeviewWidget(parent);
    tree->setObjectName(QLatin1String(name));
    tree->SetItemHeightPixels(60);
    bar = new TOnScrollBar(parent);
    bar->setObjectName(QLatin1String(bar_name));
    bar->SetKind(sbVertical);
    bar->setFixedWidth(10);
    tree->SetVScrollBar(bar);
    // The tree takes the spare width and the bar keeps its 10 pixels beside it.
    rows->addWidget(tree, 1);
    rows->addWidget(bar);
    into->addLayout(rows, 1);
    return tree;
}

// The pointers in the list must not be null. A chosen button that is null or not in the list
// leaves them all white and up.
void srh_choose_kind(std::initializer_list<TOnGraphicButton*> buttons, TOnGraphicButton* chosen) {
    for (TOnGraphicButton* b : buttons) {
        const TColor colour = b == chosen ? kChosenKind : clWhite;
        // A down button fills with its back colour.
        b->LineColor = b->StartColor = b->EndColor = b->BackColor = colour;
        b->Setdown(b == chosen);
    }
}

QLabel* srh_empty_notice(QWidget* parent, const char* name, int text) {
    QLabel* l = srh_label(parent, name, text);
    l->setAlignment(Qt::AlignCenter);
    // A changed copy of the label's own font keeps its family.
    QFont font = l->font();
    font.setPointSize(11);
    font.setBold(true);
    l->setFont(font);
    l->setStyleSheet(QStringLiteral("color: grey;"));
    return l;
}

QWidget* srh_empty_pane(QWidget* card, QBoxLayout* row, const char* name, QLabel*& notice,
                        const char* notice_name, int text) {
    auto* pane = new QWidget(card);
    pane->setObjectName(QLatin1String(name));
    auto* column = new QVBoxLayout(pane);
    notice = srh_empty_notice(pane, notice_name, text);
    column->addWidget(notice);
    // The stretch of 1 lets the pane take the width that the fixed columns leave.
    row->addWidget(pane, 1);
    return pane;
}
