// The hint windows of the transcript view (tooltips and the floating date) behind a small
// face, so the view's header needs nothing of the form framework.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <memory>

#include "core/rect.h"
#include "graphics/canvas.h"  // TColor

class QWidget;
class TNY_emoticons;
class TOnHelpWindow;
class TOnChatStyle;

class TOnChatHint {
public:
    explicit TOnChatHint(QWidget* owner);
    ~TOnChatHint();
    struct Look {
        TColor colour = clBlack, font_colour = clWindow;
        QString font_name;
        int font_size = 10;
        QString emoticon_start = QStringLiteral("/"), emoticon_end = QStringLiteral("/");
        const TNY_emoticons* emoticons = nullptr;
    };
    // Shows text at a screen rectangle after show_ms, hidden again after hide_ms.
    void show(const QString& text, const TRect& screen, int show_ms, int hide_ms, const Look& look);
    void hide();
    [[nodiscard]] bool showing() const;
    // The text shown last; empty once hidden.
    [[nodiscard]] const QString& text() const { return text_; }

private:
    std::unique_ptr<TOnHelpWindow> window_;
    QString text_;
};

// The hint colours and the font of text style 0 (its size raised by Aplus) of a style.
[[nodiscard]] TOnChatHint::Look chat_hint_look(const TOnChatStyle* style, int Aplus);
