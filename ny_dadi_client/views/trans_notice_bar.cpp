/*
 * Builds the strip above a translated memo and keeps its one-line text fitted to the current
 * width. The constructor creates the child widgets once and leaves the bar hidden; show_language
 * stores the target language, shows the bar and runs lay_out, which places the children and then
 * has fill_text measure and write the note. A later resize of the visible bar runs the same layout
 * again. The return button only calls on_return, so whoever owns the bar decides what happens and
 * also hides it.
 */
#include "views/trans_notice_bar.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>

#include "config/dadi_config.h"
#include "core/text_lookup.h"
#include "forms/plain_label.h"

TNY_trans_notice_bar::TNY_trans_notice_bar(QWidget* parent, const TNY_trans_notice_look& look)
    : QWidget(parent), look_(look) {
    setObjectName(QStringLiteral("PA_msg_notice"));
    PA_trans = new QWidget(this);
    PA_trans->setObjectName(QStringLiteral("PA_trans"));
    BTN_trans = new QPushButton(PA_trans);
    BTN_trans->setObjectName(QStringLiteral("BTN_trans"));
    BTN_trans->setFlat(true);
    BTN_trans->setFixedSize(24, 24);
    LA_trans_text = plain_label(PA_trans);
    LA_trans_text->setObjectName(QStringLiteral("LA_trans_text"));
    ED_trans_text = new QTextEdit(PA_trans);
    ED_trans_text->setObjectName(QStringLiteral("ED_trans_text"));
    ED_trans_text->setReadOnly(true);
    ED_trans_text->setFrameShape(QFrame::NoFrame);
    ED_trans_text->setFocusPolicy(Qt::NoFocus);
    ED_trans_text->setTextInteractionFlags(Qt::NoTextInteraction);
    ED_trans_text->viewport()->setCursor(Qt::ArrowCursor);
    ED_trans_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ED_trans_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    BTN_trans_return = new QPushButton(dictionary_text(8000483), PA_trans);
    BTN_trans_return->setObjectName(QStringLiteral("BTN_trans_return"));
    BTN_trans_return->setFlat(true);
    BTN_trans_return->setStyleSheet(QStringLiteral("color: rgb(59, 110, 231)"));
    connect(BTN_trans_return, &QPushButton::clicked, this, [this] {
        // Tested at click time, so on_return may be set after construction or left empty.
        if (on_return) on_return();
    });
    setFixedHeight(46);
    // An invalid back colour falls back to the palette's window colour, so the bar follows the
    // system theme.
    const QString back =
        look_.back.isValid() ? look_.back.name() : QStringLiteral("palette(window)");
    QString style = QStringLiteral("#PA_msg_notice { background: %1; }").arg(back);
    if (look_.inner.isValid())
        style += QStringLiteral(" #PA_trans { background: %1; border: 1px solid %2; }")
                     .arg(look_.inner.name(), look_.inner_border.name());
    setStyleSheet(style);
    // A plain QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    PA_trans->setAttribute(Qt::WA_StyledBackground, true);
    hide();
}

// The two dictionary ranges run in parallel: a name equal to text 1000012 (i = 2) yields text
// 1000002.
QString TNY_trans_notice_bar::language_text(const QString& language) {
    for (int i = 0; i <= 6; ++i)
        if (language == dictionary_text(1000010 + i)) return dictionary_text(1000000 + i);
    return {};
}

void TNY_trans_notice_bar::show_language(const QString& language) {
    language_ = language;
    QFont font(config()->Env_font_name);
    font.setPointSize(10);
    // Set before lay_out, because fill_text measures the note with the box's font.
    ED_trans_text->setFont(font);
    ED_trans_text->setStyleSheet(QStringLiteral("background: transparent; color: palette(text);"));
    LA_trans_text->hide();
    show();
    lay_out();
}

void TNY_trans_notice_bar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A hidden bar is skipped; show_language lays it out when it appears.
    if (isVisible()) lay_out();
}

void TNY_trans_notice_bar::lay_out() {
    const int width = std::max(0, this->width() - 20);
    PA_trans->setGeometry(10, 6, width, 34);
    PA_trans->show();
    BTN_trans->move(10, (34 - BTN_trans->height()) / 2);
    // QRect::right() is the last pixel inside, hence the + 1. With the 24 pixel button at x = 10,
    // right() is 33 and the text starts at 39.
    const int left = BTN_trans->geometry().right() + 1 + 5;
    // The 100 pixels kept free on the right hold the return button. A bar 400 wide gives a strip
    // of 380 and a text box of 241.
    ED_trans_text->setGeometry(left, (34 - 20) / 2, std::max(0, width - left - 100), 20);
    fill_text();
    BTN_trans_return->adjustSize();
    BTN_trans_return->move(width - 10 - BTN_trans_return->width(),
                           (34 - BTN_trans_return->height()) / 2);
}

void TNY_trans_notice_bar::fill_text() {
    const QString language = language_text(language_), note = dictionary_text(10000129);
    // The box shows one line: a note too long for it ends in an ellipsis (the whole note in the
    // tooltip) rather than breaking onto a hidden second line.
    QFont bold = ED_trans_text->font();
    bold.setBold(true);
    bold.setUnderline(true);
    const int margins = 2 * int(ED_trans_text->document()->documentMargin()) + 2;
    // The language is drawn bold and underlined, so it is measured in that font; the note gets
    // what is left.
    const int room =
        ED_trans_text->width() - margins - QFontMetrics(bold).horizontalAdvance(language);
    const QString shown =
        QFontMetrics(ED_trans_text->font()).elidedText(note, Qt::ElideRight, std::max(0, room));
    ED_trans_text->setHtml(QStringLiteral("<b><u><span style=\"color:black\">%1</span></u></b>%2")
                               .arg(language.toHtmlEscaped(), shown.toHtmlEscaped()));
    ED_trans_text->setToolTip(shown == note ? QString() : language + note);
}
