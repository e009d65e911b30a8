// TOnSectionLabel: the label of nearly every window. A caption with an optional glyph, a
// "comment" caption beside it (one or more lines), a third caption at a fixed place, a small
// frame button picture, separator lines, a hover box or underline that makes it a link, a
// popup menu, shadowed text and, when asked, the inline markup (bold, size and colour tags,
// emoticons, skin icons). A caption holding Label_char is painted as a table of
// "label: value" lines.
//
// The label paints on its parent's background (Transparent) or fills its content with Color.
// Every writer repaints. Images, emoticon tables and the popup menu are not owned; the
// pointers to widgets clear themselves when those are destroyed.
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "controls/control_enums.h"
#include "graphics/canvas.h"

class QMenu;
class TNY_emoticons;
class TOnGlyph;
class TOnShadow;
struct TNY_markup_options;
struct TNY_image_list;

class TOnSectionLabel : public QWidget {
    Q_OBJECT

public:
    explicit TOnSectionLabel(QWidget* parent = nullptr);
    ~TOnSectionLabel() override;

    // ---- texts -------------------------------------------------------------------------------
    [[nodiscard]] const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& v) { assign(FCaption, v); }
    [[nodiscard]] const QString& Caption_comment() const { return FCaption_comment; }
    void SetCaption_comment(const QString& v) { assign(FCaption_comment, v); }
    [[nodiscard]] const QString& Caption_comment2() const { return FCaption_comment2; }
    void SetCaption_comment2(const QString& v) { assign(FCaption_comment2, v); }
    [[nodiscard]] const QString& ButtonCaption() const { return FButtonCaption; }
    void SetButtonCaption(const QString& v) { assign(FButtonCaption, v); }
    [[nodiscard]] const QString& ButtonImageFile() const { return FButtonImageFile; }
    void SetButtonImageFile(const QString& v) { assign(FButtonImageFile, v); }
    [[nodiscard]] int Buttonframecount() const { return FButtonframecount; }
    void SetButtonframecount(int v) { assign(FButtonframecount, v); }
    [[nodiscard]] const QString& Label_char() const { return FLabel_char; }
    void SetLabel_char(const QString& v) { assign(FLabel_char, v); }
    [[nodiscard]] int Label_width() const { return FLabel_width; }
    void SetLabel_width(int v) { assign(FLabel_width, v); }
    QString Value;  // kept for the owner

    // ---- fonts and colours -------------------------------------------------------------------
    [[nodiscard]] const TNY_font& Font() const { return FFont; }
    void SetFont(const TNY_font& v) { assign(FFont, v); }
    [[nodiscard]] const TNY_font& Caption_font() const { return FCaption_font; }
    void SetCaption_font(const TNY_font& v) { assign(FCaption_font, v); }
    [[nodiscard]] bool Transparent() const { return FTransparent; }
    void SetTransparent(bool v) { assign(FTransparent, v); }
    [[nodiscard]] TColor Color() const { return FColor; }
    void SetColor(TColor v) { assign(FColor, v); }
    [[nodiscard]] TColor Line() const { return FLine; }
    void SetLine(TColor v) { assign(FLine, v); }
    [[nodiscard]] TColor StartColor() const { return FStartColor; }
    void SetStartColor(TColor v) { assign(FStartColor, v); }
    [[nodiscard]] TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor v) { assign(FEndColor, v); }
    [[nodiscard]] TColor LineColor() const { return FLineColor; }
    void SetLineColor(TColor v) { assign(FLineColor, v); }
    // The hover box colours, and a font colour readable on the first.
    void SetLabelColor(TColor begin_colour, TColor end_colour, TColor line_colour);

    // ---- layout ------------------------------------------------------------------------------
    [[nodiscard]] bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool v) { assign(FAutoSize, v); }
    [[nodiscard]] bool caption_center() const { return Fcaption_center; }
    void Setcaption_center(bool v) { assign(Fcaption_center, v); }
    [[nodiscard]] TAlignment commentAlign() const { return FcommentAlign; }
    void SetcommentAlign(TAlignment v) { assign(FcommentAlign, v); }
    [[nodiscard]] int Caption_left() const { return FCaption_left; }
    void SetCaption_left(int v) { assign(FCaption_left, v); }
    [[nodiscard]] int Caption_comment2_left() const { return FCaption_comment2_left; }
    void SetCaption_comment2_left(int v) { assign(FCaption_comment2_left, v); }
    [[nodiscard]] TTextLayout Caption_layout() const { return FCaption_layout; }
    void SetCaption_layout(TTextLayout v) { assign(FCaption_layout, v); }
    [[nodiscard]] int LeftIdent() const { return FLeftIdent; }
    void SetLeftIdent(int v) { assign(FLeftIdent, v); }
    [[nodiscard]] int RoundValue() const { return FRoundValue; }
    void SetRoundValue(int v) { assign(FRoundValue, v); }
    [[nodiscard]] bool wordbreak() const { return Fwordbreak; }
    void Setwordbreak(bool v) { assign(Fwordbreak, v); }
    [[nodiscard]] bool use_width_center() const { return Fuse_width_center; }
    void Setuse_width_center(bool v) { assign(Fuse_width_center, v); }

    // ---- lines and the hover decoration -------------------------------------------------------
    [[nodiscard]] bool LineDraw() const { return FLineDraw; }
    void SetLineDraw(bool v) { assign(FLineDraw, v); }
    [[nodiscard]] bool left_linedraw() const { return Fleft_linedraw; }
    void Setleft_linedraw(bool v) { assign(Fleft_linedraw, v); }
    [[nodiscard]] bool right_linedraw() const { return Fright_linedraw; }
    void Setright_linedraw(bool v) { assign(Fright_linedraw, v); }
    [[nodiscard]] bool use_paint_box() const { return Fuse_paint_box; }
    void Setuse_paint_box(bool v) { assign(Fuse_paint_box, v); }
    [[nodiscard]] bool allways_paint_box() const { return Fallways_paint_box; }
    void Setallways_paint_box(bool v) { assign(Fallways_paint_box, v); }
    [[nodiscard]] bool rectangle() const { return Frectangle; }
    void Setrectangle(bool v) { assign(Frectangle, v); }
    [[nodiscard]] bool dda() const { return Fdda; }
    void Setdda(bool v) { assign(Fdda, v); }
    [[nodiscard]] bool caption_line() const { return Fcaption_line; }
    void Setcaption_line(bool v) { assign(Fcaption_line, v); }
    bool trylock = false;  // paints inside the canvas's try-lock (one painter: changes nothing)

    // ---- markup ------------------------------------------------------------------------------
    [[nodiscard]] bool emoticon() const { return Femoticon; }
    void Setemoticon(bool v) { assign(Femoticon, v); }
    [[nodiscard]] const QString& emoticon_start() const { return Femoticon_start; }
    void Setemoticon_start(const QString& v) { assign(Femoticon_start, v); }
    [[nodiscard]] const QString& emoticon_end() const { return Femoticon_end; }
    void Setemoticon_end(const QString& v) { assign(Femoticon_end, v); }
    [[nodiscard]] int emoticon_key_size() const { return Femoticon_key_size; }
    void Setemoticon_key_size(int v) { assign(Femoticon_key_size, v); }
    const TNY_emoticons* emoticon_list = nullptr;        // not owned
    const TNY_image_list* emoticon_imageList = nullptr;  // not owned; measuring only
    const TNY_image_list* system_imageList = nullptr;    // not owned; "S_FILE" icons
    int line_count = 0;

    // ---- owned settings (their writers repaint the label) -------------------------------------
    [[nodiscard]] TOnGlyph& Glyph() const { return *FGlyph; }
    [[nodiscard]] TOnShadow& shadow() const { return *FShadow; }

    // ---- menu and events ---------------------------------------------------------------------
    QPointer<QMenu> PopupMenu;   // below the label on a right click
    bool PopupMenuClick = true;  // a left click opens PopupMenu too
    std::function<void(TOnSectionLabel*)> OnClick, OnDblClick;

    [[nodiscard]] bool Hovered() const { return FHover; }
    [[nodiscard]] bool Pressed() const { return FPress; }
    // The content rectangle of the last paint (AutoSize may narrow or centre it).
    [[nodiscard]] const TRect& ContentRect() const { return FContent; }
    // The width AutoSize lays the content out for.
    [[nodiscard]] int ContentWidth();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    template <typename T>
    void assign(T& field, const T& v) {
        field = v;
        update();
    }
    // Painting steps (on_section_label_paint.cpp); R is the content rectangle as it moves.
    void paint_label(TNY_canvas& canvas);
    [[nodiscard]] QImage glyph_picture(bool& is_png) const;
    void paint_hover_box(TNY_canvas& canvas, const TRect& r);
    void paint_glyph(TNY_canvas& canvas, TRect& r);
    // The caption and comment; the comment's left edge, its rectangle's bottom and the widest
    // comment line come back for the third caption and the frame button.
    void paint_with_comment(TNY_canvas& canvas, const TRect& r, int& comment_left,
                            int& comment_bottom, int& widest);
    void paint_table(TNY_canvas& canvas, const TRect& r);
    void paint_caption(TNY_canvas& canvas, TRect r);
    void paint_frame_button(TNY_canvas& canvas, int left, int widest);
    void paint_text(TNY_canvas& canvas, const QString& text, TRect r, unsigned flags, bool markup,
                    const TNY_markup_options& options);
    void underline(TNY_canvas& canvas, int left, int width);
    void set_hover(bool on);
    void retest_hover();
    void popup_menu();

    QString FCaption, FCaption_comment, FCaption_comment2, FButtonCaption, FButtonImageFile;
    int FButtonframecount = 4;
    QString FLabel_char;
    int FLabel_width = 0;
    TNY_font FFont, FCaption_font;
    bool FTransparent = false;
    TColor FColor = clBtnFace, FLine = clGray;
    TColor FStartColor = clWindow, FEndColor = clBtnFace, FLineColor = clBtnShadow;
    bool FAutoSize = false, Fcaption_center = false;
    TAlignment FcommentAlign = taRightJustify;
    int FCaption_left = 0, FCaption_comment2_left = 0;
    TTextLayout FCaption_layout = tlCenter;
    int FLeftIdent = 0, FRoundValue = 2;
    bool Fwordbreak = false, Fuse_width_center = false;
    bool FLineDraw = true, Fleft_linedraw = false, Fright_linedraw = false;
    bool Fuse_paint_box = false, Fallways_paint_box = false, Frectangle = false, Fdda = false;
    bool Fcaption_line = false;
    bool Femoticon = false;
    QString Femoticon_start = QStringLiteral("/"), Femoticon_end = QStringLiteral("/");
    int Femoticon_key_size = 12;
    std::unique_ptr<TOnGlyph> FGlyph;
    std::unique_ptr<TOnShadow> FShadow;
    bool FHover = false, FPress = false;
    TRect FContent;
    std::array<QPoint, 8> FPoints{};
    std::vector<std::uint8_t> FMask;  // lent to the shadow painter
};
