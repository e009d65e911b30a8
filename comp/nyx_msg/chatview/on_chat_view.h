// The transcript view: the owner-drawn list of rich lines used by every chat, message, memo,
// file and search list. It keeps its lines and rows, the sender records, lays the lines out
// itself and scrolls them.
//
// Layout discipline: a row is measured when its content changed or the text width changed;
// appending lays out only the new lines; the first and last visible rows are found by binary
// search over the rows' tops; the hit boxes of a row are kept with the row, so neither a pass
// nor a hit test walks every box. Inserts renumber lines once, at the next pass or look-up.
//
// Threads: main thread only.
#pragma once

#include <QByteArray>
#include <QString>
#include <climits>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "chatlines/chat_line_rows.h"
#include "chatlines/chat_style.h"
#include "chatview/on_chat_scroller.h"

class TNY_emoticons;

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
    // Height of one text row ("Wg").
    [[nodiscard]] virtual int text_height(const TOnChatRunFont& font) = 0;
};
[[nodiscard]] std::unique_ptr<TOnChatMetrics> make_screen_chat_metrics();

enum TNYChatRefresh { rf_None = 0, rf_Resize, rf_Sort, rf_Change };
inline constexpr int rvfkFull = 0, rvfkTail = 2, rvfkAdd = 3, rvfkInsert = 4, rvfkThumnail = 7;

// One line of the view with its row and the row's hit boxes.
struct TOnChatEntry {
    std::unique_ptr<TNYChatLineInfo> line;
    std::unique_ptr<TNYChatDrawLineInfo> row;
    std::vector<TNYChatLinkInfo> links;
    std::vector<TNYChatPersonInfo> persons;
    int laid_width = -1;  // text width the row was measured for; -1 = never
    bool dirty = true;    // content changed since the last measure
};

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
    bool FirstReadData = false, IsReadData = false, ExistsChatData = false, FormClose = false;
    int open_graphic_count = 0;
    QString UnreadCaption = QStringLiteral("%s"), SelfUnreadCaption = QStringLiteral("%s");
    QString OpenCaption = QStringLiteral("Open"), SaveCaption = QStringLiteral("Save"),
            SaveOtherCaption = QStringLiteral("Save to other"),
            OpenFolderCaption = QStringLiteral("Open folder"),
            CancelCaption = QStringLiteral("Cancel"), ExpireCaption = QStringLiteral("Expired"),
            ErrorViewCaption = QStringLiteral("View a error"),
            MultiTextCaption = QStringLiteral("View"), PictureCaption = QStringLiteral("[Image]"),
            EmoticonCaption = QStringLiteral("[Emoticon]");
    QChar emoticon_start = u'/', emoticon_end = u'/';
    const TNY_emoticons* emoticon_list = nullptr;

    // Events.
    std::function<void(QObject*)> OnReadData, OnPrevReadData;
    // Hands an own upload to the file queue.
    std::function<void(TNYChatLineInfo*, TNYChatDrawLineInfo*)> OnAddFileQueue;
    // Fetches a preview picture for a card; false drops the card. Without it cards carry no
    // picture.
    std::function<bool(TNYChatLineInfo* card)> OnFetchPreview;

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
    [[nodiscard]] const std::vector<TNYChatLinkInfo>* GetLinkinfo(int ALineNo);
    [[nodiscard]] const std::vector<TNYChatPersonInfo>* GetPersoninfo(int ALineNo);
    [[nodiscard]] QString GetLastLinekey();

    // ---- adding (the view owns what it adds) ----
    TNYChatLineInfo* add_text(const TNYChatLineData& Alinedata, const QString& Adata, bool Ainsert);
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
    void format_resize(TNYChatRefresh Arefresh) { apply_format(Arefresh, rvfkFull); }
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
    void ExtractUrlPos(const QString& Atext, TNYChatLineInfo* Aline) const;
    // Breaks a text block into rows of runs on the row; returns the summed height, the widest
    // run through Awidth.
    int splite_add_drawtext(int Agroup, int Alimit, TOnChatEntry& e, TNYChatDrawTextKind Akind,
                            int Aleft, int Awidth, int Atop, const QString& Atext, int* Awidest);

protected:
    void ChangeVertScrolled(bool AChange, bool AMouseUpWheel) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend struct TOnChatLayout;
    void apply_format(TNYChatRefresh Arefresh, int Akind);
    void renumber();
    void mark_all_dirty() {
        for (auto& e : entries_) e->dirty = true;
        dirty_from_ = 0;
    }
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
    int time_font_width(const QString& text);
    // Lays out one line at y (advanced); shift-only moves a laid-out row to y.
    void format_line(int index, bool Ashift, int Akind, int& y);
    void shift_entry(TOnChatEntry& e, int dy);
    void visible_range();
    void add_draw_text(TOnChatEntry& e, const QString& Atext, TNYChatDrawTextKind Akind, int Awidth,
                       int Ax, int Ay, int Agroup, int Arow, int Aoffset, bool Aauto, int* Aheight,
                       int* Awidest);

    TOnChatStyle* FStyle = nullptr;
    std::unique_ptr<TOnChatMetrics> metrics_;
    // A deque: inserting older lines at the top costs no move of the whole list.
    std::deque<std::unique_ptr<TOnChatEntry>> entries_;
    // The rows' CtrlTop in one flat array for the position searches; rebuilt by the next pass
    // after inserts (tops_stale_).
    std::vector<int> tops_;
    bool tops_stale_ = false;
    std::vector<std::unique_ptr<TNYChatUserInfo>> users_;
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
};
