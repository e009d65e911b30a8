// The colour and text-style set of a transcript view: hover, selection, link, information,
// error and hint colours, and the text styles that line kinds of 0 or more index. A style is
// saved to and loaded from one section of an INI file.
//
// Threads: main thread.
#pragma once

#include <QString>
#include <vector>

#include "config/color_math.h"

// One text style. FontStyle holds the kFontStyle* bits of chat_line_data.h.
struct TOnFontInfo {
    QString FontName = QStringLiteral("맑은굴림");
    int Size = 10;
    TColor Color = clWindowText;
    int Style = 0;
    int CharSet = 1;
    bool NoChange = false;
    // Copies name, size, colour, style and character set (not NoChange).
    void Assign(const TOnFontInfo& source);
};

// The text styles of a chat style; the first three always exist.
class TOnFontInfos {
public:
    TOnFontInfos();
    TOnFontInfo& Add();
    TOnFontInfo& AddFont(const QString& name, int size, int style, TColor colour);
    TOnFontInfo& AddFontEx(const QString& name, int size, int charset, int style, TColor colour);
    // Removes a style only when 2 < index < Count.
    void Delete(int index);
    [[nodiscard]] int Count() const { return static_cast<int>(items_.size()); }
    [[nodiscard]] TOnFontInfo& Items(int index) { return items_.at(static_cast<size_t>(index)); }
    [[nodiscard]] const TOnFontInfo& Items(int index) const {
        return items_.at(static_cast<size_t>(index));
    }
    void Assign(const TOnFontInfos& source) { items_ = source.items_; }

private:
    std::vector<TOnFontInfo> items_;
};

class TOnChatStyle {
public:
    // The most text styles a loaded file may ask for; a larger count reads as this one.
    static constexpr int kMaxFontsCount = 256;

    TOnChatStyle();
    TColor Color = clWindow;
    TColor HoverColor = clNone;
    TColor BtnHoverColor = clGreen;
    TColor SelColor = clHighlight;
    TColor SelTextColor = clHighlightText;
    TColor InfoColor = clNavy;
    TColor LinkColor = clGreen;
    TColor SelectedColor = clBtnFace;
    TColor ErrorColor = clRed;
    TColor LinkGroupColor = clBlue;
    TColor HintColor = clBlack;
    TColor HintFontColor = clWindow;
    TColor LinkTextColor = 59 | (110 << 8) | (231 << 16);
    TColor FileInfoColor;  // text style 0's colour lightened by 128
    int LinkCursor = -21;  // the hand-point cursor
    bool FullRedraw = false;
    TOnFontInfos TextStyles;

    void SetTextStyles(const TOnFontInfos& styles) { TextStyles.Assign(styles); }
    int AddTextStyle();
    void DeleteTextStyle(int index) { TextStyles.Delete(index); }

    // Erases the section, then writes Color, HoverColor, SelColor, SelTextColor, LinkCursor,
    // FontsCount and per style FontName<i> ... FontItalic<i>. False when the file could not
    // be written.
    bool save_to_file(const QString& file, const QString& section) const;
    // Reads the same keys, each with its default when missing or not a number; the style count
    // is kept within 3 .. kMaxFontsCount; a flag is set only by the exact text "Yes".
    void load_from_file(const QString& file, const QString& section);
};

// Adjusts a view style to a skin colour: background, text style colours (5 dark bold, 4 and 3
// smaller, links in the link text colour) and the hint colours from the base colour.
void set_chat_style_color(TOnChatStyle& style, TColor colour, TColor base, bool keep_sizes);
