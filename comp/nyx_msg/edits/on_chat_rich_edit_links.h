// The links of the chat rich edit: addresses in the text are shown underlined in blue while
// the box detects links, and a click on one is reported. The marks are display formats only;
// the text and its formats stay as typed.
#pragma once

#include <QSyntaxHighlighter>

// The address that covers the character at column of the line, or empty.
[[nodiscard]] QString rich_link_at(const QString& line, int column);

class TOnRichLinkMarks : public QSyntaxHighlighter {
public:
    explicit TOnRichLinkMarks(QTextDocument* document) : QSyntaxHighlighter(document) {}

protected:
    void highlightBlock(const QString& text) override;
};
