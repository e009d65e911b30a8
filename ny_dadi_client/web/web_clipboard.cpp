// Clipboard HTML and text.
#include "web/web_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringDecoder>

QString get_clipboard_html() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(QStringLiteral("text/html"))) return {};
    const QByteArray bytes = data->data(QStringLiteral("text/html"));
    // Some programs offer the HTML as UTF-16 with a byte-order mark.
    QString text;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        auto decoder = QStringDecoder::decoderForHtml(bytes);
        text = decoder.isValid() ? QString(decoder(bytes)) : QString::fromUtf8(bytes);
    } else {
        text = QString::fromUtf8(bytes);
    }
    while (text.endsWith(QChar(0))) text.chop(1);
    const qsizetype at = text.indexOf(QLatin1String("<html"), 0, Qt::CaseInsensitive);
    return at < 0 ? text : text.mid(at);
}

QString get_clipboard_text() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
    QString text = QGuiApplication::clipboard()->text();
    // Two passes reach every empty line of a run (a replacement does not overlap).
    for (const char* const pair : {"\r\n\r\n", "\n\n"}) {
        const QLatin1String empty_line(pair);
        const QString filled =
            empty_line.size() == 4 ? QStringLiteral("\r\n \r\n") : QStringLiteral("\n \n");
        while (text.contains(empty_line)) text.replace(empty_line, filled);
    }
    return text;
}
