// The main window's language pass: the title, the captions, placeholders and hints of its
// controls, the menu items (some with a picture after the DC4 separator, some with a CHECK or
// RADIO drawing mark) and the button captions that the transcript views draw themselves.
// Controls a part has not built are skipped; a second run replaces every text in place.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "app/main_look.h"
#include "capture_overlay/capture_rect_form.h"
#include "chatview/on_chat_view.h"
#include "config/skin_paths.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "edits/on_chat_rich_edit.h"
#include "edits/on_custom_edit.h"
#include "forms/scheme_form.h"
#include "main/main_form.h"
#include "main/main_login.h"
#include "views/chat_view_look.h"

namespace {

constexpr QChar kPictureSep(0x14);

// A caption: the text of a button, label, check box, menu item or owner-drawn control.
void set_caption(QObject* control, const QString& text) {
    // The first matching kind wins, so the program's own drawn controls are tried before the
    // general Qt button and label. A null control fails every cast and falls through, which is how
    // controls that were not built get skipped.
    if (auto* a = qobject_cast<QAction*>(control))
        a->setText(text);
    else if (auto* b = dynamic_cast<TOnGraphicButton*>(control))
        b->SetCaption(text);
    else if (auto* p = dynamic_cast<TOnGradientPanel*>(control))
        p->SetCaption(text);
    else if (auto* ab = qobject_cast<QAbstractButton*>(control))
        ab->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(control))
        l->setText(text);
}

// The grey text an empty edit shows.
void set_placeholder(QObject* control, const QString& text) {
    // Same scheme as set_caption: the first matching edit kind takes the text, and null or any
    // other kind of control is passed over.
    if (auto* e = qobject_cast<QLineEdit*>(control))
        e->setPlaceholderText(text);
    else if (auto* r = dynamic_cast<TOnChatRichEdit*>(control))
        r->SetEmptyText(text);
    else if (auto* ce = dynamic_cast<TOnCustomEdit*>(control))
        ce->SetEmptyText(text);
}

// A hint: the tooltip of a control; of a menu item, its drawing mark.
void set_hint(QObject* control, const QString& text) {
    // A QAction is no widget, so its mark goes into the status tip, while widgets show theirs as a
    // tooltip. Code that writes a menu item's status tip for another purpose would replace its
    // mark.
    if (auto* a = qobject_cast<QAction*>(control))
        a->setStatusTip(text);
    else if (auto* w = qobject_cast<QWidget*>(control))
        w->setToolTip(text);
}

// A menu item's caption with the picture the owner-drawn menu paints beside it.
QString picture_caption(const QString& text, const QString& picture) {
    // The result is one string: the text abc with state_0.png becomes abc, the separator, then
    // state_0.png. The caption must therefore not contain the separator character itself.
    return text + kPictureSep + picture;
}

// Reaches the controls by object name, searching again on every call, so nothing is cached between
// language changes. A name that is not found ends in a setter that ignores null. It keeps a
// reference to the control lookup, which must outlive it.
class TTexts {
public:
    explicit TTexts(const TNY_main_controls& c) : c_(c) {}
    void caption(const char* name, const QString& text) const { set_caption(find(name), text); }
    void placeholder(const char* name, const QString& text) const {
        set_placeholder(find(name), text);
    }
    void hint(const char* name, const QString& text) const { set_hint(find(name), text); }
    // The caption, also as the control's hint.
    void caption_hint(const char* name, const QString& text) const {
        caption(name, text);
        hint(name, text);
    }
    // A menu item with its drawing mark ("RADIO" or "CHECK").
    void marked(const char* name, const QString& text, const char* mark) const {
        caption(name, text);
        // The mark is a fixed word for the drawing code, not a text for the user, so it does not
        // come from the dictionary.
        hint(name, QString::fromLatin1(mark));
    }

private:
    QObject* find(const char* name) const { return c_.find(QString::fromLatin1(name)); }
    const TNY_main_controls& c_;
};

void set_title(TFM_main& w) {
    QString title = dictionary_text(1);
    // This is the dictionary's answer for a code without a text. The comparison is exact, so a
    // change of that wording would let it through as the window's title.
    if (title == u"No Assigned.(code : 1)") title = QStringLiteral("TANDREL");
    // The title is kept in three places that must agree: the program-wide title, the Qt window
    // title and the form's own caption field.
    set_main_program_title(title);
    w.setWindowTitle(title);
    w.FC_form_caption = title;
}

void login_texts(const TTexts& t) {
    t.caption("BTN_login", dictionary_text(21080));
    t.placeholder("ED_user_id", dictionary_text(21249));
    t.placeholder("ED_password", dictionary_text(21250));
    t.caption("CB_save_id", dictionary_text(21242));
    t.caption("CB_save_pass", dictionary_text(21241));
    t.caption("CB_auto_login", dictionary_text(21254));
    t.caption("CB_use_proxy", dictionary_text(600184));
    t.caption("CB_offline_login", dictionary_text(700005));
    t.caption("CB_use_no_sso", dictionary_text(1000131));
    // LA_opt1 and LA_opt2 carry their text as a tooltip as well. LA_lock_repass shares the text of
    // LA_opt2, so a change to that dictionary entry shows on both cards.
    t.caption_hint("LA_opt1", dictionary_text(70005));
    t.caption_hint("LA_opt2", dictionary_text(70004));
    t.caption("LA_lock_repass", dictionary_text(70004));
    // The lock card.
    t.caption("LA_lock_desc", dictionary_text(11000));
    // The same entry as the placeholder of ED_password on the login card.
    t.placeholder("ED_lock_pass", dictionary_text(21250));
    t.caption("BT_lock_ok", dictionary_text(90980));
}

// The presence items carry a bare picture name: the menus take it from the skin folder.
void presence_texts(TFM_main& w) {
    // Items are matched to texts by position alone, so state_items must be filled in the order of
    // the two tables below.
    const QList<QAction*>& items = w.login().state_items;
    const QString texts[] = {
        dictionary_text(21001), dictionary_text(21002), dictionary_text(21003),
        dictionary_text(21004), dictionary_text(21005), dictionary_text(21006),
        dictionary_text(21007), dictionary_text(21008), dictionary_text(700027)};
    // Runs parallel to texts: entry i of one belongs to entry i of the other. The file number
    // equals the index up to 7, but index 8 uses state_9.png, so the name cannot be computed from
    // i.
    const char* pictures[] = {"state_0.png", "state_1.png", "state_2.png",
                              "state_3.png", "state_4.png", "state_5.png",
                              "state_6.png", "state_7.png", "state_9.png"};
    // Bounded by both the list and the tables: five items use the first five entries, and a tenth
    // item would keep its text. A longer table needs the 9 raised with it. The whole text is set
    // anew, so a repeated pass does not append a second picture name.
    for (int i = 0; i < items.size() && i < 9; ++i)
        items[i]->setText(picture_caption(texts[i], QString::fromLatin1(pictures[i])));
}

void menu_texts(const TTexts& t) {
    // The recent and unread orders exist in three menus each, and all three copies get the same
    // text and mark so that they read alike.
    for (const char* name :
         {"PM_chat_col_recent", "PM_open_chat_col_recent", "PM_agile_chat_col_recent"})
        t.marked(name, dictionary_text(8000455), "RADIO");
    for (const char* name :
         {"PM_chat_col_noread", "PM_open_chat_col_noread", "PM_agile_chat_col_noread"})
        t.marked(name, dictionary_text(8000456), "RADIO");
    t.marked("PM_buddy_sort_name", dictionary_text(8000580), "RADIO");
    t.marked("PM_buddy_sort_paycl", dictionary_text(8000581), "RADIO");
    t.marked("PM_buddy_sort_group", dictionary_text(8000582), "RADIO");
    // The company order has no dictionary text: it reads the same in every language.
    t.marked("PM_buddy_sort_company", QStringLiteral("회사명 순"), "RADIO");
    t.marked("PM_buddy_sort_memo", dictionary_text(10000290), "RADIO");
    t.marked("PM_buddy_view_online", dictionary_text(8000583), "CHECK");
    t.marked("PM_buddy_view_all", dictionary_text(8000584), "CHECK");
    // Their captions come from the organisation tabs.
    for (const char* name : {"PM_org1", "PM_org2", "PM_org3"})
        t.hint(name, QStringLiteral("RADIO"));
}

// The button captions every transcript draws, and the jump-to-last hint.
void view_texts(const TNY_main_controls& c) {
    TOnChatView* chat = c.get<TOnChatView>(QStringLiteral("VIEW_chat"));
    // Covers every transcript view of the window, the list views included, whatever its name; the
    // steps after it add what single views need.
    c.each<TOnChatView>([](const QString&, TOnChatView* v) {
        v->ChatLastBtnHint = dictionary_text(91782);
        v->PictureCaption = dictionary_text(91618);
        v->EmoticonCaption = dictionary_text(91619);
    });
    // Captions for the actions on a file. In this pass they are applied to LV_msg_files, while
    // VIEW_chat gets its texts through apply_chat_view_texts.
    const auto file_captions = [](TOnChatView* v) {
        v->OpenCaption = dictionary_text(91608);
        v->OpenFolderCaption = dictionary_text(91609);
        v->CancelCaption = dictionary_text(91610);
        v->SaveOtherCaption = dictionary_text(91615);
        v->ErrorViewCaption = dictionary_text(91616);
        v->PreviewCaption = dictionary_text(8000836);
        v->ExpireCaption = dictionary_text(10000155);
        v->TempSaveCaption = dictionary_text(10000035);
    };
    apply_chat_view_texts(chat);
    if (auto* files = c.get<TOnChatView>(QStringLiteral("LV_msg_files"))) {
        file_captions(files);
        // The file list takes its save caption and the hint of its add button from entries of its
        // own, outside the shared set.
        files->SaveCaption = dictionary_text(91787);
        files->AddButtonHint = dictionary_text(91606);
    }
}

void list_view_hints(const TNY_main_controls& c) {
    // Gives null for a view that has not been built, so every use below tests the result before
    // writing to it.
    const auto view = [&c](const char* name) {
        return c.get<TOnChatView>(QString::fromLatin1(name));
    };
    // The add and work buttons have hints in the four lists named here; the im and bl lists appear
    // only in the person hint loop further down.
    for (const char* name : {"VIEW_recv_msg_list", "VIEW_unread_msg_list", "VIEW_send_msg_list",
                             "VIEW_send_msg_res_list"})
        if (TOnChatView* v = view(name)) {
            v->AddButtonHint = dictionary_text(500302);
            v->WorkButtonHint = dictionary_text(21279);
        }
    // This list has its own add hint and its own person hint. It is left out of the loops below,
    // which would otherwise replace the person hint with the general one.
    if (TOnChatView* v = view("VIEW_recv_msg_noti_list")) {
        v->AddButtonHint = dictionary_text(500345);
        v->WorkButtonHint = dictionary_text(21279);
        v->PersonListHint = dictionary_text(21279);
    }
    if (TOnChatView* v = view("VIEW_link_list")) v->AddButtonHint = dictionary_text(21279);
    // Received, unread and link lists share one person hint, and the two send lists in the next
    // loop share another. A new list view has to be added to the loop of its direction or it stays
    // without this hint.
    for (const char* name : {"VIEW_recv_msg_list", "VIEW_recv_msg_im_list", "VIEW_recv_msg_bl_list",
                             "VIEW_unread_msg_list", "VIEW_link_list"})
        if (TOnChatView* v = view(name)) v->PersonListHint = dictionary_text(500327);
    for (const char* name : {"VIEW_send_msg_list", "VIEW_send_msg_res_list"})
        if (TOnChatView* v = view(name)) v->PersonListHint = dictionary_text(500328);
}

// Labels, empty-pane panels and a check box go through the same call, since set_caption picks the
// setter by the control's type.
void pane_texts(const TTexts& t) {
    t.caption("LA_selected_users", dictionary_text(500183));
    t.caption("PA_tab_right_users_empty", dictionary_text(8000120));
    t.caption("PA_tab_right_chat_empty", dictionary_text(8000118));
    t.caption("PA_tab_right_msg_empty", dictionary_text(8000117));
    t.caption("PA_tab_right_link_empty", dictionary_text(8000875));
    t.caption("PA_tab_right_phone_empty", dictionary_text(8000437));
    t.caption("LA_msg_send_user", dictionary_text(2426));
    t.caption("LA_msg_recv_user", dictionary_text(2425));
    t.caption("LA_msg_recv_refer_user", dictionary_text(99900));
    // The same entry also serves LA_msg_hidden_refer_title below, so the two cannot be worded
    // differently through the dictionary.
    t.caption("LA_msg_recv_hidden_refer_user", dictionary_text(99901));
    t.caption("LA_msg_recv_title", dictionary_text(8000678));
    t.caption("LA_msg_refer_title", dictionary_text(8000679));
    t.caption("LA_msg_hidden_refer_title", dictionary_text(99901));
    t.caption("LA_msg_file_title", dictionary_text(8000680));
    t.caption("CB_msg_down_open", dictionary_text(8000152));
}

void chat_input_texts(const TTexts& t, const TNY_main_controls& c) {
    // An unassigned placeholder keeps the input's own one.
    const QString chat = dictionary_text(91815);
    // Looks for a part of the dictionary's answer for a missing text, in any letter case, so the
    // code number inside that answer does not matter. set_title compares the full answer instead,
    // because its code is fixed.
    if (!chat.contains(u"No assign", Qt::CaseInsensitive)) t.placeholder("ED_chat", chat);
    t.hint("BTN_chat_emo", dictionary_text(2506));
    t.hint("BTN_chat_file", dictionary_text(2508));
    t.hint("BTN_chat_send", dictionary_text(2511));
    // The find edit of the title bar exists once the bar was built.
    if (c.find(QStringLiteral("FC_find_edit")))
        t.placeholder("FC_find_edit", dictionary_text(91752));
}

}  // namespace

// Builds the name lookup and the text helper for this one pass and lets each group of controls
// fetch its texts afresh. It keeps no state of its own between runs, so it can be called again
// after the dictionary changes.
void main_assign_dictionary(TFM_main& w) {
    const TNY_main_controls c(w);
    const TTexts t(c);
    PL_skin_form_hint_lang(w.Skin_form);
    set_title(w);
    login_texts(t);
    presence_texts(w);
    view_texts(c);
    menu_texts(t);
    chat_input_texts(t, c);
    pane_texts(t);
    list_view_hints(c);
    // Taken by reference, so the hints and the code page go into the shared capture settings
    // themselves and not into a copy.
    TNY_capture_btns_info& capture = main_capture_btns_info();
    fill_capture_btns_hints(capture);
    capture.lang_codepage = std::uint32_t(main_keyboard_code_page());
}

// Kinds 0 to 3 map to the entries 1000010 to 1000013, so kind 2 reads 1000012. Any other kind
// leaves text exactly as the caller passed it, so the caller should put a usable value there
// first.
void PL_get_target_lang_text(int kind, QString& text) {
    switch (kind) {
        case 0:
            text = dictionary_text(1000010);
            break;
        case 1:
            text = dictionary_text(1000011);
            break;
        case 2:
            text = dictionary_text(1000012);
            break;
        case 3:
            text = dictionary_text(1000013);
            break;
        default:
            break;
    }
}
