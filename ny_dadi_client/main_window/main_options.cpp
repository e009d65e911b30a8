// The main window's option pass: the settings and the house style applied to its trees, the
// transcript views, the count badges, the right-hand pane and the chat input, with the chat
// input's phrase submenu. Re-applied settings (FC_change_apply_env raised) stop after the base.
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCursor>

#include "capture_overlay/capture_rect_form.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "config/small_lists.h"
#include "controls/graphic_button.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_section_label.h"
#include "controls/on_treeview_widget.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "edits/on_chat_rich_edit.h"
#include "forms/form_controls.h"
#include "forms/form_helpers.h"
#include "graphics/markup_text.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main_window/main_look.h"
#include "main_window/main_parts.h"
#include "views/chat_input.h"
#include "views/chat_tab.h"
#include "views/chat_view_look.h"

namespace {

QPointer<QMenu> g_phrase_menu;
int g_keyboard_code_page = 0;

// Scroll bars hide as the settings say; labels draw the emoticons between "/" marks.
void bar_and_label_options(const TNY_main_controls& c) {
    const bool hide = config()->Env_use_scroll_hide;
    c.each<TOnScrollBar>([hide](const QString&, TOnScrollBar* bar) { bar->UseHideScoll = hide; });
    c.each<TOnSectionLabel>([](const QString&, TOnSectionLabel* label) {
        label->emoticon_list = &eml_emoticons();
        label->Setemoticon_start(QStringLiteral("/"));
        label->Setemoticon_end(QStringLiteral("/"));
    });
}

void tree_options(const TNY_main_controls& c) {
    const auto cfg = config();
    c.each<TOnTreeviewWidget>([&cfg](const QString&, TOnTreeviewWidget* tree) {
        tree->ScrollBars = ssVertical;
        tree->round_shape = false;
        tree->Transparent = false;
        tree->Blend = false;
        tree->UseGroupHint = cfg->Env_main_use_hint;
        tree->UseButtonArea = cfg->Env_main_use_button_area;
        tree->update();
    });
}

// The list views of the tabs (every view but the chat pane's transcript).
void list_view_options(const TNY_main_controls& c) {
    const auto cfg = config();
    const QString cache = get_home_db_dir(false) + QStringLiteral("cache/");
    c.each<TOnChatView>([&](const QString& name, TOnChatView* v) {
        if (name == u"VIEW_chat") {
            v->ViewCtrlRowGap = 6;
            v->UseHintSequence = cfg->Env_hint_view_seq;
            return;
        }
        apply_list_view_options(v);
        v->AcceptDraw = cfg->Env_main_viewlist_accept_draw || name == u"LV_msg_files";
        v->TempPath = cache;
    });
    // Several lines at once in the memo and link lists, in the chat list as the settings say.
    for (const char* name : {"VIEW_recv_msg_list", "VIEW_recv_msg_im_list", "VIEW_recv_msg_bl_list",
                             "VIEW_unread_msg_list", "VIEW_recv_msg_noti_list",
                             "VIEW_send_msg_list", "VIEW_send_msg_res_list", "VIEW_link_list"})
        if (auto* v = c.get<TOnChatView>(QString::fromLatin1(name))) v->UseMultiSelect = true;
    if (auto* v = c.get<TOnChatView>(QStringLiteral("VIEW_chat_list")))
        v->UseMultiSelect = cfg->Env_use_multi_select;
    for (const char* name : {"VIEW_chat_list", "VIEW_send_msg_list", "VIEW_send_msg_res_list"})
        if (auto* v = c.get<TOnChatView>(QString::fromLatin1(name))) v->person_shape = rvdsNone;
    // The address list: without dates, unread counts or hints.
    if (auto* v = c.get<TOnChatView>(QStringLiteral("VIEW_addr_list"))) {
        v->UseHintCurrentDate = false;
        v->NoDisplayUnreadCount = true;
        v->HintShow = false;
    }
}

// The lists of rooms, memos and links; the chat pane's transcript keeps its own look.
constexpr const char* kModeListViews[] = {
    "VIEW_chat_list",        "VIEW_recv_msg_list",      "VIEW_recv_msg_im_list",
    "VIEW_recv_msg_bl_list", "VIEW_recv_msg_noti_list", "VIEW_unread_msg_list",
    "VIEW_send_msg_list",    "VIEW_send_msg_res_list",  "VIEW_link_list"};

void chat_view_options(const TNY_main_controls& c) {
    apply_chat_view_options(c.get<TOnChatView>(QStringLiteral("VIEW_chat")));
}

// The memo pane's attachment list: a file list with hints, without dates and row buttons.
void file_list_options(const TNY_main_controls& c) {
    auto* v = c.get<TOnChatView>(QStringLiteral("LV_msg_files"));
    if (!v) return;
    v->UseFileList = true;
    v->HintShow = true;
    v->NoUseChatDateTime = true;
    v->AllDrawDateTime = false;
    v->UseButtonArea = false;
    v->UseMobileViewer = config()->Env_use_mobile_viewer;
}

void badge_options(const TNY_main_controls& c) {
    const TColor colour = config()->Env_count_color;
    for (const char* name :
         {"BTN_recv_msg_noread", "BTN_recv_link", "BTN_noti_all", "BTN_noti_part"})
        if (auto* b = c.get<TOnGraphicButton>(QString::fromLatin1(name))) {
            b->hot_count = true;
            b->hot_count_int_use = true;
            b->hot_count_top = true;
            b->hot_count_front = false;
            b->hotFontColor = colour;
            b->hotFontStyle = fsBold;
        }
}

// The phrase submenu rides on the chat input's own context menu; wired once per input.
void chat_input_options(TFM_main& w, const TNY_main_controls& c) {
    auto* edit = c.get<TOnChatRichEdit>(QStringLiteral("ED_chat"));
    if (!edit) return;
    const int limit = config()->Env_send_chat_data_size;
    edit->SetMaxLength(limit);
    if (!g_phrase_menu) {
        g_phrase_menu = new QMenu(&w);
        g_phrase_menu->setObjectName(QStringLiteral("PM_chat_edit_popup_ord"));
        g_phrase_menu->setTitle(dictionary_text(20008));
    }
    if (edit->property("phrase_menu").toBool()) return;
    edit->setProperty("phrase_menu", true);
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(edit, &QWidget::customContextMenuRequested, edit, [edit](const QPoint& at) {
        QMenu* menu = edit->createStandardContextMenu();
        PL_make_phrase_menu();
        if (g_phrase_menu && !g_phrase_menu->isEmpty()) {
            menu->addSeparator();
            menu->addMenu(g_phrase_menu);
        }
        menu->exec(edit->mapToGlobal(at));
        delete menu;
    });
}

// The survey pane's two answer boxes: their bars always shown and reached by the keyboard,
// stepping one line of text at a time.
void survey_box_options(const TNY_main_controls& c) {
    const int step = config()->get_font_height(1) + 10;
    for (const char* name : {"SCBOX_submit", "SCBOX_result"}) {
        auto* box = c.get<QScrollArea>(QString::fromLatin1(name));
        if (!box) continue;
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        QScrollBar* bar = box->verticalScrollBar();
        bar->setFocusPolicy(Qt::StrongFocus);
        bar->setSingleStep(step);
        bar->setPageStep(step);
    }
}

}  // namespace

int unread_line_limit(const QString& text) {
    return chat_unread_line_limit(text);
}

void main_apply_form(TFM_main& w) {
    if (w.FC_change_apply_env) return;
    add_log(QStringLiteral("[PL_apply_form]"), 0);
    const TNY_main_controls c(w);
    TNY_main_layout& m = w.main_layout();
    if (m.SPLIT_tab_right_part) m.SPLIT_tab_right_part->hide();
    if (m.PA_buddy) m.PA_buddy->setMinimumWidth(340);
    bar_and_label_options(c);
    tree_options(c);
    list_view_options(c);
    chat_view_options(c);
    file_list_options(c);
    badge_options(c);
    chat_input_options(w, c);
    survey_box_options(c);
    PL_make_phrase_menu();
    PL_apply_charset(w);
}

void PL_apply_view_list_options(TFM_main& w, bool hide_top_buttons, bool right_time) {
    const TNY_main_controls c(w);
    for (const char* name : kModeListViews) {
        auto* v = c.get<TOnChatView>(QString::fromLatin1(name));
        if (!v) continue;
        v->NoUseDrawTopButton = hide_top_buttons;
        v->UseRightTime = right_time;
        v->update();
    }
}

void PL_apply_charset(TFM_main& w) {
    // The keyboard's code page: a Korean desktop types in code page 949.
    g_keyboard_code_page = is_korean_locale() ? 949 : 0;
    main_capture_btns_info().lang_codepage = std::uint32_t(g_keyboard_code_page);
    const QString language = config()->Env_language_name.toLower();
    apply_form_charset(g_keyboard_code_page, language, &w);
    TNY_main_layout& m = w.main_layout();
    for (QWidget* panel :
         {static_cast<QWidget*>(m.PA_buddy_find), static_cast<QWidget*>(m.PA_chat_find),
          static_cast<QWidget*>(m.PA_msg_find), static_cast<QWidget*>(m.PA_search_ctrls)})
        if (panel) apply_form_charset(g_keyboard_code_page, language, panel);
}

int main_keyboard_code_page() {
    return g_keyboard_code_page;
}

QMenu* chat_phrase_menu() {
    return g_phrase_menu;
}

void PL_make_phrase_menu() {
    fill_phrase_menu(g_phrase_menu, QStringLiteral("chat"), PL_phrase_menu_click);
}

void PL_phrase_menu_click(QAction* item) {
    TNY_chat_tab* tab = main_chat_tab();
    if (!item || !tab || !tab->ED_chat) return;
    QTextCursor cursor = tab->ED_chat->textCursor();
    cursor.insertText(item->toolTip());
    tab->ED_chat->setTextCursor(cursor);
}
