// The title bar and find bars: their buttons, frames and edits, made once at run time, and
// the filter strips of the phone, link and search lists.
#include "layout/title_find_bars.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <functional>
#include <iterator>
#include <tuple>
#include <utility>

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "core/text_lookup.h"
#include "forms/plain_label.h"
#include "forms/window_helpers.h"
#include "layout/find_edits.h"
#include "layout/layout_panels.h"
#include "layout/list_menus.h"
#include "layout/main_layout.h"
#include "layout/right_pane.h"
#include "layout/tab_buttons.h"

namespace {

// Colours here are TColor values with blue in the high byte and red in the low one, so a web
// colour goes in with its outer bytes swapped: #F4F6F8 is written 0xF8F6F4. No size or place is
// set; the bar's own layout step does that.
TNY_round_shape* frame_shape(QWidget* parent, const char* name) {
    auto* s = new TNY_round_shape(QString::fromLatin1(name), parent);
    s->Pen = 0xF8F6F4;  // #F4F6F8
    s->Brush = config()->Env_find_edit_back_color;
    return s;
}

// Builds a find edit in the configured font family; the caller's layout step gives it its
// geometry.
TNY_find_edit* find_edit(QWidget* parent, const char* name, const QString& prompt) {
    auto* e = new TNY_find_edit(QString::fromLatin1(name), parent);
    e->SetEmptyText(prompt);
    QFont font = e->font();
    font.setFamily(config()->Env_font_name);
    // The floor of 6 keeps an unset or tiny configured size usable: 0 or 4 both give 6, while 10
    // stays 10. Qt refuses a point size of zero or less.
    font.setPointSize(std::max(config()->Env_font_size, 6));
    e->setFont(font);
    return e;
}

// Sets the size but not the position, so a caller must move the shape before anything is placed
// relative to its x() and y().
TNY_round_shape* strip_shape(QWidget* parent, const char* name, TColor pen, int w, int h) {
    auto* s = new TNY_round_shape(QString::fromLatin1(name), parent);
    s->Pen = pen;
    s->Brush = clWindow;
    s->resize(w, h);
    return s;
}

// The combo draws no frame of its own because a strip_shape behind it supplies the border. Callers
// give it a geometry slightly inside that shape so the border stays visible.
QComboBox* combo(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setFrame(false);
    QFont font = c->font();
    font.setPointSize(9);
    c->setFont(font);
    return c;
}

// The small panel over a combo box's arrow: a press on it drops the combo's list down, as a
// press on the arrow itself would.
class TComboDropper : public QObject {
public:
    // Being a child of the panel, the dropper is deleted with it, so callers create it with new
    // and keep no pointer.
    TComboDropper(QWidget* panel, QComboBox* combo) : QObject(panel), combo_(combo) {
        panel->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The combo and the panel are siblings that may be destroyed in either order; the QPointer
        // turns null once the combo is gone. With no combo or a disabled one the press is not
        // consumed and goes on to the panel.
        if (event->type() != QEvent::MouseButtonPress || !combo_ || !combo_->isEnabled())
            return false;
        combo_->showPopup();
        return true;
    }

private:
    QPointer<QComboBox> combo_;
};

// The width at which the combo's text field holds its longest entry.
int combo_width_for_entries(QComboBox* cb) {
    // Only the difference between the combo's width and its text field matters, which is the room
    // the style takes for arrow and margins. A combo 66 wide with a field of 46 and a longest
    // entry of 90 gives 90 + 66 - 46 + 2 = 112. The current width therefore need not be right
    // beforehand, and an empty combo yields just that room plus 2.
    QStyleOptionComboBox o;
    o.initFrom(cb);
    // initFrom copies the general widget state but not these two combo settings, and the style may
    // use them when it places the text field.
    o.editable = cb->isEditable();
    o.frame = cb->hasFrame();
    const QRect field =
        cb->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, cb);
    int longest = 0;
    for (int i = 0; i < cb->count(); ++i)
        longest = std::max(longest, cb->fontMetrics().horizontalAdvance(cb->itemText(i)));
    return longest + cb->width() - field.width() + 2;
}

// Runs a layout again when a watched widget's font changes or it is shown (the window's texts
// and fonts are set after the strips are made).
class TFontWatch : public QObject {
public:
    // The owner deletes the watch with itself. One watch can be installed on several widgets, and
    // each of them triggers the same layout.
    TFontWatch(QObject* owner, std::function<void()> layout)
        : QObject(owner), layout_(std::move(layout)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The layout runs inside the event, so it may move and resize widgets but must not set a
        // font on a watched one: that would send another FontChange and come back here. Returning
        // false leaves the event to the widget as well.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::Show) layout_();
        return false;
    }

private:
    std::function<void()> layout_;
};

// Changes y only, so the x set before is kept. A widget 24 high in a parent of 30 lands at y = (30
// - 24) / 2 = 3.
void center_v(QWidget* w, int parent_height) {
    w->move(w->x(), (parent_height - w->height()) / 2);
}

}  // namespace

// Shared maker for the buttons of all bars. The button comes back hidden and without a position,
// so it stays unseen until some later step shows it. A null picture, an empty hint and an empty
// click are each allowed and leave that part unset.
TOnGraphicButton* make_bar_button(QWidget* parent, const char* name, int w, int h, int frames,
                                  const QString& hint, std::function<void()> click,
                                  const char* picture) {
    auto* b = new TOnGraphicButton(parent);
    if (picture) {
        // The bars are made before the skin's pictures are known: the skin's load fills them.
        b->setProperty(kBarPictureProperty, QString::fromLatin1(picture));
        b->SetBitmapFile(skin_image(QString::fromLatin1(picture)));
    }
    b->setObjectName(QString::fromLatin1(name));
    b->resize(w, h);
    b->hide();
    b->setCursor(Qt::PointingHandCursor);
    b->SetMulti_div(frames);
    b->UseBackColor = config()->Env_btn_use_back_color;
    if (!hint.isEmpty()) b->setToolTip(hint);
    // The emptiness test has to come before the move, since click is handed over to the stored
    // handler. The wrapper drops the sender argument, so callers can pass plain functions without
    // parameters.
    if (click) b->OnClick = [click = std::move(click)](QObject*) { click(); };
    return b;
}

// Stores each button in the main layout's own pointers, from where other code can show and place
// it. The handlers hold a reference to the main layout, which must outlive the buttons.
void TNY_title_find_bars::PL_make_title_buddy_bar() {
    TNY_main_layout& m = m_;
    QWidget* title = m.PA_buddy_title;
    // Makes a click handler that reports the button by its name. The callback is looked up at
    // click time, so it may be set after the bar is made, and a click before that does nothing.
    // Only the pointer to the name is kept, so the name must be a string literal or live just as
    // long.
    auto create = [&m](const char* name) {
        return [&m, name] {
            if (m.calls.title_button_click) m.calls.title_button_click(QString::fromLatin1(name));
        };
    };
    m.FC_tab_visible_menu = make_bar_button(
        title, "FC_tab_visible_menu", 25, 25, 1, dictionary_text(600407),
        [&m] { m.right().PL_click_tab_visible_menu(); }, kExpandPicture);
    m.FC_create_group_menu =
        make_bar_button(title, "FC_create_group_menu", 24, 24, 1, dictionary_text(30066),
                        create("FC_create_group_menu"), "btn_add_group_plus.png");
    m.FC_create_msg_menu =
        make_bar_button(title, "FC_create_msg_menu", 24, 24, 1, dictionary_text(600407),
                        create("FC_create_msg_menu"), "menu_add_msg.png");
    m.FC_create_chat_menu =
        make_bar_button(title, "FC_create_chat_menu", 24, 24, 1, dictionary_text(600407),
                        create("FC_create_chat_menu"), "menu_add_chat.png");
    m.FC_tab_msg_ai_menu =
        make_bar_button(title, "FC_tab_msg_ai_menu", 24, 24, 1, dictionary_text(10000113),
                        create("FC_tab_msg_ai_menu"), "btn_msg_open.png");
    m.FC_open_list_menu =
        make_bar_button(title, "FC_open_list_menu", 24, 24, 1, dictionary_text(600407),
                        create("FC_open_list_menu"), "btn_new_openchat.png");
    for (TOnGraphicButton* b : {m.FC_create_group_menu, m.FC_create_msg_menu, m.FC_create_chat_menu,
                                m.FC_tab_msg_ai_menu, m.FC_open_list_menu})
        b->use_press = false;

    QWidget* find = m.PA_buddy_find;
    // Made first because later siblings stack above earlier ones in Qt: the buttons and the edit
    // then lie over the frame instead of under it.
    m.FC_find_edit_shape = frame_shape(find, "FC_find_edit_shape");
    m.FC_buddy_sort_menu = make_bar_button(
        find, "FC_buddy_sort_menu", 20, 20, 4, {}, [&m] { m.menus().PL_popup_buddy_sort_menu(); },
        "btn_icon_sort.png");
    m.FC_buddy_org_filter = make_bar_button(
        find, "FC_buddy_org_filter", 20, 20, 1, {}, [&m] { m.menus().PL_popup_buddy_org_filter(); },
        "btn_filter.png");
    m.FC_find_refresh_srh = make_bar_button(
        find, "FC_find_refresh_srh", 20, 20, 1, dictionary_text(21340),
        [&m] { m.finds().PL_click_find_refresh(); }, "btn_clear_users.png");
    // The clear button of each find bar starts disabled, matching an edit that is still empty.
    m.FC_find_refresh_srh->setEnabled(false);
    m.FC_find_edit = find_edit(find, "FC_find_edit", dictionary_text(600313));
}

// Unlike the other find bars this one has no frame shape; its edit is told to use the parent's
// colour. The filter strip below the edit is built in the same call, from left to right.
void TNY_title_find_bars::PL_make_phone_find_bar() {
    TNY_main_layout& m = m_;
    m.FC_phone_refresh_srh = make_bar_button(
        m.PA_phone_find, "FC_phone_refresh_srh", 20, 20, 1, dictionary_text(21340),
        [&m] { m.finds().PL_click_phone_find_refresh(); }, "btn_clear_users.png");
    m.FC_phone_refresh_srh->setEnabled(false);
    m.FC_find_edit_phone =
        find_edit(m.PA_phone_find, "FC_find_edit_phone", dictionary_text(8000431));
    m.FC_find_edit_phone->UseParentColor = true;
    layout_phone_find();
    // Phone filter strip.
    QWidget* strip = m.PA_phone_filter;
    SP_phone_term = strip_shape(strip, "SP_phone_term", 0xE6E2DE, 68, 24);
    // The shape is the anchor of the whole strip: combo, arrow panel and kind buttons all take
    // their place from it, so it has to be moved before them.
    SP_phone_term->move(4, (strip->height() - 24) / 2);
    CB_phone_term = combo(strip, "CB_phone_term");
    // Entry 0 is the unnumbered one and the loop adds 1 to 7, so an entry's index equals the
    // number in its text: index 3 shows 3. Inserting or reordering entries breaks that match, and
    // the entries carry no data to fall back on.
    CB_phone_term->addItem(dictionary_text(8000763));
    for (int i = 1; i <= 7; ++i)
        CB_phone_term->addItem(fill_text_argument(dictionary_text(8000764), QString::number(i)));
    CB_phone_term->setCurrentIndex(0);
    // The shape spans x 4 to 72, so the combo at 5 with width 66 leaves one pixel of border on
    // either side.
    CB_phone_term->setGeometry(5, SP_phone_term->y() + 2, 66, 20);
    PA_phone_term = new QWidget(strip);
    PA_phone_term->setObjectName(QStringLiteral("PA_phone_term"));
    // At 4 + 68 - 28 = 44 and 20 wide, the panel covers the right part of the combo. It is created
    // after the combo and so lies on top, which is how the presses reach the dropper.
    PA_phone_term->setGeometry(SP_phone_term->x() + SP_phone_term->width() - 28,
                               SP_phone_term->y() + 2, 20, 20);
    new TComboDropper(PA_phone_term, CB_phone_term);
    // The call kinds: caption + 16 wide, 24 high, from 2 right of the shape, 2 apart.
    const std::pair<TOnBitBtn**, int> kinds[] = {{&BTN_phone_all, 8000451},
                                                 {&BTN_phone_recv, 8000454},
                                                 {&BTN_phone_send, 8000453},
                                                 {&BTN_phone_busy, 8000452}};
    const char* names[] = {"BTN_phone_all", "BTN_phone_recv", "BTN_phone_send", "BTN_phone_busy"};
    // Starts at 4 + 68 + 2 = 74. A caption 30 wide makes a button of 46, and the next one then
    // begins at 74 + 46 + 2 = 122.
    int x = SP_phone_term->x() + SP_phone_term->width() + 2;
    for (size_t i = 0; i < std::size(kinds); ++i) {
        auto* b = new TOnBitBtn(strip);
        b->setObjectName(QString::fromLatin1(names[i]));
        b->SetCaption(dictionary_text(kinds[i].second));
        b->setCursor(Qt::PointingHandCursor);
        // The first kind is coloured as the chosen one, so the strip opens with it selected.
        // Caption and font must be settled before the width is measured from them.
        apply_tab_button_color(b, i == 0);
        const int w = QFontMetrics(b->Font.to_qfont()).horizontalAdvance(b->Caption()) + 16;
        b->setGeometry(x, SP_phone_term->y(), w, 24);
        b->OnClick = [&m, b](QObject*) { m.tab_buttons().BTN_phone_allClick(b); };
        *kinds[i].first = b;
        x += w + 2;
    }
}

// The order matters in the filter strip: entries first, then shapes and a first layout, then the
// change handlers, and the unread label last.
void TNY_title_find_bars::PL_make_link_find_bar() {
    TNY_main_layout& m = m_;
    m.FC_find_edit_link_shape = frame_shape(m.PA_link_find, "FC_find_edit_link_shape");
    m.FC_link_refresh_srh = make_bar_button(
        m.PA_link_find, "FC_link_refresh_srh", 20, 20, 1, dictionary_text(21340),
        [&m] { m.finds().PL_click_link_find_refresh(); }, "btn_clear_users.png");
    m.FC_link_refresh_srh->setEnabled(false);
    m.FC_find_edit_link = find_edit(m.PA_link_find, "FC_find_edit_link", dictionary_text(600313));
    layout_link_find();
    // Filter strip: three white shapes from 10, 6 apart.
    QWidget* strip = m.PA_link_filter;
    CB_link_system = combo(strip, "CB_link_system");
    CB_link_type = combo(strip, "CB_link_type");
    // The second argument is the entry's code, kept as item data so that it does not depend on the
    // language of the shown text.
    CB_link_system->addItem(dictionary_text(8000887), QStringLiteral("ALL"));
    CB_link_type->addItem(dictionary_text(8000888), QStringLiteral("ALL"));
    CB_link_type->addItem(dictionary_text(8000889), QStringLiteral("C"));
    CB_link_type->addItem(dictionary_text(8000890), QStringLiteral("I"));
    CB_link_type->addItem(dictionary_text(8000891), QStringLiteral("E"));
    CB_link_system->setCurrentIndex(0);
    CB_link_type->setCurrentIndex(0);
    SP_link_system = strip_shape(strip, "SP_link_system", 0xDAD4CE, 100, 24);
    SP_link_type = strip_shape(strip, "SP_link_type", 0xDAD4CE, 100, 24);
    SP_link_unread = strip_shape(strip, "SP_link_unread", 0xDAD4CE, 60, 24);
    // Runs before the unread label exists, which is why the layout checks that pointer; the label
    // takes its first geometry from the shape further down.
    layout_link_filter();
    // The window's look sets the combos' font later.
    auto* watch = new TFontWatch(strip, [this] { layout_link_filter(); });
    for (QComboBox* cb : {CB_link_system, CB_link_type}) {
        cb->raise();  // over its shape, made after it
        cb->installEventFilter(watch);
    }
    // Attached only now, so filling the entries fires nothing.
    CB_link_systemChange = [this] { CB_link_filterChange(CB_link_system, SP_link_system); };
    CB_link_typeChange = [this] { CB_link_filterChange(CB_link_type, SP_link_type); };
    QObject::connect(CB_link_system, &QComboBox::currentIndexChanged, CB_link_system, [this](int) {
        if (CB_link_systemChange) CB_link_systemChange();
    });
    QObject::connect(CB_link_type, &QComboBox::currentIndexChanged, CB_link_type, [this](int) {
        if (CB_link_typeChange) CB_link_typeChange();
    });
    LA_link_unread = plain_label(strip);
    LA_link_unread->setObjectName(QStringLiteral("LA_link_unread"));
    LA_link_unread->setAlignment(Qt::AlignCenter);
    LA_link_unread->setCursor(Qt::PointingHandCursor);
    // The tag holds the filter's state, 0 for off and 1 for on, and the click handler flips it.
    // The label has to start at 0 to agree with its unmarked shape.
    LA_link_unread->setProperty("tag", 0);
    // Inset by 2 on each side, so the label is 56 by 20 inside the 60 by 24 shape and leaves its
    // border uncovered.
    LA_link_unread->setGeometry(SP_link_unread->x() + 2, SP_link_unread->y() + 2,
                                SP_link_unread->width() - 4, SP_link_unread->height() - 4);
    LA_link_unread->setText(dictionary_text(8000892));
    on_click(LA_link_unread, [this] { LA_link_unreadClick(); });
    QFont small = LA_link_unread->font();
    small.setPointSize(9);
    LA_link_unread->setFont(small);
    // The bottom bar: caption + 10 wide, 30 high; "read all" filled with the button colour.
    auto bottom = [&m](const char* name, int text) {
        auto* b = new TOnBitBtn(m.PA_link_bottom);
        b->setObjectName(QString::fromLatin1(name));
        b->SetCaption(dictionary_text(text));
        b->setFocusPolicy(Qt::NoFocus);
        // Measured from the caption just set, so a longer translation widens the button.
        // layout_link_bottom then places both buttons from these widths.
        b->resize(QFontMetrics(b->Font.to_qfont()).horizontalAdvance(b->Caption()) + 10, 30);
        return b;
    };
    BTN_link_all_delete = bottom("BTN_link_all_delete", 8000884);
    BTN_link_all_read = bottom("BTN_link_all_read", 8000883);
    set_solid_button(BTN_link_all_read, config()->Env_btns_color, clWhite);
    layout_link_bottom();
}

// Works in three passes that build on each other: size the shapes, place them in a row, then fit
// the combos and the label into them. It can run any number of times, as each pass computes from
// scratch.
void TNY_title_find_bars::layout_link_filter() {
    // A combo's shape is 100 wide, or as wide as its longest entry needs beside the arrow.
    for (auto [cb, shape] :
         {std::pair{CB_link_system, SP_link_system}, {CB_link_type, SP_link_type}})
        shape->resize(std::max(100, combo_width_for_entries(cb) + 4), shape->height());
    // At the least widths of 100, 100 and 60 the shapes start at 10, 116 and 222; a wider first
    // shape pushes the others right.
    place_centred_row({SP_link_system, SP_link_type, SP_link_unread}, 10, 6);
    // The 4 pixels taken off here are the 4 added when the shape was sized: entries needing 130
    // give a shape of 134 and a combo of exactly 130.
    for (auto [cb, shape] :
         {std::pair{CB_link_system, SP_link_system}, {CB_link_type, SP_link_type}})
        cb->setGeometry(shape->x() + 2, shape->y() + 3, shape->width() - 4, shape->height() - 4);
    if (LA_link_unread)
        LA_link_unread->setGeometry(SP_link_unread->x() + 2, SP_link_unread->y() + 2,
                                    SP_link_unread->width() - 4, SP_link_unread->height() - 4);
}

// Places the buttons from the right edge inwards, so it has to run again whenever the bar's width
// changes. In a bar 300 wide, a delete button of 60 goes to 300 - 10 - 60 = 230 and a read button
// of 80 to 230 - 10 - 80 = 140.
void TNY_title_find_bars::layout_link_bottom() {
    QWidget* bar = m_.PA_link_bottom;
    // Lets a layout pass that comes before the buttons are made end without effect.
    if (!BTN_link_all_delete || !BTN_link_all_read) return;
    BTN_link_all_delete->move(bar->width() - 10 - BTN_link_all_delete->width(),
                              (bar->height() - BTN_link_all_delete->height()) / 2);
    BTN_link_all_read->move(BTN_link_all_delete->x() - 10 - BTN_link_all_read->width(),
                            (bar->height() - BTN_link_all_read->height()) / 2);
}

void TNY_title_find_bars::PL_make_chat_find_bar() {
    TNY_main_layout& m = m_;
    QWidget* bar = m.PA_chat_find;
    auto popup = [&m] { m.menus().PL_popup_chat_sort_menu(); };
    m.FC_chat_sort_menu =
        make_bar_button(bar, "FC_chat_sort_menu", 20, 20, 4, {}, popup, "btn_icon_sort.png");
    m.FC_find_edit_chat_shape = frame_shape(bar, "FC_find_edit_chat_shape");
    m.FC_chat_refresh_srh = make_bar_button(
        bar, "FC_chat_refresh_srh", 20, 20, 1, dictionary_text(21340),
        [&m] { m.finds().PL_click_chat_find_refresh(); }, "btn_clear_users.png");
    m.FC_chat_refresh_srh->setEnabled(false);
    m.FC_find_edit_chat = find_edit(bar, "FC_find_edit_chat", dictionary_text(600313));
    // Comes last because the layout places the widgets made above.
    layout_chat_find();
}

void TNY_title_find_bars::PL_make_msg_find_bar() {
    TNY_main_layout& m = m_;
    QWidget* bar = m.PA_msg_find;
    // The button's pointer is read through the main layout at click time, since it is not yet
    // assigned when this lambda is made. The menu opens 4 pixels below the button, at its left
    // edge, in screen coordinates.
    auto popup = [&m] {
        if (!m.calls.popup_menu) return;
        const QPoint at =
            m.FC_msg_sort_menu->mapToGlobal(QPoint(0, m.FC_msg_sort_menu->height() + 4));
        m.calls.popup_menu(QStringLiteral("PM_msg_collect_opt"), at.x(), at.y());
    };
    m.FC_msg_sort_menu =
        make_bar_button(bar, "FC_msg_sort_menu", 20, 20, 1, {}, popup, "btn_icon_sort.png");
    m.FC_find_edit_msg_shape = frame_shape(bar, "FC_find_edit_msg_shape");
    m.FC_msg_refresh_srh = make_bar_button(
        bar, "FC_msg_refresh_srh", 20, 20, 1, dictionary_text(21340),
        [&m] { m.finds().PL_click_msg_find_refresh(); }, "btn_clear_users.png");
    m.FC_msg_refresh_srh->setEnabled(false);
    m.FC_find_edit_msg = find_edit(bar, "FC_find_edit_msg", dictionary_text(600313));
    // make_bar_button returns hidden buttons, so this one is shown explicitly.
    m.FC_msg_sort_menu->show();
    layout_msg_find();
}

void TNY_title_find_bars::PL_make_search_filter_bar() {
    QWidget* strip = m_.PA_search_filter;
    strip->resize(strip->width(), 30);
    PA_search_company = new QWidget(strip);
    PA_search_type = new QWidget(strip);
    // While these panels are hidden they receive no mouse presses, so the droppers attached at the
    // end act only once the panels are shown.
    PA_search_company->hide();
    PA_search_type->hide();
    auto label = [strip](const char* name, const QString& text) {
        auto* l = plain_label(text, strip);
        l->setObjectName(QString::fromLatin1(name));
        l->resize(l->fontMetrics().horizontalAdvance(text) + 4, 24);
        return l;
    };
    LA_search_company = label("LA_search_company", dictionary_text(3000019));
    LA_search_type = label("LA_search_type", dictionary_text(8000682));
    SP_search_company = strip_shape(strip, "SP_search_company", 0xE6E2DE, 110, 24);
    SP_search_type = strip_shape(strip, "SP_search_type", 0xE6E2DE, 80, 24);
    CB_search_company = combo(strip, "CB_search_company");
    CB_search_type = combo(strip, "CB_search_type");
    CB_search_company->addItem(dictionary_text(3000019), dictionary_text(4000019));
    CB_search_type->addItem(dictionary_text(8000682), QStringLiteral("NAME"));
    CB_search_type->addItem(dictionary_text(8000683), QStringLiteral("GROUP"));
    CB_search_type->addItem(dictionary_text(8000686), QStringLiteral("PHONE"));
    PL_fit_search_filters();
    // The strip is watched along with the combos, so the widths are measured again each time it is
    // shown, by which time texts and fonts may have changed.
    auto* watch = new TFontWatch(strip, [this] { PL_fit_search_filters(); });
    for (QWidget* w : {static_cast<QWidget*>(strip), static_cast<QWidget*>(CB_search_company),
                       static_cast<QWidget*>(CB_search_type)})
        w->installEventFilter(watch);
    CB_search_type->setCurrentIndex(0);
    // Set by hand because the change handler is connected only afterwards. Connecting earlier
    // could start a search while the bar is still being built. The company combo gets its handler
    // in PL_search_company_set.
    FC_search_type = QStringLiteral("NAME");
    QObject::connect(CB_search_type, &QComboBox::currentIndexChanged, CB_search_type,
                     [this](int) { PL_change_search_type(); });
    new TComboDropper(PA_search_company, CB_search_company);
    new TComboDropper(PA_search_type, CB_search_type);
}

// Each widget's x follows from the one to its left, so widths come first and the moves must keep
// their order. With labels 50 and 40 wide and shapes at their base widths, the first shape starts
// at 60, the second label at 178 and its shape at 220.
void TNY_title_find_bars::PL_fit_search_filters() {
    for (QLabel* l : {LA_search_company, LA_search_type})
        l->resize(l->fontMetrics().horizontalAdvance(l->text()) + 4, 24);
    // A shape grows until its combo's text field holds the widest entry: "All companies" is
    // wider than the 110 pixels the shorter texts of other languages take.
    // The label drawn in the field keeps a few pixels of it to either side.
    for (auto [cb, shape, base] : {std::tuple{CB_search_company, SP_search_company, 110},
                                   std::tuple{CB_search_type, SP_search_type, 80}})
        shape->resize(std::max(base, combo_width_for_entries(cb) + 6), 24);
    LA_search_company->move(8, 0);
    SP_search_company->move(LA_search_company->x() + LA_search_company->width() + 2, 0);
    LA_search_type->move(SP_search_company->x() + SP_search_company->width() + 8, 0);
    SP_search_type->move(LA_search_type->x() + LA_search_type->width() + 2, 0);
    // Must precede the combo placement, which reads the shapes' y: centring moves them from 0 to
    // 3, and the combos then land at 6.
    for (QWidget* w :
         {static_cast<QWidget*>(LA_search_company), static_cast<QWidget*>(LA_search_type),
          static_cast<QWidget*>(SP_search_company), static_cast<QWidget*>(SP_search_type)})
        center_v(w, 30);
    for (auto [cb, shape] :
         {std::pair{CB_search_company, SP_search_company}, {CB_search_type, SP_search_type}})
        cb->setGeometry(shape->x() + 1, shape->y() + 3, shape->width() - 2, shape->height() - 4);
}

// Can be called again whenever the companies are refilled. Without the disconnect each call would
// add one more connection, and a single change would then run the search several times.
void TNY_title_find_bars::PL_search_company_set() {
    // Selected before the handler is attached: choosing the first company runs no search.
    QObject::disconnect(CB_search_company, &QComboBox::currentIndexChanged, CB_search_company,
                        nullptr);
    CB_search_company->setCurrentIndex(0);
    // With no entries the combo has no current item, and the stored company becomes an empty
    // string.
    FC_search_company = CB_search_company->currentData().toString();
    QObject::connect(CB_search_company, &QComboBox::currentIndexChanged, CB_search_company,
                     [this](int) { PL_change_search_company(); });
}

namespace {

// The text is stored in the find edits before the callback runs, so code reached from the search
// already sees the new text. It is stored even when no callback is set, and an empty text is
// passed on unchanged.
void run_person_search(TNY_main_layout& m, const QString& type, const QString& company) {
    TNY_find_edits& finds = m.finds();
    finds.FC_find_edit_search_txt = m.FC_find_edit->Text();
    if (m.calls.user_search_buddy)
        m.calls.user_search_buddy(finds.FC_find_edit_search_txt, type, company);
}

}  // namespace

// Refreshes only its own half of the filter; the type comes from the stored FC_search_type.
// PL_change_search_type does the same the other way round, so the two fields must always hold the
// codes last chosen.
void TNY_title_find_bars::PL_change_search_company() {
    FC_search_company = CB_search_company->currentData().toString();
    run_person_search(m_, FC_search_type, FC_search_company);
}

void TNY_title_find_bars::PL_change_search_type() {
    FC_search_type = CB_search_type->currentData().toString();
    run_person_search(m_, FC_search_type, FC_search_company);
}

namespace {

// Marked: a blue border on a light blue fill; plain: a grey border on white.
void mark_filter(TNY_round_shape* shape, bool marked) {
    shape->Pen = marked ? 0xD6521A : 0xDAD4CE;    // #1A52D6, #CED4DA
    shape->Brush = marked ? 0xFBE4DB : clWindow;  // #DBE4FB
    shape->update();
}

}  // namespace

void TNY_title_find_bars::CB_link_filterChange(QComboBox* combo, TNY_round_shape* shape) {
    // Entry 0 is the unfiltered choice, so any later entry marks the shape; going back to 0 clears
    // the mark and still restarts the list. An index of -1, no selection, also counts as unmarked.
    mark_filter(shape, combo->currentIndex() > 0);
    m_.tab_buttons().PL_restart_link_list();
}

void TNY_title_find_bars::LA_link_unreadClick() {
    // The old tag decides the new state: 0 turns the filter on, stores 1 and marks the shape, and
    // the next click reverses it. The tag is written before the list restarts, so a read that
    // looks at it finds the new state.
    const bool unread = LA_link_unread->property("tag").toInt() == 0;
    LA_link_unread->setProperty("tag", unread ? 1 : 0);
    mark_filter(SP_link_unread, unread);
    m_.tab_buttons().PL_restart_link_list();
}
