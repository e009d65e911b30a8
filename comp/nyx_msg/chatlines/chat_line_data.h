// The data of one transcript line: the value record TNYChatLineData through which callers hand
// a line to a transcript view, the enumerations and small records it carries, and the line
// object TNYChatLineInfo that the view (or a form or a message list) keeps for each line.
//
// The row of a line, its runs and hit boxes live in chat_line_rows.h; the animated picture a
// GIF line owns is made through the maker that the picture library installs
// (set_chat_animation_maker), since this library stays below the pictures.
//
// Threads: records and line objects are values or single-owner objects used on one thread
// (the main thread for lines shown in views).
#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "config/color_math.h"
#include "core/info_records.h"  // TNYChatViewFontInfo

class QObject;
class TOnChatView;          // the transcript view (not built here)
class TNYChatDrawLineInfo;  // the view's row of a line (not built here)
struct TNYChatUserInfo;     // the view's sender record (chat_line_rows.h)
class TNYTimer;             // the timer of an animated line (chat_line_rows.h)

// ---- enumerations ----------------------------------------------------------------------------

// The transfer state of a file line.
enum TNYChatDownloadState {
    rdsSending = 0,
    rdsDownloading,
    rdsRetry,
    rdsCancel,
    rdsComplete,
    rdsNoDown,
    rdsNoSend,
    rdsError,
    rdsVirus,
    rdsMimeFail,
    rdsMimeCheck,
    rdsNoFile,
    rdsExpire
};

// The direction of a file transfer.
enum TNYChatFileKind { rdkUp = 0, rdkTempDown, rdkDown, rdkAllDown };

// The kind of an action card.
enum TNYChatAcceptKind {
    rdakNone = 0,
    rdakNotify,
    rdakRemote,
    rdakPoll,
    rdakVideo,
    rdakSipVoice,
    rdakSipVideo,
    rdakNotRead,
    rdakReply,
    rdakCard,
    rdakLadder,
    rdakConference,
    rdakAiCommand
};

// The control content of a transcript line.
enum TNYChatViewCtrlKind {
    vck_None = 0,
    vck_file,
    vck_emo,
    vck_link,
    vck_picture,
    vck_menu,
    vck_color,
    vck_thickness,
    vck_conference,
    vck_zoom,
    vck_poll,
    vck_poll_del,
    vck_poll_end,
    vck_ladder,
    vck_sip,
    vck_remote_pc
};

// The membership event of a room-state line.
enum TNYChatRoomState { rvrsNone = 0, rvrsInvite, rvrsleave, rvrsleaveNoinvite };

// What kind of list a list-mode view is.
enum TNYChatUseViewListKind {
    ruvkNormal = 0,
    ruvkOnlyList,
    ruvkChatList,
    ruvkMsgList,
    ruvkButtonList
};

// The kind of one drawn run of a row.
enum TNYChatDrawTextKind {
    rvdtkNone = 0,
    rvdtkChange,
    rvdtkSender,
    rvdtkTime,
    rvdtkBreakDate,
    rvdtkCount,
    rvdtkdept,
    rvdtkLinkButton,
    rvdtkLinkGroupButton,
    rvdtkLineButton,
    rvdtkInvite,
    rvdtkButton,
    rvdtkInfo,
    rvdtkFileList,
    rvdtkLinkButtonNoExecute,
    rvdtkSubject,
    rvdtkLinkGroupSubject,
    rvdtkReaction,
    rvdtkReply,
    rvdtkReactionList,
    rvdtkNotiButton,
    rvdtkFileName,
    rvdtkFileSize,
    rvdtkReplyText,
    rvdtkReplySender,
    rvdtkReplyContents,
    rvdtkCenterButton,
    rvdtkNewLine,
    rvdtkNewLine2,
    rvdtkWorkerTitle,
    rvdtkWorkCard,
    rvdtkWorker,
    rvdtkDocFileSize,
    rvdtkReady,
    rvdtkSubContent,
    rvdtkSubContent2
};

// The line kinds (StyleNo) the view's add operations give their lines. A kind of 0 or more
// also picks the text style of the same index.
enum TNYChatLineKind : int {
    lk_text = 0,
    lk_link = 2,
    lk_person = 5,
    lk_file = 7,
    lk_accept = 8,
    lk_user_info = 9,
    lk_link_group = 10,
    lk_list_subject = 11,
    lk_break = -1,
    lk_picture = -2,
    lk_room_state = -3,
    lk_emoticon = -4,
    lk_open_graphic = -5,
    lk_component = -9,
    lk_thumnail = -10,
    lk_info = -11,
    lk_filelist = -12,
    lk_linebutton = -13,
    lk_button_list = -14,
    lk_break_new_line = -33,
    lk_center_button = -44,
    lk_center_button2 = -55,
    lk_break_new_line2 = -66
};

// Font style bits of TNYChatViewFontInfo::FontStyle.
inline constexpr int kFontStyleBold = 1;
inline constexpr int kFontStyleItalic = 2;
inline constexpr int kFontStyleUnderline = 4;
inline constexpr int kFontStyleStrikeOut = 8;

// The default font size of a line, in points.
inline constexpr int kChatLineDefaultFontSize = 10;

// The separator of button hints, picture-list entries and link-talk data (character 20).
inline constexpr QChar kChatFieldSeparator = QChar(0x14);

// ---- small records -----------------------------------------------------------------------------

// Copies all four fields of a line font.
void assign_chat_view_font_info(TNYChatViewFontInfo& target, const TNYChatViewFontInfo& source);
// "맑은 고딕", 10 pt, no style, window-text colour.
[[nodiscard]] TNYChatViewFontInfo default_chat_view_font_info();

// The data of a system alert (link-talk) line.
// The image_index of a file line or entry that shows the icon of its kind, read from its name's
// extension (no system image list here: the skin's icons by kind stand in for it).
inline constexpr int kFileKindIcon = 0;

struct TNYVazuViri {
    QString linekey, system_name, sender, subject, contents, url, option,
        Dadi_kind = QStringLiteral("0"), SystemName_URL, SystemName_HOME_URL, Dadi_Picture_URL,
        Dadi_URL_Name, Dadi_URL;
    bool Use_dadi = false;
};
// Empties every text, Dadi_kind "0", Use_dadi false.
void init_link_dadi(TNYVazuViri& link);
// Fills the record from a link-talk data text: fields 1 to 11 (split at delimiter) go to
// system_name, subject, url, option, Dadi_kind, SystemName_URL, SystemName_HOME_URL,
// Dadi_Picture_URL, Dadi_URL_Name, Dadi_URL, contents; then the defaults (kind "3", the link
// from url, SystemName_URL from option key "SI", Dadi_URL_Name from "TM" else default_name)
// and Use_dadi = kind > 0. linekey takes the line key. Fields the text lacks become empty.
void parse_link_dadi(TNYVazuViri& link, const QString& line_key, const QString& data,
                     QChar delimiter, const QString& default_name);

// The link preview of a line; og_url "NO" on a line means no preview was looked up yet.
struct TNYOpenGraphicInfo {
    QString og_home, og_site, og_title, og_url, og_image, og_description;
    void Init() { *this = TNYOpenGraphicInfo{}; }
};

// ---- the line record ---------------------------------------------------------------------------

// One line as a caller hands it to a view. Reset it with init_chat_line_data before each use;
// the member defaults are the same values. Fields the view does not interpret are carried to
// the line object for the caller.
struct TNYChatLineData {
    bool UseLinekeyOfPerson = false;  // sender picture and grouping use Linekey as person id
    QString Linekey;                  // unique key of the line
    QString ParentLinekey;
    QString Threadkey;
    int LineNumber = -1;  // server line number
    QString sort_value, sort_value2, sort_value3, sort_value4;
    int width = 0;   // requested width of the line's picture, control or tile
    int height = 0;  // requested height (also the initial display height)
    bool no_info = false;
    bool Center = false;
    bool drawUiline = false;
    bool display_left = true;  // another person's line, drawn left with the sender header
    int unread_count = 0;
    QObject* UserComponent = nullptr;  // embedded control (kind -9); not owned
    TNYChatRoomState room_state = rvrsNone;
    TNYChatDownloadState DownloadState = rdsNoDown;
    QString line_type;  // chat type code; "D" deleted, "TA"/"TM" no header, "aa" left margin
    bool history = false;
    QString write_date, write_time, utc_date, real_date, recv_date, res_date;
    QString sender_id, display_id, sender_name, sender_name_sort, dept_name;
    QString url, downurl, pathurl, ext_filepath;
    QString subject_hint, btnimg_subject, btnimg_file1, btnimg_file2, btnimg_file3;
    TNYChatFileKind ftp_kind = rdkUp;
    bool savefile = false;
    bool bigemoticon = false;
    bool heavy_file = false;
    bool ftp_p2p = false;
    QString ftp_host, ftp_all_host;
    int ftp_port = 0;
    QString file_name, file_svr_name;
    double file_size = 0;
    int file_day = 0;  // days the file stays available; <= 0 expired
    bool forward_file = false;
    QString image_key;
    int image_index = -1;  // icon in the view's file-type image list; -1 none
    int ImageFrameSize = 0;
    int ImageWidth = 0;
    int ImageHeight = 0;
    QString reply_key, reply_type, msg_res_gubun;
    TColor BackColor = clNone;
    TColor KindColor = clNone;
    QString KindHint;
    bool my_room = false;
    QString Button1, Button2, Button3;  // "HINT" + char 20 + text: picture-only button
    QString Subject, Alert, AlertHint, Favor, FavorHint;
    QString Value1, Value2, Value3, Value4, Value5;
    bool use_binary = false;
    QString unread_text;
    TNYChatAcceptKind AcceptKind = rdakNone;
    TNYChatViewCtrlKind ViewCtrlKind = vck_None;
    TNYChatViewFontInfo font_info = default_chat_view_font_info();
    QString graphic_type;  // "GIF" (any case) animates the line
    TNYVazuViri link_dadi;
    void* ObjectData = nullptr;  // caller object attached to the line; see TNYChatLineInfo
    bool ThumnailEndOfLine = false;
    TColor lineAcceptColor = clNone;
    TColor lineAcceptTitleColor = clNone;
    int maxLineCount = 0;
    QString workerName, subContent, subContentCaption, subContent2, subContentCaption2, docfileSize;
    bool translateLine = false;
    bool replyLine = false;
    QString replyLineKey, replyText, replySender;
    QString chat_like, my_like, target_id, send_device;
    bool urgency = false;
    bool survey = false;
    bool retrieved = false;
    bool ready = false;

    // Sets the line font from a font whose name may be a CR-separated list: with two or more
    // names the name is entry index (1-based), else the name as it is; size, style and colour
    // are copied.
    void AssignFont(TNYChatViewFontInfo Afont_info, int Aindex);
};

// Resets every field to its initial value; nothing of an earlier use stays.
void init_chat_line_data(TNYChatLineData& data);

// Line-kind tests of the chat windows' context menus.
[[nodiscard]] bool is_copyable_style(int style_no);
[[nodiscard]] bool is_send_to_me_style(int style_no);

// ---- positions and link items a line owns ---------------------------------------------------

// A position of a link or a search hit in a line's text.
struct TNYChatDrawCaret {
    int row = -1;
    int col = -1;
    int len = 0;
    QString data;
};

// One item of a link-group line.
struct TChatLinkItem {
    int ItemNo = 0;
    bool use_link = false;  // a link; otherwise plain text
    QString data;
};

// The animated picture of a line, as the line sees it: the picture library implements it.
class TNYChatAnimation {
public:
    virtual ~TNYChatAnimation() = default;
    [[nodiscard]] virtual int frame_count() const = 0;
};
// Makes the running, transparent animation of a picture file shown at width x height; null
// when the file is no readable animation.
using TNYChatAnimationMaker =
    std::function<std::unique_ptr<TNYChatAnimation>(const QString& file, int width, int height)>;
// Installed once by the picture library's user at start-up (main thread); without one, lines
// make no animations.
void set_chat_animation_maker(TNYChatAnimationMaker maker);

// The fields of a line that most lines leave empty (buttons, cards, replies, read lists, link
// previews, transfer hosts ...): a line holds them in a record of their own, made only when a
// line sets one, so that a plain text line stays small.
struct TNYChatLineExtra {
    QString ThreadKey, ParentLinekey;
    QString sort_value, sort_value2, sort_value3, sort_value4;
    QString ftp_all_host, ftp_host;
    QString file_svr_name;
    QString image_key;
    QString refer_read_user_ids, hidden_refer_read_user_ids;
    QString recv_date, res_date;
    QString sender_name_sort, display_id, dept_name;
    QString subject_hint, btnimg_subject, btnimg_file1, btnimg_file2, btnimg_file3, pathurl,
        ext_filepath;
    QString KindHint;
    QString Button1, Button2, Button3, Subject, Alert;
    QString Favor, AlertHint, FavorHint, reply_key, reply_type, msg_res_gubun, Value1, Value2,
        Value3, Value4, Value5;
    QString Unread_text;
    QString html;
    std::vector<TNYChatDrawCaret> FindPosList;  // search hits in Text
    std::vector<TChatLinkItem> LinkItems;       // items of a link-group line
    QStringList Picturefiles;  // picture file + char 20 + user name + char 20 + user id
    QStringList PictureRects;  // "left,top,width,height" of each Picturefiles entry
    TNYVazuViri link_dadi;
    QString workerName, subContent, subContentCaption, subContent2, subContentCaption2, docfileSize;
    QString replyLineKey, replyText, replySender;
    QString chat_like, my_like, target_id;

    // The record of a line that has none (never written).
    [[nodiscard]] static const TNYChatLineExtra& empty();
};

// ---- the line object ---------------------------------------------------------------------------

// One line of a view, a form or a message list. A line does not own Owner, DrawLineInfo,
// person_info, UserComponent or ObjectData (the view that frees object data does so itself).
class TNYChatLineInfo {
public:
    explicit TNYChatLineInfo(TOnChatView* Aowner = nullptr);
    ~TNYChatLineInfo();
    TNYChatLineInfo(const TNYChatLineInfo&) = delete;
    TNYChatLineInfo& operator=(const TNYChatLineInfo&) = delete;

    TOnChatView* Owner = nullptr;
    bool UseLinekeyOfPerson = false;
    int LineNo = -1;  // index of the line in its view
    QString Linekey;
    int LineNumber = -1;
    int StyleNo = 0;  // TNYChatLineKind
    bool no_info = false;
    bool Visible = true;
    bool collapse = false;
    int ChildHeight = 0;
    bool no_send_data = false;
    QString Text;     // the text handed to the add operation
    QString caption;  // first row of Text (up to the first carriage return)
    QRect ImageRect;
    int width = 0, height = 0;
    int displaywidth = 0, displayheight = 0;
    int OgWidth = 0, OgHeight = 0;
    bool Center = false, drawUiline = false, display_left = false;
    int time_left = 0, time_top = 0;
    bool bigemoticon = false, savefile = false, heavy_file = false, ftp_p2p = false;
    int ftp_port = 0;
    TNYChatFileKind ftp_kind = rdkUp;
    QString file_name;
    double file_size = 0;
    int file_day = 0;
    bool file_image = false;  // the file is a previewed picture
    QRect file_rect;          // natural size of a picture file
    bool file_dbl_click = false;
    bool forward_file = false;
    int image_index = 0;
    int imageFrameSize = 0;
    TNYChatRoomState room_state = rvrsNone;
    TNYChatDownloadState DownloadState = rdsComplete;
    TNYChatDownloadState ClickDownloadState = rdsSending;
    int unread_count = 0;
    bool invest_msg = false;
    QString utc_date, write_time, write_date, real_date, line_type;
    bool history = false;
    QString sender_id, sender_name;
    QRect btnimg_subject_rect;
    QString url, downurl;
    TColor BackColor = clWindow;
    TColor KindColor = clNone;
    QRect kindRect;
    bool my_room = false;
    bool use_binary = false;
    TNYChatAcceptKind AcceptKind = rdakNone;
    TNYChatViewCtrlKind ViewCtrlKind = vck_None;
    bool SameUser = false;
    TNYChatUserInfo* person_info = nullptr;
    QByteArray graphic_stream;  // the line's picture data; empty = none
    QString graphic_type;
    std::unique_ptr<TNYChatAnimation> ani_gif;  // animation of a GIF picture
    std::unique_ptr<TNYTimer> ani_gif_timer;    // steps ani_gif; disabled until the view animates
    std::vector<TNYChatDrawCaret> UrlPosList;   // links in Text
    TNYOpenGraphicInfo open_graphic{{}, {}, {}, QStringLiteral("NO"), {}, {}};
    TNYChatDrawLineInfo* DrawLineInfo = nullptr;
    QObject* UserComponent = nullptr;
    bool selected = false;
    bool ThumnailEndOfLine = false;
    bool loading_data = false, clicked = false;
    void* ObjectData = nullptr;
    TNYChatViewFontInfo font_info = default_chat_view_font_info();
    QRect alert_rect;
    TColor lineAcceptColor = clNone, lineAcceptTitleColor = clNone;
    int maxLineCount = 0;
    bool translateLine = false, replyLine = false;
    int replyWidth = -1;
    int replytext_top = -1;
    bool urgency = false, survey = false, retrieved = false, ready = false;
    // Nearly every line of a room carries these, so they stay out of the side record.
    QString send_device;    // the sender's device code
    QString read_user_ids;  // who read the line, each id followed by '|'

    // The rarely-set fields: read through extra() (an empty record when the line has none),
    // written through extra_w(), which creates the line's own record on first use.
    [[nodiscard]] const TNYChatLineExtra& extra() const {
        return extra_ ? *extra_ : TNYChatLineExtra::empty();
    }
    TNYChatLineExtra& extra_w() {
        if (!extra_) extra_ = std::make_unique<TNYChatLineExtra>();
        return *extra_;
    }
    [[nodiscard]] bool has_extra() const { return extra_ != nullptr; }

    // Takes the line kind and copies the record field by field (renamed fields included);
    // displayheight takes the record's height. Then: a selected swatch (vck_color or
    // vck_thickness with downurl "TRUE") is marked selected; file_rect is the size read from a
    // picture file named by file_name (empty when missing); btnimg_subject_rect the size of the
    // btnimg_subject file; the picture data is cleared.
    void AssigneLineData(int Astyleno, const TNYChatLineData& Alinedata);
    // Copies the carried fields of another line (keys, kinds, dates, sender, file and transfer
    // state, buttons, values, read lists, flags, ObjectData as a reference); Text, caption,
    // font_info, BackColor, the sort keys and the reply fields keep their values and the
    // picture data is cleared. Nothing for null. A "GIF" source (any case) gets a new animation
    // of the file named by its url at its width x height; with more than one frame also a
    // disabled 3 ms timer carrying Linekey whose tick is ATimerEvent.
    void AssigneLineinfo(const TNYChatLineInfo* Alineinfo,
                         const std::function<void()>& ATimerEvent = {});
    // The repaint of the owner view; the view sets it, a line without one repaints nothing.
    std::function<void()> refresh_view;
    void refresh() const {
        if (refresh_view) refresh_view();
    }
    // Limits the picture to the emoticon size (vck_emo lines) or the resize size, when the
    // file file_name exists: width = displaywidth = min(limit, ImageRect width), height alike.
    void ResizeImageRect(int emoticon_width, int emoticon_height, int resize_width,
                         int resize_height);
    void RefreshAcceptColor(TColor ATitleColor, TColor ABackColor) {
        lineAcceptColor = ATitleColor;
        lineAcceptTitleColor = ABackColor;
        refresh();
    }
    void Clear_LinkItems() {
        if (extra_) extra_->LinkItems.clear();
    }
    void Clear_UrlPosList() { UrlPosList.clear(); }
    void Clear_FindPosList() {
        if (extra_) extra_->FindPosList.clear();
    }
    void set_ani_gif_ontimer(const std::function<void()>& Aevent);
    // The point lies in kindRect or alert_rect, edges included.
    [[nodiscard]] bool InKindRect(int X, int Y) const { return in_rect_closed(kindRect, X, Y); }
    [[nodiscard]] bool InAlertRect(int X, int Y) const { return in_rect_closed(alert_rect, X, Y); }
    [[nodiscard]] static bool in_rect_closed(const QRect& r, int x, int y) {
        return x >= r.left() && x <= r.left() + r.width() && y >= r.top() &&
               y <= r.top() + r.height();
    }
    // Sets the four sort keys of the line (the view copies them to its row).
    void set_sort_value(const QString& Asort_value1, const QString& Asort_value2,
                        const QString& Asort_value3, const QString& Asort_value4);

    // A button is present when its text or its picture file is non-empty.
    [[nodiscard]] bool IsButton1() const {
        return !extra().Button1.isEmpty() || !extra().btnimg_file1.isEmpty();
    }
    [[nodiscard]] bool IsButton2() const {
        return !extra().Button2.isEmpty() || !extra().btnimg_file2.isEmpty();
    }
    [[nodiscard]] bool IsButton3() const {
        return !extra().Button3.isEmpty() || !extra().btnimg_file3.isEmpty();
    }
    [[nodiscard]] bool IsButton() const { return IsButton1() || IsButton2() || IsButton3(); }
    // The hint of a "HINT" + char 20 + text button text; empty for any other text.
    [[nodiscard]] static QString GetHint(const QString& Adata);
    [[nodiscard]] QString GetHintSubject() const { return extra().subject_hint; }
    [[nodiscard]] QString GetHintButton1() const { return GetHint(extra().Button1); }
    [[nodiscard]] QString GetHintButton2() const { return GetHint(extra().Button2); }
    [[nodiscard]] QString GetHintButton3() const { return GetHint(extra().Button3); }
    // The button caption; empty for a hint-form text.
    [[nodiscard]] QString GetButton1() const { return button_caption(extra().Button1); }
    [[nodiscard]] QString GetButton2() const { return button_caption(extra().Button2); }
    [[nodiscard]] QString GetButton3() const { return button_caption(extra().Button3); }
    // The user id of the composed-picture member under a point (rectangle edges inclusive);
    // empty when no rectangle holds it or Picturefiles has no entry at that index.
    [[nodiscard]] QString get_picture_rects_userid(int Aleft, int Atop) const;
    // Replaces the first Picturefiles entry whose user id is Auser_id by Ato_file.
    bool replace_picture_file_user_id(const QString& Auser_id, const QString& Ato_file);
    void Change_filelist() {}

private:
    [[nodiscard]] static QString button_caption(const QString& text);
    std::unique_ptr<TNYChatLineExtra> extra_;
};
