// The panel and card stack of the one windows (see one_window.h).
#include "forms/one_window.h"

#include <QStackedWidget>
#include <QVBoxLayout>

// Builds the skeleton of a window's content in three steps that feed each other: a borderless
// panel with its column, a stack that takes the column's stretch, and pages appended behind one
// another. Qt parents own the widgets, so callers delete none by hand.
QVBoxLayout* make_one_window_panel(QWidget* owner, QWidget*& panel) {
    panel = new QWidget(owner);
    panel->setObjectName(QStringLiteral("PA_form"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

QStackedWidget* add_one_window_cards(QVBoxLayout* column, QWidget* panel, const char* name) {
    auto* cards = new QStackedWidget(panel);
    cards->setObjectName(QLatin1String(name));
    column->addWidget(cards, 1);
    return cards;
}

QWidget* add_one_window_card(QStackedWidget* cards, const char* name) {
    auto* card = new QWidget(cards);
    card->setObjectName(QLatin1String(name));
    cards->addWidget(card);
    return card;
}
