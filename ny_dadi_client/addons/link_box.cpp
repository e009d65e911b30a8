// The link box's frame: the one window and its opener, creation, the title, filter, find and
// bottom bars, the filters' colours and changes, the find field's keys, and the close rule.
#include "addons/link_box.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <exception>

#include "config/color_math.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "edits/on_custom_edit.h"
#include "forms/form_list.h"
#include "forms/one_window.h"
#include "forms/plain_label.h"
#include "forms/scheme_form.h"
#include "forms/window_helpers.h"
#include "model/list_lines.h"
#include "platform/event_wait.h"
#include "web/focus_window.h"

namespace {

TNY_link_box_calls g_calls;
QPointer<TFM_linkbox> g_box;

// Filter colours: a set filter 1A52D6 on DBE4FB, an unset one CED4DA on white.
const QColor kSetPen(0x1A, 0x52, 0xD6), kSetBrush(0xDB, 0xE4, 0xFB);
const QColor kOffPen(0xCE, 0xD4, 0xDA), kOffBrush(Qt::white);
const QColor kFindBack(0xF4, 0xF6, 0xF8);

QComboBox* filter_combo(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setFrame(false);
    QFont font = c->font();
    font.setPointSize(9);
    c->setFont(font);
    return c;
}

// The combo's colours follow its frame's.
void colour_combo(QComboBox* combo, const TNY_link_filter_shape* shape) {
    const QString fill = shape->brush().name();
    combo->setStyleSheet(QStringLiteral("QComboBox{background:%1;border:1px solid %1;}").arg(fill));
}

}  // namespace

void set_link_box_calls(const TNY_link_box_calls& calls) {
    g_calls = calls;
}

const TNY_link_box_calls& link_box_calls() {
    return g_calls;
}

TFM_linkbox* link_box_form() {
    return g_box.data();
}

// ---- the filter frame ------------------------------------------------------------------------

TNY_link_filter_shape::TNY_link_filter_shape(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TNY_link_filter_shape::set_marked(bool marked) {
    marked_ = marked;
    update();
}

QColor TNY_link_filter_shape::pen() const {
    return marked_ ? kSetPen : kOffPen;
}

QColor TNY_link_filter_shape::brush() const {
    return marked_ ? kSetBrush : kOffBrush;
}

void TNY_link_filter_shape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(property("pen").isValid() ? property("pen").value<QColor>() : pen());
    p.setBrush(property("brush").isValid() ? property("brush").value<QColor>() : brush());
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

// ---- creation ----------------------------------------------------------------------------------

TFM_linkbox::TFM_linkbox(QWidget* owner) : TNY_form(owner) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("FM_linkbox"));
    // No button of its own on the taskbar.
    setWindowFlag(Qt::Tool, true);
    no_taskbar_button = true;
    FormCreate();
}

TFM_linkbox::~TFM_linkbox() {
    FC_form_close = true;
    form_close = true;
    if (TR_link_list) {
        TR_link_list->FClearing = true;
        TR_link_list->Items.Clear();
    }
    if (g_box == this) g_box = nullptr;
    dialog_form_list().delete_dialog(this);
    remove_form_window(this, QStringLiteral("TFM_linkbox"));
    show_dummy_form(false);
}

void TFM_linkbox::FormCreate() {
    set_form_key(QStringLiteral("FM_linkbox"));
    empty_text.clear();
    result_box.clear();
    // The box opens at its own size every time; its geometry is read, never written.
    NoSaveForm = true;
    // Everything lies on the panel the skinned frame keeps below its caption.
    QVBoxLayout* form = make_one_window_panel(this, PA_form);
    build_frame();
    build_title();
    form->addWidget(PA_buddy_title);
    CARD_link = new QWidget(PA_form);
    CARD_link->setObjectName(QStringLiteral("CARD_link"));
    auto* card = new QVBoxLayout(CARD_link);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(0);
    build_filter_bar();
    card->addWidget(PA_link_filter);
    build_find_bar();
    card->addWidget(PA_link_find);
    build_view();
    card->addWidget(PA_link_view, 1);
    build_bottom_bar();
    card->addWidget(PA_link_bottom);
    form->addWidget(CARD_link, 1);
    build_row_menu();
    PL_assign_dictionary();
    resize(310, 679);
    PL_apply_form();
}

void TFM_linkbox::build_title() {
    PA_buddy_title = new QWidget(PA_form);
    PA_buddy_title->setObjectName(QStringLiteral("PA_buddy_title"));
    PA_buddy_title->setFixedHeight(35);
    auto* row = new QHBoxLayout(PA_buddy_title);
    row->setContentsMargins(10, 0, 10, 0);
    LA_title = plain_label(PA_buddy_title);
    LA_title->setObjectName(QStringLiteral("LA_title"));
    QFont bold = LA_title->font();
    bold.setBold(true);
    bold.setPointSize(11);
    LA_title->setFont(bold);
    row->addWidget(LA_title, 0, Qt::AlignVCenter);
    row->addStretch(1);
}

void TFM_linkbox::build_filter_bar() {
    PA_link_filter = new QWidget(CARD_link);
    PA_link_filter->setObjectName(QStringLiteral("PA_link_filter"));
    PA_link_filter->setFixedHeight(36);
    const auto shape = [this](const char* name, int w) {
        auto* s = new TNY_link_filter_shape(PA_link_filter);
        s->setObjectName(QLatin1String(name));
        s->resize(w, 24);
        return s;
    };
    SP_link_system = shape("SP_link_system", 100);
    SP_link_type = shape("SP_link_type", 100);
    SP_link_unread = shape("SP_link_unread", 60);
    place_centred_row({SP_link_system, SP_link_type, SP_link_unread}, 10, 6);
    CB_link_system = filter_combo(PA_link_filter, "CB_link_system");
    CB_link_type = filter_combo(PA_link_filter, "CB_link_type");
    for (auto [cb, s] : {std::pair{CB_link_system, SP_link_system}, {CB_link_type, SP_link_type}}) {
        cb->setGeometry(s->x() + 2, s->y() + 2, s->width() - 4, s->height() - 4);
        cb->raise();
        colour_combo(cb, s);
    }
    CB_link_system->addItem(dictionary_text(8000887), QStringLiteral("ALL"));
    CB_link_system->setCurrentIndex(0);
    static const int kLevelTexts[] = {8000888, 8000889, 8000890, 8000891};
    static const char* kLevelKeys[] = {"ALL", "C", "I", "E"};
    for (int i = 0; i < 4; ++i)
        CB_link_type->addItem(dictionary_text(kLevelTexts[i]), QLatin1String(kLevelKeys[i]));
    CB_link_type->setCurrentIndex(0);
    // Connected only now, so filling the entries reloads nothing.
    connect(CB_link_system, &QComboBox::currentIndexChanged, this,
            [this](int) { CB_link_filterChange(CB_link_system, SP_link_system); });
    connect(CB_link_type, &QComboBox::currentIndexChanged, this,
            [this](int) { CB_link_filterChange(CB_link_type, SP_link_type); });
    LA_link_unread = plain_label(PA_link_filter);
    LA_link_unread->setObjectName(QStringLiteral("LA_link_unread"));
    LA_link_unread->setAlignment(Qt::AlignCenter);
    LA_link_unread->setCursor(Qt::PointingHandCursor);
    LA_link_unread->setProperty("tag", 0);
    QFont small = LA_link_unread->font();
    small.setPointSize(9);
    LA_link_unread->setFont(small);
    LA_link_unread->setGeometry(SP_link_unread->x() + 2, SP_link_unread->y() + 2,
                                SP_link_unread->width() - 4, SP_link_unread->height() - 4);
    LA_link_unread->installEventFilter(this);
}

void TFM_linkbox::build_find_bar() {
    PA_link_find = new QWidget(CARD_link);
    PA_link_find->setObjectName(QStringLiteral("PA_link_find"));
    PA_link_find->setFixedHeight(40);
    FC_find_edit_link_shape = new TNY_link_filter_shape(PA_link_find);
    FC_find_edit_link_shape->setObjectName(QStringLiteral("FC_find_edit_link_shape"));
    FC_find_edit_link_shape->setProperty("pen", kFindBack);
    FC_find_edit_link_shape->setProperty("brush", kFindBack);
    FC_link_refresh_srh = new TOnGraphicButton(PA_link_find);
    FC_link_refresh_srh->setObjectName(QStringLiteral("FC_link_refresh_srh"));
    FC_link_refresh_srh->SetBitmapFile(skin_image(QStringLiteral("btn_clear_users.png")));
    FC_link_refresh_srh->resize(20, 20);
    FC_link_refresh_srh->setCursor(Qt::PointingHandCursor);
    FC_link_refresh_srh->setEnabled(false);
    FC_link_refresh_srh->hide();
    FC_link_refresh_srh->OnClick = [this](QObject*) { FC_link_refresh_srhClick(); };
    FC_find_edit_link = new TOnEdit(PA_link_find);
    FC_find_edit_link->setObjectName(QStringLiteral("FC_find_edit_link"));
    FC_find_edit_link->EditLabel().SetCaption({});
    FC_find_edit_link->EditLabel().SetWidth(0);
    const auto c = config();
    QFont font = FC_find_edit_link->font();
    if (!c->Env_font_name.isEmpty()) font.setFamily(c->Env_font_name);
    font.setPointSize(std::max(c->Env_font_size, 6));
    FC_find_edit_link->setFont(font);
    FC_find_edit_link->OnChange = [this] { PL_change_find_link_edit(); };
    FC_find_edit_link->installEventFilter(this);
    for (QWidget* child : FC_find_edit_link->findChildren<QWidget*>())
        child->installEventFilter(this);
    PA_link_find->installEventFilter(this);
}

void TFM_linkbox::layout_find_bar() {
    const int w = PA_link_find->width(), h = PA_link_find->height();
    FC_find_edit_link_shape->setGeometry(10, 2, std::max(w - 20, 40), h - 4);
    const QRect s = FC_find_edit_link_shape->geometry();
    FC_link_refresh_srh->move(s.right() - 4 - FC_link_refresh_srh->width(),
                              s.top() + (s.height() - FC_link_refresh_srh->height()) / 2);
    FC_find_edit_link->setGeometry(s.left() + 6, s.top() + 4,
                                   FC_link_refresh_srh->x() - s.left() - 10, s.height() - 8);
    FC_link_refresh_srh->raise();
}

void TFM_linkbox::build_view() {
    PA_link_view = new QWidget(CARD_link);
    PA_link_view->setObjectName(QStringLiteral("PA_link_view"));
    auto* rows = new QHBoxLayout(PA_link_view);
    rows->setContentsMargins(0, 2, 0, 2);
    rows->setSpacing(0);
    LA_link_empty = plain_label(PA_link_view);
    LA_link_empty->setObjectName(QStringLiteral("LA_link_empty"));
    LA_link_empty->setAlignment(Qt::AlignCenter);
    LA_link_empty->setWordWrap(true);
    const auto c = config();
    QFont bold = LA_link_empty->font();
    bold.setBold(true);
    bold.setPointSize(std::max(c->Env_font_size, 10));
    LA_link_empty->setFont(bold);
    TR_link_list = new TOnTreeviewWidget(PA_link_view);
    TR_link_list->setObjectName(QStringLiteral("TR_link_list"));
    TR_link_list->SetItemHeightPixels(45);
    TR_link_list->MultiSelect = true;
    TR_link_list->Indent = 0;
    TR_link_list->Fhot_use_track = true;
    install_list_line_deleter(TR_link_list);
    if (g_calls.hook_rows) g_calls.hook_rows(TR_link_list);
    SCR_link_tree_vert = new TOnScrollBar(PA_link_view);
    SCR_link_tree_vert->setObjectName(QStringLiteral("SCR_link_tree_vert"));
    SCR_link_tree_vert->SetKind(sbVertical);
    SCR_link_tree_vert->setFixedWidth(10);
    rows->addWidget(LA_link_empty, 1);
    rows->addWidget(TR_link_list, 1);
    rows->addWidget(SCR_link_tree_vert);
    TR_link_list->hide();
    TR_link_list->OnDblClick = [this](TOnTreeviewWidget*) { TR_link_listDblClick(); };
    TR_link_list->OnMouseDown = [this](TOnTreeviewWidget*, Qt::MouseButton b,
                                       Qt::KeyboardModifiers m, int x,
                                       int y) { TR_link_listMouseDown(b, m, x, y); };
    TR_link_list->OnMouseUp = [this](TOnTreeviewWidget*, Qt::MouseButton b, Qt::KeyboardModifiers,
                                     int x, int y) { TR_link_listMouseUp(b, x, y); };
}

void TFM_linkbox::build_bottom_bar() {
    PA_link_bottom = new QWidget(CARD_link);
    PA_link_bottom->setObjectName(QStringLiteral("PA_link_bottom"));
    PA_link_bottom->setFixedHeight(46);
    const auto button = [this](const char* name) {
        auto* b = new TOnBitBtn(PA_link_bottom);
        b->setObjectName(QLatin1String(name));
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        b->OnClick = [this](TOnBitBtn* sender) { BTN_link_all_readClick(sender); };
        return b;
    };
    BTN_link_all_delete = button("BTN_link_all_delete");
    BTN_link_all_read = button("BTN_link_all_read");
    set_solid_button(BTN_link_all_read, config()->Env_btns_color, clWhite);
    PA_link_bottom->installEventFilter(this);
}

void TFM_linkbox::layout_bottom_bar() {
    for (TOnBitBtn* b : {BTN_link_all_delete, BTN_link_all_read})
        b->resize(QFontMetrics(b->Font.to_qfont()).horizontalAdvance(b->Caption()) + 10, 30);
    const int h = PA_link_bottom->height();
    BTN_link_all_delete->move(PA_link_bottom->width() - 10 - BTN_link_all_delete->width(),
                              (h - BTN_link_all_delete->height()) / 2);
    BTN_link_all_read->move(BTN_link_all_delete->x() - 10 - BTN_link_all_read->width(),
                            (h - BTN_link_all_read->height()) / 2);
}

void TFM_linkbox::build_row_menu() {
    PM_view_link_list = new QMenu(this);
    PM_view_link_list->setObjectName(QStringLiteral("PM_view_link_list"));
    PM_view_link_open = PM_view_link_list->addAction(QString());
    PM_view_link_open->setObjectName(QStringLiteral("PM_view_link_open"));
    PM_view_link_list->addSeparator();
    PM_view_link_goto_url = PM_view_link_list->addAction(QString());
    PM_view_link_goto_url->setObjectName(QStringLiteral("PM_view_link_goto_url"));
    PM_view_link_list->addSeparator();
    PM_view_delete_link = PM_view_link_list->addAction(QString());
    PM_view_delete_link->setObjectName(QStringLiteral("PM_view_delete_link"));
    connect(PM_view_link_open, &QAction::triggered, this, [this] { PM_view_link_openClick(); });
    connect(PM_view_link_goto_url, &QAction::triggered, this,
            [this] { PM_view_link_goto_urlClick(); });
    connect(PM_view_delete_link, &QAction::triggered, this, [this] { PM_view_delete_linkClick(); });
    connect(PM_view_link_list, &QMenu::aboutToShow, this, [this] { PM_view_link_listPopup(); });
}

void TFM_linkbox::build_frame() {
    Skin_form = make_dialog_frame(this, PA_form);
    PL_apply_skin_form();
}

void TFM_linkbox::PL_apply_skin_form() {
    if (!Skin_form) return;
    // No minimise or menu button; the transparency slider and the pin, opaque at first.
    Skin_form->SetShowAlpha(true);
    Skin_form->SetShowPushpin(true);
    Skin_form->SetSlideBarMin(80);
    Skin_form->SetSlideBarMax(255);
    Skin_form->SetSlideBarPosition(255);
    Skin_form->Sizeable = true;
}

void TFM_linkbox::PL_assign_dictionary() {
    // The box's own name: the shared collection caption would name another window.
    form_caption = dictionary_text(8000623);
    setWindowTitle(form_caption);
    LA_link_empty->setText(dictionary_text(8000874));
    BTN_link_all_read->SetCaption(dictionary_text(8000883));
    BTN_link_all_delete->SetCaption(dictionary_text(8000884));
    LA_link_unread->setText(dictionary_text(8000892));
    FC_find_edit_link->SetEmptyText(dictionary_text(600313));
    FC_link_refresh_srh->setToolTip(dictionary_text(21340));
    PM_view_link_open->setText(dictionary_text(500196));
    PM_view_link_goto_url->setText(dictionary_text(500197));
    PM_view_delete_link->setText(dictionary_text(91611));
}

void TFM_linkbox::PL_apply_form() {
    TR_link_list->Hidehint(QStringLiteral("PL_apply_form"));
    PA_link_view->setFixedWidth(std::max(width() - 15, 100));
    layout_find_bar();
    layout_bottom_bar();
}

void TFM_linkbox::set_title(const QString& text) {
    FC_title = text;
    // The frame's caption is the title; an empty title leaves the window's own caption.
    if (!text.isEmpty()) setWindowTitle(text);
}

void TFM_linkbox::set_box_kind(TNY_box_kind kind) {
    FC_box_kind = kind;
    if (kind != ubk_link) return;
    LA_title->setText(dictionary_text(8000623));
    PA_link_view->setFixedWidth(std::max(width() - 15, 100));
    if (!FC_form_close) resize(310, 679);
}

// ---- the filters -----------------------------------------------------------------------------

void TFM_linkbox::PL_copy_system_list() {
    if (!g_calls.main_link_systems) return;
    const std::vector<TNY_link_system> systems = g_calls.main_link_systems();
    if (systems.empty()) return;
    const QSignalBlocker quiet(CB_link_system);
    const QString chosen = CB_link_system->currentData().toString();
    CB_link_system->clear();
    for (const auto& [text, key] : systems) CB_link_system->addItem(text, key);
    const int again = CB_link_system->findData(chosen);
    CB_link_system->setCurrentIndex(again >= 0 ? again : 0);
    SP_link_system->set_marked(CB_link_system->currentIndex() > 0);
    colour_combo(CB_link_system, SP_link_system);
}

void TFM_linkbox::CB_link_filterChange(QComboBox* combo, TNY_link_filter_shape* shape) {
    shape->set_marked(combo->currentIndex() > 0);
    colour_combo(combo, shape);
    PL_reload_link_list(false);
}

bool TFM_linkbox::unread_only() const {
    return LA_link_unread->property("tag").toInt() == 1;
}

void TFM_linkbox::LA_link_unreadClick() {
    const bool on = !unread_only();
    LA_link_unread->setProperty("tag", on ? 1 : 0);
    SP_link_unread->set_marked(on);
    PL_reload_link_list(false);
}

// ---- the find field --------------------------------------------------------------------------

void TFM_linkbox::PL_change_find_link_edit() {
    queue_to_main_thread([box = QPointer<TFM_linkbox>(this)] {
        if (!box || box->FC_form_close) return;
        const QString text = box->FC_find_edit_link->Text();
        box->FC_link_refresh_srh->setEnabled(!text.isEmpty());
        box->FC_link_refresh_srh->setVisible(!text.isEmpty());
        if (!box->FC_find_edit_link_txt.isEmpty() && text.isEmpty()) {
            box->PL_view_link_list_find(QString());
            box->FC_find_edit_link->setFocus();
        }
    });
}

void TFM_linkbox::FC_link_refresh_srhClick() {
    FC_find_edit_link->SetText({});
    FC_find_edit_link->setFocus();
}

// ---- keys, mouse and closing -------------------------------------------------------------------

bool TFM_linkbox::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize) {
        if (watched == PA_link_find) layout_find_bar();
        if (watched == PA_link_bottom) layout_bottom_bar();
        return false;
    }
    if (watched == LA_link_unread && type == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        LA_link_unreadClick();
        return true;
    }
    const auto* w = qobject_cast<QWidget*>(watched);
    if (type == QEvent::KeyPress && w &&
        (w == FC_find_edit_link || FC_find_edit_link->isAncestorOf(w))) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (FC_cur_treeview == TR_link_list) PL_view_link_list_find(FC_find_edit_link->Text());
            return true;
        }
        if (key == Qt::Key_Escape) {
            FC_find_edit_link->SetText({});
            FC_find_edit_link->setFocus();
            return true;
        }
    }
    return TNY_form::eventFilter(watched, event);
}

void TFM_linkbox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && !FC_form_close) {
        event->accept();
        close();
        return;
    }
    TNY_form::keyPressEvent(event);
}

bool TFM_linkbox::CloseQuery() {
    if (!showing_end || working || reading_) {
        add_log(QStringLiteral("[TFM_linkbox] close refused while the box is busy"), 0);
        return false;
    }
    return TNY_form::CloseQuery();
}

void TFM_linkbox::closeEvent(QCloseEvent* event) {
    TNY_form::closeEvent(event);
    if (!event->isAccepted()) return;
    FC_form_close = true;
    form_close = true;
    if (g_box == this) g_box = nullptr;
}

void TFM_linkbox::hint(const QString& text, int ms) {
    if (g_calls.display_hint)
        g_calls.display_hint(this, text, dictionary_text(91739), ms,
                             skin_image(QStringLiteral("help_error.png")));
}

// ---- the one window ----------------------------------------------------------------------------

TFM_linkbox* show_box(TNY_form* main, TNY_box_kind kind, const QString& caption,
                      const QString& empty_text) {
    if (!main) return nullptr;
    add_log(QStringLiteral("[RUN show_box-] Start...."), 0);
    TFM_linkbox* const made = open_one_window<TFM_linkbox>(
        g_box, "show_box", false, [main] { return new TFM_linkbox(main); },
        {.setup =
             [&](TFM_linkbox* w) {
                 if (!caption.isEmpty()) w->setWindowTitle(caption);
                 w->set_title({});
                 w->set_box_kind(kind);
                 w->empty_text = empty_text;
                 w->main_form = main;
                 w->Skin_form->SetTopmostPushed(false);
             },
         .listed = [](TFM_linkbox* w) { dialog_form_list().add_dialog(w); },
         // The box keeps its own size; the geometry file gives only the place.
         .loaded = [](TFM_linkbox* w) { w->resize(310, 679); },
         .shown =
             [](TFM_linkbox* w) {
                 w->showing_end = true;
                 w->working_end = true;
                 // The first read runs once the box is on screen: one page from the tree's own
                 // starting key, then the load step, which reloads when that page was empty.
                 queue_to_main_thread([box = QPointer<TFM_linkbox>(w)] {
                     if (!box || box->FC_form_close) return;
                     box->FC_cur_treeview = box->TR_link_list;
                     box->PL_copy_system_list();
                     box->PL_read_link_list();
                     if (box && !box->FC_form_close) box->PL_load_link();
                 });
             }});
    TFM_linkbox* box = g_box.data();
    if (!box) return made;
    if (g_calls.main_top_most && g_calls.main_top_most()) {
        if (!box->top_most) box->Skin_form->SetTopmostPushed(true);
    } else if (!made) {
        restore_and_focus_form(box);
    }
    return made;
}
