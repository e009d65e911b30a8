// The message tab's chat-view memo lists: the eight lists the message box window fills, the
// box buttons above them that make one current, their read-more, the selection that loads a
// line into the detail pane, their keys, opening the chosen memo, and dragging a line's users.
#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <algorithm>
#include <vector>

#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/color_math.h"
#include "config/dadi_config.h"
#include "controls/align_layout.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "desktop/on_custom_drop_target.h"
#include "forms/ny_form.h"
#include "graphics/canvas.h"
#include "graphics/markup_pictures.h"
#include "main_context/main_context.h"
#include "memo/recv_msg_view.h"
#include "model/list_lines.h"
#include "model/list_rows.h"
#include "platform/event_wait.h"
#include "views/message_tab.h"
#include "web/control_factories.h"
#include "web/drag_images.h"

namespace {

// Box numbers kept for the next start, by button order.
constexpr int kBoxNumbers[6] = {1, 2, 6, 3, 4, 5};
constexpr int kBoxTexts[6] = {500111, 21012, 21070, 21014, 3026, 2461};

// The box buttons stand side by side from the left, each as wide as its caption in the font it
// paints with (and its count badge beside it), so no caption wraps and no button covers
// another; a pane narrower than the row cuts it at its right edge. Placed again whenever the
// bar or a button is resized, shown or hidden, and before the bar paints, since the skin passes
// change the buttons' fonts and counts without telling the bar.
class TBoxBarPlacer : public QObject {
public:
    TBoxBarPlacer(QWidget* bar, std::vector<QPointer<TOnGraphicButton>> buttons)
        : QObject(bar), bar_(bar), buttons_(std::move(buttons)) {
        bar->installEventFilter(this);
        for (const auto& b : buttons_) b->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::Paint:
                place();
                break;
            default:
                break;
        }
        return false;
    }

private:
    void place() {
        if (placing_ || !bar_) return;
        placing_ = true;
        int x = 0;
        for (const auto& b : buttons_) {
            if (!b || b->isHidden()) continue;
            TNY_canvas measure(static_cast<QImage*>(nullptr));
            measure.Font = b->Font;
            int w = measure.TextWidth(b->Caption()) + 16;
            if ((b->hot_count_int_use || b->hot_count_small_use) && b->hot_count_int > 0 &&
                !b->no_fix_text_left)
                w += std::max(measure.TextWidth(QString::number(b->hot_count_int)),
                              b->HotImageWidth()) +
                     10;
            const QRect r(x, 0, w, bar_->height());
            if (b->geometry() != r) b->setGeometry(r);
            x += w;
        }
        placing_ = false;
    }

    QPointer<QWidget> bar_;
    std::vector<QPointer<TOnGraphicButton>> buttons_;
    bool placing_ = false;
};

}  // namespace

void TNY_message_tab::build_inout_lists() {
    QWidget* card = ctl.CARD_tab_msg ? ctl.CARD_tab_msg : static_cast<QWidget*>(ctl.host);
    if (!card) return;
    PA_inout_top_menu = new QWidget(card);
    PA_inout_top_menu->setObjectName(QStringLiteral("PA_inout_top_menu"));
    inout_widgets_.push_back(PA_inout_top_menu);
    PA_inout_top_menu->setFixedHeight(38);
    std::vector<QPointer<TOnGraphicButton>> placed;
    TOnGraphicButton** buttons[6] = {&BTN_recv_msg_noread, &BTN_recv_msg,     &BTN_recv_msg_noti,
                                     &BTN_send_msg,        &BTN_send_msg_res, &BTN_recv_link};
    const char* names[6] = {"BTN_recv_msg_noread", "BTN_recv_msg",     "BTN_recv_msg_noti",
                            "BTN_send_msg",        "BTN_send_msg_res", "BTN_recv_link"};
    for (int i = 0; i < 6; ++i) {
        TOnGraphicButton* b = make_text_button(PA_inout_top_menu, dictionary_text(kBoxTexts[i]));
        set_text_button_style(b, dictionary_text(kBoxTexts[i]), 38, true, true);
        b->setObjectName(QLatin1String(names[i]));
        // The notice and reserved boxes exist only where memos of their kind are sent.
        b->setVisible((i != 2 || config()->Env_use_msg_noti) &&
                      (i != 4 || config()->Env_send_res_msg));
        b->OnClick = [this, b](QObject*) { BTN_inout_click(b); };
        placed.emplace_back(b);
        *buttons[i] = b;
    }
    new TBoxBarPlacer(PA_inout_top_menu, std::move(placed));
    // The layout's tab buttons pick the trees; the bar shows once a list of its own is chosen.
    PA_inout_top_menu->hide();
    TOnChatView** views[8] = {&VIEW_recv_msg_list,      &VIEW_recv_msg_im_list,
                              &VIEW_recv_msg_bl_list,   &VIEW_unread_msg_list,
                              &VIEW_recv_msg_noti_list, &VIEW_send_msg_list,
                              &VIEW_send_msg_res_list,  &VIEW_link_list};
    const char* view_names[8] = {"VIEW_recv_msg_list",      "VIEW_recv_msg_im_list",
                                 "VIEW_recv_msg_bl_list",   "VIEW_unread_msg_list",
                                 "VIEW_recv_msg_noti_list", "VIEW_send_msg_list",
                                 "VIEW_send_msg_res_list",  "VIEW_link_list"};
    QLayout* layout = card->layout();
    // On the card's aligned layout the bar keeps its height at the top, above the lists.
    if (auto* aligned = dynamic_cast<TNY_align_layout*>(layout))
        aligned->addAligned(PA_inout_top_menu, alTop);
    else if (layout)
        layout->addWidget(PA_inout_top_menu);
    for (int i = 0; i < 8; ++i) {
        auto* v = new TOnChatView(card);
        v->setObjectName(QLatin1String(view_names[i]));
        v->SetStyle(CHS_style);
        v->UseMultiSelect = true;
        v->OnReadData = [this, v](QObject*) { VIEW_recv_msg_listReadData(v); };
        v->OnTopButtonClick = [this, v](QObject*, TNYChatLineInfo* line, TNYChatDrawLineInfo*,
                                        const TOnChatButton* button) {
            int index = 0;
            while (index < v->TopButtons.Count() && &v->TopButtons.Items(index) != button) ++index;
            if (v == VIEW_send_msg_list || v == VIEW_send_msg_res_list)
                VIEW_send_msg_listTopButtonClick(v, line, index);
            else
                VIEW_recv_msg_listTopButtonClick(v, line, index);
        };
        v->OnNYChatDblClick = [this, v](QObject*, const QString&, TNYChatDrawLineInfo*, int) {
            VIEW_recv_msg_listNYChatDblClick(v);
        };
        // The work button opens the message box on the list's own view.
        v->OnWorkBtnClick = [i](QObject*) {
            constexpr int kBoxViews[8] = {0, 0, 0, 1, 2, 3, 4, -1};
            if (kBoxViews[i] >= 0 && main_context().open_inout_box)
                main_context().open_inout_box(kBoxViews[i], {});
        };
        // The notice list offers a notice to chosen people by its add button.
        if (views[i] == &VIEW_recv_msg_noti_list) v->UseAddButton = true;
        v->OnAddBtnClick = [this, v](QObject*) {
            if (v == VIEW_recv_msg_noti_list) {
                if (calls.select_notice_users) calls.select_notice_users();
            } else if (v != VIEW_link_list && calls.compose_memo) {
                calls.compose_memo({}, nullptr, 0, {}, nullptr);
            }
        };
        v->OnBottomInfoClick = [v](QObject*, TNYChatLineInfo* line, TNYChatDrawLineInfo*) {
            if (line) v->GotoLine(line, false, false);
        };
        v->installEventFilter(this);
        v->hide();
        if (layout) layout->addWidget(v);
        *views[i] = v;
        inout_widgets_.push_back(v);
    }
}

bool TNY_message_tab::is_memo_view(const QObject* o) const {
    if (!o) return false;
    for (const TOnChatView* v :
         {VIEW_recv_msg_list, VIEW_recv_msg_im_list, VIEW_recv_msg_bl_list, VIEW_unread_msg_list,
          VIEW_recv_msg_noti_list, VIEW_send_msg_list, VIEW_send_msg_res_list, VIEW_link_list})
        if (v && o == v) return true;
    return false;
}

TOnChatView* TNY_message_tab::current_view() const {
    return is_memo_view(FC_current_tab_kind_ctrl)
               ? static_cast<TOnChatView*>(FC_current_tab_kind_ctrl)
               : nullptr;
}

void TNY_message_tab::PL_select_inout_tab_button(TOnGraphicButton* button) {
    select_bar_tab_button(PA_inout_top_menu, button);
}

void TNY_message_tab::BTN_inout_click(TOnGraphicButton* button) {
    if (!button) return;
    PA_inout_top_menu->show();
    PL_select_inout_tab_button(button);
    FC_current_inout_view_btn = button;
    FC_current_tab_kind_ctrl = nullptr;
    FC_select_tab_msg_lineinfo = nullptr;
    FC_shown_msg_key.clear();
    if (config()->Env_use_main_top_link && button != BTN_recv_link)
        FC_current_inout_view_msg_btn = button;
    // Both documents start over, empty in the skin colour.
    DED_msg_content->show_memo(QString(), config()->Env_skin_color, false, 0);
    if (DED_link_content) DED_link_content->show_memo(QString(), config()->Env_skin_color, true, 0);
    for (TOnTreeviewWidget* t : {ctl.TR_recv_msg_list, ctl.TR_res_msg_list, ctl.TR_send_msg_list})
        if (t) t->hide();
    for (TOnChatView* v :
         {VIEW_recv_msg_list, VIEW_recv_msg_im_list, VIEW_recv_msg_bl_list, VIEW_unread_msg_list,
          VIEW_recv_msg_noti_list, VIEW_send_msg_list, VIEW_send_msg_res_list, VIEW_link_list})
        v->hide();
    QString prompt = dictionary_text(2422);

    TUnReadCountRecord& unread = unread_counts();
    TOnChatView* view = nullptr;
    bool changed = false;
    QString* stored = nullptr;
    TOnGraphicButton* loses_line = nullptr;
    const TOnGraphicButton* order[6] = {BTN_recv_msg_noread, BTN_recv_msg,     BTN_recv_msg_noti,
                                        BTN_send_msg,        BTN_send_msg_res, BTN_recv_link};
    const int index = int(std::find(std::begin(order), std::end(order), button) - order);
    switch (index) {
        case 0:
            view = VIEW_unread_msg_list, changed = unread.msg_unread_change;
            stored = &FC_find_edit_msg_unread_txt;
            // Lines read meanwhile leave the unread list first.
            view->delete_unread_zero();
            break;
        case 1:
            view = VIEW_recv_msg_list, changed = unread.msg_recv_change;
            stored = &FC_find_edit_msg_txt[umb_recv], loses_line = BTN_recv_msg_noread;
            break;
        case 2:
            view = VIEW_recv_msg_noti_list, changed = unread.msg_recv_noti_change;
            stored = &FC_find_edit_msg_recv_noti_txt, loses_line = BTN_recv_msg;
            break;
        case 3:
            view = VIEW_send_msg_list, changed = unread.msg_send_change;
            stored = &FC_find_edit_msg_txt[umb_send];
            loses_line = config()->Env_use_msg_noti ? BTN_recv_msg_noti : BTN_recv_msg;
            break;
        case 4:
            view = VIEW_send_msg_res_list, changed = unread.msg_send_res_change;
            stored = &FC_find_edit_msg_txt[umb_res], loses_line = BTN_send_msg;
            break;
        case 5:
            view = VIEW_link_list, changed = unread.msg_link_change;
            stored = &FC_find_edit_link_txt, prompt = dictionary_text(2454);
            loses_line = config()->Env_send_res_msg ? BTN_send_msg_res : BTN_send_msg;
            if (FC_current_link_order_menu.isEmpty())
                FC_current_link_order_menu = QStringLiteral("PM_link_opt_date_order");
            break;
        default:
            return;
    }
    if (loses_line) {
        loses_line->UseRightLine = false;
        loses_line->update();
    }
    FC_current_tab_kind_ctrl = view;
    view->show();
    if (calls.set_list_find)
        calls.set_list_find(prompt, config()->Env_use_msg_sql_server ? QString() : *stored);
    if (calls.make_title_find_bar) calls.make_title_find_bar();
    if (index != 5 && FC_current_inout_view_order_menu.isEmpty())
        FC_current_inout_view_order_menu = QStringLiteral("PM_inout_date_order");
    const int number = kBoxNumbers[index];
    update_config([number](TNY_dadi_config& c) { c.Env_auto_visible_final_msg_tab_idx = number; });
    config()->UpdateInteger(QStringLiteral("general"),
                            QStringLiteral("auto_visible_final_msg_tab_idx"), number);
    // The list is a chat view now: the find leaves it as the message box window filled it.
    PL_view_msg_find(FC_find_edit_msg, changed);
    // The unread, received, sent and reserved lists show their box from its first page.
    if (index <= 1 || index == 3 || index == 4)
        PL_show_box_view(index <= 1 ? umb_recv : index == 3 ? umb_send : umb_res);
}

void TNY_message_tab::VIEW_recv_msg_listReadData(TOnChatView* view) {
    if (logging_out() || !view || view->IsReadData) return;
    const TOnGraphicButton* b = FC_current_inout_view_btn;
    if (!b) return;
    QString order;
    if (b == BTN_recv_link)
        order = FC_current_link_order_menu;
    else if (b == BTN_recv_msg_noread || b == BTN_recv_msg || b == BTN_send_msg ||
             b == BTN_send_msg_res || b == BTN_recv_msg_noti || b->Code == u"msg_recv" ||
             b->Code == u"msg_send" || b->Code == u"msg_res")
        order = FC_current_inout_view_order_menu;
    else
        return;
    queue_to_main_thread([tab = QPointer<TNY_message_tab>(this), order] {
        if (tab) tab->PL_view_msg(order, false);
    });
}

QList<TNYChatLineInfo*> TNY_message_tab::selected_lines() const {
    QList<TNYChatLineInfo*> out;
    if (TOnChatView* v = current_view()) {
        for (int i = v->LineCount() - 1; i >= 0; --i)
            if (TNYChatLineInfo* l = v->GetChatLineInfo(i); l && v->is_seleted_lineinfo(l))
                out << l;
        if (out.isEmpty() && v->SelectedLineInfo()) out << v->SelectedLineInfo();
        return out;
    }
    TOnTreeviewWidget* tree = current_tree();
    if (!tree) return out;
    for (auto it = tree->Selections.rbegin(); it != tree->Selections.rend(); ++it)
        if (const auto* item = (*it)->DataAs<TNY_msglist_item>(); item && item->Flineinfo)
            out << item->Flineinfo;
    if (TNYChatLineInfo* l = selected_line(tree); l && !out.contains(l)) out.prepend(l);
    return out;
}

void TNY_message_tab::enable_memo_delete() {
    // A notice shown before leaves it disabled unless it was one's own.
    if (BTN_tab_delete_msg) BTN_tab_delete_msg->setEnabled(true);
}

void TNY_message_tab::show_memo_of_view(TOnChatView* view, TNYChatLineInfo* line) {
    enable_memo_delete();
    const QString key = line->Linekey;
    const bool notice = view == VIEW_link_list && line->extra().Value2 == u"NOTICE";
    const QString db_key = notice ? find_key_value(line->extra().Value4, QStringLiteral("DB_KEY"),
                                                   QStringLiteral(","), QStringLiteral("="))
                                  : QString();
    // Without a notice reader the notice's own text is shown.
    if (!db_key.isEmpty() && calls.view_notice_detail) {
        const QString url = (calls.notice_base ? calls.notice_base() : QString()) +
                            QStringLiteral("rest/notice/") + db_key;
        add_log(QStringLiteral("[VIEW_msg_listClick] FL_url=") + url, 0);
        calls.view_notice_detail(url);
    } else {
        // The body itself is never logged.
        PL_view_msg_html(line->extra().html, key, true);
    }
    // The page loads with events running: a line that went meanwhile (the list read again)
    // takes its memo with it, and the click ends without it (the memo stays unread).
    if (view->find_linekey(key, false, false) != line) return;
    fill_header(line, view);
    if (view == VIEW_link_list) {
        if (!notice) PA_tab_right_msg_file->hide();
        if (calls.link_confirm) calls.link_confirm(line);
        return;
    }
    fill_files(line);
    set_translated_look(false, nullptr);
    PL_reposition_msg_btns(view);
    if (calls.send_msg_confirm) calls.send_msg_confirm(line);
}

void TNY_message_tab::VIEW_msg_listClick(TOnChatView* view) {
    if (logging_out() || !view) return;
    if (FC_select_tab_msg_lineinfo && FC_select_tab_msg_lineinfo->loading_data) {
        // The memo still loading stays chosen.
        if (view->find_linekey(FC_select_tab_msg_lineinfo->Linekey, false, false))
            view->SetSelectedLineInfo(FC_select_tab_msg_lineinfo);
        return;
    }
    FC_select_tab_msg_lineinfo = view->SelectedLineInfo();
    TNYChatLineInfo* line = FC_select_tab_msg_lineinfo;
    if (!line) return;
    if (!(calls.use_right ? calls.use_right() : true)) {
        if (config()->Env_use_list_click_read) {
            const auto& confirm =
                view == VIEW_link_list ? calls.link_confirm : calls.send_msg_confirm;
            if (confirm) confirm(line);
        }
        return;
    }
    if (files_transferring()) {
        notice(91607, 3000, true);
        return;
    }
    if (line->Linekey == FC_shown_msg_key) return;
    const QString key = line->Linekey;
    FC_shown_msg_key = key;
    line->loading_data = true;
    try {
        LV_msg_files->clear_all(true);
        if (PA_msg_notice) PA_msg_notice->hide();
        show_memo_of_view(view, line);
    } catch (...) {
        add_log(QStringLiteral("[VIEW_msg_listClick] ") + current_exception_text(), 1);
    }
    // The line may have gone while the pane loaded.
    if (TNYChatLineInfo* still = view->find_linekey(key, false, false)) still->loading_data = false;
    if (ctl.PA_tab_right_msg_form) ctl.PA_tab_right_msg_form->show();
    if (ctl.PA_tab_right_msg_empty) ctl.PA_tab_right_msg_empty->hide();
    add_log(QStringLiteral("[VIEW_msg_listClick]"), 0);
}

void TNY_message_tab::VIEW_msg_keyUp(TOnChatView* view, int key) {
    if (is_line_move_key(key)) {
        VIEW_msg_listClick(view);
        return;
    }
    switch (key) {
        case Qt::Key_Delete:
            if (view == VIEW_link_list) {
                if (calls.delete_link) calls.delete_link();
            } else {
                PM_view_msg_delete_msgClick();
            }
            break;
        default:
            break;
    }
}

void TNY_message_tab::VIEW_msg_listKeyDown(TOnChatView*, int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    if (calls.use_right ? calls.use_right() : true)
        PL_select_or_open_msg();
    else
        PL_open_selected_msg();
}

void TNY_message_tab::PL_select_or_open_msg() {
    if (!(calls.use_right ? calls.use_right() : true)) return PL_open_selected_msg();
    if (TOnChatView* v = current_view()) return VIEW_msg_listClick(v);
    if (TOnTreeviewWidget* t = current_tree()) TR_recv_msg_listClick(t);
}

void TNY_message_tab::PL_open_selected_msg() {
    const QList<TNYChatLineInfo*> lines = selected_lines();
    if (lines.isEmpty() || !calls.show_recv_msg_form) return;
    const QWidget* list = FC_current_tab_kind_ctrl;
    // Sent memos open as sent ones, from the trees and from the chat-view lists alike.
    const TNY_msg_form_kind kind = list == ctl.TR_send_msg_list || list == ctl.TR_res_msg_list ||
                                           list == VIEW_send_msg_list ||
                                           list == VIEW_send_msg_res_list
                                       ? umfk_send
                                   : list == VIEW_link_list ? umfk_link
                                                            : umfk_recv;
    calls.show_recv_msg_form(kind, lines.front());
}

bool TNY_message_tab::view_event(TOnChatView* view, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            VIEW_msg_listKeyDown(view, static_cast<QKeyEvent*>(event)->key());
            break;
        case QEvent::KeyRelease:
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat())
                VIEW_msg_keyUp(view, static_cast<QKeyEvent*>(event)->key());
            break;
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
            FC_drag_armed = e->button() == Qt::LeftButton && plain &&
                            !(calls.chat_tab_loading && calls.chat_tab_loading());
            FC_drag_from = e->position().toPoint();
            break;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (!FC_drag_armed || !(e->buttons() & Qt::LeftButton)) break;
            if ((e->position().toPoint() - FC_drag_from).manhattanLength() <
                QApplication::startDragDistance())
                break;
            FC_drag_armed = false;
            add_log(QStringLiteral("[VIEW_recv_msg_listMouseDown] DragDetectPlus is true"), 0);
            FC_drag_user_text.clear();
            FC_current_tab_kind_ctrl = view;
            FC_selected_line_info = view->SelectedLineInfo();
            if (!FC_selected_line_info) break;
            // Received lines give their sender, sent ones their recipients and refer users.
            const TNYChatLineInfo& l = *FC_selected_line_info;
            QString ids;
            if (view == VIEW_send_msg_list || view == VIEW_send_msg_res_list) {
                ids = l.read_user_ids;
                if (ids.endsWith(u'|')) ids.chop(1);
                if (!l.extra().refer_read_user_ids.isEmpty())
                    ids = add_token(ids, l.extra().refer_read_user_ids, u'|');
            } else if (view != VIEW_link_list && view != VIEW_recv_msg_noti_list) {
                ids = l.sender_id;
            }
            ids = remove_token(ids, own_user_id(), u'|');
            if (ids.endsWith(u'|')) ids.chop(1);
            if (ids.trimmed().isEmpty()) break;
            // The card of the dragged users; nobody known, no drag.
            TNY_image_list card;
            TNY_font font;
            font.Name = config()->Env_font_name;
            font.Size = config()->Env_font_size;
            if (!make_drag_image(card, font, clWindow, false, {}, {}, QStringLiteral("|"), ids))
                break;
            add_log(QStringLiteral("Drag user id=") + ids, 0);
            FC_drag_user_text = ids;
            if (calls.drag_users) {
                calls.drag_users(view->objectName(), ids);
            } else {
                auto* drag = new QDrag(view);
                auto* data = new QMimeData;
                data->setData(QLatin1String(kNYDadiFormatName), encode_own_drag_text(ids));
                data->setText(ids);
                drag->setMimeData(data);
                if (!card.Images.empty()) drag->setPixmap(QPixmap::fromImage(card.Images.front()));
                const Qt::DropAction result = drag->exec(Qt::CopyAction);
                add_log(
                    QStringLiteral("[@@DROP_text_srcAfterDrop@@] DragResult=%1").arg(int(result)),
                    0);
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            if (FC_drag_armed && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                add_log(QStringLiteral("[VIEW_recv_msg_listMouseDown] DragDetectPlus is false"), 0);
            FC_drag_armed = false;
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                FC_current_tab_kind_ctrl = view;
                // After the view chose the line under the mouse.
                queue_to_main_thread(
                    [tab = QPointer<TNY_message_tab>(this), v = QPointer<TOnChatView>(view)] {
                        if (tab && v) tab->VIEW_msg_listClick(v);
                    });
            }
            break;
        default:
            break;
    }
    return false;
}
