// The compose window's toolbar over the body: the font boxes, the style, alignment and list
// buttons with the state at the caret, the colour and emoticon popups, pictures, links, the
// draft list, the vote button and the screen capture; and the HTML the window writes into the
// body in the memo font.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QImageReader>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "browser/web_container.h"
#include "config/color_math.h"
#include "config/color_text.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "desktop/velmor_dialogs.h"
#include "dialogs/capture_start.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/input_form.h"
#include "dialogs/msgbox.h"
#include "forms/picture_helpers.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "memo/send_msg_texts.h"

namespace {

// Builds the compose window's toolbar and turns its presses into editing commands on DED_content.
// After a command or a caret move, PL_display_changed asks the document for its state and
// PL_show_command_state sets the buttons and font boxes from the answer, which may come later.
// Pictures and emoticons are prepared as files, mostly in the memo cache, and then inserted. A
// screen capture hides the window, and its result comes back through PL_capture_end, by callback
// or by a message that route_memo_copy_data passes on. FC_change_content records that the body was
// changed.
constexpr int kButtonWidth = 26, kButtonGap = 2;
constexpr int kPictureBox = 800;
// Pixels on either side; PL_fit_emoticon_image shrinks only what exceeds it.
constexpr int kEmoticonBox = 110;

// The hint is a dictionary number and the picture a file name of the skin. The size is fixed
// because PL_place_toolbar positions the buttons by hand from their width and height. The parent
// owns the button.
TOnGraphicButton* tool_button(QWidget* parent, const char* name, const char* picture, int hint) {
    auto* b = new TOnGraphicButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->SetBitmapFile(skin_image(QString::fromLatin1(picture)));
    b->setToolTip(dictionary_text(hint));
    b->UseCaption = false;
    b->BoxStyle = obs_rectangle;
    b->resize(kButtonWidth, kButtonWidth);
    b->setFixedSize(kButtonWidth, kButtonWidth);
    return b;
}

// A thin divider between button groups. The object name matters: PL_place_toolbar finds an
// existing bevel by it.
QWidget* bevel(QWidget* parent, const char* name) {
    auto* b = new QWidget(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(2, 20);
    // A plain child widget does not paint its palette background by itself; without this the
    // divider would not be seen.
    b->setAutoFillBackground(true);
    QPalette p = b->palette();
    p.setColor(QPalette::Window, QColor(0xEB, 0xEB, 0xEB));
    b->setPalette(p);
    return b;
}

// A picture file by its extension as written (the five the body takes).
bool is_body_picture(const QString& file) {
    const QString ext = u'.' + QFileInfo(file).suffix();
    if (ext.size() < 2) return false;
    return QStringLiteral(".jpg.jpeg.png.bmp.gif").contains(ext) ||
           QStringLiteral(".JPG.JPEG.PNG.BMP.GIF").contains(ext);
}

// A colour of a popup line (a number or a colour text) as #RRGGBB.
QString html_colour(const QString& text) {
    return gfx_color_to_html(text_to_color(text));
}

// The state or value of an editing command at the caret as the document's read gave it;
// null when it gave none.
QVariant PL_get_property(const QVariantMap& state, const char* name) {
    return state.value(QLatin1String(name));
}

// A command's state at the caret; false when the document gave none.
bool PL_get_command_state(const QVariantMap& state, const char* name) {
    const QVariant v = PL_get_property(state, name);
    return v.isValid() && !v.isNull() && v.toBool();
}

// 0 left, 1 right, 2 centre.
int PL_get_align_state(const QVariantMap& state) {
    // Centre is asked first, and left is what remains, also when the document reports no alignment
    // at all.
    if (PL_get_command_state(state, "justifyCenter")) return 2;
    return PL_get_command_state(state, "justifyRight") ? 1 : 0;
}

}  // namespace

// Gives the path only and does not create the folder: PL_insert_picture and PL_add_emoticon do
// that before they write. Without a configured cache folder it lies under the home data folder.
QString memo_picture_dir() {
    QString folder = folder_tree().msg_cache_dir;
    if (folder.isEmpty())
        folder = QDir(get_home_db_dir(false)).filePath(QStringLiteral("cache/msg"));
    return folder;
}

// ---- the toolbar -------------------------------------------------------------------------

void TFM_send_msg::PL_create_toolbar() {
    const auto c = config();
    PA_edit_btns = make_memo_panel(PA_content, "PA_edit_btns");
    // Each font box lies 2 pixels inside its frame.
    SP_fontname = make_memo_frame_shape(PA_edit_btns, "SP_fontname");
    SP_fontsize = make_memo_frame_shape(PA_edit_btns, "SP_fontsize");
    CB_fontname = new QComboBox(PA_edit_btns);
    CB_fontname->setObjectName(QStringLiteral("CB_fontname"));
    CB_fontname->addItems(QFontDatabase::families());
    // The memo font may be a name the font configuration maps to another family: it is offered
    // under its own name all the same.
    if (!c->Env_msg_font_name.isEmpty() && CB_fontname->findText(c->Env_msg_font_name) < 0)
        CB_fontname->insertItem(0, c->Env_msg_font_name);
    CB_fontsize = new QComboBox(PA_edit_btns);
    CB_fontsize->setObjectName(QStringLiteral("CB_fontsize"));
    // The caption is what the person sees; the attached data is the HTML size "1", "2" and so on,
    // which is sent with the fontSize command and looked up again when the state is shown.
    for (int i = 0; i < msg_font_size_captions().size(); ++i)
        CB_fontsize->addItem(msg_font_size_captions()[i], memo_font_size_key(i));
    // The boxes take focus by a click only, so the Tab key does not stop at them.
    for (QComboBox* box : {CB_fontname, CB_fontsize}) box->setFocusPolicy(Qt::ClickFocus);
    // Kept as the fallback for carets whose font is not in the box; -1 when the settings' font is
    // not found.
    FC_current_font_name = CB_fontname->findText(c->Env_msg_font_name);
    if (FC_current_font_name >= 0) CB_fontname->setCurrentIndex(FC_current_font_name);
    // The activated signal comes from a choice by the person, not from setCurrentIndex, so showing
    // the caret's font does not send a command back to the document.
    connect(CB_fontname, &QComboBox::activated, this, [this](int) { PL_change_fontname(); });
    connect(CB_fontsize, &QComboBox::activated, this, [this](int) { PL_change_fontsize(); });

    TB_FontColor = tool_button(PA_edit_btns, "TB_FontColor", "btn_msg_fontcolor.png", 3019);
    TB_FontBackColor =
        tool_button(PA_edit_btns, "TB_FontBackColor", "btn_msg_fontbackcolor.png", 3002);
    TB_FontBold = tool_button(PA_edit_btns, "TB_FontBold", "btn_msg_fontbold.png", 3003);
    TB_FontItalic = tool_button(PA_edit_btns, "TB_FontItalic", "btn_msg_fontitalic.png", 3004);
    TB_FontUnderline =
        tool_button(PA_edit_btns, "TB_FontUnderline", "btn_msg_fontunderline.png", 3005);
    TB_AlignLeft = tool_button(PA_edit_btns, "TB_AlignLeft", "btn_msg_alignleft.png", 3006);
    TB_AlignCenter = tool_button(PA_edit_btns, "TB_AlignCenter", "btn_msg_aligncenter.png", 3007);
    TB_AlignRight = tool_button(PA_edit_btns, "TB_AlignRight", "btn_msg_alignright.png", 3008);
    TB_Number = tool_button(PA_edit_btns, "TB_Number", "btn_msg_number.png", 3009);
    TB_Bullet = tool_button(PA_edit_btns, "TB_Bullet", "btn_msg_bullet.png", 3010);
    TB_emoticon = tool_button(PA_edit_btns, "TB_emoticon", "btn_msg_emoticon.png", 2506);
    TB_BackColor = tool_button(PA_edit_btns, "TB_BackColor", "btn_msg_backcolor.png", 2539);
    TB_addimg = tool_button(PA_edit_btns, "TB_addimg", "btn_msg_addimg.png", 2540);
    TB_capture = tool_button(PA_edit_btns, "TB_capture", "btn_msg_capture.png", 99401);
    TB_addlink = tool_button(PA_edit_btns, "TB_addlink", "btn_msg_addurl.png", 99600);
    TB_save_tmp = tool_button(PA_edit_btns, "TB_save_tmp", "btn_msg_save_tmp.png", 2761);
    TB_poll = tool_button(PA_edit_btns, "TB_poll", "btn_msg_poll.png", 600301);
    // The list buttons stay hidden; the state display still sets them.
    TB_Number->hide();
    TB_Bullet->hide();
    // Visibility has to be settled before PL_place_toolbar runs at the end, since it leaves no
    // room for hidden buttons.
    TB_capture->setVisible(c->Env_user_capture);
    TB_addlink->setVisible(c->Env_use_msg_add_link);
    TB_emoticon->setVisible(c->Env_use_msg_emoticon);
    TB_addimg->setVisible(c->Env_use_msg_addimg);
    TB_save_tmp->setVisible(!c->Env_no_visible_temp_msg);

    // The lambda copies b, so each button passes itself to the shared handler, which tells them
    // apart by pointer.
    for (TOnGraphicButton* b : {TB_FontBold, TB_FontItalic, TB_FontUnderline})
        b->OnClick = [this, b](QObject*) { TB_FontStyleClick(b); };
    for (TOnGraphicButton* b : {TB_AlignLeft, TB_AlignCenter, TB_AlignRight})
        b->OnClick = [this, b](QObject*) { TB_AlignClick(b); };
    for (TOnGraphicButton* b : {TB_Number, TB_Bullet})
        b->OnClick = [this, b](QObject*) { TB_bulletClick(b); };
    TB_FontColor->OnClick = [this](QObject*) { TB_FontColorClick(); };
    TB_FontBackColor->OnClick = [this](QObject*) { TB_FontBackColorClick(); };
    TB_BackColor->OnClick = [this](QObject*) { TB_BackColorClick(); };
    TB_emoticon->OnClick = [this](QObject*) { TB_emoticonClick(); };
    TB_addimg->OnClick = [this](QObject*) { TB_addimgClick(); };
    TB_capture->OnClick = [this](QObject*) { TB_captureClick(); };
    TB_addlink->OnClick = [this](QObject*) { TB_addlinkClick(); };
    TB_save_tmp->OnClick = [this](QObject*) { TB_save_tmpClick(); };
    TB_poll->OnClick = [this](QObject*) { TB_pollClick(); };

    // The body tells of caret moves and typing; the state is read then.
    DED_content->OnCaretMoved = [this] { PL_display_changed(); };
    // Both sources may report the same move; PL_display_changed merges requests while a read is
    // under way.
    DED_content->container()->OnDisplayChanged = [this](QObject*) { PL_display_changed(); };
    // Only sets the size box; no command goes to the document while the window is being built.
    PL_set_font(false);
    // The body's own text is in the memo font of the settings, the one the boxes offer.
    const int size = c->Env_msg_font_size;
    // The size setting is an index into the box: 2 takes the third caption. A negative index or
    // one past the end falls back to "12pt".
    DED_content->set_default_font(PL_memo_font_name(), size >= 0 && size < CB_fontsize->count()
                                                           ? CB_fontsize->itemText(size)
                                                           : QStringLiteral("12pt"));
    PL_place_toolbar();
}

// May run again after creation: it computes everything afresh from the current font height and
// scale, and does nothing before the panel exists.
void TFM_send_msg::PL_place_toolbar() {
    if (!PA_edit_btns) return;
    const auto c = config();
    const int line = c->get_font_height(1);
    // With a line height of 20 the panel is 35 high, the frames start at (35 - 20) / 2 - 2 = 5 and
    // are 24 high, and the boxes sit at 7 with a height of 20.
    const int h = line + 15;
    PA_edit_btns->setFixedHeight(h);
    // The font boxes in their frames, 4 pixels larger, centred.
    const int frame_top = (h - line) / 2 - 2;
    SP_fontname->setGeometry(14, frame_top, c->get_scale_factor(120) + 4, line + 4);
    CB_fontname->setGeometry(SP_fontname->x() + 2, frame_top + 2, c->get_scale_factor(120), line);
    SP_fontsize->setGeometry(SP_fontname->x() + SP_fontname->width() + 2, frame_top,
                             c->get_scale_factor(60) + 4, line + 4);
    CB_fontsize->setGeometry(SP_fontsize->x() + 2, frame_top + 2, c->get_scale_factor(60), line);
    static const char* const kBevels[] = {"BV_1", "BV_2", "BV_3"};
    QWidget* bevels[3];
    for (int i = 0; i < 3; ++i) {
        bevels[i] = PA_edit_btns->findChild<QWidget*>(QLatin1String(kBevels[i]));
        // Created on the first run and found again by name later, so repeated layouts do not pile
        // up dividers.
        if (!bevels[i]) bevels[i] = bevel(PA_edit_btns, kBevels[i]);
    }
    bevels[0]->move(SP_fontsize->x() + SP_fontsize->width() + 4, (h - bevels[0]->height()) / 2 - 1);
    // Each visible button 2 pixels right of the previous one: a hidden one takes no room.
    int x = bevels[0]->x() + bevels[0]->width() + kButtonGap;
    // The list gives the order from left to right. A new button has to be added here as well, or
    // it is never moved from where it was created.
    for (QWidget* w : std::initializer_list<QWidget*>{
             TB_FontColor, TB_FontBackColor, TB_FontBold, TB_FontItalic, TB_FontUnderline,
             bevels[1], TB_AlignLeft, TB_AlignCenter, TB_AlignRight, TB_Number, TB_Bullet,
             bevels[2], TB_emoticon, TB_BackColor, TB_addimg, TB_capture, TB_addlink, TB_save_tmp,
             TB_poll}) {
        // isHidden asks whether the widget itself was hidden. isVisible would be false for all of
        // them until the window is on screen, and the first layout would place nothing.
        if (!w || w->isHidden()) continue;
        w->move(x, (h - w->height()) / 2 - 1);
        // One button advances x by 26 + 2 = 28 pixels, a bevel by 4.
        x += w->width() + kButtonGap;
    }
}

// ---- commands -----------------------------------------------------------------------------

void TFM_send_msg::TB_FontStyleClick(TOnGraphicButton* button) {
    // Shows the press at once with just this button down. That is provisional, since bold and
    // italic can hold together and a second press can switch a style off; the state read below
    // then sets each button from the document.
    for (TOnGraphicButton* b : {TB_FontBold, TB_FontItalic, TB_FontUnderline})
        b->Setdown(b == button);
    const QString command = button == TB_FontBold     ? QStringLiteral("bold")
                            : button == TB_FontItalic ? QStringLiteral("italic")
                                                      : QStringLiteral("underline");
    DED_content->exec_command(command, true);
    PL_display_changed();
}

void TFM_send_msg::TB_AlignClick(TOnGraphicButton* button) {
    // Alignments exclude one another, so one down and two up is also how the state read will leave
    // them.
    for (TOnGraphicButton* b : {TB_AlignLeft, TB_AlignCenter, TB_AlignRight})
        b->Setdown(b == button);
    const QString command = button == TB_AlignLeft     ? QStringLiteral("justifyLeft")
                            : button == TB_AlignCenter ? QStringLiteral("justifyCenter")
                                                       : QStringLiteral("justifyRight");
    DED_content->exec_command(command, true);
    PL_display_changed();
}

void TFM_send_msg::TB_bulletClick(TOnGraphicButton* button) {
    // The two list kinds exclude one another at the press; the document's answer then corrects the
    // buttons, for instance when the press ended a list.
    for (TOnGraphicButton* b : {TB_Number, TB_Bullet}) b->Setdown(b == button);
    DED_content->exec_command(button == TB_Number ? QStringLiteral("insertOrderedList")
                                                  : QStringLiteral("insertUnorderedList"));
    PL_display_changed();
}

// The result of opening is dropped, as in the other two colour handlers: they set no flag
// beforehand, so a popup that fails to open leaves nothing to undo.
void TFM_send_msg::TB_FontColorClick() {
    (void)PL_open_popup(mpk_color, dictionary_text(500169), QStringLiteral("CLOSE_AFTER_CLICK"),
                        TB_FontColor);
}

void TFM_send_msg::TB_FontBackColorClick() {
    (void)PL_open_popup(mpk_font_back_color, dictionary_text(500170),
                        QStringLiteral("CLOSE_AFTER_CLICK"), TB_FontBackColor);
}

void TFM_send_msg::TB_BackColorClick() {
    (void)PL_open_popup(mpk_back_color, dictionary_text(500171),
                        QStringLiteral("CLOSE_AFTER_CLICK"), TB_BackColor);
}

// A refused command is only logged. Focus returns to the body in both cases, so that the person
// can go on typing after picking a colour.
void TFM_send_msg::PL_exec_font_command(const QString& name, const QString& colour) {
    if (!DED_content->exec_command(name, colour))
        add_log(QStringLiteral("[TFM_nyx_send_msg-PL_change_fontname] ") + name +
                    QStringLiteral(" refused"),
                1);
    DED_content->container()->SetFocus();
}

void TFM_send_msg::PL_set_font_color(const QString& colour) {
    PL_exec_font_command(QStringLiteral("foreColor"), html_colour(colour));
}

void TFM_send_msg::PL_set_font_back_color(const QString& colour) {
    PL_exec_font_command(QStringLiteral("backColor"), html_colour(colour));
}

// The background belongs to the whole body, so it is set as an attribute of the body and not as a
// command on the selection.
void TFM_send_msg::PL_set_body_back_color(const QString& colour) {
    DED_content->set_body_attribute(QStringLiteral("bgcolor"), html_colour(colour));
}

void TFM_send_msg::PL_set_default_font_color() {
    const QString colour = config()->Env_msg_font_color;
    // Without a colour in the settings the document keeps its own text colour.
    if (!colour.isEmpty()) PL_exec_font_command(QStringLiteral("foreColor"), html_colour(colour));
}

// ---- emoticons ------------------------------------------------------------------------------

void TFM_send_msg::TB_emoticonClick() {
    // The flag is raised before the popup opens and taken back only if opening fails; after a
    // success it stays set here.
    picker_open() = true;
    if (!PL_open_popup(mpk_emo, dictionary_text(2530), QStringLiteral("ALL"), TB_emoticon))
        picker_open() = false;
}

// One list per user, because the file name starts with the own user id.
QString TFM_send_msg::PL_favorite_emoticon_file() const {
    return QDir(get_home_db_dir(false))
        .filePath(QStringLiteral("data/chat/") + own_user_id() + QStringLiteral("_fav.dat"));
}

void TFM_send_msg::PL_add_favorite_emoticon(const QString& file) {
    const QFileInfo info(file);
    // Only the last folder and the file name are kept: a file smile.gif in a folder set1 is stored
    // as "set1/smile.gif", wherever that folder lies.
    const QString entry = info.dir().dirName() + u'/' + info.fileName();
    const QString path = PL_favorite_emoticon_file();
    QStringList list;
    QFile in(path);
    // A list that cannot be opened, as on first use, counts as empty.
    if (in.open(QIODevice::ReadOnly))
        list = QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts);
    in.close();
    // Strips stray blanks and CRs; otherwise a stored line would not equal entry and the emoticon
    // would be listed twice.
    for (QString& line : list) line = line.trimmed();
    list = memo_favorite_emoticons(list, entry);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile replaces the old file only on commit, so a failed write leaves the previous list
    // in place. The failure is not reported, and the emoticon is still inserted.
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(list.join(u'\n').toUtf8());
        (void)out.commit();
    }
}

void TFM_send_msg::PL_add_emoticon(const QString& file) {
    // Tested before the favourites are touched, so a missing file or a body not yet loaded leaves
    // no entry in the list.
    if (file.isEmpty() || !QFileInfo(file).isFile() || !DED_content->loaded()) return;
    PL_add_favorite_emoticon(file);
    // The body shows files of the memo cache only: the emoticon goes there under "emoticons",
    // where the send marks it as the program's own picture.
    const QString folder = QDir(memo_picture_dir()).filePath(QStringLiteral("emoticons"));
    const QString copy = QDir(folder).filePath(QFileInfo(file).fileName());
    // QFile::copy does not overwrite and would fail on an existing file. Looking for the copy
    // first lets the same emoticon be chosen any number of times.
    if (!QDir().mkpath(folder) || (!QFile::exists(copy) && !QFile::copy(file, copy))) {
        add_log(QStringLiteral("[TFM_nyx_send_msg-PL_add_emoticon] the picture was not copied"), 1);
        return;
    }
    if (!DED_content->insert_image(copy)) {
        add_log(QStringLiteral("[TFM_nyx_send_msg-PL_add_emoticon] refused"), 1);
        return;
    }
    // Comes after the insertion, because it works on the pictures of this file that are already in
    // the body.
    PL_fit_emoticon_image(copy);
    FC_change_content = true;
}

// Changes how the picture is fitted in the body, not the file. A picture of 110 x 110 stays as it
// is, one of 120 x 80 is fitted. If the size cannot be read it is invalid, with sides of -1, and
// nothing is done.
void TFM_send_msg::PL_fit_emoticon_image(const QString& file) {
    const QSize size = QImageReader(file).size();
    if (size.width() > kEmoticonBox || size.height() > kEmoticonBox)
        DED_content->fit_images(file, kEmoticonBox, kEmoticonBox);
}

// ---- pictures and links ---------------------------------------------------------------------

bool TFM_send_msg::PL_insert_picture(const QString& file, bool as_bmp) {
    const QString folder = memo_picture_dir();
    // The folder must exist before the scaled copy is written into it.
    if (!force_dir(folder)) return false;
    QString path = file;
    // A copy fitted to 800 x 800 in the memo cache: BMP for pasted pictures, else JPEG unless
    // the no-resize setting keeps the file itself.
    if (as_bmp || !config()->Env_send_msg_no_resize_image)
        path = save_scaled_image(folder, file, kPictureBox, as_bmp, !as_bmp, true, kPictureBox);
    // An empty path means that no copy could be made; it is handled like a refused insertion, so
    // the body does not count as changed.
    if (path.isEmpty() || !DED_content->insert_image(path)) {
        add_log(QStringLiteral("[TFM_nyx_send_msg-InsertImage] the picture was not inserted"), 1);
        return false;
    }
    FC_change_content = true;
    return true;
}

QString TFM_send_msg::PL_pick_picture_file() {
    // The dictionary text has the form "caption|patterns". The answerer gets it whole, while the
    // file dialog takes only the caption and gets its own patterns in Qt's form.
    QString filter = dictionary_text(99924);
    if (filter.isEmpty()) filter = QStringLiteral("Image Files|*.jpg;*.jpeg;*.png;*.bmp;*.gif;");
    TNY_dialog_question q;
    q.kind = udk_file_dialog;
    q.owner = this;
    q.texts = {{QStringLiteral("mode"), QStringLiteral("open_file")},
               {QStringLiteral("filter"), filter}};
    // If the answerer replies, no dialog is shown: the first line of its text is the file, and any
    // result other than ok counts as cancelled.
    if (const auto answer = ask_dialog_answerer(q))
        return answer->result == umk_ok ? answer->text.section(u'\n', 0, 0) : QString();
    const TDeleteHold hold(this);  // the window closed meanwhile goes after the dialog
    // A cancelled dialog gives an empty list, and value(0) turns that into an empty path, which
    // TB_addimgClick takes as nothing chosen.
    return TVelmor_OpenDialog::choose_files(
               this,
               filter.section(u'|', 0, 0) + QStringLiteral(" (*.jpg *.jpeg *.png *.bmp *.gif)"),
               false)
        .value(0);
}

void TFM_send_msg::TB_addimgClick() {
    if (!DED_content->loaded()) return;
    // Marks the time the dialog is open, since the window goes on handling events meanwhile. It is
    // cleared straight after the call, before the early return for a cancelled choice.
    FC_dialog_file_open = true;
    const QString file = PL_pick_picture_file();
    FC_dialog_file_open = false;
    if (file.isEmpty() || !is_body_picture(file)) return;
    (void)PL_insert_picture(file);
    DED_content->container()->SetFocus();
}

void TFM_send_msg::TB_addlinkClick() {
    (void)PL_add_link({}, true);
}

// With ask set, the reply of the input window replaces address; otherwise address is used and the
// link text is empty, so the link shows its address. True only when the link went to the body.
bool TFM_send_msg::PL_add_link(const QString& address, bool ask) {
    QString text, url = address;
    if (ask) {
        QString reply;
        if (showmodal_input(this, uik_input2, reply, dictionary_text(10000177),
                            dictionary_text(10000179) + u'|' + dictionary_text(10000178)) != umk_ok)
            return false;
        // The reply is the text, a "|" and the address. The address takes everything after the
        // first "|": "a|b|c" gives the text "a" and the address "b|c".
        text = reply.section(u'|', 0, 0).trimmed();
        url = reply.section(u'|', 1).trimmed();
    }
    if (url.isEmpty() || !DED_content->loaded()) return false;
    // Why the check: the link opens from the recipients' memo; only web and mail addresses.
    const QString html = memo_link_html(url, text);
    // The refusal is shown as a hint and the body stays unchanged.
    if (html.isEmpty()) {
        PL_hint(dictionary_text(10000911), 3000, true);
        return false;
    }
    DED_content->paste_html(html);
    FC_change_content = true;
    return true;
}

// ---- drafts, vote and capture -----------------------------------------------------------------

void TFM_send_msg::TB_save_tmpClick() {
    // Same handling of the flag as for the emoticon popup: raised before opening, lowered again
    // only on failure.
    picker_open() = true;
    // Under the button pressed: the toolbar's, or the editor page's own.
    QWidget* anchor = DED_content->editor_page() && BTN_tmp_load
                          ? static_cast<QWidget*>(BTN_tmp_load)
                          : TB_save_tmp;
    if (!PL_open_popup(mpk_msg_tmp_list, dictionary_text(2761), {}, anchor)) picker_open() = false;
}

void TFM_send_msg::TB_captureClick() {
    if (!DED_content->loaded()) return;
    const auto& program = memo_window_calls().capture_program;
    // A program supplied by the window calls goes before the default capture tool.
    const QString tool = program.is_set() ? program() : capture_tool_program();
    if (!start_capture_tool(
            this, FC_capture_tool, FC_capture_pid, tool, config()->Env_language_name,
            [this] {
                // The compose window must be off the screen, or it would be in the captured
                // picture; PL_capture_end brings it back.
                hide();
                // With the organisation's setting the main window steps aside as well.
                const auto& hide_main = memo_window_calls().hide_main_for_capture;
                // The chain stops early: the main window is asked to hide only with the setting on
                // and a call installed. The flag holds whether it really did, so that
                // PL_capture_end shows it again only then.
                FC_main_hidden_for_capture =
                    config()->Env_use_hide_mainform_capture && hide_main.is_set() && hide_main();
            },
            [this](bool success, const QString& file) { PL_capture_end(success, file); }))
        return;
    // Reached only when the tool was started; a failed start leaves the window as it was.
    working = true;
}

// The second way a capture can end: a reply from the tool leads to the same PL_capture_end as the
// callback given at the start. The result tells whether the message was taken.
bool TFM_send_msg::PL_recv_copydata(std::int64_t pid, const QByteArray& data) {
    return take_capture_reply(
        FC_capture_tool, FC_capture_pid, pid, data,
        [this](bool success, const QString& file) { PL_capture_end(success, file); });
}

void TFM_send_msg::PL_capture_end(bool success, const QString& file) {
    // The main window comes back before anything else, also after a failed capture. Clearing the
    // flag first keeps a second call from showing it again.
    if (FC_main_hidden_for_capture) {
        FC_main_hidden_for_capture = false;
        memo_window_calls().show_main_after_capture();
    }
    // The order of the two tests matters: capture_window_back has to run even when the capture
    // failed, or the compose window would stay hidden.
    if (!capture_window_back(this) || !success) return;
    if (DED_content->editor_page()) {
        // The editor page needs the picture uploaded, and the file is recorded only if that
        // worked.
        if (PL_upload_editor_image(file)) FC_capture_files << file;
        return;
    }
    // Where files may be sent, the person chooses: ok puts the picture into the body, the second
    // button attaches it as a file, and the third button or closing drops it. Without that setting
    // it goes straight into the body.
    if (config()->Env_send_file_yes) {
        const TNY_modal_kind answer =
            showmodal_dialog(this, nullptr, dictionary_text(700015), {}, dictionary_text(700016),
                             dictionary_text(700017), dictionary_text(90986));
        if (answer == umk_close || answer == umk_btn3) return;
        if (answer == umk_ok) {
            (void)PL_insert_picture(file);
        } else if (answer == umk_btn2) {
            // An empty answer from the limit check means that the file may be attached; any other
            // text ends the handling without recording the file.
            if (PL_check_file_limit(file, false).isEmpty())
                (void)PL_add_file_to_listview(file, false, false);
            else
                return;
        }
    } else {
        (void)PL_insert_picture(file);
    }
    // The returns above skip this, so a capture that was turned down or over the limit is not
    // recorded.
    FC_capture_files << file;
}

bool route_memo_copy_data(std::uint64_t window, const QByteArray& data, std::int64_t pid) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* memo = qobject_cast<TFM_send_msg*>(top);
        // Only a window waiting for its tool has a say; no native window is made to ask.
        if (memo && memo->FC_capture_pid != 0 && std::uint64_t(memo->internalWinId()) == window)
            return memo->PL_recv_copydata(pid, data);
    }
    // No compose window with this handle is waiting for a capture, so the message is left
    // unhandled.
    return false;
}

// ---- the state at the caret -------------------------------------------------------------------

void TFM_send_msg::PL_display_changed() {
    // Many events may ask in one turn: one read answers them all.
    if (FC_state_pending || !DED_content->loaded() || form_close) return;
    // Stays set until the answer arrives, and requests made in between are dropped.
    FC_state_pending = true;
    // The answer may come after the window is gone; the guarded pointer is then null and the
    // callback does nothing.
    QPointer<TFM_send_msg> self(this);
    DED_content->query_state([self](const QVariantMap& state) {
        if (!self) return;
        // Cleared before the state is shown, so a caret move from here on can ask for a fresh
        // read.
        self->FC_state_pending = false;
        self->PL_show_command_state(state);
    });
}

void TFM_send_msg::PL_show_command_state(const QVariantMap& state) {
    // An empty answer changes nothing on the toolbar. The flag keeps the method from being entered
    // again while it sets the controls.
    if (state.isEmpty() || FC_disp_web_changing) return;
    FC_disp_web_changing = true;
    const auto set = [&](TOnGraphicButton* b, const char* name) {
        const QVariant v = PL_get_property(state, name);
        // A state the document does not give leaves the button as it is.
        if (v.isValid() && !v.isNull()) b->Setdown(v.toBool());
    };
    set(TB_FontBold, "bold");
    set(TB_FontItalic, "italic");
    set(TB_FontUnderline, "underline");
    set(TB_Number, "insertOrderedList");
    set(TB_Bullet, "insertUnorderedList");
    // Unlike the styles, alignment has no unknown state: exactly one of the three buttons ends up
    // down.
    const int align = PL_get_align_state(state);
    TB_AlignLeft->Setdown(align == 0);
    TB_AlignRight->Setdown(align == 1);
    TB_AlignCenter->Setdown(align == 2);

    // Keeps the boxes from announcing changes that only mirror the caret; both are released at the
    // end of the method.
    QSignalBlocker name_block(CB_fontname), size_block(CB_fontsize);
    QString name = PL_get_property(state, "fontName").toString();
    // The document may give a quoted list of families: "Some Font", serif is reduced to Some Font,
    // the name as the box has it.
    name.remove(u'"').remove(u'\'');
    name = name.section(u',', 0, 0).trimmed();
    // MatchFixedString ignores case, so a name the document spells differently in that respect is
    // still found.
    const int name_at = name.isEmpty() ? -1 : CB_fontname->findText(name, Qt::MatchFixedString);
    CB_fontname->setCurrentIndex(name_at >= 0 ? name_at : FC_current_font_name);
    const QString size = PL_get_property(state, "fontSize").toString();
    // Looks for the HTML size, not the caption: "3" finds the entry at index 2.
    const int size_at = size.isEmpty() ? -1 : CB_fontsize->findData(size);
    // With mixed or unknown sizes at the caret, the box shows the size last chosen rather than
    // going blank.
    CB_fontsize->setCurrentIndex(size_at >= 0 ? size_at : FC_current_font_size);
    add_log(
        QStringLiteral("[PL_display_changed] ") +
            (size_at < 0 ? QStringLiteral("null(") + QString::number(FC_current_font_size) + u')'
                         : QString::number(size_at) + QStringLiteral(" 값")),
        0);
    FC_disp_web_changing = false;
}

void TFM_send_msg::PL_change_fontname() {
    // Remembered as what PL_show_command_state falls back to when the document names no known
    // font.
    FC_current_font_name = CB_fontname->currentIndex();
    DED_content->exec_command(QStringLiteral("fontName"), CB_fontname->currentText());
    PL_display_changed();
}

void TFM_send_msg::PL_change_fontsize() {
    FC_current_font_size = CB_fontsize->currentIndex();
    // Sends the entry's HTML size and not the caption, which is in points and means nothing to the
    // command.
    DED_content->exec_command(QStringLiteral("fontSize"), CB_fontsize->currentData());
    PL_display_changed();
}

// Sets the size box from the settings, but a size already chosen in this window goes before them.
// With apply the size is also sent to the document.
void TFM_send_msg::PL_set_font(bool apply) {
    const int size = config()->Env_msg_font_size;
    if (size < 0) {
        // A negative setting selects the second entry, provided the box has one.
        if (CB_fontsize->count() > 1) CB_fontsize->setCurrentIndex(1);
    } else {
        // A setting past the end is held to the last entry: 9 in a box of seven gives index 6.
        CB_fontsize->setCurrentIndex(FC_current_font_size >= 0
                                         ? FC_current_font_size
                                         : std::min(size, CB_fontsize->count() - 1));
    }
    // Filled only while still unset, so that a later call does not overwrite the person's choice.
    if (FC_current_font_size < 0) FC_current_font_size = CB_fontsize->currentIndex();
    if (apply) DED_content->exec_command(QStringLiteral("fontSize"), CB_fontsize->currentData());
}

// ---- HTML in the memo font ----------------------------------------------------------------------

QString TFM_send_msg::PL_memo_font_name() const {
    // A name the box does not offer is replaced by the family of the menu font, and so is any name
    // before the box exists.
    const QString name = config()->Env_msg_font_name;
    if (CB_fontname && CB_fontname->findText(name) >= 0) return name;
    return QApplication::font("QMenu").family();
}

// Action 0 replaces the body, 1 appends to it, and any other value empties it, in which case html
// is not used. With use_font the text is wrapped in the settings' font and size first.
void TFM_send_msg::PL_insert_HTML(int action, const QString& html, bool use_font) {
    QString body = html;
    if (use_font) {
        const auto c = config();
        // The text colour is derived from the skin colour and the window text colour, not from the
        // font colour setting that PL_set_default_font_color applies.
        body = memo_font_wrapper(
            PL_memo_font_name(),
            gfx_color_to_html(gfx_contrast_color(c->Env_skin_color, clWindowText)),
            memo_font_size_key(c->Env_msg_font_size), html);
    }
    if (action == 0)
        DED_content->replace_html(body);
    else if (action == 1)
        DED_content->append_html(body);
    else
        DED_content->replace_html({});
    // What the window writes itself does not count as an edit, so the mark is cleared here, also
    // after appending, while inserted pictures and links set it.
    FC_change_content = false;
}

// Appends plain text with its blanks and line ends turned into HTML. It carries no font of its own
// and takes the body's.
void TFM_send_msg::PL_insert_content_HTML(const QString& text) {
    PL_insert_HTML(1, memo_plain_text_html(text), false);
}

// As PL_insert_content_HTML, but wrapped in the memo font, so it looks the same whatever the text
// around it uses.
void TFM_send_msg::PL_insert_content_HTML_font(const QString& text) {
    PL_insert_HTML(1, memo_plain_text_html(text), true);
}
