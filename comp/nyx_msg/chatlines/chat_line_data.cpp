// The line record's reset and font choice, the link-talk record, the line-kind tests and the
// data operations of the line object.
#include "chatlines/chat_line_data.h"

#include <QFileInfo>
#include <QSize>

#include "chatlines/chat_line_rows.h"
#include "core/common_helpers_image.h"
#include "core/token_strings.h"

namespace {

// A record field into a line field. Most record texts are null, as the fresh line's are: those
// skip the library's assignment.
template <class T, class U>
void copy_field(T& to, const U& from) {
    // The general case is a plain assignment; QString arguments pick the non-template overload
    // below.
    to = from;
}
// Assignment is skipped only when both sides are null. A null source still clears a line that
// holds text, which matters when a line is filled a second time.
void copy_field(QString& to, const QString& from) {
    if (!from.isNull() || !to.isNull()) to = from;
}

// Whether a value is the one a fresh side record holds: copying it there needs no record.
inline bool is_fresh_value(const QString& v) {
    return v.isEmpty();
}
inline bool is_fresh_value(const QStringList& v) {
    return v.isEmpty();
}
template <class T>
bool is_fresh_value(const std::vector<T>& v) {
    return v.empty();
}
// Dadi_kind is left out of the loop because its fresh value is "0", not an empty text. A link that
// parse_link_dadi has given the default kind "3" therefore counts as filled and is stored.
bool is_fresh_value(const TNYVazuViri& v) {
    for (const QString* f : {&v.linekey, &v.system_name, &v.sender, &v.subject, &v.contents, &v.url,
                             &v.option, &v.SystemName_URL, &v.SystemName_HOME_URL,
                             &v.Dadi_Picture_URL, &v.Dadi_URL_Name, &v.Dadi_URL})
        if (!f->isEmpty()) return false;
    return !v.Use_dadi && v.Dadi_kind == QLatin1String("0");
}

// A value into a line's side record; a blank value into a line without one makes none.
// Inlined: a line copies some sixty of these, nearly all blank.
template <class T>
[[gnu::always_inline]] inline void copy_rare(TNYChatLineInfo& line, T TNYChatLineExtra::*field,
                                             const T& from) {
    // A blank value is skipped only if the line's own field is blank too. When a line with Subject
    // "A" is refilled from a record with an empty Subject, the write goes ahead and clears the old
    // text.
    if (is_fresh_value(from) && (!line.has_extra() || is_fresh_value(line.extra().*field))) return;
    line.extra_w().*field = from;
}

// A size with a zero or negative side becomes a null rectangle, so callers can pass on the result
// of a failed size lookup without testing it.
QRect size_rect(const QSize& size) {
    if (size.width() <= 0 || size.height() <= 0) return {};
    return QRect(0, 0, size.width(), size.height());
}

// The "left,top,width,height" rectangle of a composed-picture entry; false when malformed.
bool parse_picture_rect(const QString& text, int* left, int* top, int* width, int* height) {
    // "10, 20,40,40" gives 10, 20, 40 and 40, as blanks around the numbers are trimmed. The four
    // outputs are written only after every part has parsed, so a failure leaves them untouched.
    const QStringList parts = text.split(u',');
    if (parts.size() != 4) return false;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) return false;
    }
    *left = v[0];
    *top = v[1];
    *width = v[2];
    *height = v[3];
    return true;
}

// The maker lives in a function-local static, built on the first call, so setting it does not
// depend on the order in which global objects are constructed.
TNYChatAnimationMaker& animation_maker() {
    static TNYChatAnimationMaker maker;
    return maker;
}

}  // namespace

// One blank record is shared by all callers through a const reference, so reading a blank field
// needs no allocation.
const TNYChatLineExtra& TNYChatLineExtra::empty() {
    static const TNYChatLineExtra none;
    return none;
}

// The new maker serves later AssigneLineinfo calls; animations already held by lines stay as they
// are.
void set_chat_animation_maker(TNYChatAnimationMaker maker) {
    animation_maker() = std::move(maker);
}

TNYChatLineInfo::TNYChatLineInfo(TOnChatView* Aowner) : Owner(Aowner) {}

TNYChatLineInfo::~TNYChatLineInfo() {
    // The timer is stopped before the members are destroyed, so that it is no longer running while
    // the line is taken apart.
    if (ani_gif_timer) ani_gif_timer->stop();
}

void TNYChatLineInfo::ResizeImageRect(int emoticon_width, int emoticon_height, int resize_width,
                                      int resize_height) {
    // Without the file on disk the line keeps the sizes it had.
    if (!QFileInfo::exists(file_name)) return;
    const bool emo = ViewCtrlKind == vck_emo;
    // The limits only shrink, never enlarge, and each side is limited by itself, so the
    // proportions can change: a 400 by 100 picture with limits of 200 by 200 becomes 200 by 100.
    width = displaywidth = std::min(emo ? emoticon_width : resize_width, ImageRect.width());
    height = displayheight = std::min(emo ? emoticon_height : resize_height, ImageRect.height());
}

void TNYChatLineInfo::set_ani_gif_ontimer(const std::function<void()>& Aevent) {
    // A line without a timer ignores the handler. AssigneLineinfo makes a timer only for a GIF
    // with more than one frame, so this has to be called after it.
    if (ani_gif_timer) ani_gif_timer->set_on_timer(Aevent);
}

void assign_chat_view_font_info(TNYChatViewFontInfo& target, const TNYChatViewFontInfo& source) {
    target.FontName = source.FontName;
    target.FontSize = source.FontSize;
    target.FontStyle = source.FontStyle;
    target.FontColor = source.FontColor;
}

TNYChatViewFontInfo default_chat_view_font_info() {
    TNYChatViewFontInfo f;
    f.FontName = QStringLiteral("맑은 고딕");
    f.FontSize = kChatLineDefaultFontSize;
    f.FontStyle = 0;
    f.FontColor = static_cast<uint32_t>(clWindowText);
    return f;
}

void init_link_dadi(TNYVazuViri& link) {
    link = TNYVazuViri{};
}

void parse_link_dadi(TNYVazuViri& link, const QString& line_key, const QString& data,
                     QChar delimiter, const QString& default_name) {
    // The reset comes first so that nothing of an earlier link survives; sender, which has no
    // place in the data, is left blank.
    init_link_dadi(link);
    link.linekey = line_key;
    // The order of this array is the order of the tokens in the data: token 1 goes to system_name
    // and token 11 to contents. Moving an entry changes how every message is read.
    QString* fields[] = {&link.system_name,
                         &link.subject,
                         &link.url,
                         &link.option,
                         &link.Dadi_kind,
                         &link.SystemName_URL,
                         &link.SystemName_HOME_URL,
                         &link.Dadi_Picture_URL,
                         &link.Dadi_URL_Name,
                         &link.Dadi_URL,
                         &link.contents};
    for (int i = 0; i < 11; ++i) *fields[i] = get_token(i + 1, data, delimiter);
    // A missing kind becomes "3", which the test at the end turns into Use_dadi = true. Only a
    // kind that is given and is not a positive number switches it off.
    if (link.Dadi_kind.isEmpty()) link.Dadi_kind = QStringLiteral("3");
    if (link.Dadi_URL.isEmpty()) link.Dadi_URL = link.url;
    const QString comma = QStringLiteral(","), equals = QStringLiteral("=");
    // The fallbacks read the option text as key=value pairs parted by commas, as in
    // "SI=abc,TM=Home". They run after the token loop because option is itself one of the tokens.
    if (link.SystemName_URL.isEmpty())
        link.SystemName_URL = find_key_value(link.option, QStringLiteral("SI"), comma, equals);
    // The name is looked for in three places in turn: its own token, the TM entry of option, then
    // the caller's default.
    if (link.Dadi_URL_Name.isEmpty()) {
        link.Dadi_URL_Name = find_key_value(link.option, QStringLiteral("TM"), comma, equals);
        if (link.Dadi_URL_Name.isEmpty()) link.Dadi_URL_Name = default_name;
    }
    bool ok = false;
    const int kind = link.Dadi_kind.trimmed().toInt(&ok);
    // Kind "2" gives true; "0", "-1" and "x" give false, the last because the conversion fails.
    link.Use_dadi = ok && kind > 0;
}

// FontName may hold several names parted by carriage returns, and Aindex, counted from 1, picks
// one of them: with "Arial", a return and "Tahoma", index 2 takes Tahoma. A single name is used
// whatever the index. Size, colour and style are common to all the names.
void TNYChatLineData::AssignFont(TNYChatViewFontInfo Afont_info, int Aindex) {
    const QChar cr(13);
    if (count_tokens(Afont_info.FontName, cr) < 2)
        font_info.FontName = Afont_info.FontName;
    else
        font_info.FontName = get_token(Aindex, Afont_info.FontName, cr);
    font_info.FontSize = Afont_info.FontSize;
    font_info.FontColor = Afont_info.FontColor;
    font_info.FontStyle = Afont_info.FontStyle;
}

void init_chat_line_data(TNYChatLineData& data) {
    data = TNYChatLineData{};
}

// Any style other than these two counts as copyable, including styles added later.
bool is_copyable_style(int style_no) {
    return style_no != 4 && style_no != lk_info;
}

// This is a list of exceptions: a new style can be sent to oneself unless it is added to the cases
// here.
bool is_send_to_me_style(int style_no) {
    switch (style_no) {
        case 4:
        case lk_accept:
        case lk_link_group:
        case lk_info:
        case lk_open_graphic:
        case lk_emoticon:
        case lk_room_state:
        case lk_break:
            return false;
        default:
            return true;
    }
}

// The line may have been in use before, so each copy must also be able to clear an old value;
// copy_field and copy_rare both do. Fields are copied one by one, so a new record field reaches
// the line only when it is added here. The steps after the copies read the line's new values and
// have to stay last.
void TNYChatLineInfo::AssigneLineData(int Astyleno, const TNYChatLineData& d) {
    StyleNo = Astyleno;
    copy_field(UseLinekeyOfPerson, d.UseLinekeyOfPerson);
    copy_field(Linekey, d.Linekey);
    copy_rare(*this, &TNYChatLineExtra::ParentLinekey, d.ParentLinekey);
    copy_rare(*this, &TNYChatLineExtra::ThreadKey, d.Threadkey);
    copy_field(LineNumber, d.LineNumber);
    copy_rare(*this, &TNYChatLineExtra::sort_value, d.sort_value);
    copy_rare(*this, &TNYChatLineExtra::sort_value2, d.sort_value2);
    copy_rare(*this, &TNYChatLineExtra::sort_value3, d.sort_value3);
    copy_rare(*this, &TNYChatLineExtra::sort_value4, d.sort_value4);
    copy_field(width, d.width);
    copy_field(height, d.height);
    // The display height starts out equal to the record's height; ResizeImageRect may later set
    // both to a limited value.
    copy_field(displayheight, d.height);
    copy_field(no_info, d.no_info);
    copy_field(Center, d.Center);
    copy_field(drawUiline, d.drawUiline);
    copy_field(display_left, d.display_left);
    copy_field(unread_count, d.unread_count);
    copy_field(UserComponent, d.UserComponent);
    copy_field(room_state, d.room_state);
    copy_field(DownloadState, d.DownloadState);
    copy_field(line_type, d.line_type);
    copy_field(history, d.history);
    copy_field(write_date, d.write_date);
    copy_field(write_time, d.write_time);
    copy_field(utc_date, d.utc_date);
    copy_field(real_date, d.real_date);
    copy_rare(*this, &TNYChatLineExtra::recv_date, d.recv_date);
    copy_rare(*this, &TNYChatLineExtra::res_date, d.res_date);
    copy_field(sender_id, d.sender_id);
    copy_rare(*this, &TNYChatLineExtra::display_id, d.display_id);
    copy_field(sender_name, d.sender_name);
    copy_rare(*this, &TNYChatLineExtra::sender_name_sort, d.sender_name_sort);
    copy_rare(*this, &TNYChatLineExtra::dept_name, d.dept_name);
    copy_field(url, d.url);
    copy_field(downurl, d.downurl);
    copy_rare(*this, &TNYChatLineExtra::pathurl, d.pathurl);
    copy_rare(*this, &TNYChatLineExtra::ext_filepath, d.ext_filepath);
    copy_rare(*this, &TNYChatLineExtra::subject_hint, d.subject_hint);
    copy_rare(*this, &TNYChatLineExtra::btnimg_subject, d.btnimg_subject);
    copy_rare(*this, &TNYChatLineExtra::btnimg_file1, d.btnimg_file1);
    copy_rare(*this, &TNYChatLineExtra::btnimg_file2, d.btnimg_file2);
    copy_rare(*this, &TNYChatLineExtra::btnimg_file3, d.btnimg_file3);
    copy_field(ftp_kind, d.ftp_kind);
    copy_field(savefile, d.savefile);
    copy_field(bigemoticon, d.bigemoticon);
    copy_field(heavy_file, d.heavy_file);
    copy_field(ftp_p2p, d.ftp_p2p);
    copy_rare(*this, &TNYChatLineExtra::ftp_host, d.ftp_host);
    copy_rare(*this, &TNYChatLineExtra::ftp_all_host, d.ftp_all_host);
    copy_field(ftp_port, d.ftp_port);
    copy_field(file_name, d.file_name);
    copy_rare(*this, &TNYChatLineExtra::file_svr_name, d.file_svr_name);
    copy_field(file_size, d.file_size);
    copy_field(file_day, d.file_day);
    copy_field(forward_file, d.forward_file);
    copy_rare(*this, &TNYChatLineExtra::image_key, d.image_key);
    copy_field(image_index, d.image_index);
    copy_field(imageFrameSize, d.ImageFrameSize);
    // The picture's own measures go into OgWidth and OgHeight, apart from width and height, which
    // come from the record's line measures.
    copy_field(OgWidth, d.ImageWidth);
    copy_field(OgHeight, d.ImageHeight);
    copy_rare(*this, &TNYChatLineExtra::reply_key, d.reply_key);
    copy_rare(*this, &TNYChatLineExtra::reply_type, d.reply_type);
    copy_rare(*this, &TNYChatLineExtra::msg_res_gubun, d.msg_res_gubun);
    copy_field(BackColor, d.BackColor);
    copy_field(KindColor, d.KindColor);
    copy_rare(*this, &TNYChatLineExtra::KindHint, d.KindHint);
    copy_field(my_room, d.my_room);
    copy_rare(*this, &TNYChatLineExtra::Button1, d.Button1);
    copy_rare(*this, &TNYChatLineExtra::Button2, d.Button2);
    copy_rare(*this, &TNYChatLineExtra::Button3, d.Button3);
    copy_rare(*this, &TNYChatLineExtra::Subject, d.Subject);
    copy_rare(*this, &TNYChatLineExtra::Alert, d.Alert);
    copy_rare(*this, &TNYChatLineExtra::AlertHint, d.AlertHint);
    copy_rare(*this, &TNYChatLineExtra::Favor, d.Favor);
    copy_rare(*this, &TNYChatLineExtra::FavorHint, d.FavorHint);
    copy_rare(*this, &TNYChatLineExtra::Value1, d.Value1);
    copy_rare(*this, &TNYChatLineExtra::Value2, d.Value2);
    copy_rare(*this, &TNYChatLineExtra::Value3, d.Value3);
    copy_rare(*this, &TNYChatLineExtra::Value4, d.Value4);
    copy_rare(*this, &TNYChatLineExtra::Value5, d.Value5);
    copy_field(use_binary, d.use_binary);
    copy_rare(*this, &TNYChatLineExtra::Unread_text, d.unread_text);
    copy_field(AcceptKind, d.AcceptKind);
    copy_field(ViewCtrlKind, d.ViewCtrlKind);
    assign_chat_view_font_info(font_info, d.font_info);
    copy_field(graphic_type, d.graphic_type);
    // The whole link record is one value here, so it is stored if any of its parts differs from a
    // fresh one.
    copy_rare(*this, &TNYChatLineExtra::link_dadi, d.link_dadi);
    copy_field(ObjectData, d.ObjectData);
    copy_field(ThumnailEndOfLine, d.ThumnailEndOfLine);
    copy_field(lineAcceptColor, d.lineAcceptColor);
    copy_field(lineAcceptTitleColor, d.lineAcceptTitleColor);
    copy_field(maxLineCount, d.maxLineCount);
    copy_rare(*this, &TNYChatLineExtra::workerName, d.workerName);
    copy_rare(*this, &TNYChatLineExtra::subContent, d.subContent);
    copy_rare(*this, &TNYChatLineExtra::subContentCaption, d.subContentCaption);
    copy_rare(*this, &TNYChatLineExtra::subContent2, d.subContent2);
    copy_rare(*this, &TNYChatLineExtra::subContentCaption2, d.subContentCaption2);
    copy_rare(*this, &TNYChatLineExtra::docfileSize, d.docfileSize);
    copy_field(translateLine, d.translateLine);
    copy_field(replyLine, d.replyLine);
    copy_rare(*this, &TNYChatLineExtra::replyLineKey, d.replyLineKey);
    copy_rare(*this, &TNYChatLineExtra::replyText, d.replyText);
    copy_rare(*this, &TNYChatLineExtra::replySender, d.replySender);
    copy_rare(*this, &TNYChatLineExtra::chat_like, d.chat_like);
    copy_rare(*this, &TNYChatLineExtra::my_like, d.my_like);
    copy_rare(*this, &TNYChatLineExtra::target_id, d.target_id);
    copy_field(send_device, d.send_device);
    copy_field(urgency, d.urgency);
    copy_field(survey, d.survey);
    copy_field(retrieved, d.retrieved);
    copy_field(ready, d.ready);

    // For colour and thickness controls downurl carries a mark instead of an address. The
    // comparison is exact, so "true" does not select the line.
    if ((ViewCtrlKind == vck_color || ViewCtrlKind == vck_thickness) &&
        downurl == QLatin1String("TRUE"))
        selected = true;
    // The picture's size is looked up from the file named in the line, so file_name must be copied
    // before this. No name, another kind of file or an unusable size all end in a null rectangle.
    file_rect = !file_name.isEmpty() && gfx_is_image_file(file_name)
                    ? size_rect(gdi_get_image_size(file_name))
                    : QRect();
    // The side record is read after the copies above, so this measures the new button picture and
    // not the one from an earlier use.
    btnimg_subject_rect = extra().btnimg_subject.isEmpty()
                              ? QRect()
                              : size_rect(gdi_get_image_size(extra().btnimg_subject));
    graphic_stream.clear();
    // The timer goes before the animation it drives. No new one is made here; only AssigneLineinfo
    // builds animations.
    ani_gif_timer.reset();
    ani_gif.reset();
}

// Copies another line into this one, with the side record's fields going through copy_rare so that
// a plain line stays without such a record. The animation is not shared: this line builds its own,
// with its own timer and the caller's handler. As in AssigneLineData, a field added to the line is
// carried over only if it is listed here.
void TNYChatLineInfo::AssigneLineinfo(const TNYChatLineInfo* s,
                                      const std::function<void()>& ATimerEvent) {
    // Copying a line onto itself must end here, since the next steps would throw away its
    // animation.
    if (!s || s == this) return;
    // The old timer is stopped and dropped before any field changes, so no tick belongs to a
    // half-copied line.
    if (ani_gif_timer) ani_gif_timer->stop();
    ani_gif_timer.reset();
    ani_gif.reset();
    UseLinekeyOfPerson = s->UseLinekeyOfPerson;
    StyleNo = s->StyleNo;
    ViewCtrlKind = s->ViewCtrlKind;
    AcceptKind = s->AcceptKind;
    Linekey = s->Linekey;
    copy_rare(*this, &TNYChatLineExtra::ParentLinekey, s->extra().ParentLinekey);
    copy_rare(*this, &TNYChatLineExtra::ThreadKey, s->extra().ThreadKey);
    LineNumber = s->LineNumber;
    no_info = s->no_info;
    Center = s->Center;
    drawUiline = s->drawUiline;
    display_left = s->display_left;
    unread_count = s->unread_count;
    room_state = s->room_state;
    write_date = s->write_date;
    write_time = s->write_time;
    utc_date = s->utc_date;
    real_date = s->real_date;
    copy_rare(*this, &TNYChatLineExtra::recv_date, s->extra().recv_date);
    copy_rare(*this, &TNYChatLineExtra::res_date, s->extra().res_date);
    sender_name = s->sender_name;
    copy_rare(*this, &TNYChatLineExtra::sender_name_sort, s->extra().sender_name_sort);
    copy_rare(*this, &TNYChatLineExtra::dept_name, s->extra().dept_name);
    sender_id = s->sender_id;
    copy_rare(*this, &TNYChatLineExtra::display_id, s->extra().display_id);
    ftp_p2p = s->ftp_p2p;
    heavy_file = s->heavy_file;
    savefile = s->savefile;
    bigemoticon = s->bigemoticon;
    copy_rare(*this, &TNYChatLineExtra::ftp_all_host, s->extra().ftp_all_host);
    copy_rare(*this, &TNYChatLineExtra::ftp_host, s->extra().ftp_host);
    ftp_port = s->ftp_port;
    copy_rare(*this, &TNYChatLineExtra::Subject, s->extra().Subject);
    file_name = s->file_name;
    copy_rare(*this, &TNYChatLineExtra::file_svr_name, s->extra().file_svr_name);
    file_size = s->file_size;
    file_day = s->file_day;
    ftp_kind = s->ftp_kind;
    forward_file = s->forward_file;
    copy_rare(*this, &TNYChatLineExtra::image_key, s->extra().image_key);
    image_index = s->image_index;
    DownloadState = s->DownloadState;
    copy_rare(*this, &TNYChatLineExtra::subject_hint, s->extra().subject_hint);
    copy_rare(*this, &TNYChatLineExtra::Button1, s->extra().Button1);
    copy_rare(*this, &TNYChatLineExtra::Button2, s->extra().Button2);
    copy_rare(*this, &TNYChatLineExtra::Button3, s->extra().Button3);
    copy_rare(*this, &TNYChatLineExtra::btnimg_subject, s->extra().btnimg_subject);
    copy_rare(*this, &TNYChatLineExtra::btnimg_file1, s->extra().btnimg_file1);
    copy_rare(*this, &TNYChatLineExtra::btnimg_file2, s->extra().btnimg_file2);
    copy_rare(*this, &TNYChatLineExtra::btnimg_file3, s->extra().btnimg_file3);
    url = s->url;
    downurl = s->downurl;
    copy_rare(*this, &TNYChatLineExtra::pathurl, s->extra().pathurl);
    copy_rare(*this, &TNYChatLineExtra::ext_filepath, s->extra().ext_filepath);
    SameUser = s->SameUser;
    width = s->width;
    height = s->height;
    displaywidth = s->displaywidth;
    displayheight = s->displayheight;
    file_image = s->file_image;
    copy_rare(*this, &TNYChatLineExtra::Alert, s->extra().Alert);
    copy_rare(*this, &TNYChatLineExtra::Favor, s->extra().Favor);
    copy_rare(*this, &TNYChatLineExtra::AlertHint, s->extra().AlertHint);
    copy_rare(*this, &TNYChatLineExtra::FavorHint, s->extra().FavorHint);
    copy_rare(*this, &TNYChatLineExtra::Value1, s->extra().Value1);
    copy_rare(*this, &TNYChatLineExtra::Value2, s->extra().Value2);
    copy_rare(*this, &TNYChatLineExtra::Value3, s->extra().Value3);
    copy_rare(*this, &TNYChatLineExtra::Value4, s->extra().Value4);
    copy_rare(*this, &TNYChatLineExtra::Value5, s->extra().Value5);
    use_binary = s->use_binary;
    copy_rare(*this, &TNYChatLineExtra::Unread_text, s->extra().Unread_text);
    graphic_type = s->graphic_type;
    UserComponent = s->UserComponent;
    // The html text and the reader lists are carried over from line to line only; AssigneLineData
    // does not fill them.
    copy_rare(*this, &TNYChatLineExtra::html, s->extra().html);
    read_user_ids = s->read_user_ids;
    copy_rare(*this, &TNYChatLineExtra::refer_read_user_ids, s->extra().refer_read_user_ids);
    copy_rare(*this, &TNYChatLineExtra::hidden_refer_read_user_ids,
              s->extra().hidden_refer_read_user_ids);
    invest_msg = s->invest_msg;
    copy_rare(*this, &TNYChatLineExtra::target_id, s->extra().target_id);
    copy_rare(*this, &TNYChatLineExtra::chat_like, s->extra().chat_like);
    copy_rare(*this, &TNYChatLineExtra::my_like, s->extra().my_like);
    send_device = s->send_device;
    urgency = s->urgency;
    survey = s->survey;
    retrieved = s->retrieved;
    ready = s->ready;
    ObjectData = s->ObjectData;
    // The stream is emptied, not copied, so the picture data has to be obtained anew for this
    // line.
    graphic_stream.clear();
    // The type is compared without regard to case, so "gif" works too. For another type, or when
    // no maker has been set, the copy is complete here and has neither animation nor timer.
    if (s->graphic_type.compare(QLatin1String("GIF"), Qt::CaseInsensitive) != 0 ||
        !animation_maker())
        return;
    // The maker gets the source line's address and size, the same values this line has just
    // received, and may return null.
    ani_gif = animation_maker()(s->url, s->width, s->height);
    // A GIF with a single frame keeps its ani_gif object but gets no timer, as there is nothing to
    // advance.
    if (!ani_gif || ani_gif->frame_count() <= 1) return;
    // The timer is made with this line's key, so Linekey must already have been copied.
    ani_gif_timer = std::make_unique<TNYTimer>(Linekey);
    ani_gif_timer->setInterval(3);
    ani_gif_timer->set_on_timer(ATimerEvent);
}

// All four values are replaced together: a blank one clears what the line held, and four blanks on
// a line without a side record do not create one.
void TNYChatLineInfo::set_sort_value(const QString& Asort_value1, const QString& Asort_value2,
                                     const QString& Asort_value3, const QString& Asort_value4) {
    copy_rare(*this, &TNYChatLineExtra::sort_value, Asort_value1);
    copy_rare(*this, &TNYChatLineExtra::sort_value2, Asort_value2);
    copy_rare(*this, &TNYChatLineExtra::sort_value3, Asort_value3);
    copy_rare(*this, &TNYChatLineExtra::sort_value4, Asort_value4);
}

// "HINT", the separator and "Open file" give "Open file"; data without the leading HINT gives an
// empty text. Only the second token is returned, so a separator within the hint would cut it
// short.
QString TNYChatLineInfo::GetHint(const QString& Adata) {
    if (Adata.isEmpty()) return {};
    if (get_token(1, Adata, kChatFieldSeparator) != QLatin1String("HINT")) return {};
    return get_token(2, Adata, kChatFieldSeparator);
}

// The counterpart of GetHint: a text that starts with the HINT token has no caption, and any other
// text is returned whole, separators included. One field can thus hold either a hint or a caption.
QString TNYChatLineInfo::button_caption(const QString& text) {
    return get_token(1, text, kChatFieldSeparator) == QLatin1String("HINT") ? QString() : text;
}

// PictureRects and Picturefiles run in parallel: entry i of one belongs to entry i of the other,
// and the user id is the third token of the file entry. The first rectangle that holds the point
// wins.
QString TNYChatLineInfo::get_picture_rects_userid(int Aleft, int Atop) const {
    const QStringList& PictureRects = extra().PictureRects;
    const QStringList& Picturefiles = extra().Picturefiles;
    for (int i = 0; i < PictureRects.size(); ++i) {
        int l = 0, t = 0, w = 0, h = 0;
        // A malformed rectangle is passed over, but its index still counts, so the later
        // rectangles keep their own file entries.
        if (!parse_picture_rect(PictureRects[i], &l, &t, &w, &h)) continue;
        // Both edges belong to the rectangle: "10,20,40,40" covers x from 10 to 50. Where
        // "0,0,40,40" and "40,0,40,40" touch, x = 40 goes to the first.
        if (Aleft < l || Aleft > l + w || Atop < t || Atop > t + h) continue;
        // A rectangle without a file entry has no user, and the search ends there.
        if (i >= Picturefiles.size()) return {};
        return get_token(3, Picturefiles[i], kChatFieldSeparator);
    }
    return {};
}

bool TNYChatLineInfo::replace_picture_file_user_id(const QString& Auser_id,
                                                   const QString& Ato_file) {
    // Without a side record there are no pictures to replace; testing the pointer avoids making a
    // record just to search it.
    if (!extra_) return false;
    for (QString& entry : extra_->Picturefiles) {
        if (get_token(3, entry, kChatFieldSeparator) == Auser_id) {
            // The whole entry is replaced, not just its file part, so Ato_file must be a complete
            // entry with the user id as third token if that user is to be found again. Only the
            // first entry of the user is changed.
            entry = Ato_file;
            return true;
        }
    }
    return false;
}
