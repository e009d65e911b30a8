// The notice bar over a memo shown in translation: the language the memo was translated into,
// the note that the text is a machine translation, and the button that brings the memo back.
// The message tab's memo pane and the message box's memo pane both show it above the memo.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTextEdit;

struct TNY_trans_notice_look {
    QColor back;          // the bar
    QColor inner;         // the inner strip; invalid: the bar's colour, no border
    QColor inner_border;  // the inner strip's border (with inner)
};

class TNY_trans_notice_bar : public QWidget {
public:
    TNY_trans_notice_bar(QWidget* parent, const TNY_trans_notice_look& look);

    // The language text of a target language name: the name compared with the dictionary's
    // language names 1000010 to 1000016, the text of the same place among 1000000 to 1000006;
    // empty for another name.
    [[nodiscard]] static QString language_text(const QString& language);
    // Lays the bar out for the target language and shows it.
    void show_language(const QString& language);
    [[nodiscard]] const QString& language() const { return language_; }

    QWidget* PA_trans = nullptr;
    QPushButton *BTN_trans = nullptr, *BTN_trans_return = nullptr;
    QLabel* LA_trans_text = nullptr;
    QTextEdit* ED_trans_text = nullptr;
    // The return button's click.
    std::function<void()> on_return;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void lay_out();
    void fill_text();
    TNY_trans_notice_look look_;
    QString language_;
};
