// The organisation, chat and message tab buttons of the title area and the organisation
// name labels.
#include "layout/title_tab_buttons.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTimer>
#include <algorithm>

#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "config/names_search.h"
#include "controls/graphic_button.h"
#include "core/common_helpers_text.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "forms/plain_label.h"
#include "forms/scheme_form.h"
#include "graphics/canvas.h"
#include "graphics/markup_text.h"
#include "layout/layout_panels.h"
#include "layout/list_tabs.h"
#include "layout/main_layout.h"
#include "layout/tab_buttons.h"

namespace {
// The narrowest a title tab button gets when the row is shared out to fit the space.
constexpr int kMinTabWidth = 90;
}  // namespace

// Returns -1 for no button. A button whose Tag was not set answers 0, the same as one given tag 0.
int tab_button_tag(const TOnGraphicButton* button) {
    return button ? button->property("Tag").toInt() : -1;
}

// Makes what lasts for the whole run: the menu with its three fixed overflow items, the resize
// handlers and the name labels. The tab buttons come later and can be made again. The handlers
// capture this object, so it has to outlive the strips' last resize and the menu's last click.
TNY_title_tab_buttons::TNY_title_tab_buttons(TNY_main_layout& m) : m_(m) {
    PM_org_tab = new QMenu(m.PA_org_select);
    PM_org_tab->setObjectName(QStringLiteral("PM_org_tab"));
    int n = 0;
    for (QAction** item : {&PM_org_1, &PM_org_2, &PM_org_3}) {
        *item = PM_org_tab->addAction(QString());
        (*item)->setObjectName(QStringLiteral("PM_org_%1").arg(++n));
        (*item)->setVisible(false);
        // A copy of the pointer, so that the handler keeps this action and not the loop's
        // variable.
        QAction* action = *item;
        QObject::connect(action, &QAction::triggered, PM_org_tab,
                         [this, action] { PL_click_title_tab_item(action); });
    }
    // The rows follow their strips' width.
    m.PA_chat_list->OnResize = [this] { reposition_row(FC_chat_tab_btns, m_.PA_chat_list, false); };
    // The last argument keeps a resize from showing a strip that was hidden on purpose.
    m.PA_msg_list->OnResize = [this] { reposition_row(FC_msg_tab_btns, m_.PA_msg_list, false); };
    // The top row follows its strip, but not at every step of a user's resize of the window:
    // the list area's own resize lays it out then.
    m.PA_org_select->OnResize = [this] {
        // Without a skin frame there is no such resize to wait for and the row is laid out at
        // once.
        const TOnSchemeForm* frame = skin_frame(m_.FM_main);
        if (frame && frame->Resizing) return;
        PL_reposition_title_top_tab_button();
    };
    // The name labels of the organisation strip.
    QWidget* strip = m.PA_org_tab;
    n = 0;
    for (auto [label, shape] :
         {std::pair{&LA_org_1, &SP_org_1}, {&LA_org_2, &SP_org_2}, {&LA_org_3, &SP_org_3}}) {
        ++n;
        *shape = new TNY_round_shape(QStringLiteral("SP_org_%1").arg(n), strip);
        *label = plain_label(*shape);
        (*label)->setObjectName(QStringLiteral("LA_org_%1").arg(n));
        (*label)->setAlignment(Qt::AlignCenter);
        (*label)->setCursor(Qt::PointingHandCursor);
        // The size must be set in points: markup_text_width reads pointSize, which Qt answers with
        // -1 for a font sized in pixels.
        QFont font = (*label)->font();
        font.setPointSize(9);
        (*label)->setFont(font);
        // Before C++20 a lambda cannot capture a structured binding, hence the plain local
        // pointer.
        QLabel* clicked = *label;
        on_click(clicked, [this, clicked] { LA_orgClick(clicked); });
        (*shape)->hide();
    }
}

namespace {

// The width of the label's text as the markup painter measures it ("/" delimits the tags), in
// the label's own font on the screen.
int markup_text_width(const QLabel* label) {
    // The canvas has no image because it only measures. Name, size and boldness are copied from
    // the label, since each changes the width; another font trait used on the label would have to
    // be copied as well.
    TNY_canvas canvas(static_cast<QImage*>(nullptr));
    const QFont f = label->font();
    canvas.Font.Name = f.family();
    canvas.Font.Size = f.pointSize();
    if (f.bold()) canvas.Font.Style |= fsBold;
    return eml_get_text_width(canvas, label->text(), false, true, u'/', u'/');
}

}  // namespace

// Deletes nothing itself: the menu and the tab buttons are children of the strips, and Qt deletes
// them with their parents.
TNY_title_tab_buttons::~TNY_title_tab_buttons() = default;

// Takes the tab buttons off the frame's list of caption controls without deleting them. A
// non-empty Code marks them, as make_row_buttons sets it; other controls on the list stay.
void clear_org_buttons(QWidget* form) {
    TOnSchemeForm* frame = skin_frame(form);
    if (!frame) return;
    std::vector<QPointer<QWidget>>& controls = frame->InControls;
    // Runs from the back so that erasing does not skip an entry. With A, B, C and B erased, the
    // iterator returned points at C and the next step back reaches A.
    for (auto it = controls.end(); it != controls.begin();) {
        --it;
        const auto* button = qobject_cast<TOnGraphicButton*>(it->data());
        if (button && !button->Code.isEmpty()) it = controls.erase(it);
    }
}

// The buttons are deleted at once, so this must not run inside the click handler of one of them.
// Pointers kept elsewhere to a button of the row have to be cleared by the caller.
void TNY_title_tab_buttons::free_buttons(std::vector<TOnGraphicButton*>& list) {
    for (TOnGraphicButton* b : list) delete b;
    list.clear();
}

void TNY_title_tab_buttons::PL_make_title_tab_org_info() {
    auto set_name = [](int number, const QString& name) {
        // A number outside 1 to 3 means the caption has no tab and is dropped. If both settings
        // name the same tab, the organisation list's caption is set last and wins.
        if (number >= 1 && number <= 3) set_org_tab_opt(number, name);
    };
    set_name(self_dept_tab.load(), self_dept_caption());
    set_name(org_list_tab.load(), org_list_caption());
    update_config([](TNY_dadi_config& c) { add_org_tab_list(c); });
    m_.PA_org_select->setVisible(config()->Env_use_org_list);
}

void TNY_title_tab_buttons::PL_make_chat_tab_info() {
    update_config([](TNY_dadi_config& c) { add_chat_tab_list(c); });
}

// Appends to the list, so callers empty it first. The organisation row and the chat and message
// rows share the look but differ in tags, click handlers and the picture at the right.
void TNY_title_tab_buttons::make_row_buttons(std::vector<TOnGraphicButton*>& list, QWidget* strip,
                                             bool org) {
    const auto c = config();
    // Refers into the configuration held by c, so c has to stay in scope for the whole loop.
    const std::vector<TNY_dadi_string_object>& items =
        org ? c->FC_org_tab_list
            : (strip == m_.PA_chat_list ? c->FC_chat_tab_list : c->FC_msg_tab_list);
    // Numbering starts at 1 when the tabs stand above the lists and at 0 otherwise. The contacts
    // tab takes 99 without using up a number: contacts and two organisations above the lists get
    // 99, 1 and 2.
    int tag = c->Env_main_top_visible_org ? 1 : 0;
    for (const TNY_dadi_string_object& item : items) {
        auto* b = new TOnGraphicButton(strip);
        b->setObjectName(QStringLiteral("BTN_tab_") + item.StringSub2);
        b->SetCaption(get_multi_lang_name(*c, item.StringData));
        // The tab's own text as its tooltip: the item's other field is a code (an organisation
        // code), which tells a person nothing.
        b->setToolTip(b->Caption());
        b->Code = item.StringSub2;
        // The width of 80 is provisional, as the layout functions share out the strip's width; the
        // height set here is the one they keep.
        b->resize(80, org ? (c->Env_main_top_visible_org ? 38 : 28) : 38);
        b->setCursor(Qt::PointingHandCursor);
        b->Font.Color = 0xBDB5AD;  // #ADB5BD
        b->Font.Style |= fsBold;
        b->DownFontColor = clBlack;
        b->UseBackTextColor = false;
        b->SetUseSelectLine(c->Env_btn_tab_down_use_line);
        b->SelectLineColor = c->Env_btn_tab_down_color;
        if (org) {
            b->Image_click_popup = true;
            b->ImageLayout = ilRight;
            b->Setframesize(kFrameSize);
            if (item.StringSub2 == u"contacts") {
                b->setProperty("Tag", 99);
            } else {
                b->setProperty("Tag", tag++);
            }
            if (item.StringSub3 == u"last") FC_last_org_tab_btn = b;
            b->OnClick = [this, b](QObject*) { PL_click_title_tab_btn(b); };
        } else {
            b->setProperty("Tag", 0);
            if (strip == m_.PA_chat_list)
                b->OnClick = [this, b](QObject*) { m_.tab_buttons().PL_click_tab_chat_btn(b); };
            else
                b->OnClick = [this, b](QObject*) { m_.tab_buttons().PL_click_tab_msg_btn(b); };
        }
        b->UseRightLine = true;
        list.push_back(b);
    }
    // The line separates neighbours, so the last button has none.
    if (!list.empty()) list.back()->UseRightLine = false;
}

// The entries in the frame's list go before the buttons are deleted. They are guarded pointers
// that turn null on deletion, and clear_org_buttons could then no longer recognise them. The two
// kept pointers are cleared because their buttons are gone.
void TNY_title_tab_buttons::PL_make_title_tab_org_buttons() {
    if (!config()->Env_main_top_visible_org) clear_org_buttons(m_.FM_main);
    free_buttons(FC_tit_tab_btns);
    FC_last_org_tab_btn = nullptr;
    FC_current_org_btn = nullptr;
    make_row_buttons(FC_tit_tab_btns, m_.PA_org_select, true);
    make_org_group_items();
    // The marks follow the list card, whichever control switched it.
    if (m_.PA_tab_card && !m_.PA_tab_card->property("marks_tabs").toBool()) {
        // This method can run again to rebuild the row while the card stays, so the property keeps
        // the signal from being connected twice.
        m_.PA_tab_card->setProperty("marks_tabs", true);
        // Looked at once the switch has chosen its list as well.
        QObject::connect(m_.PA_tab_card, &QStackedWidget::currentChanged, m_.PA_tab_card, [this] {
            // A zero timer runs once control is back in the event loop. With the card as its
            // context, it is dropped if the card is deleted first.
            QTimer::singleShot(0, m_.PA_tab_card, [this] { PL_mark_card_tab(); });
        });
    }
    // The new buttons start unpressed and no card switch need follow, so the mark is set at once.
    PL_mark_card_tab();
}

// Three cases: with the buddy tree the contacts tab is pressed and the others released; with a
// chart only contacts is released, as PL_click_title_tab_btn has marked the chosen organisation;
// on another card every tab is released.
void TNY_title_tab_buttons::PL_mark_card_tab() {
    // The buddy tree and the charts share one card; its list tells them apart.
    QWidget* card = m_.PA_tab_card ? m_.PA_tab_card->currentWidget() : nullptr;
    const bool lists = card && card == m_.CARD_tab_buddy;
    const bool buddy = lists && m_.FC_current_treeview == m_.TR_user_buddy;
    const bool chart = lists && !buddy;
    for (TOnGraphicButton* b : FC_tit_tab_btns) {
        const bool contacts = b->Code == u"contacts";
        if (chart && !contacts) continue;
        const bool down = buddy && contacts;
        if (b->down() != down) b->Setdown(down);
        if (down) FC_current_org_btn = b;
    }
    // With no current tab, a later click on the tab used last counts as a new choice;
    // PL_click_title_tab_btn would otherwise return early.
    if (!buddy && !chart) FC_current_org_btn = nullptr;
}

// Replaces the items of the extra groups. The property tells them from the three fixed overflow
// items, which must stay because the fields PM_org_1 to PM_org_3 point to them. actions() returns
// a list of its own, so deleting an item does not disturb the loop.
void TNY_title_tab_buttons::make_org_group_items() {
    for (QAction* item : PM_org_tab->actions())
        if (item->property("org_group").toBool()) delete item;
    const auto c = config();
    const QChar cr(u'\r');
    for (const QString& line : c->FC_org_etc_groups) {
        QAction* item = PM_org_tab->addAction(get_multi_lang_name(*c, get_token(2, line, cr)));
        // The tooltip doubles as storage: PL_click_title_tab_item reads the group's code back from
        // it, so it cannot be changed to a friendlier text alone.
        item->setToolTip(get_token(1, line, cr));
        item->setProperty("org_group", true);
        QObject::connect(item, &QAction::triggered, PM_org_tab,
                         [this, item] { PL_click_title_tab_item(item); });
    }
}

// The current view button is cleared because it may point to a button just deleted. The strip is
// left hidden, and PL_reposition_title_chat_tab_button places the row later.
void TNY_title_tab_buttons::PL_make_title_tab_chat_buttons() {
    free_buttons(FC_chat_tab_btns);
    m_.tab_buttons().FC_current_chat_view_btn = nullptr;
    make_row_buttons(FC_chat_tab_btns, m_.PA_chat_list, false);
    m_.PA_chat_list->hide();
}

void TNY_title_tab_buttons::PL_make_title_tab_msg_buttons() {
    free_buttons(FC_msg_tab_btns);
    m_.tab_buttons().FC_current_inout_view_btn = nullptr;
    make_row_buttons(FC_msg_tab_btns, m_.PA_msg_list, false);
    reposition_row(FC_msg_tab_btns, m_.PA_msg_list);
}

void TNY_title_tab_buttons::PL_reposition_title_msg_tab_button() {
    // The strip keeps its visibility: it shows only on the message card.
    reposition_row(FC_msg_tab_btns, m_.PA_msg_list, false);
}

// One name alone is not enough: the option must be on and at least two of the three names set.
// Names 1 and 3 without 2 qualify.
bool TNY_title_tab_buttons::PL_is_org_tab_visible() const {
    if (!config()->Env_use_org_tab) return false;
    int set = 0;
    for (int n = 1; n <= 3; ++n) set += org_tab_name(n).isEmpty() ? 0 : 1;
    return set >= 2;
}

// The ground is chosen before the text, because the text colour of a selected label is computed
// for contrast with it.
void TNY_title_tab_buttons::paint_org_label(QLabel* label, TNY_round_shape* shape,
                                            bool selected) const {
    label->setProperty("tag", selected ? 1 : 0);
    shape->Pen = 0xE6E2DE;  // #DEE2E6
    shape->Brush = selected ? config()->Env_org_tab_select_color : clWindow;
    shape->update();
    const TColor font =
        selected ? TColor(contrast_text_color(std::int32_t(shape->Brush))) : clBlack;
    // A TColor keeps red in its lowest byte while a style sheet wants red first, so the bytes are
    // written from low to high: 0xE6E2DE would become #dee2e6. The zero fill keeps two digits for
    // a small byte.
    label->setStyleSheet(QStringLiteral("color: #%1%2%3;")
                             .arg(font & 0xFF, 2, 16, QLatin1Char('0'))
                             .arg((font >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                             .arg((font >> 16) & 0xFF, 2, 16, QLatin1Char('0')));
}

// The search keys are cleared even when n is no valid tab; the current tab then becomes 0 and the
// lists stay as they are. For a valid tab the card is switched before its tree is built.
bool TNY_title_tab_buttons::PL_choose_org_tab(int n) {
    TNY_main_layout& m = m_;
    if (m.calls.clear_search_org_keys) m.calls.clear_search_org_keys();
    FC_current_org_tab = n >= 1 && n <= 3 ? n : 0;
    if (FC_current_org_tab == 0) return false;
    // Relies on the three organisation kinds following each other in the enumeration: n = 3 gives
    // utstk_org1 + 2.
    m.tabs().PL_change_visible_card_tab_panel(TNY_dadi_screen_tab_kind(utstk_org1 + n - 1));
    if (m.calls.build_org_tree) m.calls.build_org_tree(n, n == self_dept_tab.load());
    return true;
}

// The own department's tab takes its caption from that setting; the other tabs use the text stored
// for their number.
QString TNY_title_tab_buttons::org_tab_caption(int n) {
    return n == self_dept_tab.load() ? self_dept_caption() : org_tab_opt(n);
}

bool TNY_title_tab_buttons::org_tab_set(int n) {
    return !org_tab_name(n).isEmpty();
}

// A label that is none of the three gives 0, which chooses nothing and leaves the painting as it
// was. After a valid choice all three are painted, so the label selected before loses its mark.
void TNY_title_tab_buttons::LA_orgClick(QLabel* label) {
    const int n = label == LA_org_1 ? 1 : label == LA_org_2 ? 2 : label == LA_org_3 ? 3 : 0;
    if (!PL_choose_org_tab(n)) return;
    const std::pair<QLabel*, TNY_round_shape*> labels[] = {
        {LA_org_1, SP_org_1}, {LA_org_2, SP_org_2}, {LA_org_3, SP_org_3}};
    for (const auto& [l, shape] : labels) paint_org_label(l, shape, l == label);
}

// Goes through the click handler, so the tab chosen last is opened and painted exactly as by a
// click. With no tab chosen yet the first one is taken.
void TNY_title_tab_buttons::PL_show_org_tab() {
    LA_orgClick(FC_current_org_tab == 2 ? LA_org_2 : FC_current_org_tab == 3 ? LA_org_3 : LA_org_1);
}

void TNY_title_tab_buttons::PL_reposition_org_tab_labels() {
    QWidget* strip = m_.PA_org_tab;
    const auto c = config();
    const int dept = self_dept_tab.load();
    int x = 10;
    int n = 0;
    for (auto [label, shape] :
         {std::pair{LA_org_1, SP_org_1}, {LA_org_2, SP_org_2}, {LA_org_3, SP_org_3}}) {
        ++n;
        const bool on = org_tab_set(n);
        shape->setVisible(on);
        label->setText(org_tab_caption(n));
        paint_org_label(label, shape, n == 1);
        const int text_w = markup_text_width(label);
        // The shape is the text plus 8 on each side. A text 40 wide gives a shape of 56 at x = 10,
        // and the next one starts at 10 + 56 + 5 = 71. A tab without a name is hidden and takes no
        // room.
        shape->setGeometry(x, (strip->height() - 24) / 2, text_w + 16, 24);
        label->setGeometry(8, 2, text_w, 20);
        if (on) x += shape->width() + 5;
    }
}

void TNY_title_tab_buttons::PL_reposition_title_top_tab_button() {
    // Nothing is laid out while the buddy card itself is hidden inside a visible parent. If the
    // parent is not visible yet, the layout goes on, so the row is ready when the window appears.
    if (m_.CARD_buddy->isHidden() && m_.CARD_buddy->parentWidget() &&
        m_.CARD_buddy->parentWidget()->isVisible())
        return;
    add_log(QStringLiteral("PL_reposition_title_top_tab_button]..."), 0);
    const auto c = config();
    QWidget* strip = m_.PA_org_select;
    for (QAction* item : {PM_org_1, PM_org_2, PM_org_3}) item->setVisible(false);
    const int count = int(FC_tit_tab_btns.size());
    if (count == 0) return;
    // A strip's width shared by its count leaves the last button past the space limit, even
    // when all would fit: the row is then shared out within the limit. Only when that makes
    // the buttons too narrow does the end of the row go to the overflow menu.
    const int a = m_.PA_buddy->width() - kFrameSize - 50;
    // The 4-pixel gaps and one spare pixel come off first, since the test below asks for less than
    // a. With a = 400 and 4 buttons, (400 - 1 - 12) / 4 = 96 and the row ends at 396, so all show.
    // With a = 370 the share is 89, under the minimum of 90, and the strip's width is used
    // instead.
    const int fitted = (a - 1 - 4 * (count - 1)) / count;
    const int w = fitted >= kMinTabWidth ? fitted : strip->width() / count - 1;
    int x = 0;
    int shown = 0;
    TOnGraphicButton* last_shown = nullptr;
    for (int i = 0; i < count; ++i) {
        TOnGraphicButton* b = FC_tit_tab_btns[i];
        // Clears the menu arrow a previous pass may have left here; the button shown last gets it
        // again after the loop.
        b->Image_click_popup = false;
        b->PopupMenu = nullptr;
        b->SetBitmapFile({});
        int top;
        if (c->Env_main_top_visible_org)
            top = c->Env_btn_tab_down_use_line ? strip->height() - b->height() - 1
                                               : strip->height() - b->height() - 5 + 1;
        else
            top = strip->height() - b->height() - 1;
        b->setGeometry(x, top, w, b->height());
        if (b->x() + b->width() < a) {
            b->show();
            ++shown;
            last_shown = b;
        } else {
            b->hide();
            const int tag = tab_button_tag(b);
            QAction* item = tag == 1   ? PM_org_1
                            : tag == 2 ? PM_org_2
                            : tag == 3 ? PM_org_3
                                       : nullptr;
            if (item) {
                item->setText(b->Caption());
                item->setToolTip(b->toolTip());
                // The index in the row, not the tag: PL_click_title_tab_item uses it to find the
                // button, and the two numbers can differ.
                item->setData(i);
                item->setVisible(true);
            }
        }
        // Hidden buttons advance x as well. All have the same width, so once one does not fit,
        // none after it does, and last_shown is the right end of the row.
        x += b->width() + 4;
    }
    if (last_shown) {
        // The arrow's room is added after the fitting. The limit a was lowered by the same
        // kFrameSize, so the wider button still ends more than 50 pixels before the right edge of
        // PA_buddy.
        last_shown->resize(last_shown->width() + kFrameSize, last_shown->height());
        last_shown->PopupMenu = PM_org_tab;
        last_shown->Image_click_popup = true;
        const int extra = int(c->FC_org_etc_groups.count());
        last_shown->setProperty("arrow", shown < extra + count - 1);
    }
}

void TNY_title_tab_buttons::reposition_row(std::vector<TOnGraphicButton*>& list, QWidget* strip,
                                           bool show) {
    // Also keeps the division below from dividing by zero.
    if (list.empty()) return;
    int x = 0;
    const int w = (strip->width() - 6) / int(list.size());
    for (TOnGraphicButton* b : list) {
        b->setGeometry(x, strip->height() - b->height() - 1, w, b->height());
        b->show();
        x += w + 4;
    }
    if (show) strip->show();
}

void TNY_title_tab_buttons::PL_reposition_title_chat_tab_button() {
    add_log(QStringLiteral("PL_reposition_title_chat_tab_button]..."), 0);
    reposition_row(FC_chat_tab_btns, m_.PA_chat_list);
}

// Called with a button for a click and with null to paint the current tab again, for instance with
// new colours. With null nothing is selected or loaded: the method returns once the colours and
// marks are set.
void TNY_title_tab_buttons::PL_click_title_tab_btn(TOnGraphicButton* button) {
    TNY_main_layout& m = m_;
    m.FC_create_group_menu->show();
    for (TOnGraphicButton* b :
         {m.FC_create_msg_menu, m.FC_create_chat_menu, m.FC_open_list_menu, m.FC_tab_msg_ai_menu})
        b->hide();
    const auto c = config();
    if (button && !c->Env_main_top_visible_org) m.tabs().PL_click_main_top_btn(nullptr);
    // The strip stays shown above every list: a tab chosen there from the chat or memo list
    // shows the organisation's lists, so their function button is the pressed one.
    else if (button && !is_logining())
        call(m.calls.press_org_func_button);
    TOnGraphicButton* target = button ? button : FC_current_org_btn;
    // A click on the tab already chosen ends here, after the title buttons and the function button
    // have been set, so those are restored even when the list does not change.
    if (button && target == FC_current_org_btn) return;
    if (!target) return;
    // A user without permission gets a notice, and the method returns before the current tab is
    // changed, so the earlier tab keeps its mark.
    if (button && !c->Env_permit_member) {
        if (target->Code == u"search") {
            m.notice(dictionary_text(8000571), 2000);
            return;
        }
        if (target->Code == u"org") {
            m.notice(dictionary_text(8000567), 2000);
            return;
        }
    }
    FC_current_org_btn = target;
    TOnGraphicButton* before = nullptr;
    // Tabs above the lists take the strip's colours; tabs in the caption the frame's.
    const bool in_strip = c->Env_main_top_visible_org && m.FC_current_tab_kind_ctrl;
    const TColor title = frame_title_color(m.FM_main);
    for (size_t i = 0; i < FC_tit_tab_btns.size(); ++i) {
        TOnGraphicButton* b = FC_tit_tab_btns[i];
        const bool selected = b == target;
        b->UseRightLine = i + 1 < FC_tit_tab_btns.size();
        // Remembers the left neighbour of the chosen tab. For the first tab this is the tab
        // itself, which the test after the loop leaves out.
        if (selected) before = i > 0 ? FC_tit_tab_btns[i - 1] : FC_tit_tab_btns.front();
        if (in_strip) {
            const auto* parent =
                dynamic_cast<const TNY_bar_panel*>(m.FC_current_tab_kind_ctrl->parentWidget());
            // Window text, kept readable on a dark strip.
            b->BackColor = m.PA_org_select->Color;
            b->Font.Color = gfx_contrast_color(b->BackColor, clWindowText);
            b->DownFontColor = b->Font.Color;
            b->SelectLineColor = gfx_color_darken(parent ? parent->Color : clWindow, 32);
        } else {
            // A tab in the caption keeps the title's colour unless it is selected and the
            // selection is shown by a fill instead of a line.
            b->BackColor = !selected || c->Env_tit_tab_btn_down_use_line
                               ? title
                               : c->Env_tit_tab_btn_down_sel_color;
            b->Font.Color =
                selected ? c->Env_tit_tab_btn_down_font_color : c->Env_tit_tab_btn_font_color;
            b->SelectLineColor = c->Env_tit_tab_btn_down_line_color;
        }
        b->Setdown(selected);
    }
    if (!button) return;
    if (before && before != target) {
        before->Setdown(false);
        // Removes the separator between the chosen tab and its left neighbour. The loop above sets
        // the lines again at each call, so it returns when another tab is chosen.
        before->UseRightLine = false;
    }
    if (target->Code == u"search") {
        m.tabs().PL_click_org_tab_search();
    } else if (m.calls.click_btn_org_select) {
        m.calls.click_btn_org_select(target->Code, tab_button_tag(target));
    }
}

// Serves two kinds of menu item: an extra organisation group, known by its property, and a tab
// that did not fit, which carries its index in the row.
void TNY_title_tab_buttons::PL_click_title_tab_item(QAction* item) {
    if (!item) return;
    if (item->property("org_group").toBool()) {
        // An extra organisation group: the last button takes its caption and shows it, as a
        // new selection even when that button was the selected one.
        if (FC_tit_tab_btns.empty()) return;
        TOnGraphicButton* last = FC_tit_tab_btns.back();
        // Stored before the click below, so that the code is already in place when the
        // organisation is loaded.
        extra_org_group_code = item->toolTip();
        last->SetCaption(item->text());
        PL_reposition_title_top_tab_button();
        // PL_click_title_tab_btn ignores a click on the current tab, so without this a second
        // group chosen through the same button would not be loaded.
        if (FC_current_org_btn == last) FC_current_org_btn = nullptr;
        PL_click_title_tab_btn(last);
        return;
    }
    const int tag = item->data().toInt();
    const int count = int(FC_tit_tab_btns.size());
    // The index was stored at the last layout and is checked against the row as it is now.
    TOnGraphicButton* target = tag >= 0 && tag < count ? FC_tit_tab_btns[tag] : nullptr;
    if (!target) return;
    PL_click_title_tab_btn(target);
}
