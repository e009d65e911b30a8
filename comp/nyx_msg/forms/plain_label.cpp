// Plain-text labels.
#include "forms/plain_label.h"

#include <QLabel>
#include <QTextDocument>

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
    escaped.replace(u'\n', QLatin1String("<br>"));
    return QLatin1String("<qt>") + escaped + QLatin1String("</qt>");
}
