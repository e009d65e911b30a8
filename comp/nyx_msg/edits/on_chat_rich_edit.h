// TOnChatRichEdit: the message-input box of chat tabs, chat rooms, memo and notice editors and
// the capture overlay's text box. A rich text edit whose inline pictures (emoticons, mention
// tags, pasted images) are image objects, each carrying an index and a key, so that the
// content reads back as plain text with every listed picture replaced by its key
// (convert_object_string). Around it: the picture paste rule (a pasted picture becomes a JPEG
// in cachePath handed to the host), a copy-forbidding mode, the mention protocol ("@" raises
// OnPopup and friends, keys go to the host's list while it is open), a placeholder, a
// one-pixel border colour, link clicks, the blocked-word check and optional external scroll
// bars (TOnScrollBar) in place of the native ones.
//
// Texts come in and go out as plain text: clipboard and dropped text is inserted as text,
// never read as HTML, and read-back texts end lines with CR LF.
//
// Threads: main thread only.
#pragma once

#include <QImage>
#include <QPointer>
#include <QTextEdit>
#include <functional>
#include <memory>
#include <vector>

#include "config/color_math.h"
#include "controls/on_scroll_bar.h"
#include "forms/component_log.h"
#include "graphics/canvas.h"

class TOnScrollBar;
class TOnChatRichEdit;
class QMimeData;
class QSyntaxHighlighter;

// One listed picture: key is what replaces it on read-back, delimiters included.
struct TEmoticon_data {
    QString key;
    QString file_name;  // empty in every record made here
    int image_index = 0;
};

// The pictures a box holds by key, in insertion order.
class TEmoticon_datas {
public:
    // False, and nothing added, when the key is listed already.
    bool Add_data(const TEmoticon_data& data);
    // Appends even when the key is listed (a file picture is listed once per insertion).
    void Append(const TEmoticon_data& data) { items_.push_back(data); }
    [[nodiscard]] const TEmoticon_data* find(const QString& key) const;
    [[nodiscard]] const TEmoticon_data* find_keyname(int index) const;
    void Clear() { items_.clear(); }
    [[nodiscard]] int Count() const { return int(items_.size()); }

private:
    std::vector<TEmoticon_data> items_;
};

// An inline picture of the box.
struct TOnRichObject {
    int position = -1;    // character position
    int user_value = -1;  // the index given at insertion
    QString key;          // the key given at insertion
    QSize size;
};

enum TNYRichPopupKind { urok_mention };

class TOnChatRichEdit : public QTextEdit {
public:
    using TNotifyEvent = std::function<void(TOnChatRichEdit*)>;
    using TURLEvent = std::function<void(TOnChatRichEdit*, const QString& url)>;
    using TNYClipboardPaste =
        std::function<void(TOnChatRichEdit*, bool Ainclude_text, const QString& Atext,
                           const QString& Afilename, const QString& Asrc_filename)>;
    using TNYMentionPopupEvent =
        std::function<void(TOnChatRichEdit*, const QString& Atext, bool& AContinue)>;
    using TNYMentionPopupTextEvent =
        std::function<void(TOnChatRichEdit*, const QString& Atext, bool& APopupClose)>;
    // The key-down handler: key 0 on return consumes the key.
    using TKeyEvent = std::function<void(TOnChatRichEdit*, int& key, Qt::KeyboardModifiers)>;

    explicit TOnChatRichEdit(QWidget* parent = nullptr);
    ~TOnChatRichEdit() override;

    // ---- look -------------------------------------------------------------------------------
    [[nodiscard]] TColor Color() const { return FColor; }
    void SetColor(TColor colour);
    [[nodiscard]] const TNY_font& Font() const { return FFont; }
    // The text font of new text; the placeholder font follows while it was not set apart.
    void SetFont(const TNY_font& font);
    [[nodiscard]] const QString& EmptyText() const { return FEmptyText; }
    void SetEmptyText(const QString& text);
    // The most characters the box holds (a picture counts one, a line break one); 0: no limit.
    // What would go past it, typed, pasted or dropped, is cut off where it was put in.
    [[nodiscard]] int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int length);
    [[nodiscard]] const TNY_font& EmptyFont() const { return FEmptyFont; }
    void SetEmptyFont(const TNY_font& font);
    [[nodiscard]] TColor BorderColor() const { return FBorderColor; }
    // clNone: no frame.
    void SetBorderColor(TColor colour);
    [[nodiscard]] const QImage& Picture() const { return FPicture; }
    void SetPicture(const QImage& picture);
    int FileFontSize = 9;
    QString emoticon_start = QStringLiteral("/");
    QString emoticon_end = QStringLiteral("/");

    // ---- behaviour --------------------------------------------------------------------------
    bool no_copy = false;
    // Folder of pasted-picture files (made when missing).
    QString cachePath;
    [[nodiscard]] bool AutoURLDetect() const { return FURLDetect; }
    // Links are shown and clicks on them raise OnURLClick while on and OnURLClick is set.
    void SetAutoURLDetect(bool on);
    // With objects allowed a paste inserts nothing.
    bool AllowObjects = false;
    // Enter breaks the line (when not consumed by the host or the mention list).
    bool WantReturns = true;
    [[nodiscard]] TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle style);
    [[nodiscard]] bool HideScrollBars() const { return FHideScrollBars; }
    void SetHideScrollBars(bool on);

    // ---- external scroll bars (not owned; forgotten when destroyed) -------------------------
    [[nodiscard]] TOnScrollBar* VScrollBar() const;
    void SetVScrollBar(TOnScrollBar* bar);
    [[nodiscard]] TOnScrollBar* HScrollBar() const;
    void SetHScrollBar(TOnScrollBar* bar);
    // Copies the native range and position to the attached bars; a bar whose native range is
    // empty is disabled and hidden.
    void UpDateScrollBars();

    // ---- content ----------------------------------------------------------------------------
    [[nodiscard]] TEmoticon_datas& emoticon_list() { return Femoticon_list; }
    // A picture file at the caret. With a key and an index >= 0 the key is listed (even when
    // listed already). False when the file is no picture.
    bool InsertBitmap(const QString& file_name, const QString& Aname, int AIndex);
    // A picture at the caret; a key is listed once. False for a null picture.
    bool InsertBitmap(const QImage& bitmap, const QString& Aname, int AIndex);
    // The content with every picture whose index is listed replaced by the listed key, in the
    // box as well; the list is emptied. Other pictures stay as U+FFFC.
    [[nodiscard]] QString convert_object_string();
    [[nodiscard]] int get_object_count() const;
    [[nodiscard]] std::vector<TOnRichObject> objects() const;
    // With Agubun false: fills the record for a selection that is exactly one picture and
    // answers whether it is; with Agubun true false. The record is cleared first.
    bool GetSelectedObject(TOnRichObject& object, bool Agubun) const;
    // The whole text, lines ended with CR LF between them, pictures as U+FFFC.
    [[nodiscard]] QString Text() const;
    // Empties the list, the pictures and the text.
    void Clear();
    // Replaces the selection with the text, caret after it (nothing for an empty text).
    void AddText(const QString& text);
    void SetSelection(int start, int end, bool ScrollCaret, bool Aminus = false);
    void GetSelection(int& start, int& end) const;
    [[nodiscard]] int GetSel() const;
    // Colour, style, name and size of the font on the selection.
    void change_chat_current(const TNY_font& font);
    // Background: clNone or clDefault makes the whole text's background automatic, another
    // colour sets the selection's; then the selection's text colour (clNone: the box's font
    // colour).
    void change_chat_format_color(TColor AColor, TColor AtextColor);
    // A line break at the caret.
    void insert_chat_line();
    // The first listed word (comma list, ASCII case ignored, anywhere in the text): caret on
    // its first occurrence, shown, a beep, the word in Adisplay_msg and true. False when none.
    bool check_chat_block_words(const QString& Ablock_words, QString& Adisplay_msg);
    // The paste rule; true when the paste was taken care of (nothing more may be pasted).
    bool CheckPaste();
    // The clipboard's text, trimmed; a link stays on one line, runs of blank lines shrink to
    // one, lines end with CR LF.
    [[nodiscard]] static QString read_clipboard_text();

    // ---- mentions ---------------------------------------------------------------------------
    bool EnabledPopup = false;
    // Set by the host while its mention list is open.
    bool UsePopup = false;
    QPointer<QWidget> PopupControl;
    TNYRichPopupKind PopupKind = urok_mention;
    // Position (from 1) of the "@" of the mention in the text; 0 without one.
    int MarkPos = -1;
    QString PopupText;
    // Set when Enter chose an entry of the open list.
    bool SelectionPopup = false;
    // While set keys do nothing.
    bool Working = false;
    void ProcessPopup();

    // ---- events -----------------------------------------------------------------------------
    TURLEvent OnURLClick;
    TNYClipboardPaste OnClipboardPaste;
    // Files another program copied, pasted: true when the host took them (nothing else is
    // pasted then); unset or false, the clipboard pastes as it would without them.
    std::function<bool(TOnChatRichEdit*, const QMimeData* data)> OnPasteFiles;
    TNotifyEvent OnSetFocus, OnKillFocus;
    TNYMentionPopupEvent OnPopup;
    TNYMentionPopupTextEvent OnPopupText;
    TNotifyEvent OnPopupClose;
    // The host's key-down handler: it is installed as OnKeyDown before keys pass on, so a
    // handler set only on OnKeyDown is replaced at the first Enter or Escape.
    TKeyEvent realKeyDown;
    TKeyEvent OnKeyDown;
    TNY_component_log OnLog;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    bool insert_image(const QImage& image, const QString& key, int index);
    void apply_palette();
    void apply_scroll_policy();
    void paint_frame();
    void repaint_placeholder();
    void keep_max_length(int position, int added);
    [[nodiscard]] bool has_placeholder() const;
    [[nodiscard]] QString url_at(const QPoint& pos) const;
    void pass_key_down(QKeyEvent* e);
    void do_popup(const QString& word, bool& go_on);
    void do_popup_text(const QString& word, bool& close);
    void do_popup_close();
    [[nodiscard]] QString selection_text_with_keys() const;
    [[nodiscard]] QString save_clipboard_picture(const QImage& picture);
    void attach_bar(QPointer<TOnScrollBar>& slot, TOnScrollBar* bar, QScrollBar* native);
    void sync_bar(TOnScrollBar* bar, QScrollBar* native);
    void log(const QString& text);

    bool FDestroying = false;
    int FMaxLength = 0;
    bool FCutting = false;
    bool FURLDetect = true;
    TEmoticon_datas Femoticon_list;
    QImage FPicture;
    QPointer<TOnScrollBar> FVScrollBar, FHScrollBar;
    QString FEmptyText;
    TNY_font FFont;
    TNY_font FEmptyFont;
    bool FEmptyFontSet = false;
    TColor FColor = clWindow;
    TColor FBorderColor = clNone;
    TScrollStyle FScrollBars = ssNone;
    bool FHideScrollBars = true;
    QString FPrevPopupSrhText;
    int FPreesKey = 0;
    QString FPreedit;
    int FNextResource = 0;
    bool FInDrop = false;
    bool FSyncing = false;
    QSyntaxHighlighter* FLinks = nullptr;
};

// ---- sizing and writers of the box
// ---------------------------------------------------------------

// The font's height plus its external leading on the canvas's surface (boxes are sized in
// such lines).
[[nodiscard]] int get_canvas_line_height(const TNY_canvas& canvas);
// Clears the editor and writes the text, each "/<key>/" (key up to 100 characters) of the
// program's emoticon table as its picture; other text, unknown keys included, as text.
void set_richedit_emoticon_text(const QString& text, TOnChatRichEdit* editor);
// Inserts the emoticon of the key as a picture carrying "/<key>/" and the index: a PNG file as
// it is ("PNG"), any other picture drawn over back_color at the table's emoticon size
// ("BMP"). Empty when nothing was inserted.
QString insert_richedit_emoticon(TOnChatRichEdit* editor, TColor back_color, const QString& key,
                                 int index);
