// The chat style, its text styles and its INI section.
#include "chatlines/chat_style.h"

#include "chatlines/chat_line_data.h"
#include "config/ini_file.h"

// Holds a chat style's colours and its indexed text styles, carries them to and from one INI
// section and recolours them for a skin. The constructor puts in styles 0 to 2 and Delete refuses
// those indexes, so set_chat_style_color reads style 0 without asking, while it checks Count
// before touching styles 3 to 6. Saving and loading share kFlagKeys and key_of but spell the other
// key names separately, so a rename has to be made in both.
void TOnFontInfo::Assign(const TOnFontInfo& s) {
    FontName = s.FontName;
    Size = s.Size;
    Color = s.Color;
    Style = s.Style;
    CharSet = s.CharSet;
}

TOnFontInfos::TOnFontInfos() = default;

// The reference points into a vector: a later Add may move the items, so finish with it before
// adding the next style.
TOnFontInfo& TOnFontInfos::Add() {
    return items_.emplace_back();
}

TOnFontInfo& TOnFontInfos::AddFont(const QString& name, int size, int style, TColor colour) {
    return AddFontEx(name, size, 1, style, colour);
}

TOnFontInfo& TOnFontInfos::AddFontEx(const QString& name, int size, int charset, int style,
                                     TColor colour) {
    TOnFontInfo& f = Add();
    f.FontName = name;
    f.Size = size;
    f.CharSet = charset;
    f.Style = style;
    f.Color = colour;
    return f;
}

void TOnFontInfos::Delete(int index) {
    // With five styles, 3 and 4 can go, while 2 or 5 is ignored. Later styles move down one, so
    // indexes held elsewhere change meaning.
    if (index > 2 && index < Count()) items_.erase(items_.begin() + index);
}

TOnChatStyle::TOnChatStyle() {
    TextStyles.Add();
    TextStyles.Add().Style = kFontStyleItalic;
    TextStyles.Items(1).Color = clMaroon;
    TextStyles.Add().Style = kFontStyleUnderline;
    TextStyles.Items(2).Color = clGreen;
    // Computed once from style 0 as built above; later changes to that style do not carry over to
    // it.
    FileInfoColor = gfx_color_lighten(TextStyles.Items(0).Color, 128);
}

int TOnChatStyle::AddTextStyle() {
    TextStyles.Add();
    return TextStyles.Count() - 1;
}

namespace {

const QString kYes = QStringLiteral("Yes");
const QString kNo = QStringLiteral("No");

struct FlagKey {
    const char* key;
    int bit;
};
constexpr FlagKey kFlagKeys[] = {{"FontBold", kFontStyleBold},
                                 {"FontUnderline", kFontStyleUnderline},
                                 {"FontStrikeOut", kFontStyleStrikeOut},
                                 {"FontItalic", kFontStyleItalic}};

QString key_of(const char* name, int i) {
    return QLatin1String(name) + QString::number(i);
}

}  // namespace

bool TOnChatStyle::save_to_file(const QString& file, const QString& section) const {
    TNY_ini_file ini;
    const TNY_ini_file::Status st = ini.load(file);
    // A missing file is a fresh start, but one that exists and could not be read ends here, before
    // save() could replace its other sections.
    if (st != TNY_ini_file::Status::ok && st != TNY_ini_file::Status::missing) return false;
    ini.set_path(file);
    // Without this, a section that once held five styles and now holds three would keep the keys
    // of styles 3 and 4.
    ini.erase_section(section);
    ini.write_integer(section, QStringLiteral("Color"), Color);
    ini.write_integer(section, QStringLiteral("HoverColor"), HoverColor);
    ini.write_integer(section, QStringLiteral("SelColor"), SelColor);
    ini.write_integer(section, QStringLiteral("SelTextColor"), SelTextColor);
    ini.write_integer(section, QStringLiteral("LinkCursor"), LinkCursor);
    ini.write_integer(section, QStringLiteral("FontsCount"), TextStyles.Count());
    for (int i = 0; i < TextStyles.Count(); ++i) {
        const TOnFontInfo& f = TextStyles.Items(i);
        ini.write_string(section, key_of("FontName", i), f.FontName);
        ini.write_integer(section, key_of("FontSize", i), f.Size);
        ini.write_integer(section, key_of("FontColor", i), f.Color);
        ini.write_integer(section, key_of("FontCharSet", i), f.CharSet);
        for (const FlagKey& k : kFlagKeys)
            ini.write_string(section, key_of(k.key, i), (f.Style & k.bit) ? kYes : kNo);
    }
    return ini.save() == TNY_ini_file::Status::ok;
}

void TOnChatStyle::load_from_file(const QString& file, const QString& section) {
    TNY_ini_file ini;
    (void)ini.load(file);  // a missing or unreadable file reads as all defaults
    Color = ini.read_integer(section, QStringLiteral("Color"), clWindow);
    HoverColor = ini.read_integer(section, QStringLiteral("HoverColor"), clNone);
    SelColor = ini.read_integer(section, QStringLiteral("SelColor"), clHighlight);
    SelTextColor = ini.read_integer(section, QStringLiteral("SelTextColor"), clHighlightText);
    LinkCursor = ini.read_integer(section, QStringLiteral("LinkCursor"), -21);
    // The lower bound also ends the first loop below: Delete ignores indexes under 3, so a count
    // of 2 would leave it running forever. A stored 0 becomes 3 and 1000 becomes 256.
    const int count =
        std::clamp(ini.read_integer(section, QStringLiteral("FontsCount"), 3), 3, kMaxFontsCount);
    while (TextStyles.Count() > count) TextStyles.Delete(TextStyles.Count() - 1);
    while (TextStyles.Count() < count) TextStyles.Add();
    for (int i = 0; i < count; ++i) {
        TOnFontInfo& f = TextStyles.Items(i);
        f.FontName = ini.read_string(section, key_of("FontName", i), QStringLiteral("맑은고딕"));
        // No font is named with a line break, and such a value could not be saved back.
        if (f.FontName.contains(u'\r') || f.FontName.contains(u'\n'))
            f.FontName = QStringLiteral("맑은고딕");
        f.Size = ini.read_integer(section, key_of("FontSize", i), 10);
        f.Color = ini.read_integer(section, key_of("FontColor", i), clWindowText);
        f.CharSet = ini.read_integer(section, key_of("FontCharSet", i), 1);
        // Styles already in the list are reused, so old bits must go first; the loop below only
        // adds bits.
        f.Style = 0;
        for (const FlagKey& k : kFlagKeys)
            if (ini.read_string(section, key_of(k.key, i), kNo) == kYes) f.Style |= k.bit;
    }
}

void set_chat_style_color(TOnChatStyle& style, TColor colour, TColor base, bool keep_sizes) {
    const TColor link = style.LinkTextColor;
    style.Color = colour;
    TOnFontInfos& t = style.TextStyles;
    // Styles 3 and 4 take their size from style 0 and not from their own last value, so repeated
    // calls do not shrink them: 10 gives 8 each time.
    const int size0 = t.Items(0).Size;
    if (t.Count() > 5) {
        t.Items(5).Color = 0x292521;
        t.Items(5).Style |= kFontStyleBold;
    }
    if (t.Count() > 4) {
        t.Items(4).Size = size0 - 2;
        t.Items(4).Color = gfx_color_darken(clBtnShadow, 32);
    }
    if (t.Count() > 3) {
        if (!keep_sizes) t.Items(3).Size = size0 - 2;
        t.Items(3).Color = link;
    }
    if (t.Count() > 6) t.Items(6).Color = link;
    style.HintColor = gfx_color_lighten(base, 80);
    style.HintFontColor = gfx_color_lighten(base, 240);
}
