// The laid-out side of a transcript line: the row TNYChatDrawLineInfo with its drawn runs,
// placed search hits, links and emoticons; the hit boxes of links and senders; the sender
// record; the timer of an animated line; the action-card holder; and one queued redraw request.
//
// Geometry is in content coordinates (pixels from the top-left of the whole transcript); hit
// tests take the horizontal and vertical scroll offsets and compare with window coordinates.
//
// Threads: main thread (rows belong to their view), except TNYChatDrawTimer, which the file
// worker queues under the view's redraw-queue lock.
#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "chatlines/chat_line_data.h"

// The platform timer with the key of the line whose animation it steps; its tick calls the
// event set with set_on_timer.
class TNYTimer : public QTimer {
public:
    explicit TNYTimer(const QString& line_key = {});
    QString LineKey;
    void set_on_timer(std::function<void()> event);

private:
    std::function<void()> on_timer_;
};

// One drawn run of a row: a piece of text, a button, a picture or a mark.
struct TNYChatDrawText {
    int LineNo = -1;
    int LinkGroupNo = -1;  // link item the run shows, -1 none
    int Left = 0, Top = 0;
    int ImgTop = 0;
    int Width = -1;
    int Height = 0;
    TNYChatDrawTextKind kind = rvdtkNone;
    int row = -1;     // wrapped text row within the line's text
    int Offset = -1;  // character offset of the run in its source text
    QString Value;    // the text drawn, inline tags kept in their delimited form
    QString StringValue;
    bool AutoCR = false;  // ends at a wrap made by the layout
    int Imgidx = -1;
    QString Imgfile;
    int ImgWidth = 0;
    QString fileExt;
    TColor font_color = 0;
    int font_size = kChatLineDefaultFontSize;
    QString font_name = QStringLiteral("맑은 고딕");
    int font_style = 0;  // kFontStyle* bits
    int font_charset = 0;
    QString like_type;
    // Left - Ahorz - 2 <= X <= Left + Width - Ahorz + 4, Top - Avert <= Y <= Top + Height - Avert.
    [[nodiscard]] bool InRect(int X, int Y, int Ahorz, int Avert) const;
};

// A link or search hit resolved to a row's runs.
struct TNYChatFindCaret {
    int row = 0, col = 0, colend = 0, left = 0, top = 0, height = 0, width = 0, len = 0;
    QString data;
    TColor font_bcolor = 0;  // highlight colour of a search hit
};

// An emoticon placed in a row.
struct TNYChatEmoticonCaret {
    QString key;
    int row = 0, col = 0, left = 0, len = 0, width = 0, top = 0, height = 0;
    QString userid;
    // Edges included, content coordinates.
    [[nodiscard]] bool InRect(int X, int Y) const {
        return X >= left && X <= left + width && Y >= top && Y <= top + height;
    }
};

enum TNYChatLinkKind {
    rvlkAll = 0,
    rvlkNone,
    rvlkLink,
    rvlkPerson,
    rvlkTempSave,
    rvlkPreview,
    rvlkOpen,
    rvlkSaveOpen,
    rvlkOpenFolder,
    rvlkSave,
    rvlkSaveOther,
    rvlkCancel,
    rvlkDelete,
    rvlkRetry,
    rvlkError,
    rvlkInvite,
    rvlkBreakDate,
    rvlkAniGIF,
    rvlkImage,
    rvlkEmoticon,
    rvlkReaction,
    rvlkReactionList,
    rvlkLineButton,
    rvlkLineGroupButton,
    rvlkSubject,
    rvlkBtn1,
    rvlkBtn2,
    rvlkBtn3,
    rvlkUnreadCount,
    rvlkCenterButton,
    rvlkCenterButton2
};

// The hit box of a clickable part of a row.
struct TNYChatLinkInfo {
    int LineNo = 0;
    QString LineKey, Caption;
    int Col = 0;
    QString url;  // an address or a command word ("CANCEL_FILE", "OPEN_IMAGE", ...)
    QString downurl, data, hint;
    int sLeft = 0;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int MouseX = 0, MouseY = 0;
    TNYChatLinkKind kind = rvlkNone;
    int id = 0;
    bool display_right = false;
    [[nodiscard]] bool InRect(int X, int Y, int Ahorz, int Avert) const {
        return X >= Left - Ahorz && X <= Left + Width - Ahorz && Y >= Top - Avert &&
               Y <= Top + Height - Avert;
    }
    // Zero-height rectangle along the bottom edge, where the hint opens.
    [[nodiscard]] QRect GetHintRect(int Avert) const {
        return QRect(Left, Top + Height - Avert, Width, 0);
    }
};

// The hit box of a sender picture and of the name beside it.
struct TNYChatPersonInfo {
    int LineNo = -1;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool text_click = false;
    int Left_text = 0, Top_text = 0, Width_text = 0, Height_text = 0;
    bool NoUseCursor = false;
    QString user_id;
    [[nodiscard]] bool InRect(int X, int Y, int Ahorz, int Avert) const {
        return X >= Left - Ahorz && X <= Left + Width - Ahorz && Y >= Top - Avert &&
               Y <= Top + Height - Avert;
    }
    [[nodiscard]] bool InTextRect(int X, int Y, int Ahorz, int Avert) const {
        return X >= Left_text - Ahorz && X <= Left_text + Width_text - Ahorz &&
               Y >= Top_text - Avert && Y <= Top_text + Height_text - Avert;
    }
    [[nodiscard]] QRect GetHintRect(int Avert) const {
        return QRect(Left, Top + Height - Avert, Width, 0);
    }
    [[nodiscard]] QRect GetHintTextRect(int Avert, int Ahorz) const {
        return QRect(Left_text - Ahorz, Top_text + Height_text - Avert, Width_text, 0);
    }
};

// A sender record of a view.
struct TNYChatUserInfo {
    QString user_id, user_name, user_name_init, user_deptname;
    QString sort_value, sort_value2, sort_value3, sort_value4;
    bool owner = false;
    bool use_stream = false;
    QString image_file;
    bool NoCursor = false;
    QByteArray person_stream;  // picture bytes
    QByteArray state_bitmap;   // presence mark (PNG bytes)
};

// What a chat-line builder collects from a card before it fills a line record.
struct TOnChatAccept {
    QString Title, Title_code, Content, Btn_caption1, Btn_caption2, btnimg_subject, Btn_file1,
        Btn_file2, ReplyCotent, subject, disp_date, click_url, sub_contents, sub_contents2;
};

// The laid-out geometry of one line.
class TNYChatDrawLineInfo {
public:
    int DrawNo = -1;
    int LineNo = -1;
    QString LineKey;
    QString Caption;
    int Timer_kind = -1;
    int baseline = 0;  // top of the row's band
    int StyleNo = 0;
    bool display_left = false;
    bool self_line = false;
    bool delete_ = false;  // the line is being deleted; the redraw handler drops its requests
    bool sending = false;
    bool working = false;
    bool clicked = false;
    int twist = -1;
    int sLeft = 0;
    int Left = -1, Top = -1;
    int DetailTop = 0, SubjectTop = 0;
    int Width = 0, Height = 0;
    int PersonLeft = 0, PersonTop = -1;
    int PersonTextLeft = 0, PersonTextTop = 0, PersonTextWidth = 0, PersonTextHeight = 0;
    int BubbleTop = -1, BubbleHeight = -1;
    int CtrlLeft = -1, CtrlTop = -1, CtrlWidth = 0, CtrlHeight = 0;
    int RealHeight = 0;
    QString sort_value, sort_value2, sort_value3, sort_value4;
    double ProgressPos = 0;
    double ProgressMax = 100;
    bool multitext = false;
    int ImageWidth = 0, ImageHeight = 0;
    int time_width = 0, time_height = 0;
    TNYChatRoomState room_state = rvrsNone;
    std::vector<TNYChatDrawText> ChatLines;
    std::vector<TNYChatEmoticonCaret> EmoList;
    std::vector<TNYChatFindCaret> FindList;
    std::vector<TNYChatFindCaret> UrlList;
    QString btnimg_subject, btnimg_file1, btnimg_file2, btnimg_file3;
    int Button1Width = 0;
    QString url, downurl, pathurl;
    TNYOpenGraphicInfo open_graphic;
    QString write_date;
    QString last_chat;
    bool edit_part = false, ctrl_part = false;
    QRect ready_rect, count_rect, checkbox_rect, cancel_rect, fileicon_rect, deleteicon_rect;

    // Moving a laid-out row to a new baseline: runs, then carets, then the tops (which set
    // baseline and CtrlTop last, since the others read the old baseline).
    void Modify_ChatLines(int Abaseline);
    void Modify_FindList(int Abaseline);
    void Modify_UrlList(int Abaseline);
    void Modify_Tops(int Abaseline);
    void Clear_ChatLines() { ChatLines.clear(); }
    void Clear_FindList() { FindList.clear(); }
    void Clear_UrlList() { UrlList.clear(); }
    void Clear_EmoList() { EmoList.clear(); }
    [[nodiscard]] QString GetText() const {
        return ChatLines.empty() ? QString() : ChatLines.front().Value;
    }
    [[nodiscard]] bool InCtrlRect(int X, int Y, int Ahorz, int Avert) const;
    [[nodiscard]] bool InPersonRect(int X, int Y, int Ahorz, int Avert) const;
    [[nodiscard]] bool InCheckBoxRect(int X, int Y) const;
    [[nodiscard]] bool InCancelRect(int X, int Y) const;
    [[nodiscard]] bool InFileIconRect(int X, int Y) const;
    [[nodiscard]] bool InDeleteIconRect(int X, int Y) const;
    [[nodiscard]] bool IsRowEmoticon(int Arow) const;
    // The first emoticon on the row with col <= Acol <= col + len + 1; null when none.
    [[nodiscard]] const TNYChatEmoticonCaret* IsColEmoticon(int Arow, int Acol) const;
    [[nodiscard]] const TNYChatEmoticonCaret* IsXEmoticon(int Arow, int Ax) const;
    // Of the row's emoticons whose span meets sLeft .. Ax, the one holding the greatest such
    // x (the last in the list on a tie); null when none.
    [[nodiscard]] const TNYChatEmoticonCaret* IsEmoticon(int Arow, int Ax) const;
    [[nodiscard]] bool IsCtrlBounds(int Abound) const {
        return CtrlTop >= 0 && CtrlTop <= Abound && Abound <= CtrlTop + CtrlHeight;
    }
    [[nodiscard]] bool IsCtrlBounds(int AX, int AY) const {
        return IsCtrlBounds(AY) && CtrlLeft <= AX && AX <= CtrlLeft + CtrlWidth;
    }
};

struct TOnChatFileJob;  // a row handed to the view's file worker (the view defines it)

// One queued redraw request for a row or a line; the references are not owned. A request a
// file transfer posts carries its job, whose state the view copies back to the row.
struct TNYChatDrawTimer {
    int No = -1;
    QString position;  // the reason, for the log and the handler
    int width = 0, height = 0;
    QString data;
    TNYChatDrawLineInfo* drawinfo = nullptr;
    TNYChatLineInfo* lineinfo = nullptr;
    std::shared_ptr<TOnChatFileJob> job;
};
