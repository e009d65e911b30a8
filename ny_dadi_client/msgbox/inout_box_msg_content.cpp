// The memo pane of the message box: the header (sender, date, reservation, subject, recipient
// rows, survey mark, attachment summary, download folder), the body in the shared memo viewer
// and the attachment list. Transfers of the list run through the transcript's file handlers on
// the list's file thread; the pane only chooses targets and starts them.
//
// Why the body is guarded: memo HTML comes from other users, so the viewer shows it with
// scripts off and navigation refused, and a link opens outside only for http, https and mailto.
#include <QCheckBox>
#include <QCursor>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QUrl>
#include <QVBoxLayout>

#include "browser/web_container.h"
#include "browser/web_container_view.h"
#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/color_math.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "controls/on_splitter.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/dialog_common.h"
#include "dialogs/msgbox.h"
#include "forms/plain_label.h"
#include "graphics/picture_loading.h"
#include "memo/memo_heading_rows.h"
#include "memo/recv_msg_header.h"
#include "memo/recv_msg_view.h"
#include "memo/send_msg_texts.h"
#include "model/contacts_item.h"
#include "model/list_lines.h"
#include "model/model_routines.h"
#include "model/user_names.h"
#include "msgbox/inout_box.h"
#include "platform/event_wait.h"
#include "rows/chat_file_lines.h"
#include "rows/persons_image.h"
#include "views/line_handlers.h"
#include "web/web_edit_commands.h"

namespace {

// Sizes the file panel in PL_view_msg_header: four attachments make 176 pixels, five make 220.
constexpr int kFileLineHeight = 44;
// Width of the title column. Titles start at 16 and values at kTitleWidth + 26, which is 106, so a
// wider title moves the whole value column.
constexpr int kTitleWidth = 80;

// A text of 0 leaves the label empty, to be filled for each memo. The plain text format keeps Qt
// from guessing rich text, so a subject holding tags shows them as typed characters.
QLabel* make_label(QWidget* parent, const char* name, int text = 0) {
    auto* l = plain_label(parent);
    l->setObjectName(QLatin1String(name));
    if (text) l->setText(dictionary_text(text));
    l->setTextFormat(Qt::PlainText);
    return l;
}

QString long_date(const QString& stamp) {
    return date_text_by_locale(stamp, false, false, false);
}

// The folder of the files a download-all saves: the download folder, or each file's own
// folder (empty) when folders are made per memo.
QString download_all_folder(const TNY_dadi_config& c) {
    // An empty result tells send_file_all to use the files' own folders; LA_msg_filelistClick also
    // tests for it before it creates or opens a folder.
    if (c.Env_auto_make_folder) return {};
    QString folder = c.get_download_dir();
    // The result ends in a slash either way: "/data/in" becomes "/data/in/", and "/data/in/" stays
    // as it is.
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// Files that would run when opened: their folder opens instead.
bool runs_when_opened(const QString& path) {
    static const QStringList kRun = {"EXE", "BAT", "COM",     "DLL",
                                     "OCX", "SH",  "DESKTOP", "APPIMAGE"};
    const QFileInfo info(path);
    // The suffix is the part after the last dot, compared in capitals, so "a.pdf.exe" gives "EXE"
    // and is caught. The executable bit catches scripts and programs whose suffix is not in the
    // list or that have none.
    return kRun.contains(info.suffix().toUpper()) || info.isExecutable();
}

}  // namespace

// Builds the pane once, top to bottom: header, attachment panel, splitter, body. CARD_msg must
// exist by then. Nothing is filled here: PL_view_msg_header sets the texts, PL_align_msg_header
// places the labels by hand, and PL_view_msg_content adds the viewer.
void TFM_inout_box::build_msg_pane() {
    PA_card_msg_sub_client = new QWidget(CARD_msg);
    PA_card_msg_sub_client->setObjectName(QStringLiteral("PA_card_msg_sub_client"));
    auto* pane = new QVBoxLayout(PA_card_msg_sub_client);
    pane->setContentsMargins(0, 0, 0, 0);
    pane->setSpacing(0);
    build_msg_buttons(PA_card_msg_sub_client);

    PA_tab_right_msg_title = new QWidget(PA_card_msg_sub_client);
    PA_tab_right_msg_title->setObjectName(QStringLiteral("PA_tab_right_msg_title"));
    QWidget* t = PA_tab_right_msg_title;
    // The header is laid out to the pane's width: it follows the window's resizing.
    t->installEventFilter(this);
    IMG_msg_users = make_label(t, "IMG_msg_users");
    IMG_msg_users->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so clicks on the picture and on the labels below have to be
    // caught through the box's event filter.
    IMG_msg_users->installEventFilter(this);
    LA_msg_send_user = make_label(t, "LA_msg_send_user");
    LA_msg_send_date = make_label(t, "LA_msg_send_date");
    SP_res_panel = new QWidget(t);
    SP_res_panel->setObjectName(QStringLiteral("SP_res_panel"));
    BTN_res_date = make_label(SP_res_panel, "BTN_res_date");
    BTN_res_date->setStyleSheet(QStringLiteral("color:silver"));
    // Both pointers are taken by reference, so the labels created here end up in the variables
    // that make_memo_heading_rows passes in. The calls after it use LA_msg_survey_detail and
    // LA_msg_filelist and so have to follow it.
    const auto pair = [&](QLabel*& title, const char* title_name, int text, QLabel*& value,
                          const char* value_name) {
        title = make_label(t, title_name, text);
        value = make_label(t, value_name);
    };
    make_memo_heading_rows(*this, pair);
    LA_msg_survey_detail->setText(dictionary_text(8000851));
    LA_msg_survey_detail->setWordWrap(true);
    // The link's box is several lines high for a long text: its first line stands on its title's.
    LA_msg_survey_detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LA_msg_survey_detail->setCursor(Qt::PointingHandCursor);
    LA_msg_survey_detail->installEventFilter(this);
    LA_msg_filelist->setCursor(Qt::PointingHandCursor);
    LA_msg_filelist->installEventFilter(this);
    for (QLabel* l : {LA_msg_send_user, LA_msg_recv_user, LA_msg_recv_refer_user,
                      LA_msg_recv_hidden_refer_user})
        l->installEventFilter(this);
    // Makes one fold button. Its "Tag" property holds the state: 0 is unfolded, 1 is folded. The
    // click handler copies the pointer after it has been assigned, so it does not depend on the
    // reference parameter once this lambda has returned.
    const auto toggle = [&](TOnGraphicButton*& b, const char* name) {
        b = new TOnGraphicButton(t);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(20, 20);
        b->SetCaption(QStringLiteral("▲"));
        b->setProperty("Tag", 0);
        b->OnClick = [this, b](QObject*) { BTN_recv_openClick(b); };
    };
    toggle(BTN_recv_open, "BTN_recv_open");
    toggle(BTN_file_open, "BTN_file_open");
    SP_msg_downdir = new QWidget(t);
    SP_msg_downdir->setObjectName(QStringLiteral("SP_msg_downdir"));
    SP_msg_downdir->setFixedHeight(34);
    auto* dir_row = new QHBoxLayout(SP_msg_downdir);
    dir_row->setContentsMargins(3, 3, 15, 3);
    ED_msg_downdir = new QLineEdit(SP_msg_downdir);
    ED_msg_downdir->setObjectName(QStringLiteral("ED_msg_downdir"));
    ED_msg_downdir->setReadOnly(true);
    dir_row->addWidget(ED_msg_downdir, 1);
    BTN_msg_downdir = new TOnGraphicButton(SP_msg_downdir);
    BTN_msg_downdir->setObjectName(QStringLiteral("BTN_msg_downdir"));
    BTN_msg_downdir->SetCaption(QStringLiteral("…"));
    BTN_msg_downdir->setFixedSize(26, 24);
    BTN_msg_downdir->OnClick = [this](QObject*) { ED_msg_downdirButtonClick(); };
    dir_row->addWidget(BTN_msg_downdir);
    CB_msg_down_open = new QCheckBox(dictionary_text(8000152), t);
    CB_msg_down_open->setObjectName(QStringLiteral("CB_msg_down_open"));
    // The clicked signal comes from the user and not from setChecked, so filling the box for a
    // memo in PL_view_msg_header does not write the setting back.
    connect(CB_msg_down_open, &QCheckBox::clicked, this, [this] { CB_msg_down_openClick(); });
    pane->addWidget(PA_tab_right_msg_title);

    PA_tab_right_msg_file = new QWidget(PA_card_msg_sub_client);
    PA_tab_right_msg_file->setObjectName(QStringLiteral("PA_tab_right_msg_file"));
    auto* files = new QVBoxLayout(PA_tab_right_msg_file);
    files->setContentsMargins(96, 0, 20, 0);
    LV_msg_files = make_file_list_view(PA_tab_right_msg_file, CHS_msg_files);
    files->addWidget(LV_msg_files);
    pane->addWidget(PA_tab_right_msg_file);
    SP_tab_right_msg_file_part =
        make_lying_splitter(PA_card_msg_sub_client, QStringLiteral("SP_tab_right_msg_file_part"),
                            config()->Env_recv_msg_file_height, 60);
    pane->addWidget(SP_tab_right_msg_file_part);
    show_with(SP_tab_right_msg_file_part, PA_tab_right_msg_file);
    // The transfers of attachments are those of file lines: one component does both.
    FC_file_handlers = new TNY_line_handlers(
        this, LV_msg_files, [] { return nullptr; }, line_handler_calls());
    // Transfer messages go through PL_ftp_error, which passes anything that touches widgets on to
    // the main thread.
    FC_file_handlers->calls.ftp_error = [this](const QString& text, bool error) {
        PL_ftp_error(text, error);
    };
    FC_file_handlers->bind();
    LV_msg_files->OnLink = [this](QObject*, TNYChatLineInfo* L, TNYChatDrawLineInfo* R,
                                  const TNYChatLinkInfo* link, const QString&, const QString&) {
        FC_file_handlers->VIEW_filelistLink(L, R, link);
    };
    // The list's add button serves as download-all here. The false argument leaves the target
    // folder unopened.
    LV_msg_files->OnAddBtnClick = [this](QObject*) { LA_msg_filelistClick(false); };
    LV_msg_files->OnNYChatDblClick = [this](QObject*, const QString&, TNYChatDrawLineInfo* draw,
                                            int) { LV_msg_filesNYChatDblClick(draw); };

    // The body starts as an empty holder. Its viewer is made when the first memo is shown, and the
    // stretch of 1 gives it the height that the header and the attachment panel leave over.
    PA_msg_content = new QWidget(PA_card_msg_sub_client);
    PA_msg_content->setObjectName(QStringLiteral("PA_msg_content"));
    auto* body = new QVBoxLayout(PA_msg_content);
    body->setContentsMargins(0, 0, 0, 0);
    pane->addWidget(PA_msg_content, 1);

    // The menu for a file link inside a memo body. PL_memo_link stores the number of the
    // attachment line in the actions before it pops the menu up, and PM_linkfileClick reads it
    // back.
    PM_linkfile = new QMenu(this);
    PM_linkfile->setObjectName(QStringLiteral("PM_linkfile"));
    PM_linkfile_open = PM_linkfile->addAction(dictionary_text(700087));
    PM_linkfile_download = PM_linkfile->addAction(dictionary_text(700088));
    connect(PM_linkfile_open, &QAction::triggered, this, [this] { PM_linkfileClick(false); });
    connect(PM_linkfile_download, &QAction::triggered, this, [this] { PM_linkfileClick(true); });
    PM_linkfile_downall = PM_linkfile->addAction(dictionary_text(10000995));
    PM_linkfile_downall->setObjectName(QStringLiteral("PM_linkfile_downall"));
    // The attachment list's download-all, as its add button runs it.
    connect(PM_linkfile_downall, &QAction::triggered, this,
            [this] { LA_msg_filelistClick(false); });
    // findChildren goes down through all levels, so the controls inside SP_res_panel and
    // SP_msg_downdir are hidden one by one as well. Showing the panel again is not enough:
    // PL_align_msg_header has to show its children too.
    for (QWidget* w : t->findChildren<QWidget*>()) w->hide();
    PA_tab_right_msg_file->hide();
}

// Gives false before the pane is built. A download-all in progress counts as work even at a moment
// when IsFileWorking reports nothing.
bool TFM_inout_box::PL_files_working() const {
    return LV_msg_files && (LV_msg_files->IsFileWorking() || LV_msg_files->RunAllFileWork);
}

void TFM_inout_box::PL_clear_msg_content() {
    if (!LV_msg_files) return;
    // The queue is cancelled before the lines go, because queued transfers were started with
    // pointers to these lines.
    LV_msg_files->cancel_filequeue(false);
    LV_msg_files->clear_all(true);
    FC_msg_files.clear();
    FC_msg_real_date.clear();
}

// ---- the header ------------------------------------------------------------------------------

void TFM_inout_box::PL_view_msg_header(TNYChatLineInfo* line) {
    if (!line) return;
    const auto c = config();
    const int kind = shown_msg_kind();
    const bool sent_list = kind == mkb_send, res_list = kind == mkb_book;
    const bool pictures = c->get_draw_user_buddy(0);
    // The two sizes also carry the choice on to PL_align_msg_header, which takes a width above 20
    // to mean that pictures are shown.
    const int pic = pictures ? 40 : 20;
    IMG_msg_users->setFixedSize(pic, pic);
    // Everything is hidden first because the layout pass shows just the rows this memo has.
    // Without this, a survey or attachment row of the memo shown before would stay on screen.
    for (QWidget* w : PA_tab_right_msg_title->findChildren<QWidget*>()) w->hide();

    // Who is looked up: a survey or an unread-only memo on the received list names only us.
    if (line->invest_msg || (line->extra().Value2.toUpper() == u"NO_READ" && kind == mkb_recv)) {
        // This writes to the line itself, not to a copy. Later readers of it, such as
        // LA_msg_userClick, therefore see one recipient and no reference or hidden recipients.
        line->read_user_ids = own_user_id();
        line->extra_w().refer_read_user_ids.clear();
        line->extra_w().hidden_refer_read_user_ids.clear();
    } else {
        // Joins the lists with bars: "a" and "b|c" become "a|b|c". Hidden recipients are added on
        // the sent list alone, and just the part before the carriage return, since msg_line_of_row
        // may append a further list behind it.
        QString ids = line->read_user_ids;
        if (!line->extra().refer_read_user_ids.isEmpty())
            ids += u'|' + line->extra().refer_read_user_ids;
        if (sent_list && !line->extra().hidden_refer_read_user_ids.isEmpty())
            ids += u'|' + line->extra().hidden_refer_read_user_ids.section(u'\r', 0, 0);
        // After this wait the line may have been deleted, so the test that follows compares the
        // pointer and reads nothing through it. Keep any use of the line behind that test.
        if (!ids.isEmpty() && ids != u"|" && inout_box_calls().search_ps_wait)
            inout_box_calls().search_ps_wait(ids);
        // The look-up waits with events running: a memo forgotten meanwhile (its row deleted,
        // the list read again) is not shown.
        if (FC_select_msg_lineinfo != line) return;
    }

    QString sender =
        get_user_names_of_ids(0, line->sender_id, u'|', false, line->extra().sender_name_sort, 0);
    // When no name is found for the ids, the name stored with the memo is shown.
    if (sender.isEmpty() && line->sender_id.isEmpty()) sender = line->sender_name;
    if (sender.isEmpty()) sender = line->sender_name;
    LA_msg_send_user->setText(sender);
    LA_msg_send_date->setText(long_date(line->real_date));
    LA_msg_subject_text->setText(line->extra().Subject);

    // The sender's picture, at most four people composed.
    QStringList ids = line->sender_id.split(u'|', Qt::SkipEmptyParts);
    while (ids.size() > 4) ids.removeLast();
    TNY_image_box box;
    box.Width = box.Height = pic;
    QStringList files, rects;
    // On a dark skin colour over the header's own shade of it (the look pass fills the header).
    const TColor skin = c->Env_skin_color;
    draw_persons_image(box, gfx_is_light_color(skin) ? skin : gfx_color_shade(skin, 16),
                       ids.join(u'|'), files, rects, sender);
    FC_tab_image_user_list = files;
    FC_tab_image_rect_list = rects;
    IMG_msg_users->setPixmap(box.Picture.isNull() ? QPixmap() : QPixmap::fromImage(box.Picture));

    const bool reserved = res_list && !line->extra().res_date.trimmed().isEmpty();
    if (reserved) {
        // The stamp is in UTC and is shown in local time. A stamp that cannot be parsed leaves
        // "when" empty. When the memo is not reserved the label keeps its old text, which is why
        // the layout pass tests the kind and the date again before it shows the row.
        TDateTime at = 0;
        QString when;
        if (try_stamp_to_datetime(line->extra().res_date, at))
            when = long_date(datetime_to_stamp(false, utc_to_local(at)));
        BTN_res_date->setText(QStringLiteral("  ") + when);
    }
    for (QLabel* l : {LA_msg_recv_user, LA_msg_recv_refer_user, LA_msg_recv_hidden_refer_user})
        l->setCursor(reserved ? Qt::ArrowCursor : Qt::PointingHandCursor);
    const bool recver_btn = c->Env_use_msg_recver_btn && (sent_list || res_list);
    // One recipient row's text. With the recipient button option on, the sent and book lists get a
    // caption appended. This widens the label, and the layout fits the clickable area to the text,
    // so the caption is part of what can be clicked.
    const auto label = [&](const QString& list) {
        QString text = recipients_label(list, line->extra().sender_name_sort);
        if (recver_btn) text += u' ' + dictionary_text(10000181);
        return text;
    };
    LA_msg_recv_user->setText(label(line->read_user_ids));
    LA_msg_recv_refer_user->setText(label(line->extra().refer_read_user_ids));
    LA_msg_recv_hidden_refer_user->setText(
        label(line->extra().hidden_refer_read_user_ids.section(u'\r', 0, 0)));

    // The list is rebuilt from the memo's own file text each time. Value1 is that text; when it is
    // empty the list stays empty and the layout pass finds no lines to show.
    LV_msg_files->clear_all(true);
    FC_msg_files.clear();
    int file_lines = 0;
    if (!line->extra().Value1.isEmpty()) {
        FC_msg_files = line->extra().Value1;
        FC_msg_real_date = line->real_date;
        // The result gives the number of lines added and their total size as text. The summary
        // label and the panel height below both use that count.
        const TNY_file_list_result r =
            make_download_files(LV_msg_files, FC_msg_files, c->get_download_dir(),
                                line->real_date.left(8), nullptr, {}, false, line->send_device);
        LV_msg_files->UseAddButton = r.use_add_button;
        LV_msg_files->format_chat();
        file_lines = r.added;
        LA_msg_filelist->setText(fill_memo_arguments(
            dictionary_text(800063), {QString::number(r.added), r.total_size_text}));
        show_download_dir(ED_msg_downdir, c->get_download_dir());
        CB_msg_down_open->setChecked(c->Env_open_after_download);
    }
    // Each memo opens with both groups unfolded, whatever the user did on the one before.
    BTN_file_open->setProperty("Tag", 0);
    BTN_recv_open->setProperty("Tag", 0);
    PL_set_fold_picture(BTN_file_open);
    PL_set_fold_picture(BTN_recv_open);
    // The file panel: a line each, at most five lines high.
    const int lines_h = file_lines * kFileLineHeight;
    // Worked heights: one file gives 44, four give 176; five come to 220, which is over 216, so
    // they and any larger number get 220 and the rest scrolls. With no file the height is 50, but
    // the panel is hidden by the next line.
    PA_tab_right_msg_file->setFixedHeight(file_lines == 0 ? 50 : lines_h <= 216 ? lines_h : 220);
    PA_tab_right_msg_file->setVisible(file_lines > 0);
    // Needed for the survey and unread-only path, which skips the check above. It has to stand
    // before the layout pass, which takes its memo from this field.
    FC_select_msg_lineinfo = line;
    PL_align_msg_header();
}

// Places the header from top to bottom, with y as the running position. It measures the label
// texts, so they must be set first. It can run again at any time for the same memo, as it does
// after a fold click, because it reads its state from the labels, the line and the buttons' Tag.
void TFM_inout_box::PL_align_msg_header() {
    TNYChatLineInfo* line = FC_select_msg_lineinfo;
    if (!line) return;
    const int kind = shown_msg_kind();
    const bool sent_list = kind == mkb_send;
    const bool pictures = IMG_msg_users->width() > 20;
    // A pane not laid out yet is given the width it opens with.
    const int pane = PA_tab_right_msg_title->width();
    // A width of 800 is used as it is, while 100 or less than that, as before the first layout, is
    // replaced by 300.
    const int bar = pane > 150 ? pane : 300;
    IMG_msg_users->move(16, pictures ? 14 : 16);
    IMG_msg_users->show();
    const int text_left = IMG_msg_users->x() + IMG_msg_users->width() + 8;
    // With a bar of 600 and a 40-pixel picture the text starts at 16 + 40 + 8 = 64 and is 600 - 64
    // - 16 = 520 wide.
    const int text_width = bar - text_left - 16;
    LA_msg_send_user->setGeometry(text_left, IMG_msg_users->y(), text_width, 20);
    // A long date in a narrow pane takes a second line rather than losing its time.
    LA_msg_send_date->ensurePolished();
    // The metrics are read after polishing, so that a font coming from the style sheet is already
    // in place. Measured with the default font, the choice to wrap could come out wrong.
    const QFontMetrics date_metrics = LA_msg_send_date->fontMetrics();
    const bool date_wraps = date_metrics.horizontalAdvance(LA_msg_send_date->text()) > text_width;
    LA_msg_send_date->setWordWrap(date_wraps);
    LA_msg_send_date->setAlignment(Qt::AlignLeft | (date_wraps ? Qt::AlignTop : Qt::AlignVCenter));
    LA_msg_send_date->setGeometry(text_left, IMG_msg_users->y() + 20, text_width,
                                  date_wraps ? 2 * date_metrics.lineSpacing() + 2 : 20);
    LA_msg_send_user->show();
    LA_msg_send_date->show();
    // Starts below whichever ends lower. With a 40-pixel picture at 14, picture and one-line date
    // both end at 54, so y is 64; with the 20-pixel one the date ends at 56 and y is 66.
    int y = std::max(LA_msg_send_date->y() + LA_msg_send_date->height(),
                     IMG_msg_users->y() + IMG_msg_users->height()) +
            10;
    const int value_left = kTitleWidth + 26;
    // The widest a value may be, leaving space for the fold button at the right edge: a bar of 600
    // gives 600 - 80 - 20 - 50 = 450.
    const int room = bar - kTitleWidth - BTN_recv_open->width() - 50;
    // Places a title and its value, moves y on by the height plus 10 and returns the row's own y,
    // for callers that put something beside it. The value is as wide as its text plus 4, between
    // 10 and the room, so the blank space behind a short name is not part of the label.
    const auto row = [&](QLabel* title, QLabel* value, int height = 20) {
        title->setGeometry(16, y, kTitleWidth, 20);
        const int w = std::min(value->fontMetrics().horizontalAdvance(value->text()) + 4, room);
        value->setGeometry(value_left, y, std::max(w, 10), height);
        title->show();
        value->show();
        const int at = y;
        y += height + 10;
        return at;
    };
    if (!BTN_res_date->text().isEmpty() && kind == mkb_book &&
        !line->extra().res_date.trimmed().isEmpty()) {
        SP_res_panel->setGeometry(16, y, bar - 32, 24);
        BTN_res_date->setGeometry(0, 2, bar - 32, 20);
        BTN_res_date->setAlignment(Qt::AlignCenter);
        SP_res_panel->show();
        BTN_res_date->show();
        y += 34;
    }
    row(LA_msg_subject_title, LA_msg_subject_text);
    // The row's position is kept because y has already moved on, and the fold button has to stand
    // on the recipient line.
    const int recv_y = row(LA_msg_recv_title, LA_msg_recv_user);
    // The lists are tested trimmed, so one holding just blanks makes no row. Hidden recipients get
    // a row on the sent list and not on the book list.
    const bool refer = !line->extra().refer_read_user_ids.trimmed().isEmpty();
    const bool hidden = sent_list && !line->extra().hidden_refer_read_user_ids.trimmed().isEmpty();
    const bool rows_open = BTN_recv_open->property("Tag").toInt() == 0;
    if (refer || hidden) {
        BTN_recv_open->move(bar - 20 - BTN_recv_open->width(), recv_y);
        BTN_recv_open->show();
    }
    if (refer && rows_open) row(LA_msg_refer_title, LA_msg_recv_refer_user);
    if (hidden && rows_open) row(LA_msg_hidden_refer_title, LA_msg_recv_hidden_refer_user);
    if (line->survey) {
        LA_msg_survey->setGeometry(16, y, kTitleWidth, 20);
        // This value is not fitted to its text: it takes the full room and 80 pixels, so that it
        // can wrap. It ends 83 below y, and the step of 90 leaves 7 before the next row.
        LA_msg_survey_detail->setGeometry(value_left, y + 3, room, 80);
        LA_msg_survey->show();
        LA_msg_survey_detail->show();
        y += 90;
    }
    // The list itself decides, not the memo's file text, so PL_view_msg_header must have filled it
    // before this runs.
    if (LV_msg_files->LineCount() > 0) {
        const int at = row(LA_msg_file_title, LA_msg_filelist);
        LA_msg_filelist->move(LA_msg_filelist->x(), at + 3);
        // Uses the width that row() has just given the summary, so the button follows directly
        // behind the text.
        BTN_file_open->move(LA_msg_filelist->x() + LA_msg_filelist->width() + 6, at);
        BTN_file_open->show();
        // The folder field keeps at least 120 pixels: a bar of 600 gives 478, while a bar of 200
        // would give 78 and is raised to 120.
        SP_msg_downdir->setGeometry(value_left, y, std::max(bar - value_left - 16, 120), 34);
        SP_msg_downdir->show();
        ED_msg_downdir->show();
        BTN_msg_downdir->show();
        y += 34 + 5;
        CB_msg_down_open->move(value_left, y);
        CB_msg_down_open->adjustSize();
        CB_msg_down_open->show();
        y += CB_msg_down_open->height() + 10;
        PA_tab_right_msg_file->setVisible(BTN_file_open->property("Tag").toInt() == 0);
    }
    // The children are placed by hand and no layout measures them, so the height is fixed from y.
    // The pane's layout then moves the attachments and the body up or down with it.
    PA_tab_right_msg_title->setFixedHeight(y);
    PA_tab_right_msg_title->show();
}

// Serves both fold buttons. It flips the state, and the layout pass reads each button's Tag to
// decide what to place.
void TFM_inout_box::BTN_recv_openClick(TOnGraphicButton* button) {
    const int tag = button->property("Tag").toInt() == 0 ? 1 : 0;
    button->setProperty("Tag", tag);
    PL_set_fold_picture(button);
    PL_align_msg_header();
}

// The clicked label picks the id list; a label that is none of the first three stands for the
// hidden recipients. One person may open a profile, several open a list, and an empty list does
// nothing.
void TFM_inout_box::LA_msg_userClick(QLabel* label) {
    TNYChatLineInfo* line = FC_select_msg_lineinfo;
    if (!line) return;
    QString ids = label == LA_msg_send_user         ? line->sender_id
                  : label == LA_msg_recv_user       ? line->read_user_ids
                  : label == LA_msg_recv_refer_user ? line->extra().refer_read_user_ids
                                                    : line->extra().hidden_refer_read_user_ids;
    // Drops what msg_line_of_row appended after the carriage return, so the click covers the same
    // people the label shows.
    ids = ids.section(u'\r', 0, 0);
    const int kind = shown_msg_kind();
    const bool send_line = line->extra().Value3 == u"send";
    const int count = int(ids.split(u'|', Qt::SkipEmptyParts).size());
    const auto& calls = inout_box_calls();
    // Empty parts are skipped in the count and again when the id is taken, so "|a" counts as one
    // and yields "a". A system account has no profile to show and ends the click here. One person
    // on any other kind of line goes to the list below.
    if (count == 1 && (kind == mkb_recv || kind == mkb_unread || send_line)) {
        if (is_system_account(ids.section(u'|', 0, 0, QString::SectionSkipEmpty))) return;
        // The label's rectangle is passed in screen coordinates, because the receiver gets no
        // widget it could map a local position with.
        if (calls.show_profile)
            calls.show_profile(ids.section(u'|', 0, 0, QString::SectionSkipEmpty),
                               QRect(label->mapToGlobal(QPoint(0, 0)), label->size()));
        return;
    }
    if (count > 0 && calls.show_user_list)
        calls.show_user_list(this, send_line ? utvk_send_msg_person : utvk_recv_msg_person,
                             line->Linekey, ids, label);
}

// ---- the body --------------------------------------------------------------------------------

void TFM_inout_box::PL_view_msg_content(QString html, QString key, bool highlight) {
    // While a body loads, a second call is dropped and not queued. A blank body also returns here
    // and leaves the viewer's content as it was.
    if (html.trimmed().isEmpty() || FC_loading_web_msg_doc || FC_form_close) return;
    if (!DED_msg_content) {
        DED_msg_content = new TNY_memo_view(PA_msg_content);
        DED_msg_content->setObjectName(QStringLiteral("DED_msg_content"));
        PA_msg_content->layout()->addWidget(DED_msg_content);
        // The link as written: placeholders such as "(%USER_ID%)" and names with blanks.
        DED_msg_content->OnLink = [this](const QUrl& url) {
            // The URL is fully encoded and then decoded as a whole, so "%28%25USER_ID%25%29"
            // reaches PL_memo_link as "(%USER_ID%)".
            PL_memo_link(QUrl::fromPercentEncoding(url.toEncoded()));
        };
        DED_msg_content->OnContextMenu = [this](const QPoint& at) { PM_edit_popup_menuPopup(at); };
    }
    const auto c = config();
    FC_loading_web_msg_doc = true;
    QPointer<TFM_inout_box> alive(this);
    // The editor page shows the memo when it is switched on and has an address; otherwise the
    // plain viewer does.
    const bool editor = c->Env_msg_editor_new && !c->Env_msg_editor_url.isEmpty();
    if (editor)
        DED_msg_content->show_editor(c->Env_msg_editor_url, html, c->Env_editor_img_tgt,
                                     c->Env_editor_img_url);
    else if (!DED_msg_content->show_memo(html, c->Env_skin_color, false, 5000) && alive)
        add_log(QStringLiteral("[PL_view_msg_content] the memo did not load: ") + key, 1);
    // The box can be destroyed while the body loads. From here on no member may be touched, not
    // even to lower the loading flag.
    if (!alive) return;
    // The words of the search are marked in the body, each on its own: the list found the memo
    // by any of them.
    TWebContainerView* view = DED_msg_content->browser();
    // "red, blue" marks "red" and "blue"; blank parts are passed over. The colours are those of
    // the attachment list, so hits look the same in both. The editor's page is left unmarked.
    if (highlight && view && !editor)
        for (const QString& word : FC_find_edit_msg_txt.split(u',', Qt::SkipEmptyParts))
            if (!word.trimmed().isEmpty())
                WEB_set_text_color(view->host(), word.trimmed(), LV_msg_files->color_finded,
                                   LV_msg_files->backcolor_finded);
    // Lowered last, so that a call arriving while words are being marked is still turned away.
    FC_loading_web_msg_doc = false;
}

// May be called from the file thread. Logging is done at once; the rest is queued to the main
// thread, where the guarded pointer tells whether the box still exists. Plain progress texts end
// with the log.
void TFM_inout_box::PL_ftp_error(const QString& text, bool error) {
    add_log(error ? QStringLiteral("[Error] ") + text : text, 3);
    if (!error) return;
    queue_to_main_thread([box = QPointer<TFM_inout_box>(this), text] {
        if (!box) return;
        // The text is stored and the box enabled again even when it is blank; the hint is what a
        // blank text or a suspended machine leaves out.
        box->FC_ftp_error = text;
        box->setEnabled(true);
        if (!is_pc_suspended() && !text.trimmed().isEmpty()) box->hint(text, 5000, true);
    });
}

void TFM_inout_box::PL_import_editor_html(const QString& html) {
    if (DED_msg_content) DED_msg_content->PL_edge_import_html(html);
}

// Decides what a click in the memo body does. Without a shown memo, or while the box is closing,
// the click is ignored.
void TFM_inout_box::PL_memo_link(const QString& url) {
    TNYChatLineInfo* line = FC_select_msg_lineinfo;
    if (!line || FC_form_close) return;
    const auto& calls = inout_box_calls();
    switch (memo_link_kind(url)) {
        case mlk_poll:
            // The poll address is completed with our own id before it is handed on, together with
            // the memo's key.
            if (calls.show_poll)
                calls.show_poll(this, poll_link_address(url, own_user_id()), line->Linekey);
            return;
        case mlk_file: {
            const QString name = file_link_name(url);
            if (name.isEmpty()) return;
            // The link names an attachment, so without any attachment line there is nothing a menu
            // could act on and a hint is shown instead.
            if (LV_msg_files->LineCount() == 0) {
                hint(dictionary_text(60112), 3000, false);
                return;
            }
            for (int i = 0; i < LV_msg_files->LineCount(); ++i) {
                const TNYChatLineInfo* l = LV_msg_files->PeekChatLineInfo(i);
                // Just the file names are compared, without regard to case: a link to "Report.PDF"
                // finds "/in/report.pdf". The loop goes on after a match, so of two lines with the
                // same name the later one is stored.
                if (!l || QFileInfo(l->file_name).fileName().toUpper() != name.toUpper()) continue;
                const QString tail = QStringLiteral(" (\"") + name + QStringLiteral("\")");
                PM_linkfile_open->setText(dictionary_text(700087) + tail);
                PM_linkfile_download->setText(dictionary_text(700088) + tail);
                PM_linkfile_open->setData(i);
                PM_linkfile_download->setData(i);
            }
            PM_linkfile->popup(QCursor::pos() + QPoint(0, 5));
            return;
        }
        case mlk_other:
            // Tested on the decoded address, before either way of opening it. The log records that
            // an address was refused but not the address.
            if (!outside_link_allowed(url)) {
                add_log(QStringLiteral("[PL_memo_link] refused address scheme"), 1);
                return;
            }
            // The hook of the surrounding program goes first; the desktop's own handler is used
            // when none is set.
            if (calls.open_outside)
                calls.open_outside(url);
            else
                QDesktopServices::openUrl(QUrl(url));
            return;
    }
}

// ---- the survey --------------------------------------------------------------------------------

void TFM_inout_box::LA_msg_survey_detailClick() {
    TNYChatLineInfo* line = FC_select_msg_lineinfo;
    if (!line || !line->survey) return;
    const int kind = shown_msg_kind();
    // Which side the survey is opened for. The sent list gives "send". On the book list the
    // reservation date decides: blank gives "send", set gives "res". Every other list gives
    // "recv".
    QString survey_kind = QStringLiteral("recv");
    if (kind == mkb_send)
        survey_kind = QStringLiteral("send");
    else if (kind == mkb_book)
        survey_kind = line->extra().res_date.trimmed().isEmpty() ? QStringLiteral("send")
                                                                 : QStringLiteral("res");
    inout_box_calls().show_survey(this, survey_kind, line->Linekey);
}

// ---- the attachments -------------------------------------------------------------------------

int TFM_inout_box::LA_msg_filelistClick(bool open_folder) {
    if (!LV_msg_files || LV_msg_files->LineCount() == 0) return 0;
    const auto c = config();
    if (!c->Env_download_file_yes) {
        hint(dictionary_text(8000570), 3000, false);
        return 0;
    }
    const QString folder = download_all_folder(*c);
    if (!folder.isEmpty()) force_dirs(folder);
    const int queued = LV_msg_files->send_file_all(rdsDownloading, true, folder);
    // Nothing queued means nothing to open. When files go to folders of their own there is no
    // common target, so the download folder itself is opened.
    if (open_folder && queued > 0 && c->Env_open_after_download) {
        const QString open = folder.isEmpty() ? c->get_download_dir() : folder;
        if (FC_file_handlers->calls.shell_open)
            FC_file_handlers->calls.shell_open(open);
        else
            shell_open(open);
    }
    return queued;
}

// Opens an attachment, or downloads it first. Lines already downloading are left alone, as are
// those whose file_day is not above zero.
void TFM_inout_box::LV_msg_filesNYChatDblClick(TNYChatDrawLineInfo* draw) {
    TNYChatLineInfo* L = draw ? LV_msg_files->GetChatLineInfo(draw->LineNo) : nullptr;
    if (!L || L->DownloadState == rdsDownloading || L->file_day <= 0) return;
    const bool exists = !L->extra().pathurl.isEmpty() && QFileInfo::exists(L->extra().pathurl);
    bool again = !exists;
    // The file is already here, so the user chooses: OK downloads it again, any other answer opens
    // the copy on disk.
    if (exists)
        again = showmodal_dialog(this, nullptr, dictionary_text(21134), {}, dictionary_text(90978),
                                 dictionary_text(90979)) == umk_ok;
    if (again) {
        const QString name = QFileInfo(L->url).fileName();
        const QString folder = config()->get_file_save_dir(L->extra().pathurl);
        force_dirs(folder);
        // The name comes from the address and has to pass as a plain file name. If it does not, or
        // no name results, the method ends before the line is changed.
        const QString free =
            is_safe_path_name(name) ? unique_file_name(folder, name, true) : QString();
        if (free.isEmpty()) return;
        // All three paths are pointed at the new target before the file is queued, so the transfer
        // and a later double click use the same place.
        L->downurl = L->extra_w().pathurl = L->file_name = folder + free;
        L->ftp_kind = rdkDown;
        L->file_dbl_click = true;
        FC_file_handlers->queue_file(L, draw);
        return;
    }
    // For a file that would run, the folder it lies in is opened: "/in/tool.sh" opens "/in".
    const QString open = runs_when_opened(L->extra().pathurl)
                             ? QFileInfo(L->extra().pathurl).absolutePath()
                             : L->extra().pathurl;
    if (FC_file_handlers->calls.shell_open)
        FC_file_handlers->calls.shell_open(open);
    else
        shell_open(open);
}

// Acts on the line number PL_memo_link stored in the open action, for both entries. Before any
// link has been clicked there is no number, -1 stands in, and nothing happens.
void TFM_inout_box::PM_linkfileClick(bool download) {
    const int no = PM_linkfile_open->data().isValid() ? PM_linkfile_open->data().toInt() : -1;
    TNYChatLineInfo* L = no >= 0 ? LV_msg_files->GetChatLineInfo(no) : nullptr;
    TNYChatDrawLineInfo* R = no >= 0 ? LV_msg_files->GetChatDrawLineInfo(no) : nullptr;
    if (!L || !R) return;
    TNYChatLinkInfo link;
    // Saving and opening take the same path and differ in the kind of link. Opening fetches a
    // temporary copy, unless the file already exists locally, in which case it is opened directly.
    link.kind = download ? rvlkSave : rvlkTempSave;
    if (!download && QFileInfo::exists(L->downurl)) link.kind = rvlkOpen;
    FC_file_handlers->VIEW_filelistLink(L, R, &link);
}

void TFM_inout_box::ED_msg_downdirButtonClick() {
    // No drop counts while the dialog is open.
    FC_dialog_file_open = true;
    (void)choose_download_dir(this, ED_msg_downdir);
    // Lowered whatever the user chose, since a flag left up would keep drops from counting.
    FC_dialog_file_open = false;
}

void TFM_inout_box::CB_msg_down_openClick() {
    save_open_after_download(CB_msg_down_open->isChecked());
}
