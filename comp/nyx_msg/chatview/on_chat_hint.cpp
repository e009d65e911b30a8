/*
 * Fills one reused hint window from a Look at each show and keeps the text until hide;
 * chat_hint_look builds such a Look from a chat style.
 */
#include "chatview/on_chat_hint.h"

#include "chatlines/chat_style.h"
#include "forms/on_help_window.h"

TOnChatHint::TOnChatHint(QWidget* owner) : window_(std::make_unique<TOnHelpWindow>(owner)) {}

// Defined here because unique_ptr needs the complete TOnHelpWindow to delete it, and the header
// only declares that class.
TOnChatHint::~TOnChatHint() = default;

void TOnChatHint::show(const QString& text, const TRect& screen, int show_ms, int hide_ms,
                       const Look& look) {
    window_->Color = look.colour;
    window_->Font.Color = look.font_colour;
    if (!look.font_name.isEmpty()) window_->Font.Name = look.font_name;
    window_->Font.Size = look.font_size;
    window_->emoticon_start = look.emoticon_start;
    window_->emoticon_end = look.emoticon_end;
    window_->emoticon_list = look.emoticons;
    // Set at once, so text() returns it before show_ms has passed.
    text_ = text;
    window_->DisplayHintTimer(nullptr, text, screen, show_ms, hide_ms, true);
}

void TOnChatHint::hide() {
    text_.clear();
    window_->HideHint(false);
}

bool TOnChatHint::showing() const {
    return window_->Showing();
}

TOnChatHint::Look chat_hint_look(const TOnChatStyle* style, int Aplus) {
    TOnChatHint::Look look;
    if (style == nullptr) return look;
    look.colour = style->HintColor;
    look.font_colour = style->HintFontColor;
    // Without text styles the size stays 10 and Aplus is ignored; a first style of size 9 with
    // Aplus 2 gives 11.
    if (style->TextStyles.Count() > 0) {
        look.font_name = style->TextStyles.Items(0).FontName;
        look.font_size = style->TextStyles.Items(0).Size + Aplus;
    }
    return look;
}
