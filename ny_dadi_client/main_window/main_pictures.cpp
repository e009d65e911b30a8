// The main window's picture pass: the skin folder of the theme, the shared picture values (the
// emoticon table, the tray's offline icon) and the pictures of the window's controls: check
// boxes, trees, transcript views, count badges and the buttons of the chat pane.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSystemTrayIcon>

#include "capture_overlay/capture_rect_form.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_check_box.h"
#include "controls/on_treeview_widget.h"
#include "controls/on_vert_scroller.h"
#include "core/common_helpers_text.h"
#include "core/folders.h"
#include "core/text_lookup.h"
#include "graphics/emoticon_faces.h"
#include "graphics/emoticons.h"
#include "graphics/markup_text.h"
#include "layout/main_layout.h"
#include "layout/title_find_bars.h"
#include "main/main_badges.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "main_window/main_look.h"
#include "main_window/main_parts.h"
#include "views/chat_tab.h"
#include "views/chat_view_look.h"
#include "views/message_tab.h"
#include "web/control_factories.h"

namespace {

QString picture(const char* file) {
    return skin_dir() + QString::fromLatin1(file);
}

// An image-left button with its hint shown.
void image_button(TOnGraphicButton* b, const char* file, int size, int frames,
                  const QString& hint = {}) {
    if (!b) return;
    set_image_button(b, hint, picture(file), true, false, ilLeft, false, size, size, frames);
    if (hint.isEmpty()) b->setToolTip({});
}

// The emoticon set the program ships in its skin folder ("skin/emoticons/default" and the
// panel's tab pictures in "skin/emoticons/tabkind") is the user's until the user has one: files
// the data folder's "emoticons" lacks are copied there, none is overwritten, so downloaded packs
// stay as they are.
void seed_shipped_emoticons(const QString& program_dir, const QString& data_root) {
    for (const char* sub : {"emoticons/default", "emoticons/tabkind"}) {
        const QDir from(program_dir + QStringLiteral("skin/") + QLatin1String(sub));
        if (!from.exists()) continue;
        const QString to = data_root + QLatin1String(sub);
        if (!QDir().mkpath(to)) continue;
        for (const QFileInfo& f : from.entryInfoList(QDir::Files)) {
            const QString target = to + QLatin1Char('/') + f.fileName();
            if (!QFileInfo::exists(target)) QFile::copy(f.filePath(), target);
        }
    }
}

// The skin folder, the shared skin paths and the emoticon table.
void skin_folders(TFM_main& w) {
    const auto c = config();
    const QString program = get_program_dir(true);
    const QString skin =
        main_skin_name(c->Env_thema, c->Env_white_skin_dir, c->Env_black_skin_dir, program);
    // The fallback is kept for this run only: the settings file keeps the user's choice.
    update_config([&](TNY_dadi_config& cfg) {
        if (cfg.Env_thema != 0)
            cfg.Env_black_skin_dir = skin;
        else
            cfg.Env_white_skin_dir = skin;
    });
    set_form_skin_directory(skin, program);
    set_image_directory(skin, program, get_home_db_dir(false));
    // Every window's icon in the taskbar and the window switcher.
    if (const QString icon = skin_slot(TNY_skin_slot::window_icon); QFileInfo::exists(icon))
        QApplication::setWindowIcon(QIcon(icon));
    eml_markup_state().skin_dir = skin_dir();
    QString data_root = get_home_db_dir(false);
    if (!data_root.endsWith(QLatin1Char('/'))) data_root += QLatin1Char('/');
    seed_shipped_emoticons(program, data_root);
    TNY_emoticons& emoticons = eml_emoticons();
    // The shipped set: PNG pictures numbered without leading zeros under the face and object
    // prefixes of the settings.
    emoticons.skin_emoticon_ext = QStringLiteral("png");
    emoticons.skin_face_name = c->Env_emoticon_skin_face_name.trimmed();
    emoticons.skin_obj_name = c->Env_emoticon_skin_obj_name.trimmed();
    emoticons.skin_max_face = kEmoticonSetFaces;
    emoticons.skin_max_object = kEmoticonSetObjects;
    if (c->Env_emoticon_width > 0) emoticons.width = c->Env_emoticon_width;
    if (c->Env_emoticon_height > 0) emoticons.height = c->Env_emoticon_height;
    emoticons.skin_plus_zero = c->Env_emoticon_plus_zero;
    emoticons.skin_start = c->Env_emoticon_start;
    emoticons.skin_emoticon_dir = emoticon_dir() + QLatin1Char('/');
    // The set is probed file by file (a picture's size read from each): the window's looks are
    // applied more than once at start, and the same folder, names and sizes give the same table.
    // Loading grows the sizes to the largest picture, so the inputs are taken again after it.
    const auto inputs = [&emoticons] {
        const QFileInfo dir(emoticons.skin_emoticon_dir);
        return QStringList{emoticons.skin_emoticon_dir,
                           emoticons.skin_emoticon_ext,
                           emoticons.skin_face_name,
                           emoticons.skin_obj_name,
                           QString::number(emoticons.skin_max_face),
                           QString::number(emoticons.skin_max_object),
                           QString::number(emoticons.skin_start),
                           QString::number(int(emoticons.skin_plus_zero)),
                           QString::number(emoticons.width),
                           QString::number(emoticons.height),
                           dir.lastModified().toString(Qt::ISODateWithMs)}
            .join(u'\n');
    };
    static QString loaded_for;
    if (emoticons.Count() == 0 || inputs() != loaded_for) {
        emoticons.Clear(-1);
        emoticons.emoticon_set_default(-1);
        loaded_for = inputs();
    }
    // Until the login the tray shows the offline picture.
    PL_set_tray_icon(w, false);
}

void tree_pictures(const TNY_main_controls& c) {
    const bool float_menu = config()->Env_use_buddy_float_menu;
    c.each<TOnTreeviewWidget>([float_menu](const QString& name, TOnTreeviewWidget* tree) {
        if (float_menu) {
            const bool svc = name == u"TR_svc";
            tree->SetAddButtonFile(picture(svc ? "float_refresh.png" : "float_menu_plus.png"));
            tree->AddButtonHint = svc ? dictionary_text(700043) : dictionary_text(500193);
        }
        tree->LoadAniImagefile(skin_dir() + QStringLiteral("loading_och_big_"), 18);
    });
}

void list_view_pictures(const TNY_main_controls& c) {
    const auto cfg = config();
    const QString person = skin_slot(TNY_skin_slot::no_person);
    c.each<TOnChatView>([&](const QString& name, TOnChatView* v) {
        if (name == u"VIEW_chat") return;
        v->ChatPersonEmptyFile = person;
        v->SetChatLastBtnFile(picture("btn_first_view.png"));
        v->ChatLastBtnKind = vgoto_bottom;
        v->CountImageFile = picture("noti_badge.png");
        v->SetButtonThumnailGif(picture("view_chat_gif.png"));
        v->ChatNotiBtnFile = picture("view_goto_top.png");
        v->UseBtnBackColor = cfg->Env_btn_use_back_color;
        v->LoadAniImagefile(skin_dir() + QStringLiteral("loading_och_big_"), 18);
        v->NotReadImageFile = picture("view_not_read.png");
        const bool notice = name == u"VIEW_noti_all" || name == u"VIEW_noti_part";
        const bool memo = name.startsWith(u"VIEW_recv_msg") || name == u"VIEW_unread_msg_list" ||
                          name == u"VIEW_send_msg_list" || name == u"VIEW_send_msg_res_list";
        if (cfg->Env_use_viewlist_float_menu) {
            if (name == u"VIEW_chat_list") {
                v->AddBtnFile = picture("view_add_chat.png");
                v->WorkBtnFile = picture("view_inout_box.png");
            } else if (name == u"VIEW_link_list") {
                v->AddBtnFile = picture("view_inout_box.png");
            } else if (memo) {
                v->AddBtnFile = picture("view_add_msg.png");
                v->WorkBtnFile = picture("view_inout_box.png");
            } else if (name == u"VIEW_addr_list") {
                v->AddBtnFile = picture("view_add_addr.png");
            } else if (notice) {
                v->AddBtnFile = picture("view_noti_go_url.png");
            }
        }
        if (notice) {
            v->WorkBtnFile.clear();
            v->NotReadImageFile = picture("view_noti_important.png");
        }
    });
}

void chat_view_pictures(const TNY_main_controls& c) {
    if (auto* v = c.get<TOnChatView>(QStringLiteral("VIEW_chat"))) {
        apply_chat_view_pictures(v);
        v->UseBtnBackColor = config()->Env_btn_use_back_color;
    }
    apply_file_list_icons(c.get<TOnChatView>(QStringLiteral("LV_msg_files")));
}

void check_box_pictures(const TNY_main_controls& c) {
    c.each<TOnCheckBox>([](const QString&, TOnCheckBox* box) {
        box->SetStatePictures(picture("btn_check_on.png"), picture("btn_check_off.png"));
    });
}

void badge_pictures(const TNY_main_controls& c) {
    for (const char* name :
         {"BTN_recv_msg_noread", "BTN_recv_link", "BTN_noti_all", "BTN_noti_part"})
        if (auto* b = c.get<TOnGraphicButton>(QString::fromLatin1(name)))
            b->SetHotImageFile(picture("noti_badge.png"));
}

// The memo detail pane's labels: emoticon font sizes (size / 1.3), the names bold.
void detail_label_fonts(const TNY_main_controls& c) {
    const auto label = [&c](const char* name) { return c.get<QLabel>(QString::fromLatin1(name)); };
    const auto font = [](QLabel* l, int size, bool bold) {
        if (!l) return;
        QFont f = l->font();
        f.setPointSize(emoticon_font_size(size));
        f.setBold(bold);
        l->setFont(f);
    };
    font(label("LA_msg_send_user"), 13, true);
    font(label("LA_msg_subject_text"), 13, true);
    font(label("LA_msg_send_date"), 12, false);
    for (const char* name :
         {"LA_msg_recv_title", "LA_msg_refer_title", "LA_msg_hidden_refer_title",
          "LA_msg_file_title", "LA_msg_survey", "LA_msg_subject_title", "LA_msg_recv_user",
          "LA_msg_recv_refer_user", "LA_msg_recv_hidden_refer_user", "LA_msg_survey_detail",
          "LA_msg_filelist"})
        font(label(name), 13, false);
    for (const char* name :
         {"LA_msg_subject_title", "LA_msg_send_user", "LA_msg_send_date", "LA_msg_recv_title",
          "LA_msg_refer_title", "LA_msg_hidden_refer_title", "LA_msg_file_title",
          "LA_msg_subject_text", "LA_msg_recv_user", "LA_msg_recv_refer_user",
          "LA_msg_recv_hidden_refer_user", "LA_msg_survey_detail", "LA_msg_filelist"})
        if (QLabel* l = label(name)) l->setFixedHeight(20);
    if (QLabel* picture = label("IMG_msg_users")) {
        const auto cfg = config();
        const int side = cfg->get_draw_user_buddy(0) ? cfg->get_scale_factor(42) : 16;
        picture->setFixedSize(side, side);
    }
}

// The controls the later parts added to the window: the chat pane's line-action and reaction
// bars, the address book's menu button and the news strip's arrows. Each takes the pictures of
// the current skin folder, so a theme switch reaches them too.
void later_control_pictures(const TNY_main_controls& c) {
    const auto button = [&c](const QString& name) { return c.get<TOnGraphicButton>(name); };
    image_button(button(QStringLiteral("BTN_line_emo")), "chat_line_emo.png", 24, 4);
    image_button(button(QStringLiteral("BTN_line_reply")), "chat_line_reply.png", 24, 4);
    image_button(button(QStringLiteral("BTN_line_more")), "chat_line_more.png", 24, 4);
    for (const char* reaction :
         {"smile", "amaze", "cry", "curious", "angry", "love", "like", "check"}) {
        const QString code = QLatin1String(reaction);
        const QByteArray file = "reaction_" + QByteArray(reaction) + ".png";
        // A plain picture without a hint.
        image_button(button(QStringLiteral("BTN_reaction_") + code), file.constData(), 24, 1);
    }
    image_button(button(QStringLiteral("BTN_addr_menu")), "popup_menu.png", 30, 4,
                 dictionary_text(600408));
    if (auto* news = c.get<TOnVertScroller>(QStringLiteral("VERTSCR_news"))) {
        news->upbmp = picture("btn_up_scroll.png");
        news->downbmp = picture("btn_down_scroll.png");
        news->update();
    }
}

}  // namespace

QString main_skin_name(int thema, const QString& white, const QString& black,
                       const QString& program_dir) {
    QString name = (thema != 0 ? black : white).trimmed();
    if (name.isEmpty()) name = QLatin1String(thema != 0 ? "default_dark" : "default");
    if (!QDir(program_dir + QStringLiteral("skin/") + name).exists())
        name = QStringLiteral("default");
    return name;
}

void PL_set_list_person_drawing(TFM_main& w, bool on) {
    for (QWidget* child : w.findChildren<QWidget*>())
        if (auto* view = dynamic_cast<TOnChatView*>(child);
            view && view->objectName() != u"VIEW_chat" && view->NoDrawPerson == on)
            view->set_NoDrawPerson(!on);
}

void PL_apply_person_drawing(TFM_main& w) {
    const auto c = config();
    const bool pictures = c->get_draw_user_buddy(0);
    PL_set_list_person_drawing(w, pictures);
    TNY_chat_tab* tab = main_chat_tab();
    TOnChatView* chat = tab ? tab->VIEW_chat : nullptr;
    apply_chat_view_person_pictures(chat, pictures);
}

void PL_set_tray_icon(TFM_main& w, bool online) {
    if (!w.TRAY_velmor) return;
    const QString file =
        skin_slot(online ? TNY_skin_slot::tray_icon : TNY_skin_slot::tray_offline_icon);
    if (QFileInfo::exists(file)) w.TRAY_velmor->setIcon(QIcon(file));
    // Also without a tray yet: one that starts later takes the icon.
    if (!w.TRAY_velmor->icon().isNull()) w.TRAY_velmor->show();
}

void main_load_image_file(TFM_main& w) {
    skin_folders(w);
    // The title and find bars' buttons, made before the skin was known; the right pane's
    // button follows the pane's state itself.
    for (TOnGraphicButton* b : w.findChildren<TOnGraphicButton*>())
        if (const QString name = b->property(kBarPictureProperty).toString();
            !name.isEmpty() && b != w.main_layout().FC_tab_visible_menu)
            b->SetBitmapFile(skin_image(name));
    const TNY_main_controls c(w);
    check_box_pictures(c);
    tree_pictures(c);
    list_view_pictures(c);
    badge_pictures(c);
    chat_view_pictures(c);
    detail_label_fonts(c);
    later_control_pictures(c);
    w.badges().set_urgency_close_picture();
    set_trans_button_picture(c.get<QPushButton>(QStringLiteral("BTN_trans")));
    fill_capture_btns_files(main_capture_btns_info(), skin_dir());
    PL_set_chat_pane_btn_images();
    if (TNY_chat_tab* tab = main_chat_tab(); tab && tab->PA_tab_right_chat_top)
        PL_set_chat_search_btns(tab->PA_tab_right_chat_top->Color(), true);
}

void PL_set_chat_pane_btn_images() {
    TNY_chat_tab* t = main_chat_tab();
    if (!t) return;
    const bool back = config()->Env_btn_use_back_color;
    image_button(t->BTN_chat_top_alert, "btn_chat_alert.png", 24, 8, dictionary_text(500178));
    // The title, count and description buttons show the room's texts: only their pictures
    // and looks are set here.
    if (TOnGraphicButton* b = t->BTN_chat_top_count) {
        b->SetBitmapFile(picture("btn_chat_count.png"));
        b->ImageLayout = ilLeft;
        b->Alignment = taLeftJustify;
    }
    if (TOnGraphicButton* b = t->BTN_chat_top_desc) {
        b->SetBitmapFile(picture("btn_chat_desc.png"));
        b->ImageLayout = ilLeft;
        b->Alignment = taLeftJustify;
        b->EndEllipsis = true;
    }
    if (TOnGraphicButton* b = t->BTN_chat_top_title) {
        b->Alignment = taLeftJustify;
        b->EndEllipsis = true;
        b->Font.Color = clBlack;
    }
    for (TOnGraphicButton* b : {t->BTN_chat_top_alert, t->BTN_chat_top_count, t->BTN_chat_top_desc,
                                t->BTN_chat_top_title})
        if (b) b->UseBackColor = back;
    image_button(t->BTN_chat_reply_close, "btn_tree_close.png", 14, 1);
    image_button(t->BTN_emo, "btn_chat_emoticon.png", 24, 4, dictionary_text(2506));
    image_button(t->BTN_font, "btn_chat_fontstyle.png", 24, 4, dictionary_text(2505));
    image_button(t->BTN_file, "btn_chat_addfile.png", 24, 4, dictionary_text(2508));
    image_button(t->BTN_capture, "btn_chat_screenshot.png", 24, 4, dictionary_text(99404));
    image_button(t->BTN_schedule, "btn_chat_schedule.png", 24, 4);
    image_button(t->BTN_conference, "btn_chat_conference.png", 24, 4, dictionary_text(700080));
    image_button(t->BTN_send, "btn_chat_enter.png", 24, 4, dictionary_text(99404));
    image_button(t->BTN_workcard, "btn_chat_workcard.png", 24, 4);
    image_button(t->BTN_workdoc, "btn_chat_workdoc.png", 24, 4);
    image_button(t->BTN_text_trans, "btn_chat_text_trans.png", 24, 4);
    image_button(t->BTN_text_trans_ai, "btn_chat_text_trans_ai.png", 24, 4,
                 dictionary_text(10000112));
    image_button(t->BTN_remote_pc, "btn_chat_remote_pc.png", 24, 4, dictionary_text(2542));
    image_button(t->BTN_nudge, "btn_chat_nudge.png", 24, 4, dictionary_text(2509));
    image_button(t->BTN_zoom, "btn_chat_zoom.png", 24, 4, dictionary_text(700118));
}

void PL_set_chat_search_btns(TColor back_colour, bool force) {
    if (!force && !config()->Env_chat_use_send_backimg) return;
    auto* w = dynamic_cast<TFM_main*>(get_main_form());
    if (!w) return;
    const TNY_main_controls c(*w);
    const auto button = [&c](const char* name) {
        return c.get<TOnGraphicButton>(QString::fromLatin1(name));
    };
    struct TSearchButton {
        TOnGraphicButton* button;
        const char *light, *dark;
        QString hint;
    };
    const TSearchButton buttons[] = {
        {button("BTN_chat_srh_up"), "btn_chat_srh_up.png", "btn_chat_srh_up_dark.png",
         dictionary_text(500123)},
        {button("BTN_chat_srh_down"), "btn_chat_srh_down.png", "btn_chat_srh_down_dark.png",
         dictionary_text(500124)},
        {button("BTN_chat_srh_close"), "btn_chat_srh_close.png", "btn_chat_srh_close_dark.png",
         dictionary_text(500125)},
    };
    const int r = back_colour & 0xFF, g = (back_colour >> 8) & 0xFF, b = (back_colour >> 16) & 0xFF;
    const bool light = (r + g + b) / 3 > 128;
    for (const TSearchButton& s : buttons) {
        const char* file = s.light;
        if (!light && QFileInfo::exists(picture(s.dark))) file = s.dark;
        image_button(s.button, file, 30, 4, s.hint);
    }
}
