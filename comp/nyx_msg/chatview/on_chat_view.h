// The transcript view: the owner-drawn list of rich lines used by every chat, message, memo,
// file and search list. It keeps its lines and rows, the sender records, lays the lines out
// itself and scrolls them.
//
// Layout discipline: a row is measured when its content changed or the text width changed;
// appending lays out only the new lines; the first and last visible rows are found by binary
// search over the rows' tops; the hit boxes of a row are kept with the row, so neither a pass
// nor a hit test walks every box. Inserted lines outside the band get an estimated height and
// are measured when they come into the band (or a selection needs their runs; a search
// measures only the rows whose texts hold its word); the rows below an insert move and are
// renumbered each when next read, not all in the pass.
//
// Threads: main thread only.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "chatlines/chat_line_rows.h"
#include "chatlines/chat_style.h"
#include "chatlines/chat_support.h"  // TOnChatButtons
#include "chatview/on_chat_array.h"
#include "chatview/on_chat_queue.h"
#include "chatview/on_chat_scroller.h"
#include "chatview/on_chat_tops.h"
#include "config/color_math.h"
#include "controls/panel_background.h"  // TOnNYBackgroundStyle (an enumeration only)
#include "core/rect.h"
#include "graphics/display_shape.h"

class QMenu;
class QPainter;
class TNY_canvas;
class TNY_emoticons;
class TNYX_GDI_GIFImage;
class TOnScrollBar;
struct TOnChatFileJob;
struct TNY_image_list;
struct TOnChatPass;

// The font a run is measured and painted in.
struct TOnChatRunFont {
    QString name = QStringLiteral("맑은 고딕");
    int size = 10;
    int style = 0;  // kFontStyle* bits
    TColor color = clWindowText;
    bool operator==(const TOnChatRunFont&) const = default;
};

// Text measures of the layout; the default one asks the screen fonts (cached per font).
class TOnChatMetrics {
public:
    virtual ~TOnChatMetrics() = default;
    [[nodiscard]] virtual int text_width(const TOnChatRunFont& font, const QString& text) = 0;
    // One character's advance in fractions of a pixel. Rows are measured a character at a
    // time and drawn whole: whole pixels per character would add up to more or less than the
    // row that is drawn.
    [[nodiscard]] virtual double char_advance(const TOnChatRunFont& font, QChar c) {
        return text_width(font, QString(c));
    }
    // Height of one text row ("Wg").
    [[nodiscard]] virtual int text_height(const TOnChatRunFont& font) = 0;
};
[[nodiscard]] std::unique_ptr<TOnChatMetrics> make_screen_chat_metrics();

enum TNYChatRefresh { rf_None = 0, rf_Resize, rf_Sort, rf_Change };
inline constexpr int rvfkFull = 0, rvfkTail = 2, rvfkAdd = 3, rvfkInsert = 4, rvfkThumnail = 7,
                     rvfkButtonList = 8;

// A record held inside its owner, read through a pointer's syntax: the entry's row lies in the
// entry's own block, so an insert takes no block of its own from the heap for it and a look-up
// of the row reads no other page.
template <class T>
class TOnChatInline {
public:
    T* operator->() { return &value_; }
    const T* operator->() const { return &value_; }
    T& operator*() { return value_; }
    const T& operator*() const { return value_; }
    T* get() { return &value_; }
    const T* get() const { return &value_; }

private:
    T value_;
};

// One line of the view with its row and the row's hit boxes.
struct TOnChatEntry {
    std::unique_ptr<TNYChatLineInfo> line;
    TOnChatInline<TNYChatDrawLineInfo> row;
    std::vector<TNYChatLinkInfo> links;
    std::vector<TNYChatPersonInfo> persons;
    int laid_width = -1;  // text width the row was measured for; -1 = never
    QString indexed_key;  // the key the view's key index holds the line under
    bool dirty = true;    // content changed since the last measure
    // Placed with an estimated height and no runs: measured when it comes into the band.
    bool estimated = false;
    // Measured by the next pass wherever it stands (a find reads its runs).
    bool measure_soon = false;
    // Inserted with its links not yet looked for: the scan runs when the row is first laid out
    // (or its text changes), not for every older line handed in at the top.
    bool urls_pending = false;
    int shift_gen = 0, shifts_seen = 0;  // the deferred moves already applied (see settled)

    // From shared blocks on huge pages, in the order lines arrive (main thread only).
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);
};

class TOnChatView;

// A text line handed over at the top and not read yet: the caller's record, its text and the
// place a pass gave it. Its line and row are made when anything first reads it through its
// slot (a pass lays out its band, a paint, a hit, a find, a copy).
struct TOnChatPending {
    TOnChatView* view = nullptr;
    std::unique_ptr<TNYChatLineData> data;
    QString text;
    size_t key_slot = 0;  // its place in the view's pending lines of its key
    int line_no = 0, baseline = 0, height = 0;
    int shift_gen = 0, shifts_seen = 0;  // as an entry's (see TOnChatView::settled)
    bool placed = false;                 // placed by a pass with an estimated height
    // Set by a line inserted above it: continues that line's group (1) or not (0); -1 none,
    // the record decides. An insert reads no more of the record than its key.
    signed char grouped = -1;
    bool person_dropped = false;  // a line above took over its group's sender header

    // From shared blocks, freed ones reused (main thread only): a page of older lines takes
    // no call to the heap per line.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);
};

// One place of the view's line list: a made entry, or a pending line whose entry the first
// read through the slot makes. One word: the list stays as dense as a list of entries.
class TOnChatSlot {
public:
    TOnChatSlot() = default;
    TOnChatSlot(std::unique_ptr<TOnChatEntry> e)  // NOLINT: a made entry is a slot
        : bits_(reinterpret_cast<uintptr_t>(e.release())) {}
    explicit TOnChatSlot(std::unique_ptr<TOnChatPending> p)
        : bits_(p ? reinterpret_cast<uintptr_t>(p.release()) | 1U : 0) {}
    TOnChatSlot(TOnChatSlot&& o) noexcept : bits_(o.bits_) { o.bits_ = 0; }
    TOnChatSlot& operator=(TOnChatSlot&& o) noexcept {
        if (this != &o) {
            reset();
            bits_ = o.bits_;
            o.bits_ = 0;
        }
        return *this;
    }
    TOnChatSlot(const TOnChatSlot&) = delete;
    TOnChatSlot& operator=(const TOnChatSlot&) = delete;
    ~TOnChatSlot() { reset(); }

    // The entry, made first when the line is pending.
    TOnChatEntry* get() const { return (bits_ & 1U) != 0 ? made() : made_entry(); }
    TOnChatEntry* operator->() const { return get(); }
    TOnChatEntry& operator*() const { return *get(); }
    explicit operator bool() const { return bits_ != 0; }
    // The pending line, or null; the made entry, or null (neither makes anything).
    [[nodiscard]] TOnChatPending* pending() const {
        return (bits_ & 1U) != 0 ? reinterpret_cast<TOnChatPending*>(bits_ & ~uintptr_t{1})
                                 : nullptr;
    }
    [[nodiscard]] TOnChatEntry* made_entry() const {
        return (bits_ & 1U) != 0 ? nullptr : reinterpret_cast<TOnChatEntry*>(bits_);
    }

private:
    TOnChatEntry* made() const;
    void reset();
    mutable uintptr_t bits_ = 0;
};

// How a full copy places the time: opening the text line, or after the sender name.
enum TNYChatSaveTimePosition { rvstpFirst = 0, rvstpNameafter };
// What the jump button and the last-line preview jump to.
enum TNYChatLastBtnKind { vgoto_bottom = 0, vgoto_top };
// Where the add and work buttons stand.
enum TNYChatPosition {
    rvpCenter = 0,
    rvpTopCenter,
    rvpBottomCenter,
    rvpTopLeft,
    rvpTopRight,
    rvpBottomLeft,
    rvpBottomRight
};
class TOnChatHint;

class TOnChatView : public TOnChatScroller {
public:
    explicit TOnChatView(QWidget* parent = nullptr);
    ~TOnChatView() override;

    // ---- settings (defaults as after construction) ----
    int LeftMargin = 5, RightMargin = 5, MaxTextWidth = 0, MinTextWidth = 0;
    int dadi_left = 50, dadi_right = 0, lineGap = 0, BreakTopGap = 0, BreakLineGap = 2;
    int ChatInfoGap = 10, Spaceline = 0, KindBoxWidth = 10;
    int ViewCtrlRowGap = 10, ViewCtrlTopGap = 0, MaxMultiTextLine = 10, MultiTextBtnHeight = 30;
    int MaxViewCtrlLineCount = 5, AcceptTitleHeight = 30, AcceptBtnHeight = 30;
    int AddTopViewCtrlDescript = 0;
    bool UseDisplayState = true;  // senders' presence marks are kept
    bool UseDisplayPersonCenter = false;
    int ResizeImageWidth = 250, ResizeImageHeight = 250;
    int FileListImageWidth = 120, FileListImageHeight = 120, FileListTextWidth = 24,
        FileListTextHeight = 24, FileImageSize = 30;
    bool OpenGraphicUse = true;
    int OpenGraphicWidth = 200, OpenGraphicHeight = 180;
    int EmoticonWidth = 110, EmoticonHeight = 110, BigEmoticonWidth = 210, BigEmoticonHeight = 210;
    int ButtonListWidth = 50, UnreadLimitCount = 20;
    float scalefactor = 1.0F, scalefactor_d = 1.0F;
    int person_round = 50;
    bool NoUsePaintPerson = false, AllDrawPerson = true, NoDrawPerson = false;
    bool UseDisplaySender = true, UseRightTime = false, UseOnlyPersonList = false;
    bool AllDrawDateTime = true, NoUseChatDateTime = false, NoDisplayUnreadCount = false;
    bool UseViewList = false, UseThumnail = false, UseBubbleStyle = false, NoUseBubble = false;
    bool VazuViri = false, UseFileSaveMore = false, UseCollapse = false, RoomMulti = false;
    bool UseLastChatVisible = false, LastChatVisible = false;
    int NoBubbleTriangle = 5, BubbleLeftWidth = 4, BubbleLeftHeight = 0, BubbleLeftBottomHeight = 0,
        BubbleRightWidth = 4;
    TColor ReplyTextColor = clBlack;
    QString SelfUserId, TempPath;
    int insert_index = 0;
    bool FirstReadData = false, IsReadData = false, ExistsChatData = false;
    std::atomic<bool> FormClose{false};  // read by the file worker
    int open_graphic_count = 0;
    QString UnreadCaption = QStringLiteral("%s"), SelfUnreadCaption = QStringLiteral("%s");
    QString OpenCaption = QStringLiteral("Open"), SaveCaption = QStringLiteral("Save"),
            SaveOtherCaption = QStringLiteral("Save to other"),
            OpenFolderCaption = QStringLiteral("Open folder"),
            CancelCaption = QStringLiteral("Cancel"), ExpireCaption = QStringLiteral("Expired"),
            ErrorViewCaption = QStringLiteral("View a error"),
            MultiTextCaption = QStringLiteral("View"), PictureCaption = QStringLiteral("[Image]"),
            EmoticonCaption = QStringLiteral("[Emoticon]");
    QString TempSaveCaption = QStringLiteral("Save & Run"),
            PreviewCaption = QStringLiteral("Preview"), DeleteCaption = QStringLiteral("Delete"),
            CompleteCaption = QStringLiteral("Complete");
    // "ONLY_CNT": the unread count of a room with several members is no link.
    QString UnreadCountEventType = QStringLiteral("ALL");
    bool ShowFileSize = false, NoUseVazuViriLine = false;
    bool chat_display_timedate = false, UseDay = true;
    QString TodayCaption = QStringLiteral("Today");
    QString ImageTextViewFile;                 // the picture of a cut text's "more" button
    QString WorkNameCaption, ReplyDictionary;  // ReplyDictionary: "%s" takes the sender's name
    bool UseMobileViewer = false, NoUseDirectoryOpen = false;
    QString ReactionSmileFile, ReactionAmazeFile, ReactionCuriousFile, ReactionCryFile,
        ReactionAngryFile, ReactionLikeFile, ReactionLoveFile, ReactionCheckFile, ReactionListFile;
    // The picture of a reaction item ("TYPE=count"); empty for an unknown type.
    [[nodiscard]] QString get_reaction_file(const QString& Aitem) const;
    QChar emoticon_start = u'/', emoticon_end = u'/';
    const TNY_emoticons* emoticon_list = nullptr;

    // Events.
    std::function<void(QObject*)> OnReadData, OnPrevReadData;
    // Hands an own upload to the file queue.
    std::function<void(TNYChatLineInfo*, TNYChatDrawLineInfo*)> OnAddFileQueue;
    // Fetches a preview picture for a card; false drops the card. Without it cards carry no
    // picture.
    std::function<bool(TNYChatLineInfo* card)> OnFetchPreview;

    // ---- painting: bubbles, background, rows, pictures and runs ----
    int BubbleLeftCenterHeight = 0, BubbleRightHeight = 0, BubbleRightCenterHeight = 0,
        BubbleRightBottomHeight = 0;
    TColor BubbleLeftBrushColor = clBlack, BubbleRightBrushColor = clBlack;
    int BubbleRectRound = 4, BubbleAlpablendValue = 220;
    bool NoBubble = false, NouseDeleteStyle = false;
    TColor AcceptControlColor = gfx_color_darken(clWindow, 8);
    int AcceptPenDeep = 8, AcceptTitlePenDeep = 8;  // darkening out of 255
    bool AcceptDraw = false, UseSelectLineColor = false, UseLinePerRowViewCtrl = true;
    TNYChatUseViewListKind UseViewListKind = ruvkNormal;
    QImage BackgroundBitmap;
    TOnNYBackgroundStyle BackgroundStyle = bsNoBitmap;
    bool Transparent = false, NoDraw = false;
    bool different_color = false;
    TColor color_left = clWindow, color_right = clWindow;
    bool PersonDrawLast = false, UseDrawSelected = false, AllowSelection = true;
    TColor SelectedLineColor = 0x800000, ThumnailColor = clBtnShadow, NotifyColor = clWindow;
    int NotifyOpacity = 220, BreakPenDeep = 72, KindBoxLeft = 0;
    bool UseDateSingleLine = false, DrawBreakShading = true, DrawHover = true, DrawPushed = false;
    int VScrollBarWidth = 0;
    TNYChatDisplayShape person_shape = rvdsCircle, bottom_person_shape = rvdsCircle;
    bool UseMultiPerson = true, NoUseMultiProfile = false, UseInitialName = true;
    TColor UseInitialColor = 0xF6F6F6;
    TColor ProgressBarColor = 0x0000FF;
    // True: a transfer row's ProgressPos is a percentage; false: it counts against ProgressMax.
    bool FileProgressPercent = true, UseFileList = false, CollectView = false, EnableGif = true;
    QString ChatPersonEmptyFile, ChatP2pFile, AddBtnFile, CheckBoxImageFile, TranslateIconFile;
    QString CountImageFile, NotReadImageFile, ReadyImageFile, OpenchatOwnerFile, DeleteIconFile;
    // File-type icons: small (24 x 24, file lists) and large (32 x 32).
    QString FileIconPPT_S, FileIconXLS_S, FileIconDOC_S, FileIconHWP_S, FileIconPDF_S,
        FileIconETC_S, FileIconPPT_L, FileIconXLS_L, FileIconDOC_L, FileIconHWP_L, FileIconPDF_L,
        FileIconETC_L;
    const TNY_image_list* SystemFileImageList = nullptr;  // not owned
    // Sets the list; the file icons' box grows to at least its icon size.
    void SetSystemFileImageList(const TNY_image_list* list);
    QString DayCaption = QStringLiteral("days");
    TColor ReactionBackColor = 0xFEF8F6, ReactionLineColor = 0xE76E3B, MentionColor = 0xF7564D;
    TColor color_finded = clWindow, backcolor_finded = 0x800000;
    bool NoUseAIColor = false, UsePersonDeleteButton = false, NoUseDrawTopButton = false;
    // The nine-piece bubble pictures; the left and right writers also take the brush colour of
    // the picture's centre pixel. Each writer repaints later.
    void SetBubbleBitmap_Left(const QImage& bitmap);
    void SetBubbleBitmap_Left_Same(const QImage& bitmap);
    void SetBubbleBitmap_Right(const QImage& bitmap);
    [[nodiscard]] const QImage& BubbleBitmap_Left() const { return FBubbleBitmap_Left; }
    // Floating-button pictures and the GIF mark: the name, and the picture's size when it
    // exists (a missing file keeps the size known before).
    void SetChatNoticeFloatBtnFile(const QString& file);
    void SetChatAiFloatBtnFile(const QString& file);
    void SetChatLastBtnFile(const QString& file);
    void SetButtonThumnailGif(const QString& file);
    [[nodiscard]] const QRect& gif_mark_rect() const { return Fgif_mark_rect; }

    // Interaction state the paint reads; written by the mouse, key and selection handling.
    bool Selection = false, DrawItemOver = false, UseButtonList = false, AniShow = false;
    int SelStartNo = -1, SelEndNo = -1, SelStartOffs = 0, SelEndOffs = 0, SelChatStartNo = -1,
        SelChatEndNo = -1;
    TNYChatDrawLineInfo* CurrentDrawInfo = nullptr;
    int LastLinkMovedDrawLineNo = -1, OldlinkinfoNo = -1, OldMouseMoveNo = -1;
    int PushLinkMovedDrawLineNo = -1, PushPersonMovedDrawLineNo = -1;
    int ListCountPerCol = 1, LastListIndex = 0, ListCountPerRow = 0;

    // Repaint requests: kind 0 repaints now, kind 1 later; the reason is a caller tag.
    void refresh_validate(int Akind, const QString& Areason = {});
    void InvalidateLinkRect(int ALineNo, const QString& Areason = {});
    void InvalidatePersonRect(int ALineNo);
    void InvalidateDrawInfoRect(const TNYChatDrawLineInfo* Adrawinfo);
    void RefreshDrawInfo(const TNYChatDrawLineInfo* Adrawinfo);
    void ReformatDrawInfo(TNYChatDrawLineInfo* Adrawinfo);
    // Rows as a picture on the clipboard (and as a JPEG of quality 100 when Afilename is
    // given): the painted band (Acurrent) or the selected rows. False only without a selection.
    bool capture_chat_data(bool Acurrent, const QString& Afilename = {});
    // The picture the capture made last (for callers that keep it).
    [[nodiscard]] const QImage& last_capture() const { return FLastCapture; }
    [[nodiscard]] TColor SelectedBackColor() const { return FSelectedBackColor; }

    // ---- writers that do more than store ----
    void SetStyle(TOnChatStyle* style);
    [[nodiscard]] TOnChatStyle* Style() const { return FStyle; }
    void set_metrics(std::unique_ptr<TOnChatMetrics> metrics);
    void set_person_width(int value);
    void set_person_height(int value);
    void set_per_height_gap(int value);
    void set_NoUsePaintPerson(bool value);
    void set_UseDisplaySender(bool value);
    void set_AllDrawDateTime(bool value);
    void set_NoDrawPerson(bool value);
    void set_AllDrawPerson(bool value);
    void set_NoUseBubble(bool value);
    void set_UseViewList(bool value);
    void set_ViewBaseLine(int value) { ViewBaseLine = FStartBaseLine = value; }
    void set_LastReadData(bool value) {
        LastReadData = value;
        NoReadDataEvent = false;
    }
    void set_CachePath(const QString& path);
    [[nodiscard]] const QString& CachePath() const { return FCachePath; }
    [[nodiscard]] int person_width() const { return Fperson_width; }
    [[nodiscard]] int person_height() const { return Fperson_height; }
    [[nodiscard]] int per_height_gap() const { return Fper_height_gap; }
    [[nodiscard]] int person_block_height() const { return Fper_height_div; }
    int ViewBaseLine = 4;
    bool LastReadData = false;

    // ---- lines ----
    [[nodiscard]] int LineCount() const { return static_cast<int>(entries_.size()); }
    [[nodiscard]] int DrawLineCount() const { return LineCount(); }
    [[nodiscard]] TNYChatLineInfo* GetChatLineInfo(int Ano);
    [[nodiscard]] TNYChatDrawLineInfo* GetChatDrawLineInfo(int Ano);
    [[nodiscard]] TNYChatLineInfo* GetLastChatLineInfo();
    // The line at a position without bringing the line numbers up to date first: for reads of
    // the line's own fields right after inserts, which would otherwise renumber every line.
    [[nodiscard]] const TNYChatLineInfo* PeekChatLineInfo(int Ano) const;
    // The same of the last line; null when there is none.
    [[nodiscard]] const TNYChatLineInfo* PeekLastChatLineInfo() const {
        return LineCount() > 0 ? PeekChatLineInfo(LineCount() - 1) : nullptr;
    }
    [[nodiscard]] const std::vector<TNYChatLinkInfo>* GetLinkinfo(int ALineNo);
    [[nodiscard]] const std::vector<TNYChatPersonInfo>* GetPersoninfo(int ALineNo);
    [[nodiscard]] QString GetLastLinekey();
    // The UTC date of the first (last) line that is no date separator and has one.
    [[nodiscard]] QString GetTopUTCdate();
    [[nodiscard]] QString GetLastUTCdate();
    // The line before (after) a line; none for none or past either end.
    [[nodiscard]] TNYChatLineInfo* GotoPrev(const TNYChatLineInfo* Alineinfo);
    [[nodiscard]] TNYChatLineInfo* GotoNext(const TNYChatLineInfo* Alineinfo);
    // Swaps two lines (with their rows and numbers) and lays the view out again.
    void MoveTo(TNYChatLineInfo* AsrcLineInfo, TNYChatLineInfo* AtgtLineInfo);
    // The view as a grid of colour swatches ("FONT", "BACK", "BUBBLE": 10 of that palette; any
    // other type: the 36 theme colours) or of the six line thicknesses 4 .. 24; the swatch of
    // the given colour or width is the selected one.
    void VIEW_color(TColor AColor, const QString& Atype);
    void VIEW_line_thicness(int Awidth);
    // Empties the view without the notices; the first lays out and repaints, the second (with
    // the read markers) refreshes in full.
    void clear_all_only_data();
    void clear_all_refresh();

    // ---- adding (the view owns what it adds) ----
    TNYChatLineInfo* add_text(const TNYChatLineData& Alinedata, const QString& Adata, bool Ainsert);
    // The same for a caller that hands its record over: an older line inserted at the top
    // keeps the record and makes its line and row when it is first read (a line whose preview
    // address settles its look at the add, or in a layout that reads every row, is made at
    // once). Returns no line.
    void add_text(std::unique_ptr<TNYChatLineData> Alinedata, const QString& Adata, bool Ainsert);
    TNYChatLineInfo* add_user(const TNYChatLineData& Alinedata, const QString& Adata, bool Ainsert);
    TNYChatLineInfo* add_file(const TNYChatLineData& Alinedata, const QString& Adata, bool Ainsert,
                              const QByteArray& Astream = {});
    TNYChatLineInfo* add_accept(const TNYChatLineData& Alinedata, const QString& Adata,
                                bool Ainsert);
    TNYChatLineInfo* add_new_line(const TNYChatLineData& Alinedata, const QString& Adata,
                                  int Astyleno, bool Ainsert, const QByteArray& Astream = {});
    TNYChatLineInfo* add_link(const TNYChatLineData& Alinedata, const QString& Adata, bool Ainsert);
    TNYChatLineInfo* add_link_group(const TNYChatLineData& Alinedata, const QString& Adata,
                                    const std::vector<TChatLinkItem>& Alinkitems, bool Ainsert);
    TNYChatLineInfo* add_break(const TNYChatLineData& Alinedata, bool Ainsert);
    TNYChatLineInfo* add_picture(const TNYChatLineData& Alinedata, bool Ainsert);
    TNYChatLineInfo* add_invite(const TNYChatLineData& Alinedata, const QString& Adata,
                                bool Ainsert);
    TNYChatLineInfo* add_emoticon(const TNYChatLineData& Alinedata, const QString& Adata,
                                  bool Ainsert);
    TNYChatLineInfo* add_info(const TNYChatLineData& Alinedata, const QString& Adata,
                              const QString& Afilename, bool Ainsert);
    TNYChatLineInfo* add_acceptView(int AStyleNo, const TNYChatLineData& Alinedata,
                                    const QString& Adata, bool Ainsert,
                                    const QByteArray& Astream = {});
    TNYChatLineInfo* add_thumnail(const TNYChatLineData& Alinedata);
    TNYChatLineInfo* add_leave(const TNYChatLineData& Alinedata, const QString& Adata,
                               bool Ainsert) {
        return add_invite(Alinedata, Adata, Ainsert);
    }
    TNYChatLineInfo* add_user_info(const TNYChatLineData& Alinedata, const QString& Adata,
                                   bool Ainsert);
    // A file-list entry; none for an upload whose file is gone (unless forwarded).
    TNYChatLineInfo* add_filelist(const TNYChatLineData& Alinedata);
    TNYChatLineInfo* add_linebutton(const QString& Adata, const TNYChatLineData& Alinedata,
                                    bool Ainsert);
    TNYChatLineInfo* add_button_list(const TNYChatLineData& Alinedata, const QString& Adata,
                                     bool Ainsert);
    TNYChatLineInfo* add_break_new_line(const QString& Adata, const TNYChatLineData& Alinedata,
                                        bool Ainsert) {
        return add_center_line(lk_break_new_line, Adata, Alinedata, Ainsert);
    }
    TNYChatLineInfo* add_center_button(const QString& Adata, const TNYChatLineData& Alinedata,
                                       bool Ainsert) {
        return add_center_line(lk_center_button, Adata, Alinedata, Ainsert);
    }
    TNYChatLineInfo* add_center_button2(const QString& Adata, const TNYChatLineData& Alinedata,
                                        bool Ainsert) {
        return add_center_line(lk_center_button2, Adata, Alinedata, Ainsert);
    }
    TNYChatLineInfo* add_break_new_line2(const QString& Adata, const TNYChatLineData& Alinedata,
                                         bool Ainsert) {
        return add_center_line(lk_break_new_line2, Adata, Alinedata, Ainsert);
    }
    // Adds a separator-like line of kind -33, -44, -55 or -66.
    TNYChatLineInfo* add_center_line(int Astyleno, const QString& Adata,
                                     const TNYChatLineData& Alinedata, bool Ainsert);
    bool add_open_grpahic_info(const TNYChatLineData& Alinedata,
                               const TNYOpenGraphicInfo& Aopen_graphic, bool Ainsert);

    // Reduces a picture to the box (aspect kept, never enlarged); the PNG bytes of the result,
    // or the source bytes when they are no picture. AWidth, Aheight: box in, size out.
    static QByteArray change_image_resize_to_stream(const QByteArray& source, int& AWidth,
                                                    int& Aheight, QString* error);

    // ---- sender records ----
    // Takes ownership; a duplicate id is dropped and the first record stays.
    void AddUsers(std::unique_ptr<TNYChatUserInfo> Auser_info, const QByteArray& Astream = {});
    [[nodiscard]] TNYChatUserInfo* FindUsers(const QString& Auser_id) const;
    // A sender's new picture (bytes of a picture file) or picture file, and presence mark;
    // each repaints the view.
    void ModifyUsers(const QString& Auser_id, const QByteArray& Apicture);
    void ModifyUsers(const QString& Auser_id, const QString& Afilename);
    void ModifyUserState(const QString& Auser_id, const QByteArray& Astream, bool Arefresh);
    void AssignUserInfo(TNYChatLineInfo* Alineinfo);
    // Removes the record; lines drawn with it forget it.
    void DeleteUsers(const QString& Auser_id);
    bool IsSameUser(int Alineno, const QString& Auser_id, bool Ainsert, bool AOpenGraphic,
                    const QString& Adatetime);
    [[nodiscard]] int UserCount() const { return static_cast<int>(users_.size()); }

    // ---- layout and navigation ----
    void refresh_all(TNYChatRefresh Arefresh = rf_None);
    void refresh_force() { refresh_all(rf_Change); }
    void format_chat() { apply_format(rf_None, rvfkFull); }
    // A button grid and a thumbnail grid keep their own pass kinds.
    void format_resize(TNYChatRefresh Arefresh) {
        apply_format(Arefresh,
                     UseButtonList ? rvfkButtonList : (UseThumnail ? rvfkThumnail : rvfkFull));
    }
    // Lays the view out as a thumbnail grid; repaints without a hovered tile first.
    void format_thumnail();
    // Lays the view out as one row of equal buttons from LastListIndex.
    void format_button_list();
    void button_list_init();
    // The pressed look of a row: a person row (kind 5) or a link row.
    void PushedButton(bool Apushed, int Aindex, int Astyleno);
    void format_tail() { apply_format(rf_None, rvfkTail); }
    void format_add() { apply_format(rf_None, rvfkAdd); }
    void format_insert() { apply_format(rf_None, rvfkInsert); }
    void format_after_insert_view() {
        format_insert();
        FInsertLineCount = 0;
        update();
    }
    void format_view(bool Atail, bool Arefresh);
    void GotoTop();
    void GotoBottom();
    void clear_all(bool Agubun);
    [[nodiscard]] int get_vert_pos() const { return Fvert_pos * Fsmall_step; }
    [[nodiscard]] int TextWidth() const { return FTextWidth; }
    // What a file-list entry's icon takes before the name: the name is painted after it.
    [[nodiscard]] int file_list_icon_room() const { return FileListTextWidth + 20; }
    [[nodiscard]] int TextHeight() const { return FTextHeight; }
    [[nodiscard]] int LastBaseline() const { return FLastBaseline; }
    [[nodiscard]] int InsertLineCount() const { return FInsertLineCount; }
    [[nodiscard]] bool IsTail();
    [[nodiscard]] int FirstLineVisible();
    [[nodiscard]] int LastLineVisible();
    [[nodiscard]] int PaintStartLine() const { return FPaintStartLine; }
    [[nodiscard]] int PaintEndLine() const { return FPaintEndLine; }
    // Index of the row at content y: mode 1 the first visible, mode 2 the last visible.
    [[nodiscard]] int GetDrawLineNo(int y, int mode);
    [[nodiscard]] int collapsed_line_no(int index, int mode);
    // The DrawNo of a line's row; -1 without line or row.
    [[nodiscard]] int get_draw_no(int Aindex);
    // 0 without top buttons, the first one's width when they are not drawn, else their total.
    [[nodiscard]] int TopButtonWidth();
    // The caption of a date text ("yyyymmdd...") in this view's date form; empty when invalid.
    // now: a day number as the core date functions count them.
    [[nodiscard]] QString chat_get_time(const QString& Adate, bool Ause_time, bool Asecond,
                                        double Anow) const;
    // The run or link box at a window point in the visible band; null when none.
    [[nodiscard]] const TNYChatLinkInfo* link_at(int X, int Y);
    // End-of-range check of the wheel and the keys; true when blocked or an event fired.
    bool CheckReadData(bool ADown);

    // ---- fonts and measures ----
    bool draw_assign_font(int AStyleNo, const TNYChatLineInfo* Aline, TNYChatDrawTextKind Akind);
    [[nodiscard]] const TOnChatRunFont& current_font() const { return FCurFont; }
    [[nodiscard]] QSize calc_text_size(const QString& text);
    [[nodiscard]] int font_height() const { return FCFontHeight; }
    // Sets the font for the run's kind on a line and copies it into the run.
    void assign_run_font(TNYChatDrawText& run, const TNYChatLineInfo& line);

    // ---- runs ----
    // What a scan of a line's text for links does: lists them and gives a preview address of
    // "NO" the first one (All), only the latter (Preview, which stops at the first link), or
    // only the former (List).
    enum class TUrlScan { All, Preview, List };
    void ExtractUrlPos(const QString& Atext, TNYChatLineInfo* Aline,
                       TUrlScan Ascan = TUrlScan::All) const;
    // The link scan an inserted line put off, run before anything reads its links.
    void settle_urls(TOnChatEntry& e) const;
    // Breaks a text block into rows of runs on the row; returns the summed height, the widest
    // run through Awidth.
    // The links (or, with Ahits, the search hits) of source line Asource that fall in a row
    // just made: their screen boxes, and link boxes for links. Acols maps each character of
    // the row text to its source column.
    void place_url_parts(TOnChatEntry& e, int Asource, const QString& Atext,
                         const std::vector<int>& Acols, int Aleft, int Atop, int Arun, bool Ahits);
    // Moves the emoticon positions of a run to where the painter drew them: entries
    // "key" CR "left,top,width,height" in buffer pixels, (Adx, Ady) the buffer's content origin.
    void update_emoticon_carets(TNYChatDrawLineInfo& R, int Arun, const QStringList& Alist, int Adx,
                                int Ady);
    int splite_add_drawtext(int Agroup, int Alimit, TOnChatEntry& e, TNYChatDrawTextKind Akind,
                            int Aleft, int Awidth, int Atop, const QString& Atext, int* Awidest);

    // ---- the paint pass (shared with the painters of pictures and runs) ----
    // Paints rows Astartline .. Aendline into the buffer; a window paint (Apaint) also paints
    // the background, tints and overlays. Avert is the content y at the buffer's top.
    void DrawView(QImage& buffer, const TRect& clip, int Astartline, int Aendline,
                  QImage* ADrawBitmap, bool Apaint, int Avert);
    [[nodiscard]] TRect GetRowRect(const TRect& client, const TNYChatDrawLineInfo& R, bool inset,
                                   int Avert) const;
    [[nodiscard]] TColor GetBubbleColor(const TNYChatDrawLineInfo& R) const {
        return R.self_line ? BubbleRightBrushColor : BubbleLeftBrushColor;
    }
    // The bubble or card frame behind a line; the fill colour the frame used.
    TColor DrawChatBubble(const TNYChatLineInfo* L, TNY_canvas& C, const QImage& B, const TRect& R,
                          TColor c0, bool F, bool N);
    void draw_background(TNY_canvas& C, const TRect& ARect, bool AFill, int AHeight, int AWidth,
                         int Avert);

    // ---- interaction: hit tests, mouse and keys, selection and copy, going to lines, the
    // floating date and the overlays ----
    // Events of the pointer and the keys (fired only when set).
    std::function<void(QObject*, TNYChatLineInfo*, TNYChatDrawLineInfo*, const TNYChatLinkInfo*,
                       const QString& Adata, const QString& Aurl)>
        OnLink;
    std::function<void(QObject*, const TNYChatPersonInfo*, int X, int Y)> OnPersonClick,
        OnOwnerClick;
    std::function<void(QObject*, TNYChatDrawLineInfo*, TNYChatLineInfo*)> OnCustomClick,
        OnFileIconClick;
    std::function<void(QObject*, const QString& Aword, TNYChatDrawLineInfo*, int Astyle)>
        OnNYChatDblClick;
    std::function<void(QObject*, const QString& Aword, TNYChatDrawLineInfo*, int Astyle, int Ax,
                       int Ay)>
        OnNYChatRightClick;
    std::function<void(QObject*, TNYChatLinkKind, const TNYChatPersonInfo*, const TNYChatLinkInfo*,
                       int Aid, TNYChatLineInfo*)>
        OnNYChatMouseMove;
    std::function<void(QObject*, const QString& Auser_id, QString& Ahint)> OnInPerson;
    std::function<void(QObject*, TNYChatLineInfo*, TNYChatDrawLineInfo*)> OnBottomInfoClick;
    std::function<void(QObject*, TNYChatLineInfo*, TNYChatDrawLineInfo*, const TOnChatButton*)>
        OnTopButtonClick;
    // The hover buttons painted over the row under the mouse.
    TOnChatButtons TopButtons;
    bool UseBtnBackColor = false;
    std::function<void(QObject*)> OnSelect, OnMouseEnter, OnMouseLeave, OnAddBtnClick,
        OnWorkBtnClick, OnNoticeFloatBtnClick, OnAiFloatBtnClick, OnNotifyClick;
    // A menu the view opens itself on a right release (not owned); with PopupAutoPopup the
    // owner opens it and the right-click event fires.
    QMenu* PopupMenu = nullptr;
    bool PopupAutoPopup = true;
    [[nodiscard]] bool PopupMenuOpen() const { return FPopupMenuOpoen; }
    // Behaviour.
    bool SingleClick = false, HintShow = false, MouseDownLink = false, DraggingLineInfo = false;
    bool UseMultiSelect = false, PersonUseCursor = true, CopyAddNameTime = false,
         ReplaceTab = false;
    TNYChatSaveTimePosition SaveTimePosition = rvstpFirst;
    QString PersonHint, PersonListHint, AddButtonHint, WorkButtonHint, ChatLastBtnHint;
    QString Delimiters = QStringLiteral(" .;,:(){}\"");
    bool UseVisibleCurrentDate = false, UseHintCurrentDate = true, UseHintSequence = true;
    int DisapearDateInterval = 2000;
    // Overlays: what shows and with which pictures and texts.
    bool NotiInfoVisible = false, NoticeVisible = false, AiVisible = false,
         BottomInfoVisible = false, EmoticonInfoVisible = false, Usenotifycenter = false;
    bool UseButtonArea = false, UseAddButton = false, UseAddBtnForClose = false;
    int NotiInfoTop = 4, NotiInfoHeight = 30, NotiInfoImgWidth = 20, NotiInfoImgHeight = 20;
    int BottomInfoHeight = 40, BottomInfoImgWidth = 30, BottomInfoImgHeight = 30;
    int EmoticonInfoHeight = 120, LastChatVisibleHeight = 70;
    // The picture the emoticon strip previews (encoded bytes) and its box.
    QByteArray InfoGraphicStream;
    int InfoGraphicWidth = 80, InfoGraphicHeight = 80;
    TColor EmoticonInfoColor = clBtnFace;
    TNYChatPosition AddButtonPos = rvpCenter;
    TNYChatLastBtnKind ChatLastBtnKind = vgoto_bottom;
    QString NotiInfoCaption, NotiInfoFile, BottomInfoCaption, BottomInfoFile, EmoticonInfoCaption;
    QString WorkBtnFile, ChatCloseBtnFile, ChatFavorBtnFile, ChatNotiBtnFile;  // AddBtnFile above
    QString FromCaption = QStringLiteral("From");
    int ButtonListNaviWidth = 25;
    QString ButtonListLeftImg, ButtonListRightImg;
    QStringList AniImageFiles;  // frames of the loading animation
    int AniFrameIndex = 0;
    // The frames Afilename01.png .. are those of them that exist, up to Acount.
    void LoadAniImagefile(const QString& Afilename, int Acount);
    // The loading animation over the rows: a frame every 50 ms while it shows.
    void ShowAni();
    void StopAni();
    [[nodiscard]] bool ani_timer_active() const { return FAniTimer && FAniTimer->isActive(); }
    TNYChatUserInfo* BottomInfoPerson = nullptr;  // not owned
    // The bottom banner starts right of the middle, as wide as its picture and text.
    bool BottomInfoRightMin = false;
    // A GIF shown in the bottom banner in place of its caption while someone types.
    QString BottomInfoRightMinTypingImgFile;
    // Chat windows shown again restart the typing animation.
    void ActiveBottomGif();
    [[nodiscard]] const TNYX_GDI_GIFImage* bottom_gif() const { return FBottom_ani_gif.get(); }
    TNYChatLineInfo* BottomInfoLininfo = nullptr;
    // The rectangles the last paint gave the overlays (client coordinates); empty when hidden.
    struct TOnChatOverlayRects {
        TRect NotiInfo, AddButton, WorkButton, ButtonArea, NoticeFloatBtn, AiFloatBtn, BottomInfo,
            EmoticonInfo, EmoticonInfoPict, EmoticonInfoClose, EmoticonInfoFavor, LastChat,
            ChatLastBtn, CurrentDate, ButtonListLeft, ButtonListRight, BottomInfoGif;
        bool ButtonListLeftEnabled = false, ButtonListRightEnabled = false;
    };
    [[nodiscard]] const TOnChatOverlayRects& overlay_rects() const { return FOverlay; }
    [[nodiscard]] bool ChatLastBtnVisible() const { return FChatLastBtnVisible; }
    [[nodiscard]] bool VisibleCurrentDate() const { return FVisibleCurrentDate; }
    [[nodiscard]] const QString& ComeOutMessage() const { return FComeOutMessage; }
    [[nodiscard]] TNYChatDrawLineInfo* CurrentTopDrawinfo() const { return FCurrentTopDrawinfo; }
    [[nodiscard]] bool DrawCloseOver() const { return FDrawCloseOver; }
    // Hit tests (content coordinates unless said).
    void FindItemForSel(int AX, int AY, int& AOffs, int& AChatNo, int& ALineNo);
    int find_run_at(bool ACtrl, int AX, int& ARun, int AY);
    // The word under the last click: range (run, first, last), all -1 when none.
    bool FindClickedWord(TNYChatDrawLineInfo*& ADrawinfo, int ARange[3], int& AStyle,
                         QString& AWord);
    [[nodiscard]] TNYChatLineInfo* GetLineInfoAt(int X, int Y);  // client point
    // A list-subject card whose subject is cut: the client point on its title.
    [[nodiscard]] bool IsInCutSubjectRect(int X, int Y, const TNYChatDrawLineInfo* R,
                                          const TNYChatLineInfo* L);
    [[nodiscard]] bool SelOverRange() const { return FSelOverRange; }
    // The overlay areas at a client point.
    [[nodiscard]] bool IsInLastChatRect(int X, int Y) const;
    [[nodiscard]] bool IsInChatCloseRect(int X, int Y) const;
    [[nodiscard]] bool IsInChatFavorRect(int X, int Y) const;
    [[nodiscard]] bool IsInEmoticonInfoRect(int X, int Y) const;
    [[nodiscard]] bool IsInChatEmoticonPictRect(int X, int Y) const;
    [[nodiscard]] bool IsInBottomInfoRect(int X, int Y) const;
    [[nodiscard]] bool IsInNoticeFloatBtnRect(int X, int Y) const;
    [[nodiscard]] bool IsInAiFloatBtnRect(int X, int Y) const;
    [[nodiscard]] bool IsInChatLastBtnRect(int X, int Y) const;
    [[nodiscard]] bool IsInNotiInfoRect(int X, int Y) const;
    [[nodiscard]] bool IsInButtonAreaRect(int X, int Y) const;
    [[nodiscard]] bool IsInAddButtonRect(int X, int Y) const;
    [[nodiscard]] bool IsInWorkButtonRect(int X, int Y) const;
    // A navigation arrow of a button list: Aleft tells which; true when it is enabled.
    [[nodiscard]] bool IsInNaviButtonRect(int X, int Y, bool& Aleft) const;
    // Selection and copy.
    [[nodiscard]] int SelectedCount() const;
    [[nodiscard]] static bool IsChatDataText(TNYChatDrawTextKind Atextkind);
    [[nodiscard]] bool IsChatDataEdit(const TNYChatDrawLineInfo* Adrawinfo) const;
    void get_sel_bounds(int& AFirst, int& ALast, int& AStartOffs, int& AEndOffs) const;
    [[nodiscard]] bool SelectionExists() const;
    [[nodiscard]] bool SelectionMultiExists() const;
    void add_seleted_lineinfo(TNYChatLineInfo* Alineinfo, int Afrom, int Ato);
    void delete_seleted_lineinfo(TNYChatLineInfo* Alineinfo);
    void clear_seleted_lineinfo(const QString& Aposition = {});
    [[nodiscard]] bool is_seleted_lineinfo(const TNYChatLineInfo* Alineinfo) const;
    [[nodiscard]] int SelectedLineCount() const { return static_cast<int>(FSelectedList.size()); }
    [[nodiscard]] TNYChatLineInfo* SelectedLineInfo() const { return FSelectedLineInfo; }
    void SetSelectedLineInfo(TNYChatLineInfo* Aline);
    [[nodiscard]] TNYChatLineInfo* CurrentLineInfo() const { return FCurrentLineInfo; }
    // The selected lines in the order they were selected.
    [[nodiscard]] const std::vector<TNYChatLineInfo*>& SelectedLines() const {
        return FSelectedList;
    }
    QString GetSelText(bool ANoSender, bool ATextOnly, bool AselectAll, bool Ainputmode, int Arow,
                       int Acol, bool Aexcel);
    [[nodiscard]] QString SelectedText() {
        return GetSelText(false, true, false, true, -1, -1, false);
    }
    void CopyText(bool ATextOnly, bool ANoSender);
    // All lines as UTF-8 text with a byte-order mark; false when nothing was written.
    bool SaveToFile(const QString& AFileName);
    // All lines in the tagged save form; the first and last dates and the first text found.
    QString GetSaveText(bool ASubject);
    QString SaveStartDate, SaveEndDate, SaveSubject;
    void SelectAll();
    void Deselect();
    // Going to lines and the floating date.
    TNYChatLineInfo* find_linekey(const QString& Alinekey, bool AGotoPosition, bool Aterm);
    void GotoLine(TNYChatLineInfo* Alineinfo, bool ASelect, bool Aterm);
    [[nodiscard]] bool CheckGotoLine(const TNYChatLineInfo* Alineinfo) const;
    void GotoDrawLine(int Key);  // a Qt key code
    void DisplayCurrentDate(TNYChatDrawLineInfo* Adrawinfo, const QString& ACaption, int Ainterval);
    void DateTimer();
    [[nodiscard]] const QTimer& date_timer() const;
    // Tooltips under a client rectangle.
    void display_hint(const TRect& Arect, const QString& Adata, bool Ahide);
    void hide_hint(const QString& Apos = {});
    [[nodiscard]] const TRect& ShowHintRect() const { return FShowHintRect; }
    // The hint windows (tooltips, floating date): text shown last, empty when hidden.
    [[nodiscard]] QString hint_text() const;
    [[nodiscard]] QString date_hint_text() const;

    // ---- file work: the worker that runs the window's transfers, one row at a time ----
    // Writing true makes the worker (it starts at the first queued row); false frees it.
    void set_IsFileQueue(bool value);
    [[nodiscard]] bool IsFileQueue() const { return FIsFileQueue; }
    [[nodiscard]] bool HasFileQueue() const { return FileQueue != nullptr; }
    // Transfers waiting in the file queue (any thread).
    [[nodiscard]] int file_queue_count() const;
    // A worker exists and a row is worked or queued.
    [[nodiscard]] bool IsFileWork() const;
    [[nodiscard]] bool IsFileWorking() const { return FIsFileWorking; }
    std::atomic<bool> RunFileWork{false}, RunAllFileWork{false}, CancelFileWork{false};
    int CancelFileCount = 0;
    // The transfer of one row, on the worker thread: the line and row are the job's own copies
    // (never the view's); the handler reports through AddDrawDataDrawinfo (-5, and -4 with the
    // row's delete_ set), which the view copies back to its line and row on the main thread.
    std::function<void(QObject*, TNYChatLineInfo*, TNYChatDrawLineInfo*)> OnNYChatFileExecute,
        OnNYChatFileExecuteFinal;
    // Queues a row for the worker; without one the row's sending mark is cleared.
    void AddFileQueue(TNYChatDrawLineInfo* Adrawinfo);
    // Queues every entry of a file list in one go (forwarded files and finished uploads
    // skipped); the number queued.
    int send_file_all(TNYChatDownloadState AdownloadState, bool Aforce_all, const QString& Apath);
    [[nodiscard]] bool is_check_exists_file_all(bool Agubun);
    [[nodiscard]] bool is_file_updown_end(TNYChatFileKind Akind);
    [[nodiscard]] bool is_file_updown_error();
    // Keeps the event loop running until the work ends; false after a cancel or an error.
    bool wait_file_work();
    // Empties the queue, cancels the running row and returns once its handler has returned.
    void clear_filequeue();
    void cancel_filework(TNYChatLineInfo* Alineinfo, TNYChatDrawLineInfo* Adrawinfo);
    void cancel_filequeue(bool Arefresh);
    // Any thread: the job of this line copy was cancelled (handlers stop their transfer).
    [[nodiscard]] bool is_file_cancelled(const TNYChatLineInfo* Alineinfo) const;
    [[nodiscard]] static bool IsImageFile(const QString& Afilename);

    // ---- the redraw queue, drained one request per 1 ms tick on the main thread ----
    static constexpr int rvdrtRefresh = -1, rvdrtTwist = -2, rvdrtFileScroll = -3, rvdrtDelete = -4,
                         rvdrtDrawinfo = -5, rvdrtResize = -9, rvdrtAddButton = -10;
    // Any thread; the view takes the request.
    void AddDrawData(TNYChatDrawTimer* Adrawtimer);
    // Any thread: a request for a row unless one is pending (Aforce queues anyway).
    void AddDrawDataDrawinfo(bool Aforce, int Ano, TNYChatDrawLineInfo* Adrawinfo,
                             const QString& Aposition);
    void AddDrawDataLineinfo(int Ano, TNYChatLineInfo* Alineinfo, const QString& Aposition);
    void clear_drawqueue();
    [[nodiscard]] int DrawQueueCount() const;
    // Main thread, after a main-thread post or when a worker's request is carried out.
    std::function<void(QObject*, const TNYChatDrawTimer&)> OnDrawTimer;
    std::function<void(QObject*)> OnResized;
    void DrawTimer();
    // The highlight shake of a row (Atwist false only cancels the pending requests).
    void Twist(TNYChatDrawLineInfo* Adrawinfo, bool Atwist);
    [[nodiscard]] int twist_left() const { return Ftwist_left; }
    // Animated pictures of lines.
    void AniGifTimer(TNYTimer* Atimer);
    void all_gif_ani(bool Abool);
    void current_gif_stop();
    bool delete_gif_ani(const QString& ALineKey);
    [[nodiscard]] int gif_animation_count() const { return static_cast<int>(Fgifimages.size()); }

    // ---- link previews ----
    // Page and picture fetches of previews (any thread, synchronous, bounded by the client's
    // preview time-outs). Without them a card joins its line as it is.
    struct TOnChatPreviewFetch {
        std::function<QString(const QString&url)> GetUrlToHtml, GetUrlContent;
        // GET of url: the result text "code|text"; the body and the reply's header lines.
        std::function<QString(const QString& url, QByteArray& body, QStringList& headers)>
            DoHttpRequest;
    };
    TOnChatPreviewFetch PreviewFetch;
    bool OnlyCashOpenGraphic = false;
    QString ClickLinkCaption = QStringLiteral("Open a link");  // a card without a description
    // What a preview fetch reads of the view; the background fetch works on a copy.
    struct TOnChatPreviewSettings {
        TOnChatPreviewFetch fetch;
        QString cache_path, default_description;
        bool only_cache = false;
    };
    [[nodiscard]] TOnChatPreviewSettings preview_settings() const {
        return {PreviewFetch, FCachePath, ClickLinkCaption, OnlyCashOpenGraphic};
    }
    // The cache files of a card's key ("<cache>/url/<hash>.bmp" and ".url").
    [[nodiscard]] static QString preview_cache_file(const QString& Acache_path,
                                                    const QString& Alinekey, bool Apicture);
    [[nodiscard]] QString preview_cache_file(const QString& Alinekey, bool Apicture) const {
        return preview_cache_file(FCachePath, Alinekey, Apicture);
    }
    // Fills a card from the cache, then (unless only_cache) from the network; true when the
    // card is worth showing. Any thread; without Anetwork only the cache is read.
    static bool http_get_picture_to_stream(TNYChatLineInfo* Aline, int Awidth, int Aheight,
                                           const TOnChatPreviewSettings& Asettings, bool Anetwork);
    bool http_get_picture_to_stream(TNYChatLineInfo* Aline, int Awidth, int Aheight) {
        return http_get_picture_to_stream(Aline, Awidth, Aheight, preview_settings(), true);
    }
    // False for an address a preview never fetches; puts "http://" in front when needed.
    static bool preview_address(QString& Aurl);
    // Previews being fetched in the background.
    [[nodiscard]] int pending_previews() const { return FPendingPreviews; }

    // ---- changing lines in place ----
    TNYChatLineInfo* update_line_text(const QString& Akey, const QString& AText, bool ADelete);
    void update_line_key(const QString& Akey, const QString& Anew_key);
    // The emoticon line of the key shows the picture file now (its group arrived after the line
    // was added with the failure picture): measured again and repainted. False for no such line.
    bool update_emoticon_file(const QString& Akey, const QString& Afile, bool Abig);
    void update_line_like(const QString& Akey, const QString& Achat_like, const QString& Amy_like);
    TNYChatLineInfo* modify_unread_count(const QString& Alinekey, int Aunread_count, bool& Amodify);
    bool set_unread_count_of_linekey(const QString& Alinekey, const QString& Aread_id,
                                     int& Aunread_count, bool Arefresh);
    bool adjust_unread_count_of_linekey(const QString& Alinekey, int Aunread_count, bool Arefresh);
    void modify_viewCtrl(TNYChatLineInfo* Alineinfo, TNYChatSortItem Asort_kind,
                         const QByteArray& Astream, const QString& Adata);
    void modify_viewCtrl_count(TNYChatLineInfo* Alineinfo, TNYChatSortItem Asort_kind);
    void update_filelist(const QString& Adir);
    void append_from_file(TOnChatView* ASource, bool Aforward, QStringList* Afiles);
    void delete_link(int ALineNo, const QString& ALineKey, TNYChatLinkKind Akind);
    void delete_person(int ALineNo);
    void add_notify(const QString& Afilename, const QString& Adata, int Atop);
    void show_notify(bool Arefresh);
    void hide_notify(bool Arefresh);
    // The emoticon preview strip's own line: a copy of the given one, its animation stepped
    // by the view. Shows the strip.
    void SetSelectLineinfo(TNYChatLineInfo* Aline);
    // ---- search ----
    QString FindWord;  // exact, case-sensitive
    // Marks every occurrence of FindWord and lists each text run that holds one; true when
    // something matched. Rows waiting for their measure are measured only where their texts
    // hold the word; the rows whose marks came or went are laid out again. When the word is in
    // more rows than can be measured at once, those nearest the band are measured now and the
    // others counted from their texts, measured a few at a time between events (or when they
    // come into the band) and their counts put right: FindComplete() tells when the list
    // equals a find over the whole layout.
    bool find_chatData();
    void clear_find_chatdata();
    [[nodiscard]] int FindChatCount() const { return static_cast<int>(findchats.size()); }
    [[nodiscard]] bool FindComplete() const { return Ffind_pending_.empty(); }
    [[nodiscard]] TNYChatDrawLineInfo* GetFindChatDrawInfo(int Ano) const;
    [[nodiscard]] TNYChatLineInfo* GetFindChatLineInfo(int Ano);
    // The hit a caller stands on, kept by its row and its run in the row: the counts put right
    // while the list fills move the hits' numbers, not the hit. It stays through a find of the
    // same view again (while its row lists hits) and goes with its line or clear_find_chatdata.
    void SetFindCurrent(int Ano);
    // Its number in the list now; -1 when there is none or its row lists no hit any more.
    [[nodiscard]] int FindCurrent() const;
    // Makes the next newer (Anewer) or older hit the current one, going round at the ends, and
    // gives its number; from a row that lost its hits, the first hit past it. -1 for an empty
    // list; without a current hit, the newest.
    int StepFind(bool Anewer);
    // The line's FindPosList from the occurrences of FindWord in a text; Arow offsets the rows.
    void ExtractFindPos(const QString& Atext, TNYChatLineInfo* Aline, int Arow) const;
    // An owner-drawn vertical bar that follows the view and scrolls it; it shows while the
    // pointer is over the view's right edge. Not owned.
    void SetVScrollBar(TOnScrollBar* Abar);
    [[nodiscard]] TOnScrollBar* VScrollBar() const;
    // The window's own range passed on to the attached bar.
    void update_scroll_bars();
    [[nodiscard]] TNYChatLineInfo* SelectLineinfo() const { return FSelectLineinfo.get(); }
    void SelectedAniGifTimer();
    void add_bottom_notify(const QString& Afilename, const QString& Adata, const QString& Asend_id,
                           TNYChatLineInfo* Alineinfo);
    void show_hide_bottom_notify(bool Agubun);
    // The picture preview strip: a caption and the picture of a file fitted into the resize
    // box (kept as picture bytes); an unreadable file leaves the strip without a picture.
    void add_info_image(const QString& Adata, const QString& Afilename);
    void hide_bottom_notify(TNYChatLineInfo* Alineinfo);
    void change_bubble_color(bool Aleft, TColor AColor);
    void set_bubble_color(bool Aleft, TColor, TColor AColor) { change_bubble_color(Aleft, AColor); }
    void visible_mouse_move_topbuttons(int Aindex, const QString& Aleft_value,
                                       const QStringList& Aright_value);
    [[nodiscard]] bool isInPersonArea() const { return FInPersonArea; }
    [[nodiscard]] int StartBaseLine() const { return FStartBaseLine; }

    // ---- sorting ----
    bool SortUseInteger = false, SortDesc = false, SortDesc2 = true;
    void SortLines(bool Arefresh, int Aorder);
    void SortChangeValue(TNYChatSortItem Akind);
    void SortUsers(bool Asort_lines);
    void Change_picture_info(const QString& Auser_id, const QString& Auser_name,
                             const QString& Afilename, int Ashape, double Around);
    void refresh_sort() { apply_format(rf_Sort, rvfkFull); }

    // ---- removal, counters and day folding ----
    void delete_lines(int AFirstLine, int ACount, bool Arefresh);
    void delete_drawinfo(TNYChatDrawLineInfo* Adrawinfo);
    void delete_lineinfo(TNYChatLineInfo* Alineinfo);
    void delete_line_break(int Aindex);
    void delete_linekey(const QString& Alinekey);
    void delete_unread_zero();
    void change_count(int Ano, int ACount, TNYChatSortItem Asort_kind);
    // The count run of the line's laid-out row takes the line's count (the row is not laid
    // out again); nothing for a line without a row or a count run.
    void show_unread_count(TNYChatLineInfo& Aline);
    void change_room_state_user_id(const QString& Auser_id, TNYChatRoomState Aroom_state);
    void add_component(QWidget* AValue);
    void assign_component(TNYChatLineInfo* Alineinfo, QWidget* AValue);
    [[nodiscard]] TNYChatLineInfo* SelectedUserCompLineInfo() const {
        return FSelectedUserCompLineInfo;
    }
    [[nodiscard]] int collapse_group_height(const TNYChatDrawLineInfo* Adrawinfo);
    void ChangeVisibleDrawInfo(TNYChatLineInfo* Alineinfo, int delta);
    // Folds or unfolds the day under a date separator (the click on its date).
    void toggle_collapse(TNYChatDrawLineInfo* Adrawinfo);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void init_interaction();
    void MouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    bool DoLink(Qt::MouseButton Button, int Atop, int X, int Y);
    bool DoPersonLink(Qt::MouseButton Button, int Atop, int X, int Y);
    void OnScrollTimer();
    void set_cursor(int Acursor);
    int char_offset(const TNYChatDrawLineInfo& R, int Arun, int AX);
    void run_selected_piece(const TNYChatDrawLineInfo& R, int r, int from, int to, QString& out);
    void paint_floating_date(TOnChatPass& pass);
    void paint_last_chat(TOnChatPass& pass);
    void paint_bottom_overlays(TOnChatPass& pass);
    void paint_buttons(TOnChatPass& pass);
    void PaintAniImage(QPainter& painter);
    TOnChatOverlayRects FOverlay;
    bool FChatLastBtnVisible = false, FVisibleCurrentDate = false, FSelOverRange = false;
    bool FMouseDown = false, FDblClickSelection = false, FDblclicked = false;
    bool FDrawNaviLeftOver = false, FDrawNaviRightOver = false, FDrawTopBtnHover = false,
         FDrawEmotiOver = false;
    int FDrawTopBtnHoverBtn = -1;  // index in TopButtons
    bool FDrawLinkOver = false, FDrawCloseOver = false, FDrawFavorOver = false,
         FDrawFavorDown = false, FVisibleAreaButton = true, FInPersonArea = false,
         FInBottomInfoArea = false, FInAddButtonArea = false, FInWorkButtonArea = false,
         FInClientArea = false, FloadingPerson = false, FPopupMenuOpoen = false,
         FMovedLineHint = false;
    int FXMouse = -1, FYMouse = -1, FXClicked = 0, FYClicked = 0, FScrollDelta = 0;
    int FCursor = 0;
    QString FComeOutMessage;
    TNYChatDrawLineInfo* FCurrentTopDrawinfo = nullptr;
    TNYChatDrawLineInfo* FMouseDownDrawInfo = nullptr;
    TNYChatLineInfo* FCurrentLineInfo = nullptr;
    TNYChatLineInfo* FSelectedLineInfo = nullptr;
    std::vector<TNYChatLineInfo*> FSelectedList;
    std::unique_ptr<QTimer> FScrollTimer;
    std::unique_ptr<QTimer> FDateTimer;
    std::unique_ptr<TOnChatHint> FHintWindow, FDateHintWindow;
    TRect FShowHintRect;

protected:
    void ChangeVertScrolled(bool AChange, bool AMouseUpWheel) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend struct TOnChatLayout;
    friend class TOnChatSlot;
    friend struct TOnChatRunPainter;
    void Paint(QPainter& painter, const QRect& clip);
    void paint_row(TOnChatPass& pass, int index);
    void paint_kind_decoration(TOnChatPass& pass, TNYChatLineInfo& L, TNYChatDrawLineInfo& R,
                               TRect box);
    void paint_row_tints(TOnChatPass& pass, TNYChatLineInfo& L, TNYChatDrawLineInfo& R);
    void PaintDateBreak(TOnChatPass& pass, const TNYChatDrawLineInfo& R);
    void PaintNewLineBreak(TOnChatPass& pass, const TNYChatLineInfo& L,
                           const TNYChatDrawLineInfo& R, bool Acenter);
    void PaintCenterButton(TOnChatPass& pass, const TNYChatLineInfo& L,
                           const TNYChatDrawLineInfo& R, bool Atwo);
    // The overlays over the rows (banners, floating buttons and dates, the jump button); the
    // button-list arrows; the loading animation straight onto the window.
    void paint_overlays(TOnChatPass& pass);
    void paint_button_list_arrows(TOnChatPass& pass);
    // The hover buttons of a row under the mouse (marks only: the alert and favourite marks).
    void paint_top_buttons(TOnChatPass& pass, TNYChatLineInfo& L, TNYChatDrawLineInfo& R,
                           bool Amarks_only);
    void paint_loading_animation(QPainter& painter);
    // Runs of a row: mode 1 every run, mode 2 the selected characters.
    void draw_info_chatlines(TOnChatPass& pass, int Amode, TColor Afixed, TNYChatLineInfo& L,
                             TNYChatDrawLineInfo& R);
    // Pictures, senders and progress.
    void PaintPerson(TNY_canvas& C, TColor Aback, int Aleft, bool Abottom,
                     const TNYChatUserInfo* Auser, int Atop);
    void PaintPicture(QImage& Aimage, const TNYChatLineInfo& L, int Abox_w, bool Aframe, int Abmp_h,
                      int Abmp_w, int Abox_h);
    void PaintImage(TOnChatPass* pass, QImage& Aimage, TNYChatLineInfo& L, TNYChatDrawLineInfo* R,
                    int Ahover, bool Actrl, bool Aforce);
    void DrawCheckBox(QImage& Aimage, const TNYChatDrawLineInfo& R, int Astate, bool Aselected);
    void PaintFileCard(QImage& Aimage, const TNYChatLineInfo& L);
    void PaintLinkCard(QImage& Aimage, const TNYChatLineInfo& L);
    void PaintMenuTile(QImage& Aimage, const TNYChatLineInfo& L, int Ahover);
    void PaintColorSwatch(QImage& Aimage, const TNYChatLineInfo& L);
    void PaintProgressbar(TOnChatPass& pass, const TNYChatDrawLineInfo& R);
    void PaintFileIcon(TNY_canvas& C, int Aleft, int Aindex, int Atop);
    void paint_picture_line(TOnChatPass& pass, TNYChatLineInfo& L, TNYChatDrawLineInfo& R);
    void paint_tile_row(TOnChatPass& pass, TNYChatLineInfo& L, TNYChatDrawLineInfo& R);
    void paint_tile_tints(TOnChatPass& pass, TNYChatLineInfo& L, TNYChatDrawLineInfo& R);
    void paint_p2p_mark(TOnChatPass& pass, const TNYChatLineInfo& L, int x, int y);
    // The line's picture fitted into w x h, decoded once while the line stays in the band.
    [[nodiscard]] QImage line_picture(const TNYChatLineInfo& L, int w, int h);
    // Pre-rendered pieces, dropped on a skin or style change (drop_paint_caches).
    void drop_paint_caches();
    [[nodiscard]] QImage composed_bubble(const QImage& B, int w, int h, bool F, TColor fill);
    void apply_format(TNYChatRefresh Arefresh, int Akind);
    // The text width the view's size gives.
    [[nodiscard]] int text_width_for_size() const;
    // Whether the last pass left every line placed for the present width (rows waiting for
    // their measure included): a pass of the same kind would change nothing.
    [[nodiscard]] bool layout_current() const;
    // Brings every line's numbers and position up to date (the deferred moves included).
    void renumber();
    void mark_all_dirty() {
        for (auto& e : entries_) e->dirty = true;
        dirty_from_ = 0;
        Fonly_inserts_ = false;
    }
    // The entry at an index with its numbers and position brought up to date.
    TOnChatEntry& settled(int index);
    // The same for the slot without making a pending line's entry.
    void settle_slot(int index);
    // A pending line's entry, made from its record (the slot frees the record).
    std::unique_ptr<TOnChatEntry> entry_of_pending(TOnChatPending& p);
    // Whether an inserted text line may wait for its first read: not in the layouts that read
    // every row, nor with a preview address where cards are shown or the grouping reads it.
    [[nodiscard]] bool may_wait(const QString& t);
    // The top the position searches keep for a slot (a pending line's without making it).
    [[nodiscard]] TOnChatTop slot_top(size_t index) const;
    // Takes a pending line out of the pending lines of its key.
    void unindex_pending(TOnChatPending& p);
    // Pending lines by key: a look-up of the key makes their entries.
    QHash<QString, std::vector<TOnChatPending*>> FPendingKeys;
    std::unique_ptr<TNYChatLineInfo> Fscan_line_;  // takes the preview scan of a waiting line
    TNYChatLineInfo* Furls_later_ = nullptr;       // the line being added whose scan waits
    void number_entry(TOnChatEntry& e, int index);
    // Moves every row from an index down by dy, each row when it is next read.
    void defer_shift(int Afrom, int dy);
    // Moves one row by dy now (its deferred moves applied first).
    void move_row_now(int index, int dy);
    // Places a row that waits for its measure at y with its last or an estimated height.
    void place_estimated(int index, int& y);
    // Measures the estimated rows that the band shows, keeping the rows below the window's
    // top where they stood.
    void measure_band();
    // Measures every estimated row (for work that reads all rows' runs), or only those marked
    // measure_soon; the row at the window's top stays where it is.
    void measure_all(bool Aonly_marked = false);
    // Whether a text the row's data runs are cut from may hold FindWord: a row that no such
    // text holds it in has no run holding it, so a find need not measure it.
    [[nodiscard]] bool find_sources_hold(const TNYChatLineInfo& L) const;
    // Measures the rows (ascending) of a long transcript where they stand, the rows below
    // moved by what they grew and the window's top row kept; false (nothing done) when a pass
    // must do it instead (too many rows, a grid, a fold or a pass pending).
    bool measure_in_place(const std::vector<int>& Arows);
    // Takes the find marks away, collecting the rows that had some.
    void clear_find_marks(std::vector<int>* Acleared);
    TOnChatEntry* entry(int index);
    TNYChatLineInfo* make_line(int Astyleno, const TNYChatLineData& Alinedata);
    void add_chat_objects(TNYChatLineInfo* Aline, const QString& Adata, bool Ainsert);
    void sender_decision(TNYChatLineInfo* Aline, const TNYChatLineData& Alinedata, bool Ainsert,
                         bool Atext_line);
    void add_text_open_grpahic(const TNYChatLineData& Alinedata, TNYChatLineInfo* Aline,
                               bool Ainsert);
    void load_picture_file(TNYChatLineInfo* Aline);
    bool line_same_user(TNYChatLineInfo* L, const QString& U, const QString& D);
    void update_person_block();
    // The width a line keeps beside its bubble for its time and counters.
    int time_column_width(const TNYChatLineInfo& L);
    int time_font_width(const QString& text);
    // Lays out one line at y (advanced); shift-only moves a laid-out row to y.
    void format_line(int index, bool Ashift, int Akind, int& y);
    void shift_entry(TOnChatEntry& e, int dy);
    void lay_out_button_grid();
    // The rows whose link boxes may hold a point between two content heights.
    void link_scan_range(int Atop, int Abottom, int& Afrom, int& Ato);
    void visible_range();
    void add_draw_text(TOnChatEntry& e, const QString& Atext, TNYChatDrawTextKind Akind, int Awidth,
                       int Ax, int Ay, int Agroup, int Arow, int Aoffset, bool Aauto, int* Aheight,
                       int* Awidest);

    TOnChatStyle* FStyle = nullptr;
    std::unique_ptr<TOnChatMetrics> metrics_;
    // Room at both ends: older lines inserted at the top move no other line.
    TOnChatArray<TOnChatSlot, true> entries_;
    // The rows' tops and link boxes in flat arrays for the position searches and hit tests;
    // rebuilt by the next pass after inserts (tops_stale_).
    TOnChatTops tops_;
    [[nodiscard]] static TOnChatTop top_of(const TOnChatEntry& e);
    bool tops_stale_ = false;
    std::vector<std::unique_ptr<TNYChatUserInfo>> users_;
    // The cards by their user ids (a card's id stays what it was added with): every added line
    // looks its sender's card up.
    QHash<QString, TNYChatUserInfo*> users_by_id_;
    QString FCachePath;
    int Fperson_width = 45, Fperson_height = 45, Fper_height_gap = 0, Fper_height_div = 0,
        Fperson_old_width = 45;
    int FTextWidth = -1, FTextHeight = 0, FLastBaseline = 0, FLastLineFormatted = -1;
    int FStartBaseLine = 4, FInsertLineCount = 0, FPaintStartLine = -1, FPaintEndLine = -1;
    int FLastLeftline = 0;
    int renumber_from_ = -1;    // first line whose number is stale; -1 none
    int dirty_from_ = INT_MAX;  // first line that must be measured again
    bool Fskipformatting = false, FWorking = false, FClearing = false;
    int Fdraw_left_ = 50;
    TOnChatRunFont FCurFont;
    int FCFontHeight = 0, FCFontWidth = 0;
    int Ffont_width = 0, Ffont_height = 0;
    int FOldVScrollnMax = -1;

    // ---- paint state ----
    QImage FBubbleBitmap_Left, FBubbleBitmap_Left_Same, FBubbleBitmap_Right;
    QString FChatNoticeFloatBtnFile, FChatAiFloatBtnFile, FChatLastBtnFile, FButtonThumnailGif;
    QRect FChatNoticeFloatBtnFileRect, FChatAiFloatBtnFileRect, FChatLastBtnFileRect,
        Fgif_mark_rect;
    bool FPainting = false, FLoadedThumnail = false, Ftiles_only = false;
    std::atomic<bool> FDestorying{false};  // read by the workers
    int FOldPaintHeight = -1, FGIFEndLine = -1, FOldGIFEndLine = -1;
    TColor FSelectedBackColor = clNone;
    QImage FCountBitmap;  // the count badge, loaded once per pass
    bool FCountBitmapTrans = false, FCountBitmapTried = false;
    // The last composed frame: a paint that cannot compose (a layout or another paint is
    // running) shows it instead of blank pixels.
    QImage FFrame;
    QImage FLastCapture;
    // Decoded line pictures of the painted band, keyed by line; an entry holds a share of the
    // bytes it was decoded from, so a changed picture is told apart from a cached one.
    struct TOnChatPicture {
        QByteArray source;
        QSize size;
        QImage picture;
        int line_no = 0;  // where the line stood when it was painted last
    };
    std::unordered_map<const TNYChatLineInfo*, TOnChatPicture> Fpictures;
    // Composed sender pictures and presence marks by source bytes or file, shape and
    // background; a handful per view.
    struct TOnChatPersonPicture {
        QByteArray source;
        QString file;
        int shape = 0;
        TColor back = clNone;
        QImage picture;
    };
    std::vector<TOnChatPersonPicture> Fperson_pictures;
    [[nodiscard]] const QImage& person_picture(const QByteArray& source, const QString& file,
                                               int shape, TColor back, int kind);
    // ---- file work, redraw queue, previews, removal ----
    using TOnChatFileThread = TOnChatQueueThread<std::shared_ptr<TOnChatFileJob>>;
    void ExecuteFileQueue(TOnChatFileThread* Sender);
    void file_thread_ended();
    [[nodiscard]] std::shared_ptr<TOnChatFileJob> running_job() const;
    [[nodiscard]] std::shared_ptr<TOnChatFileJob> job_of_copy(const TNYChatDrawLineInfo* R) const;
    void forget_row(TNYChatDrawLineInfo* R);
    void post_job(const std::shared_ptr<TOnChatFileJob>& job, bool Aforce, int Ano,
                  const QString& Aposition);
    bool apply_job_state(TOnChatFileJob& job);
    void draw_file_state(TNYChatDrawLineInfo& R, TNYChatLineInfo& L);
    void draw_twist(TNYChatDrawLineInfo& R);
    void start_draw_timer();
    void queue_preview(std::unique_ptr<TNYChatLineInfo> Acard);
    void join_preview(std::unique_ptr<TNYChatLineInfo> Acard, bool Aok);
    void shift_entry_x(TOnChatEntry& e, int dx);
    void wire_line_animation(TNYChatLineInfo* Aline);
    // A line's animation back on its first frame, stopped.
    void stop_animation(TNYChatLineInfo& L);
    void restart_animation(TNYChatLineInfo& L);
    void forget_line(TOnChatEntry& e);
    void set_line_sort_keys(TNYChatLineInfo& L, TNYChatSortItem Akind);
    // The first line (in list order) with the key, through the key index; -1 when none.
    [[nodiscard]] int first_line_of_key(const QString& Akey, bool Askip_cards);
    [[nodiscard]] TOnChatEntry* first_entry_of_key(const QString& Akey, bool Askip_cards);
    void index_key(TOnChatEntry& e);
    void unindex_key(TOnChatEntry& e);
    // Lines by the key they were added with or given by update_line_key.
    QHash<QString, std::vector<TOnChatEntry*>> FKeyIndex;
    bool FIsFileQueue = false;
    std::unique_ptr<TOnChatFileThread> FileQueue;
    std::atomic<bool> FIsFileWorking{false};
    std::unique_ptr<TNYChatLineInfo> FSelectLineinfo;
    std::vector<TNYChatDrawLineInfo*> findchats;  // rows, once per matching run
    // The find's rows in line order with the runs each lists (null entry: the line went), the
    // ones whose count is a guess from their texts (indices into it, oldest first), and the
    // timer that measures those.
    struct TOnChatFindRow {
        TOnChatEntry* entry;
        int count;
    };
    std::vector<TOnChatFindRow> Ffind_rows_;
    std::vector<size_t> Ffind_pending_;
    TOnChatEntry* Ffind_cur_entry_ = nullptr;  // the current hit's row and run (not owned)
    int Ffind_cur_run_ = 0;
    // Hits listed before the current hit's row, and that row's count (-1: not listed).
    [[nodiscard]] int find_current_row(int* Acount) const;
    std::unique_ptr<QTimer> FFindTimer;
    void drop_find_rows();
    void rebuild_findchats();
    // Counts the row's runs holding FindWord; a row that shows none keeps no hit.
    int count_find_runs(TOnChatEntry& e);
    // Measures some of the rows still counted from their texts; false when none is left.
    bool find_more(size_t Amax);
    std::unique_ptr<TNYX_GDI_GIFImage> FBottom_ani_gif;
    std::unique_ptr<QTimer> FBottomGifTimer;
    std::unique_ptr<QTimer> FAniTimer;
    void AniTimer();
    TColor FBottominfoBackColor = clWindow;
    void start_bottom_gif();
    void step_bottom_gif();
    void stop_bottom_gif();
    bool FNoMenuThisPress = false;
    QPointer<TOnScrollBar> FVScrollBar;
    bool FVScrollBarHidden = false;  // a file list's right press during file work
    mutable std::mutex FJobLock;     // guards FRunningJob
    std::shared_ptr<TOnChatFileJob> FRunningJob;
    // The newest job of each row (main thread); a job outlives its row when the row goes.
    std::unordered_map<const TNYChatDrawLineInfo*, std::shared_ptr<TOnChatFileJob>> FJobs;
    std::unique_ptr<TOnChatQueue<TNYChatDrawTimer*>> FDrawQueue;
    std::unique_ptr<QTimer> FDrawTimer;
    std::shared_ptr<QPointer<TOnChatView>> FSelf;  // lets workers reach the view's thread
    int Ftwist_left = 0, Ftwist_sleft = 0, Ftwist_eleft = 0;
    qint64 FTwistLastTime = 0;
    TNYChatDrawLineInfo* FTwistRow = nullptr;
    std::vector<TNYX_GDI_GIFImage*> Fgifimages;  // owned by their lines
    struct TOnChatPreviewJob;
    std::unique_ptr<TOnChatQueueThread<std::shared_ptr<TOnChatPreviewJob>>> FPreviewQueue;
    int FPendingPreviews = 0;
    QWidget* FUserComponent = nullptr;
    TNYChatLineInfo* FSelectedUserCompLineInfo = nullptr;
    TNYChatDrawLineInfo* FCollapseDrawInfo = nullptr;
    int FResizeWidth = -1, FResizeHeight = -1;
    int Fstale_from_ = INT_MAX;  // first row whose position is stale after a removal or fold
    // Deferred moves of the rows from an index down, applied row by row when read.
    struct TOnChatShift {
        int from;
        int dy;
    };
    std::vector<TOnChatShift> Fshifts_;
    int Fshift_gen_ = 0;
    // Lines inserted since the last pass: their count and the span they stand in.
    int Fins_count_ = 0, Fins_lo_ = INT_MAX, Fins_hi_ = -1;
    bool Fonly_inserts_ = false;   // nothing but inserts changed the rows since the last pass
    int Festimated_ = 0;           // rows placed with an estimated height
    bool Fmeasure_every_ = false;  // the pass under way measures every waiting row
    qint64 Fmeasured_sum_ = 0;     // heights of measured rows, for the estimate
    int Fmeasured_count_ = 0;
    // Composed bubbles by picture, size, footer divider and fill.
    std::map<std::tuple<qint64, int, int, bool, TColor>, QImage> Fbubbles;
};

// An attachment list: a view named "LV_msg_files" on parent in file-list mode, drawn in a new
// style (handed out in style; the caller frees it after the view).
[[nodiscard]] TOnChatView* make_file_list_view(QWidget* parent, TOnChatStyle*& style);
// Whether the key moves the selection along the lines (arrows up and down, Home, End, the page
// keys): a list acts on its new current line when such a key comes up.
[[nodiscard]] bool is_line_move_key(int key);
