// The application's tooltip look. A TOnHintWindow placed on the main window, once enabled,
// takes every tooltip of the program (an event filter on QEvent::ToolTip) and shows it in one
// TOnInternalHintWindow: the client's colours, markup and emoticons, and an optional label
// column (the text before label_char drawn in a fixed width). Disabling it gives tooltips
// back to Qt.
//
// Threads: main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "core/rect.h"
#include "graphics/canvas.h"

class TNY_emoticons;
class TOnHintWindow;

class TOnInternalHintWindow : public QWidget {
public:
    explicit TOnInternalHintWindow(TOnHintWindow* settings);

    // The size of a hint for a maximum width, at the origin.
    [[nodiscard]] TRect CalcHintRect(int max_width, const QString& hint);
    // Shows the hint with its top-left corner at the point (held on the monitor); a blank
    // hint shows nothing.
    void ActivateHintData(QPoint at, const QString& hint);
    void HideHint();
    [[nodiscard]] bool HintShow() const { return hint_show_; }
    [[nodiscard]] QString HintText() const { return hint_; }
    // The lines the last measured hint has (1 for a single line).
    [[nodiscard]] int TextLineCount() const { return text_line_count_; }
    // Set by callers: the next hint is shown without the label column.
    bool No_Label_char = false;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    [[nodiscard]] TNY_font font() const;
    TOnHintWindow* settings_;
    QString hint_;
    QString old_label_char_;
    bool label_set_aside_ = false;
    bool hint_show_ = false;
    bool activating_ = false;
    int text_line_count_ = 1;
    QTimer hide_timer_;
};

class TOnHintWindow : public QObject {
public:
    // form: the window the component belongs to (its font is the starting font).
    explicit TOnHintWindow(QWidget* form);
    ~TOnHintWindow() override;

    TColor StartColor = 0x414141;
    TColor EndColor = 0x414141;
    TNY_font Font;
    bool emoticon = false;
    QString emoticon_start = QStringLiteral("/"), emoticon_end = QStringLiteral("/");
    const TNY_emoticons* emoticon_list = nullptr;
    int emoticon_key_size = 50;
    QString emoticon_no_char;
    int label_width = 0;
    QString label_char;
    TColor label_color = clWhite;

    [[nodiscard]] bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    [[nodiscard]] TOnInternalHintWindow* HintWindow() const { return window_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool enabled_ = false;
    TOnInternalHintWindow* window_;
};
