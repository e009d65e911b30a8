// The address list view of the address-book tab and its menus.
#include "main_window/addr_menus.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>

#include "addrbook/addr_node.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/common_helpers_text.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/phone_packet.h"
#include "graphics/canvas.h"
#include "graphics/markup_pictures.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main_window/main_parts.h"
#include "trees/address_tab.h"
#include "trees/person_trees.h"
#include "trees/tree_interaction.h"
#include "views/notice_tab.h"
#include "web/drag_images.h"

namespace {

// Gives the address list its hover buttons, menus, keys and drag, all working on the one list held
// in g. compose_addr_menus builds the menus and hooks the view; from then on view events pass
// through small handlers that turn a line into its entry and act on the address tab, or on the
// address-book nodes by line key. Double click, Enter and the open button all end in choosing the
// entry's row in the tree. release_addr_menus takes the view's handlers off again and is also the
// first step of composing, so composing again starts from an empty g.
constexpr int kOpenButton = 0, kDeleteButton = 1, kCallButton = 2;
constexpr int kDeleteDelayMs = 100;

// The view, window and button are tracked by QPointer because others may destroy them first; the
// three menus have no parent and live until release_addr_menus deletes them.
struct TAddrMenus {
    QPointer<TFM_main> form;
    QPointer<TOnChatView> view;
    QMenu *addr_form = nullptr, *addr_tel = nullptr, *addr_connect = nullptr;
    QPointer<TOnGraphicButton> menu_button;  // BTN_addr_menu beside the find edit
    QString tel_line_key;                    // the line whose call button opened PM_addr_tel
};

TAddrMenus g;

// Items are found by object name, as captions change with the language and, in the call menu, with
// the entry.
QAction* action(QMenu* menu, const char* name) {
    if (!menu) return nullptr;
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String(name)) return a;
    return nullptr;
}

QAction* item(QMenu* menu, const char* name, int text, std::function<void()> run) {
    QAction* a = menu->addAction(dictionary_text(text));
    a->setObjectName(QLatin1String(name));
    // An empty run leaves the item without effect. The menu is the context object, so the
    // connection ends with it.
    if (run) QObject::connect(a, &QAction::triggered, menu, std::move(run));
    return a;
}

const TNY_addr_item* entry_of(const TNYChatLineInfo* line) {
    // The cast is unchecked: ObjectData of a line in this list must be a TNY_addr_item or null. A
    // null line gives null, so callers need only test the result.
    return line ? static_cast<const TNY_addr_item*>(line->ObjectData) : nullptr;
}

// The line the commands act on: the current line, else the first selected one.
TNYChatLineInfo* chosen_line() {
    TOnChatView* view = g.view;
    if (!view) return nullptr;
    if (TNYChatLineInfo* line = view->CurrentLineInfo()) return line;
    const auto& lines = view->SelectedLines();
    return lines.empty() ? nullptr : lines.front();
}

// The event loop turns for ms.
void pause_ms(int ms) {
    // Each turn handles events for about 10 ms at most, so painting and input go on during the
    // wait and other handlers can run before it returns.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The entry's row in the address-book tree is chosen (its groups open) and shown.
void VIEW_addr_listNYChatDblClick() {
    const TNYChatLineInfo* line = chosen_line();
    if (!line || !entry_of(line)) return;
    if (TNY_address_tab* tab = address_tab()) (void)tab->PL_choose_contact(line->Linekey);
}

void PL_popup_addr_tel(const QPoint& screen) {
    QMenu* m = g.addr_tel;
    const std::pair<const char*, QString TNY_addr_record::*> numbers[] = {
        {"PM_addr_tel_mobile", &TNY_addr_record::addr_tel_mobile},
        {"PM_addr_tel_company", &TNY_addr_record::addr_tel_company},
        {"PM_addr_tel_home", &TNY_addr_record::addr_tel_home}};
    for (const auto& n : numbers) action(m, n.first)->setVisible(false);
    TNY_addr_node* book = self_addr_node();
    // The record is fetched anew from the own book by the key stored at the click, not through the
    // line. A key that is empty or no longer found opens no menu.
    TNY_addr_tree_node* node =
        book && !g.tel_line_key.isEmpty() ? book->FindNode(nullptr, g.tel_line_key, true) : nullptr;
    if (!node || !node->Data) return;
    bool any = false;
    for (const auto& [name, field] : numbers) {
        QAction* a = action(m, name);
        a->setText(node->Data->addr_record.*field);
        // A number of blanks only hides its item: with mobile "555 0100", company "  " and home
        // empty, just the mobile item shows.
        a->setVisible(!a->text().trimmed().isEmpty());
        any = any || a->isVisible();
    }
    if (any) m->popup(screen);
}

void VIEW_addr_listTopButtonClick(TOnChatView* view, TNYChatLineInfo* line,
                                  const TOnChatButton* button) {
    int index = -1;
    // The button is identified by its address among TopButtons, so its index depends on the order
    // add_top_buttons uses; a button not found leaves -1 and nothing happens.
    for (int i = 0; i < view->TopButtons.Count(); ++i)
        if (&view->TopButtons.Items(i) == button) index = i;
    if (index == kOpenButton) {
        VIEW_addr_listNYChatDblClick();
    } else if (index == kDeleteButton) {
        PM_form_addr_deleteClick();
    } else if (index == kCallButton && button && line) {
        g.tel_line_key = line->Linekey;
        const QRect r = button->BitmapRect;
        // Opens at the button's lower left corner: a top of 40 and a height of 24 put the menu at
        // y 64 in the view, which is then mapped to the screen.
        PL_popup_addr_tel(view->mapToGlobal(QPoint(r.left(), r.top() + button->Height)));
    }
}

// The call button only for an entry with a number.
void VIEW_addr_listMouseMove(TOnChatView* view, const TNYChatLineInfo* line) {
    const TNY_addr_item* entry = entry_of(line);
    if (!entry) return;
    const TNY_addr_record& r = entry->addr_record;
    // The three trimmed numbers are joined, so the text is empty only when all of them are blank;
    // it goes along with a list that holds just the empty string.
    view->visible_mouse_move_topbuttons(
        kCallButton,
        r.addr_tel_home.trimmed() + r.addr_tel_company.trimmed() + r.addr_tel_mobile.trimmed(),
        {QString()});
}

void VIEW_addr_listReadData(TOnChatView* view) {
    if (is_logouting() || !g.form || view->LastReadData) return;
    if (TNY_addr_node* flat = self_find_addr_node())
        flat->ApplyList(view, g.form->main_layout().ED_find_addr->Text(), false);
}

// A drag of the selected lines out of the list: their text and the entry's picture.
void VIEW_addr_listDrag(TOnChatView* view) {
    TNYChatLineInfo* line = view->CurrentLineInfo();
    const TNY_addr_item* entry = entry_of(line);
    TNY_address_tab* tab = address_tab();
    if (!entry || !g.form || (tab && tab->FC_reading_addr_list)) return;
    add_log(QStringLiteral("[VIEW_addr_listMouseDown] DragDetectPlus is true"), 0);
    TNY_tree_interaction& drag = g.form->person_trees().interaction;
    drag.Self_drag_source_ctrl_name = view->objectName();
    drag.FC_drag_user.Clear();
    drag.FC_drag_user.Add_text_of_chatview(view);
    TNY_image_list picture;
    TNY_font font;
    font.Name = config()->Env_font_name;
    font.Size = config()->Env_font_size;
    const int count = std::max(1, view->SelectedLineCount());
    if (!make_chatline_drag_image(picture, font, clWindow, entry->addr_record.addr_picture, count,
                                  line) ||
        !drag.FC_drag_user.HasData()) {
        // Both the picture and the text are needed; without either, the source name set above is
        // taken back, as no drag follows.
        drag.Self_drag_source_ctrl_name.clear();
        return;
    }
    // The flag and the source name hold for the span of run_tree_drag and are cleared right after
    // it, whatever its result.
    view->DraggingLineInfo = true;
    const QPixmap image =
        picture.Images.empty() ? QPixmap() : QPixmap::fromImage(picture.Images.front());
    (void)run_tree_drag(view, drag.FC_drag_user.make_mime_data(), image,
                        Qt::CopyAction | Qt::MoveAction);
    view->DraggingLineInfo = false;
    drag.Self_drag_source_ctrl_name.clear();
}

// Enter edits, Delete deletes; a left press without Ctrl or Shift arms a drag, which starts
// once the pointer leaves the drag distance with the button held.
class TAddrKeys : public QObject {
public:
    using QObject::QObject;
    QPoint pressed_at;
    bool armed = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* view = dynamic_cast<TOnChatView*>(watched);
        if (view && event->type() == QEvent::MouseButtonPress) {
            const auto* e = static_cast<QMouseEvent*>(event);
            TNY_address_tab* tab = address_tab();
            armed = e->button() == Qt::LeftButton &&
                    !(e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) &&
                    !(tab && tab->FC_reading_addr_list);
            pressed_at = e->position().toPoint();
        } else if (view && event->type() == QEvent::MouseButtonRelease) {
            if (armed)
                add_log(QStringLiteral("[VIEW_addr_listMouseDown] DragDetectPlus is false"), 0);
            armed = false;
        } else if (view && armed && event->type() == QEvent::MouseMove) {
            const auto* e = static_cast<QMouseEvent*>(event);
            // The distance is the sum of both axes: with a drag distance of 10, moving from (20,
            // 20) to (26, 25) gives 6 + 5 = 11 and starts the drag.
            if ((e->buttons() & Qt::LeftButton) &&
                (e->position().toPoint() - pressed_at).manhattanLength() >=
                    QApplication::startDragDistance()) {
                // Disarmed first, so moves that arrive during or after the drag do not start a
                // second one.
                armed = false;
                VIEW_addr_listDrag(view);
                return true;
            }
        }
        // The keys are taken whatever the watched object is, and returning true keeps them from
        // its own key handling; mouse presses and releases fall through to the view.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                PM_form_addr_modifyClick();
                return true;
            }
            if (key == Qt::Key_Delete) {
                PM_form_addr_deleteClick();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

QPointer<TAddrKeys> g_keys;

// The hover buttons: open, delete and call.
void add_top_buttons(TOnChatView* view) {
    // A list that has buttons is left alone, so this can run after every list set-up without
    // doubling them. The order below must match kOpenButton, kDeleteButton and kCallButton.
    if (view->TopButtons.Count() > 0) return;
    const std::pair<const char*, int> buttons[] = {
        {"btn_edit.png", 900980}, {"btn_msg_delete.png", 900971}, {"btn_phone_call.png", 8000439}};
    for (const auto& [picture, hint] : buttons)
        view->TopButtons.AddButton(skin_image(QLatin1String(picture)), dictionary_text(hint), true,
                                   false, false, 0);
}

void PM_addr_connectPopup() {
    const bool sheets = config()->Env_user_use_excel;
    // No mail program's address book can be read here.
    action(g.addr_connect, "PM_addr_load_outlook")->setVisible(false);
    // Both sheet items follow one setting, read at each opening, so a change takes effect without
    // rebuilding the menu.
    action(g.addr_connect, "PM_addr_save_excel")->setVisible(sheets);
    action(g.addr_connect, "PM_addr_load_excel")->setVisible(sheets);
}

void BTN_addr_menuClick() {
    TOnGraphicButton* b = g.menu_button;
    if (!b || !g.addr_connect) return;
    PM_addr_connectPopup();
    g.addr_connect->popup(b->mapToGlobal(QPoint(-5, b->height() + 5)));
}

// The address-book menu button at the right of the find edit.
void add_menu_button(TNY_main_layout& m) {
    auto* row = m.PA_addr_find ? qobject_cast<QBoxLayout*>(m.PA_addr_find->layout()) : nullptr;
    if (!row) return;
    auto* b = new TOnGraphicButton(m.PA_addr_find);
    b->setObjectName(QStringLiteral("BTN_addr_menu"));
    b->SetBitmapFile(skin_image(QStringLiteral("popup_menu.png")));
    b->setFixedSize(30, 30);
    b->setToolTip(dictionary_text(600408));
    b->setCursor(Qt::PointingHandCursor);
    b->OnClick = [](QObject*) { BTN_addr_menuClick(); };
    row->addWidget(b);
    g.menu_button = b;
}

void PM_addr_formPopup() {
    const auto c = config();
    action(g.addr_form, "PM_form_addr_mail")->setVisible(c->Env_prog_mail_yes);
    action(g.addr_form, "PM_form_addr_sms")->setVisible(c->Env_send_sms_yes);
}

void make_menus() {
    QMenu* m = g.addr_form = new QMenu;
    m->setObjectName(QStringLiteral("PM_addr_form"));
    // Entries are enrolled from the tree's menu; the list's item does nothing.
    item(m, "PM_form_addr_enroll", 900966, {});
    item(m, "PM_form_addr_modify", 900980, PM_form_addr_modifyClick);
    item(m, "PM_form_addr_delete", 900971, PM_form_addr_deleteClick);
    item(m, "PM_form_addr_mail", 21327, [] {
        if (TNY_address_tab* tab = address_tab())
            tab->PL_send_addr_sms_mail(QStringLiteral("MAIL_VIEW_LIST"));
    });
    item(m, "PM_form_addr_sms", 21286, [] {
        if (TNY_address_tab* tab = address_tab())
            tab->PL_send_addr_sms_mail(QStringLiteral("SMS_VIEW_LIST"));
    });
    QMenu* connect = g.addr_connect = new QMenu;
    connect->setObjectName(QStringLiteral("PM_addr_connect"));
    item(connect, "PM_addr_load_outlook", 30108, {});
    item(connect, "PM_addr_save_excel", 30214, [] {
        if (TNY_address_tab* tab = address_tab()) tab->PL_addr_export_excel();
    });
    item(connect, "PM_addr_load_excel", 30215, [] {
        if (TNY_address_tab* tab = address_tab()) tab->PL_addr_import_excel();
    });
    QMenu* t = g.addr_tel = new QMenu;
    t->setObjectName(QStringLiteral("PM_addr_tel"));
    for (const char* name : {"PM_addr_tel_mobile", "PM_addr_tel_company", "PM_addr_tel_home"}) {
        // Made without a caption; PL_popup_addr_tel writes the number into it before the menu
        // opens, and the click reads it back from there.
        QAction* a = t->addAction(QString());
        a->setObjectName(QLatin1String(name));
        // The caption is the number as written; only its dial characters are sent.
        QObject::connect(a, &QAction::triggered, t, [a] {
            const QString number = keep_dial_chars(a->text());
            if (!number.isEmpty()) make_call(own_user_id(), number, false, false);
        });
    }
}

}  // namespace

void PM_form_addr_modifyClick() {
    if (chosen_line()) VIEW_addr_listNYChatDblClick();
}

void PM_form_addr_deleteClick() {
    TOnChatView* view = g.view;
    TNY_address_tab* tab = address_tab();
    if (!view || !tab) return;
    QStringList keys;
    for (const TNYChatLineInfo* line : view->SelectedLines())
        if (entry_of(line)) keys << line->Linekey;
    // With no selected entry the chosen line is used. entry_of gives null for a null line, so an
    // empty list ends in the return below without a question.
    if (keys.isEmpty())
        if (const TNYChatLineInfo* line = chosen_line(); entry_of(line)) keys << line->Linekey;
    if (keys.isEmpty() || !tab->calls.confirm(dictionary_text(900976), {})) return;
    pause_ms(kDeleteDelayMs);
    // Watches the view through the deletes, so the second shade call is skipped if the view was
    // destroyed meanwhile.
    QPointer<TOnChatView> guard(view);
    tab->calls.shade(true, view);
    // Last first; the keys were copied: a line's entry goes with its line.
    for (int i = int(keys.size()) - 1; i >= 0; --i) {
        // The entry can stand in the own book and in the find book; each is searched separately,
        // and a book without the key is passed over.
        for (TNY_addr_node* book : {self_addr_node(), self_find_addr_node()}) {
            TNY_addr_tree_node* node = book ? book->FindNode(nullptr, keys[i], true) : nullptr;
            if (node && node->Data) book->DeleteTreeNode(node->Data, false);
        }
    }
    if (guard) tab->calls.shade(false, guard);
    if (g.form) g.form->main_layout().TR_user_addr->update();
}

void compose_addr_menus(TFM_main& window) {
    release_addr_menus();
    g.form = &window;
    TNY_main_layout& m = window.main_layout();
    TOnChatView* view = g.view = m.VIEW_addr_list;
    make_menus();
    add_menu_button(m);
    QObject::connect(g.addr_form, &QMenu::aboutToShow, g.addr_form, PM_addr_formPopup);
    if (!view) return;
    view->OnPersonClick = [](QObject*, const TNYChatPersonInfo*, int, int) {
        PM_form_addr_modifyClick();
    };
    view->OnAddBtnClick = [](QObject*) {};
    view->OnNYChatDblClick = [](QObject*, const QString&, TNYChatDrawLineInfo*, int) {
        VIEW_addr_listNYChatDblClick();
    };
    view->OnTopButtonClick = [view](QObject*, TNYChatLineInfo* line, TNYChatDrawLineInfo*,
                                    const TOnChatButton* button) {
        VIEW_addr_listTopButtonClick(view, line, button);
    };
    view->OnNYChatMouseMove = [view](QObject*, TNYChatLinkKind, const TNYChatPersonInfo* person,
                                     const TNYChatLinkInfo*, int, TNYChatLineInfo* line) {
        // The pointer can be over a person with no line given; the person's LineNo then leads to
        // the line. When neither yields an entry, the buttons stay as they are.
        if (!line && person) line = view->GetChatLineInfo(person->LineNo);
        VIEW_addr_listMouseMove(view, line);
    };
    view->OnReadData = [view](QObject*) { VIEW_addr_listReadData(view); };
    view->OnNYChatRightClick = [](QObject*, const QString&, TNYChatDrawLineInfo*, int, int x,
                                  int y) {
        if (g.addr_form) g.addr_form->popup(QPoint(x, y));
    };
    // The filter is a child of the view and goes with it; g_keys then turns null and the delete in
    // release_addr_menus does nothing.
    g_keys = new TAddrKeys(view);
    view->installEventFilter(g_keys);
    add_top_buttons(view);
    // The row under the mouse carries the hover buttons.
    view->UseDrawSelected = true;
    // The list set-up clears every list's hover buttons; this list's and the notice lists'
    // come back after it.
    auto init = m.calls.init_view_lists;
    // The earlier call is kept and runs first, as the buttons must be added after the clearing.
    // The guard skips a list that has since been destroyed.
    m.calls.init_view_lists = [init, guard = QPointer<TOnChatView>(view)] {
        if (init.is_set()) init();
        if (guard) add_top_buttons(guard);
        if (TNY_notice_tab* notices = main_notice_tab()) {
            notices->PL_add_notice_buttons(notices->VIEW_noti_all);
            notices->PL_add_notice_buttons(notices->VIEW_noti_part);
        }
    };
}

void release_addr_menus() {
    // Some handlers hold the raw view pointer and others use g, so they are taken off before g is
    // emptied.
    if (TOnChatView* view = g.view) {
        view->OnPersonClick = nullptr;
        view->OnAddBtnClick = nullptr;
        view->OnNYChatDblClick = nullptr;
        view->OnTopButtonClick = nullptr;
        view->OnNYChatMouseMove = nullptr;
        view->OnReadData = nullptr;
        view->OnNYChatRightClick = nullptr;
    }
    // The tracked pointers may be null by now, and deleting null does nothing. Deleting a menu
    // also ends the connections made with it as context.
    delete g_keys;
    delete g.menu_button;
    delete g.addr_connect;
    delete g.addr_form;
    delete g.addr_tel;
    // Clears the raw menu pointers too, so the accessors below give null after a release instead
    // of deleted menus.
    g = {};
}

// Null before compose_addr_menus and after release_addr_menus, like the two accessors below. The
// menu stays owned here, so a caller must not delete it or keep it across a release.
QMenu* PM_addr_form() {
    return g.addr_form;
}

QMenu* PM_addr_tel() {
    return g.addr_tel;
}

QMenu* PM_addr_connect() {
    return g.addr_connect;
}
