// Plain-text labels.
#include "forms/plain_label.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>

// Makes labels that show their text as written and shortens what does not fit. An event filter on
// the label steps in for paint and tooltip events while a one-line text is too wide, and leaves
// the others to Qt. Its tooltip passes through the same escaping as other texts.
QLabel* plain_label(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* plain_label(const QString& text, QWidget* parent) {
    QLabel* label = plain_label(parent);
    label->setText(text);
    return label;
}

QString plain_tooltip(const QString& text) {
    if (!Qt::mightBeRichText(text)) return text;
    QString escaped = text.toHtmlEscaped();
    // Rich text folds a newline into a space, so each becomes a break element. This follows the
    // escaping, which would otherwise show the element itself as text.
    escaped.replace(u'\n', QLatin1String("<br>"));
    return QLatin1String("<qt>") + escaped + QLatin1String("</qt>");
}

namespace {

// Paints a one-line label's text elided when it is wider than the label (the label's own paint
// would cut it) and answers its tooltip with the whole text.
class TElideFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* label = static_cast<QLabel*>(watched);
        if (event->type() != QEvent::Paint && event->type() != QEvent::ToolTip) return false;
        if (label->wordWrap() || label->textFormat() == Qt::RichText ||
            label->text().contains(u'\n'))
            return false;
        const QRect r = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                       -label->margin(), -label->margin());
        const QFontMetrics fm = label->fontMetrics();
        if (fm.horizontalAdvance(label->text()) <= r.width()) return false;
        if (event->type() == QEvent::ToolTip) {
            // A tooltip set on the label itself wins over the whole text.
            if (!label->toolTip().isEmpty()) return false;
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                               plain_tooltip(label->text()), label);
            return true;
        }
        QPainter p(label);
        const QString shown = fm.elidedText(label->text(), Qt::ElideRight, r.width());
        label->style()->drawItemText(
            &p, r, int(QStyle::visualAlignment(label->layoutDirection(), label->alignment())),
            label->palette(), label->isEnabled(), shown, label->foregroundRole());
        // Returning true keeps the label from painting its cut text over the elided one.
        return true;
    }
};

}  // namespace

void elide_cut_text(QLabel* label) {
    if (!label || label->findChild<TElideFilter*>(QString(), Qt::FindDirectChildrenOnly)) return;
    // As its child, the filter lives as long as the label.
    label->installEventFilter(new TElideFilter(label));
}
