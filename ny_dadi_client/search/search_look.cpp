// The search window's look passes, as the open-window registry re-runs them after a change of
// language, theme, scale or skin colour: the skinned frame, the pictures of the skin folder,
// the colours taken from the skin colour, the caption font, and the shade laid over the whole
// window while the detail search's dialog is open.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QRadioButton>
#include <QStackedWidget>

#include "chatview/on_chat_view.h"
#include "config/color_math.h"
#include "config/color_text.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "controls/on_list_view.h"
#include "controls/on_section_label.h"
#include "controls/on_treeview_widget.h"
#include "core/text_lookup.h"
#include "edits/on_custom_edit.h"
#include "forms/scheme_form.h"
#include "graphics/markup_pictures.h"
#include "graphics/markup_text.h"
#include "graphics/picture_cache.h"
#include "memo/memo_frame.h"
#include "msgbox/box_frame.h"
#include "search/search_form.h"
#include "views/chat_view_look.h"

namespace {

// Colours written as #RRGGBB, red first.
constexpr TColor kFrameLine = 0xDAD4CE;    // #CED4DA
constexpr TColor kListHeader = 0xF8F6F4;   // #F4F6F8
constexpr TColor kFilterPanel = 0xF2F2F2;  // #F2F2F2
constexpr TColor kDateFrame = 0xB3B3B3;    // #B3B3B3
constexpr TColor kTabText = 0xBDB5AD;      // #ADB5BD
constexpr TColor kBarText = 0x101010;      // #101010
constexpr TColor kChosenKind = 0xE6E6E6;   // the chosen kind button of a card
constexpr TColor kPaneBack = 0xFFFFFF;     // the memo's body under the header
constexpr TColor kSenderText = 0x292521;   // #212529
constexpr TColor kTitleText = 0x8F857A;    // #7A858F
constexpr TColor kValueText = 0x575049;    // #495057
constexpr int kToolHeight = 30;

void text_colour(QLabel* label, TColor colour, bool bold = false) {
    if (label)
        label->setStyleSheet(QStringLiteral("color:%1;%2")
                                 .arg(gfx_color_to_html(colour),
                                      bold ? QStringLiteral("font-weight:bold") : QString()));
}

// The picture of the skin as the button's picture strip of frames; without it (a skin that
// lacks the file) the button shows the caption instead.
void picture_button(TOnGraphicButton* b, const char* file, int frames, const QString& fallback) {
    if (!b) return;
    const QString path = skin_image(QLatin1String(file));
    const QImage image(path);
    if (path.isEmpty() || image.isNull()) {
        b->SetBitmapFile({});
        b->SetCaption(fallback);
        return;
    }
    b->Setframesize(std::max(1, image.width() / std::max(1, frames)));
    b->SetBitmapFile(path);
    b->SetCaption({});
}

// A date label of a card filter: white in its frame, the calendar picture at its right.
void date_label_look(QLabel* l) {
    if (!l) return;
    l->setFixedWidth(120);
    const QString icon = skin_image(QStringLiteral("search_calendar.png"));
    l->setStyleSheet(
        QStringLiteral("border:1px solid %1;background-color:white;color:black;padding:4px;%2")
            .arg(gfx_color_to_html(kDateFrame),
                 icon.isEmpty() ? QString()
                                : QStringLiteral("background-image:url(%1);background-repeat:"
                                                 "no-repeat;background-position:right center;"
                                                 "padding-right:18px;")
                                      .arg(icon)));
}

// A field list of a card filter with the skin's arrow.
void field_list_look(QComboBox* box) {
    if (!box) return;
    const QString arrow = skin_image(QStringLiteral("combo_down.png"));
    box->setStyleSheet(
        QStringLiteral(
            "QComboBox{border:1px solid %1;background:white;color:black;padding-left:4px}"
            "QComboBox::drop-down{border:none;width:18px}%2")
            .arg(gfx_color_to_html(kDateFrame),
                 arrow.isEmpty()
                     ? QString()
                     : QStringLiteral("QComboBox::down-arrow{image:url(%1)}").arg(arrow)));
}

// The people list's row texts readable on its ground, chosen rows in the selection colour.
void set_list_view_texts(TOnListview* list, TColor ground, TColor selection) {
    auto* view = list ? list->findChild<QAbstractItemView*>() : nullptr;
    if (!view) return;
    const auto colour = [](TColor c) { return QColor::fromRgba(gfx_rgb_to_pixel(c)); };
    for (QWidget* w : {static_cast<QWidget*>(view), view->viewport()}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Text, colour(gfx_contrast_color(ground, clWindowText)));
        pal.setColor(QPalette::Highlight, colour(selection));
        pal.setColor(QPalette::HighlightedText,
                     colour(gfx_contrast_color(selection, clWindowText)));
        w->setPalette(pal);
    }
}

}  // namespace

// ---- texts --------------------------------------------------------------------------------------

void TFM_srh_user::PL_assign_dictionary() {
    TNY_form::PL_assign_dictionary();
    setWindowTitle(dictionary_text(8000733));
    set_memo_frame_caption(Skin_form, windowTitle(), {});
    const std::pair<TOnGraphicButton*, int> buttons[] = {
        {BTN_search_user, 8000723}, {BTN_search_box, 8000724},     {BTN_search_chat, 8000448},
        {BTN_search_msg, 8000449},  {BTN_search_phone, 8000450},   {BTN_search, 8000401},
        {BTN_prev, 8000434},        {BTN_next, 8000435},           {BTN_contacts, 8000402},
        {BTN_reset, 10080},         {BTN_chat_1, 8000960},         {BTN_chat_n, 8000961},
        {BTN_chat_saq, 8000962},    {BTN_chat_open, 8000963},      {BTN_search_chat_filter, 57012},
        {BTN_msg_all, 8000975},     {BTN_msg_recv, 8000976},       {BTN_msg_send, 8000977},
        {BTN_msg_impt, 8000978},    {BTN_search_msg_filter, 57012},    {BTN_phone_all, 8000969},
        {BTN_phone_recv, 8000970},  {BTN_phone_send, 8000971},         {BTN_phone_busy, 8000972},
        {BTN_search_phone_filter, 57012}, {BTN_phone_call, 8000439},   {BTN_phone_memo_save, 8000931}};
    for (const auto& [b, text] : buttons) b->SetCaption(dictionary_text(text));
    const std::pair<QLabel*, int> labels[] = {{LA_company, 8000389},
                                              {LA_dept_tel, 8000391},
                                              {LA_name, 8000393},
                                              {LA_tel, 8000394},
                                              {LA_all, 10000021},
                                              {LA_filter, 8000728},
                                              {LA_term, 8000729},
                                              {LA_type, 8000730},
                                              {LA_target, 8000731},
                                              {LA_search_chat_list_empty, 8000991},
                                              {LA_search_chat_empty, 8000968},
                                              {LA_msg_subject_title, 8000994},
                                              {LA_msg_recv_title, 8000678},
                                              {LA_msg_refer_title, 8000679},
                                              {LA_msg_file_title, 8000680},
                                              {LA_msg_survey, 8000464},
                                              {LA_msg_survey_detail, 8000851},
                                              {LA_search_msg_list_empty, 8000992},
                                              {LA_search_msg_empty, 8000983},
                                              {LA_phone_title, 8000440},
                                              {LA_my_num_title, 8000441},
                                              {LA_call_time_title, 8000442},
                                              {LA_send_name_title, 8000443},
                                              {LA_phone_content_title, 8000930},
                                              {LA_search_phone_list_empty, 8000993},
                                              {LA_search_phone_empty, 8000973}};
    for (const auto& [l, text] : labels) l->setText(dictionary_text(text));
    const std::pair<QAbstractButton*, int> checks[] = {
        {RB_chat, 8000725},  {RB_msg, 8000726},           {RB_file, 8000905},
        {RB_phone, 8000727}, {CB_view_out_room, 8000506}, {CB_search_chat_use_out, 8000506}};
    for (const auto& [b, text] : checks) b->setText(dictionary_text(text));
    // The translate item keeps the text of the translation state it shows.
    const std::pair<QAction*, int> items[] = {
        {PM_chat, 8000404},           {PM_msg, 8000403},
        {PM_profile, 8000421},        {PM_tel, 8000450},
        {PM_tel_company, 8000360},    {PM_tel_office, 8000361},
        {PM_tel_mobile, 8000362},     {PM_chat_msg, 8000466},
        {PM_chat_add_con, 8000467},   {PM_chat_save_text, 8000468},
        {PM_chat_save_txt, 10000090}, {PM_chat_save_xls, 10000091},
        {PM_chat_exit, 8000470},      {PM_msg_retrieve, 99931},
        {PM_msg_chat, 8000532},       {PM_msg_save, 8000530},
        {PM_msg_print, 8000534}};
    for (const auto& [a, text] : items) a->setText(dictionary_text(text));
    for (QLineEdit* e : {ED_all, ED_keyword}) e->setPlaceholderText(dictionary_text(8000520));
    ED_search_phone_keyword->setPlaceholderText(dictionary_text(8000974));
    // The detail search's link: the skin's picture, then its text.
    LA_detail->SetCaption(QStringLiteral("/search_seq.png/") + dictionary_text(10000039));
    // The link holds its picture and its word whole, whatever the language's word.
    const QImage detail_picture(skin_image(QStringLiteral("search_seq.png")));
    const QFontMetrics detail_metrics(LA_detail->Font().to_qfont());
    const int detail_width = detail_picture.width() + 4 +
                             detail_metrics.horizontalAdvance(dictionary_text(10000039)) + 12;
    LA_detail->setFixedWidth(std::max(70, detail_width));
    LA_detail->setFixedHeight(std::max(detail_picture.height(), detail_metrics.height()) + 1);
    ED_search->SetEmptyText(dictionary_text(21343));
    PL_set_tool_buttons();
    // The transcript's and the attachment list's buttons; the list saves with its own word.
    apply_chat_view_texts(VIEW_chat);
    apply_chat_view_texts(LV_msg_files);
    LV_msg_files->SaveCaption = dictionary_text(91787);
    BTN_top_search->setToolTip(dictionary_text(500133));
    BTN_top_more->setToolTip(dictionary_text(500179));
    for (const auto& [b, hint] : {std::pair{BTN_srh_up, 500123}, std::pair{BTN_srh_down, 500124},
                                  std::pair{BTN_srh_close, 500125}})
        b->setToolTip(dictionary_text(hint));
    // The kind's field list and its prompt in the new language, the chosen field kept.
    const int field = CB_search_msg_type->currentIndex();
    const QString keyword = ED_search_msg_keyword->text();
    PL_fill_msg_fields();
    CB_search_msg_type->setCurrentIndex(std::max(0, field));
    ED_search_msg_keyword->setText(keyword);
}

// ---- frame --------------------------------------------------------------------------------------

void TFM_srh_user::PL_apply_skin_form() {
    // The window opens at 820 x 600: a larger minimum would never let it.
    apply_box_skin_form(Skin_form, kSrhUserWidth, kSrhUserHeight);
    set_memo_frame_caption(Skin_form, dictionary_text(8000733), {});
}

void TFM_srh_user::PL_apply_scale(bool) {
    apply_memo_caption_font(Skin_form);
    for (TOnGraphicButton* b : memo_tool_buttons()) b->setFixedHeight(kToolHeight);
    Skin_form->update();
}

void TFM_srh_user::PL_show_search_shade(bool on) {
    if (!on) {
        PopupPanel_srh->hide();
        return;
    }
    PopupPanel_srh->setGeometry(-1, 0, width() + 2, height());
    PopupPanel_srh->raise();
    PopupPanel_srh->show();
}

std::vector<TOnGraphicButton*> TFM_srh_user::memo_tool_buttons() const {
    return {BTN_tab_reply_all_msg, BTN_tab_reply_msg,  BTN_tab_resend_msg,
            BTN_tab_forward_msg,   BTN_tab_delete_msg, BTN_tab_more_msg};
}

// ---- pictures -----------------------------------------------------------------------------------

void TFM_srh_user::PL_set_fold_picture(TOnGraphicButton* b) {
    const bool open = b->property("Tag").toInt() == 0;
    picture_button(b, open ? "btn_msg_close.png" : "btn_msg_open.png", 1,
                   open ? QStringLiteral("▲") : QStringLiteral("▼"));
}

void TFM_srh_user::PL_set_translate_picture() {
    const bool translated = BTN_tab_translate_msg->property("Tag").toInt() == 1;
    const QString path = skin_image(translated ? QStringLiteral("btn_msg_translate_ok.png")
                                               : QStringLiteral("btn_msg_translate.png"));
    BTN_tab_translate_msg->SetBitmapFile(path);
    BTN_tab_translate_msg->SetCaption(dictionary_text(700057));
}

void TFM_srh_user::PL_set_tool_buttons() {
    // The memo pane's commands: square picture buttons with their caption as the hint; the
    // caption stands in on a skin without the picture.
    const struct {
        TOnGraphicButton* button;
        const char* picture;
        int caption;
    } tools[] = {{BTN_tab_reply_all_msg, "btn_msg_reply_all.png", 8000258},
                 {BTN_tab_reply_msg, "btn_msg_reply.png", 800050},
                 {BTN_tab_resend_msg, "btn_msg_resend.png", 800053},
                 {BTN_tab_forward_msg, "btn_msg_forward.png", 800051},
                 {BTN_tab_delete_msg, "btn_msg_delete.png", 800052},
                 {BTN_tab_more_msg, "btn_msg_more.png", 0}};
    for (const auto& t : tools) {
        TOnGraphicButton* b = t.button;
        const QString caption = t.caption ? dictionary_text(t.caption) : QStringLiteral("...");
        const QString path = skin_image(QLatin1String(t.picture));
        b->SetBitmapFile(path);
        b->Setframesize(kToolHeight);
        b->ImageLayout = ilLeft;
        b->setToolTip(t.caption ? caption : QString());
        if (!path.isEmpty() && QFileInfo::exists(path)) {
            b->SetCaption({});
            b->setMinimumWidth(kToolHeight);
            b->setMaximumWidth(kToolHeight);
        } else {
            b->SetCaption(caption);
            b->setMaximumWidth(QWIDGETSIZE_MAX);
            b->setMinimumWidth(std::max(36, b->fontMetrics().horizontalAdvance(caption) + 24));
        }
    }
}

void TFM_srh_user::PL_load_image_file() {
    TNY_form::PL_load_image_file();
    PL_set_tool_buttons();
    // The presence pictures of the result list, by the user entry's state index.
    if (!FC_state_images) FC_state_images = std::make_unique<TNY_image_list>();
    FC_state_images->Images.clear();
    for (int state = 0; state <= 15; ++state) {
        // A state without a picture keeps its place in the list, empty.
        FC_state_images->Images.emplace_back(
            gfx_cached_picture(skin_image(state_list_picture(state))));
    }
    LV_result->SmallImages = FC_state_images.get();
    LV_result->update();
    // The unified box's search picture.
    const QIcon search(skin_image(QStringLiteral("search_icon.png")));
    if (!FC_all_icon)
        FC_all_icon = ED_all->addAction(search, QLineEdit::LeadingPosition);
    else
        FC_all_icon->setIcon(search);
    FC_all_icon->setObjectName(QStringLiteral("PA_all_icon"));
    PL_set_translate_picture();
    PL_set_fold_picture(BTN_msg_recv_open);
    PL_set_fold_picture(BTN_msg_file_open);
    LV_msg_files->AddBtnFile = skin_image(QStringLiteral("btn_file_all_down.png"));
    // The card filters: the calendar at the date boxes, the arrow of the field lists.
    for (QLabel* l :
         {LA_search_msg_sdate, LA_search_msg_edate, LA_search_chat_sdate, LA_search_chat_edate})
        date_label_look(l);
    for (QComboBox* box : {CB_search_msg_type, CB_search_chat_type}) field_list_look(box);
    // The transcript's header and find bar (search: 500133, more: 500179).
    picture_button(BTN_top_search, "btn_chat_srh.png", 1, QStringLiteral("🔍"));
    BTN_top_search->setToolTip(dictionary_text(500133));
    picture_button(BTN_top_more, "btn_chat_more.png", 4, QStringLiteral("..."));
    BTN_top_more->setToolTip(dictionary_text(500179));
    picture_button(BTN_top_collect, "btn_chat_collect.png", 1, QStringLiteral("▦"));
    PL_set_find_pictures(config()->Env_skin_color);
    // The tab buttons' count badge.
    for (TOnGraphicButton* b :
         {BTN_search_user, BTN_search_box, BTN_search_chat, BTN_search_msg, BTN_search_phone})
        b->SetHotImageFile(skin_image(QStringLiteral("noti_badge.png")));
    // The detail search's link paints the skin pictures of its markup.
    LA_detail->Setemoticon(true);
    LA_detail->Setemoticon_start(QStringLiteral("/"));
    LA_detail->Setemoticon_end(QStringLiteral("/"));
    LA_detail->emoticon_list = &eml_emoticons();
    LA_detail->update();
    // The integrated card: the keyword's picture, the lists' arrows, the radio pictures.
    PA_keyword->setPixmap(QPixmap(skin_image(QStringLiteral("search_icon.png"))));
    for (QLabel* arrow : {PA_term, PA_type, PA_target})
        arrow->setPixmap(QPixmap(skin_image(QStringLiteral("combo_down.png"))));
    PL_set_box_look(config()->Env_skin_color);
    // The phone card: its date boxes and the pictures of its two commands.
    for (QLabel* l : {LA_search_phone_sdate, LA_search_phone_edate}) date_label_look(l);
    for (const auto& [b, file] : {std::pair{BTN_phone_call, "btn_phone_call.png"},
                                  std::pair{BTN_phone_memo_save, "btn_phone_memo.png"}}) {
        const QString path = skin_image(QLatin1String(file));
        const QImage image(path);
        b->SetBitmapFile(image.isNull() ? QString() : path);
        if (!image.isNull()) b->Setframesize(image.width());
        b->ImageLayout = ilLeft;
    }
    // The transcript view's pictures, the attachment list's file icons.
    apply_chat_view_pictures(VIEW_chat);
    apply_file_list_icons(LV_msg_files);
}

void TFM_srh_user::PL_set_find_pictures(TColor back) {
    // On a dark skin colour the find bar takes the dark pictures where the skin has them.
    const bool light = gfx_is_light_color(back);
    const struct {
        TOnGraphicButton* button;
        const char *light, *dark, *fallback;
        int hint;
    } finds[] = {
        {BTN_srh_up, "btn_chat_srh_up.png", "btn_chat_srh_up_dark.png", "▲", 500123},
        {BTN_srh_down, "btn_chat_srh_down.png", "btn_chat_srh_down_dark.png", "▼", 500124},
        {BTN_srh_close, "btn_chat_srh_close.png", "btn_chat_srh_close_dark.png", "×", 500125}};
    for (const auto& f : finds) {
        const char* file = f.light;
        if (!light && !skin_image(QLatin1String(f.dark)).isEmpty() &&
            QFileInfo::exists(skin_image(QLatin1String(f.dark))))
            file = f.dark;
        picture_button(f.button, file, 4, QString::fromUtf8(f.fallback));
        f.button->setToolTip(dictionary_text(f.hint));
    }
}

void TFM_srh_user::PL_set_box_look(TColor back) {
    // Radio buttons with the skin's pictures, grey when disabled; their text black, or readable
    // where the skin colour is dark.
    const QString on = skin_image(QStringLiteral("btn_radio_on.png"));
    const QString off = skin_image(QStringLiteral("btn_radio_off.png"));
    const QString text = gfx_color_to_html(gfx_contrast_color(back, clBlack));
    const QString radio =
        QStringLiteral("QRadioButton{color:%1}QRadioButton:disabled{color:#C0C0C0}"
                       "QRadioButton::indicator{width:16px;height:16px}"
                       "QRadioButton::indicator:checked{image:url(%2)}"
                       "QRadioButton::indicator:unchecked{image:url(%3)}")
            .arg(text, on, off);
    for (QRadioButton* rb : {RB_chat, RB_msg, RB_file, RB_phone}) rb->setStyleSheet(radio);
    CB_view_out_room->setStyleSheet(QStringLiteral("QCheckBox{color:%1}").arg(text));
    // The lists inside their frames show the frame's arrow panel, not their own.
    for (QComboBox* box : {CB_term, CB_type, CB_target})
        box->setStyleSheet(QStringLiteral(
            "QComboBox{border:none;background:white;color:black;padding-left:4px}"
            "QComboBox::drop-down{border:none;width:0px}QComboBox::down-arrow{image:none}"));
    for (QLineEdit* e : {ED_keyword, ED_filter})
        e->setStyleSheet(QStringLiteral("QLineEdit{background:white;color:black}"));
}

// ---- colours ------------------------------------------------------------------------------------

void TFM_srh_user::PL_apply_skin_color(TColor colour) {
    TNY_form::PL_apply_skin_color(colour);
    const auto c = config();
    const TColor text = gfx_contrast_color(colour, clWindowText);
    fill_box_colour(this, colour);
    fill_box_colour(PA_form, colour, text);
    Skin_form->SetColor(colour);
    fill_box_colour(PA_title, colour, text);
    for (QWidget* card : {CARD_user, CARD_box, CARD_chat, CARD_msg, CARD_phone})
        fill_box_colour(card, colour, text);
    // Tab buttons: the colour to its hover shade, grey texts, the chosen one readable.
    for (TOnGraphicButton* b :
         {BTN_search_user, BTN_search_box, BTN_search_chat, BTN_search_msg, BTN_search_phone}) {
        b->StartColor = colour;
        b->EndColor = gfx_color_shade(colour, 8);
        b->LineColor = colour;
        b->BackColor = colour;
        b->Font.Color = kTabText;
        b->DownFontColor = gfx_contrast_color(colour, clBlack);
        b->hotFontColor = gfx_contrast_color(colour, clWindowText);
        b->SelectLineColor = c->Env_btn_tab_down_color;
        b->update();
    }
    // The cards' left bars: white rounded boxes, the chosen kind light grey.
    for (TOnGraphicButton* b :
         {BTN_msg_all, BTN_msg_recv, BTN_msg_send, BTN_msg_impt, BTN_chat_1, BTN_chat_n,
          BTN_chat_saq, BTN_chat_open, BTN_phone_all, BTN_phone_recv, BTN_phone_send,
          BTN_phone_busy}) {
        const bool chosen =
            b == FC_current_msg_btn || b == FC_current_chat_btn || b == FC_current_phone_btn;
        b->BoxStyle = obs_roundrect;
        b->LineColor = b->StartColor = b->EndColor = b->BackColor = chosen ? kChosenKind : clWhite;
        b->Font.Color = kBarText;
        b->update();
    }
    // The search buttons of the card filters.
    for (TOnGraphicButton* b :
         {BTN_search_msg_filter, BTN_search_chat_filter, BTN_search_phone_filter, BTN_phone_call}) {
        b->StartColor = b->EndColor = b->LineColor = c->Env_btns_color;
        b->Font.Color = clWhite;
        b->update();
    }
    // The memo pane's commands: rounded boxes framed light grey on the skin colour, which
    // their pictures are drawn for.
    for (TOnGraphicButton* b : memo_tool_buttons()) {
        b->BoxStyle = obs_roundrect;
        b->StartColor = b->EndColor = colour;
        b->LineColor = kFrameLine;
        b->Font.Color = gfx_contrast_color(colour, kValueText);
        b->update();
    }
    // The card filters and their lists.
    for (const char* name : {"PA_search_msg_list", "PA_search_chat_list", "PA_search_phone_list"})
        if (auto* panel = findChild<QWidget*>(QLatin1String(name)))
            fill_box_colour(panel, kFilterPanel, clWindowText);
    // Every result list in the skin's list colour, as the main window's lists: empty or not
    // (their rows paint in it and pick readable texts on it).
    const TColor list = c->get_treeview_color() != clNone ? c->get_treeview_color() : clWindow;
    for (TOnTreeviewWidget* tree : {TR_search_msg_list, TR_search_chat_list, TR_search_phone_list}) {
        tree->BorderColor = kFrameLine;
        tree->Color = list;
        tree->update();
    }
    for (TOnTreeviewWidget* tree : {TR_chat_list, TR_msg_list, TR_file_list, TR_phone_list}) {
        tree->Color = list;
        tree->update();
    }
    LV_result->SetHeaderColors(kListHeader, kListHeader, kFrameLine);
    LV_result->SetBorderColor(kFrameLine);
    LV_result->SetColor(list);
    set_list_view_texts(LV_result, list, c->Env_select_item_color);
    // The unified box and the integrated card's frames: light grey on white.
    for (QWidget* frame : {PA_all, SP_keyword, SP_term, SP_type, SP_target, SP_filter,
                           SP_search_phone_keyword})
        frame->setStyleSheet(QStringLiteral("#%1{border:1px solid %2;background:white}")
                                 .arg(frame->objectName(), gfx_color_to_html(kFrameLine)));
    PL_set_box_look(colour);
    // The phone card's detail pane: the values on a flat light panel, the memo saved from a
    // white button framed light grey.
    fill_box_colour(PA_search_phone_view, colour, text);
    fill_box_colour(PA_search_phone_view_empty, colour, text);
    fill_box_colour(PA_search_phone_view_content, kFilterPanel, clWindowText);
    for (QLabel* l : {LA_my_num_title, LA_call_time_title, LA_send_name_title,
                      LA_phone_content_title})
        text_colour(l, kTitleText);
    for (QLabel* l : {LA_my_num, LA_call_time, LA_send_name}) text_colour(l, kValueText);
    text_colour(LA_phone_title, gfx_contrast_color(colour, kSenderText), true);
    BTN_phone_memo_save->StartColor = BTN_phone_memo_save->EndColor = clWhite;
    BTN_phone_memo_save->LineColor = kFrameLine;
    BTN_phone_memo_save->Font.Color = kBarText;
    BTN_phone_memo_save->update();
    // The memo pane: light panels under fixed dark texts whatever the theme.
    fill_box_colour(PA_search_msg_view, colour, text);
    fill_box_colour(PA_tab_right_msg_content, kPaneBack, clWindowText);
    fill_box_colour(PA_search_msg_view_empty, colour, text);
    fill_box_colour(PA_tab_right_msg_btns, colour, text);
    fill_box_colour(PA_tab_right_msg_title, kListHeader, clWindowText);
    text_colour(LA_msg_send_user, kSenderText, true);
    for (QLabel* l : {LA_msg_send_date, LA_msg_subject_title, LA_msg_recv_title, LA_msg_refer_title,
                      LA_msg_file_title, LA_msg_survey})
        text_colour(l, kTitleText);
    text_colour(LA_msg_subject_text, kValueText, true);
    for (QLabel* l :
         {LA_msg_recv_user, LA_msg_recv_refer_user, LA_msg_filelist, LA_msg_survey_detail})
        text_colour(l, kValueText);
    // The empty-list and empty-pane notices: grey and bold on the card.
    for (QLabel* l :
         {LA_search_msg_list_empty, LA_search_chat_list_empty, LA_search_phone_list_empty})
        l->setStyleSheet(QStringLiteral("color:grey;font-weight:bold"));
    // The empty panes' notices in 11 points (a style sheet's font replaces the label's own).
    for (QLabel* l : {LA_search_msg_empty, LA_search_chat_empty, LA_search_phone_empty})
        l->setStyleSheet(QStringLiteral("color:grey;font-weight:bold;font-size:11pt"));
    PL_set_find_pictures(colour);
}
