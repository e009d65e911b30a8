// The frame of the list popup: its controls, texts and look, the layout by kind, the keys
// and the close rule, and the steps every kind shares (init, find, presence).
#include "msgbox/view_kinds_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "capture_overlay/capture_swatches.h"
#include "chatlines/chat_line_data.h"
#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/gradient_panel.h"
#include "controls/on_bit_btn.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "forms/form_helpers.h"
#include "forms/plain_label.h"
#include "model/chat_room_item.h"
#include "model/contacts_item.h"
#include "rows/buddy_row.h"
#include "rows/memo_list_rows.h"
#include "rows/row_frame.h"

int view_kinds_last_owner_height();

namespace {

constexpr int kTitleBand = 50;

int scaled(int v) {
    const double s = config()->Env_scalefactor > 0 ? config()->Env_scalefactor : 1.0;
    return int(v * s + 0.5);
}

bool is_person_kind(TNY_dadi_ViewKinds k) {
    return (k >= utvk_survey && k <= utvk_group_find) || k == utvk_birth_person ||
           k == utvk_chat_person_server || k == utvk_chat_open_person_server;
}

bool is_colour_kind(TNY_dadi_ViewKinds k) {
    return k >= utvk_color && k <= utvk_back_color;
}

TOnBitBtn* top_button(QWidget* parent, const char* name, const QString& picture, int size) {
    auto* b = new TOnBitBtn(parent);
    b->setObjectName(QLatin1String(name));
    b->SetBitmapFile(skin_image(picture));
    b->resize(size, size);
    b->hide();
    return b;
}

}  // namespace

int view_kinds_height(TNY_dadi_ViewKinds kind, int text_height, int owner_height, int work_height,
                      double scale) {
    if (is_colour_kind(kind) || kind == utvk_emo || kind == utvk_pattern || kind == utvk_menu ||
        kind == utvk_msg_tmp_list || kind == utvk_reaction_list)
        return 0;
    const int base = int(450 * scale + 0.5);
    int bound = base;
    if (owner_height > base) bound = std::max(base, owner_height - owner_height / 6);
    bound = std::max(bound, 200);
    if (kind == utvk_zoom_list) bound = 300;
    const int client_top = kTitleBand;
    int h = text_height <= bound - client_top ? text_height + client_top + 40 : bound + 16;
    if (h > work_height / 2) h = work_height / 2 + 50;
    return h;
}

TFM_view_kinds::TFM_view_kinds(QWidget* owner) : TNY_form(owner) {
    setObjectName(QStringLiteral("FM_view_kinds"));
    setAttribute(Qt::WA_DeleteOnClose);
    NoReadForm = NoSaveForm = true;
    form_type = uft_modaless;
    build_controls();
    PL_assign_dictionary();
    PL_apply_skin_color(config()->Env_skin_color);
    resize(scaled(500), scaled(300));
}

TFM_view_kinds::~TFM_view_kinds() {
    // The content lines refer to the style: the views (also replaced ones) go first.
    const QObjectList children = PA_client->children();
    for (QObject* child : children)
        if (auto* view = dynamic_cast<TOnChatView*>(child)) delete view;
    VIEW_content = nullptr;
    delete CHS_style;
}

void TFM_view_kinds::build_controls() {
    PA_main_client = new QWidget(this);
    LA_title = plain_label(PA_main_client);
    LA_title->setObjectName(QStringLiteral("LA_title"));
    LA_cnt = plain_label(PA_main_client);
    LA_cnt->setObjectName(QStringLiteral("LA_cnt"));
    LA_cnt->hide();
    btn_close = top_button(PA_main_client, "btn_close", QStringLiteral("btn_close_gray.png"), 20);
    BTN_qzoom = top_button(PA_main_client, "BTN_qzoom", QStringLiteral("btn_qzoom.png"), 20);
    btn_top_sort =
        top_button(PA_main_client, "btn_top_sort", QStringLiteral("btn_icon_sort.png"), 24);
    btn_top_invite =
        top_button(PA_main_client, "btn_top_invite", QStringLiteral("btn_icon_invite.png"), 24);
    BTN_top_save =
        top_button(PA_main_client, "BTN_top_save", QStringLiteral("btn_icon_save.png"), 24);
    BTN_search = top_button(PA_main_client, "BTN_search", QStringLiteral("btn_chat_srh.png"), 24);
    BTN_color_reset = new TOnBitBtn(PA_main_client);
    BTN_color_reset->setObjectName(QStringLiteral("BTN_color_reset"));
    BTN_color_reset->hide();

    PA_client = new QWidget(PA_main_client);
    PA_top_select = new QWidget(PA_client);
    PA_top_select->hide();
    CHS_style = new TOnChatStyle;
    VIEW_content = make_content_view();
    PA_emoticon_empty = plain_label(PA_client);
    PA_emoticon_empty->setAlignment(Qt::AlignCenter);
    PA_emoticon_empty->hide();
    TR_temp_msg_list = new TOnTreeviewWidget(PA_client);
    TR_temp_msg_list->setObjectName(QStringLiteral("TR_temp_msg_list"));
    TR_temp_msg_list->hide();
    TR_temp_msg_list->SetItemHeightPixels(42);
    // Any button chooses the row under the pointer (or none); a right release over a row offers
    // its delete just above the pointer.
    TR_temp_msg_list->OnMouseDown = [](TOnTreeviewWidget* t, Qt::MouseButton, Qt::KeyboardModifiers,
                                       int x, int y) { t->SetSelectedNode(t->GetNodeAt(x, y)); };
    TR_temp_msg_list->OnMouseUp = [this](TOnTreeviewWidget* t, Qt::MouseButton b,
                                         Qt::KeyboardModifiers, int x, int y) {
        if (b != Qt::RightButton || !t->GetNodeAt(x, y)) return;
        const QPoint at = QCursor::pos();
        PM_temp_msg->popup(QPoint(at.x(), at.y() - PM_temp_msg->sizeHint().height()));
    };
    hook_row_painter(TR_temp_msg_list, [this](TOnTreeviewWidget* t, TOnTreeNode* n,
                                              TNY_canvas& canvas, const TRect& row, unsigned state,
                                              int stage, bool& images, bool& draw) {
        custom_drawitem_treeview_tmp_msglist(this, t, n, canvas, row, state, stage, images, draw);
    });
    TR_content = new TOnTreeviewWidget(PA_client);
    TR_content->setObjectName(QStringLiteral("TR_content"));
    TR_content->hide();
    VIEW_color = new TNY_capture_swatches(PA_client);
    VIEW_color->hide();
    PA_main_client->installEventFilter(this);
    PA_bottom = new QWidget(PA_main_client);
    PA_bottom->resize(0, 0);
    CB_open_folder = new QCheckBox(dictionary_text(11305), PA_bottom);
    CB_open_folder->setObjectName(QStringLiteral("CB_open_folder"));
    CB_open_folder->hide();

    PA_srh_recv_user = new QWidget(PA_main_client);
    PA_srh_recv_user->hide();
    ED_srh_user = new QLineEdit(PA_srh_recv_user);
    ED_srh_user->setObjectName(QStringLiteral("ED_srh_user"));
    CB_search_type = new QComboBox(PA_srh_recv_user);
    CB_search_type->setObjectName(QStringLiteral("CB_search_type"));

    PM_owner = new QMenu(this);
    PM_kick_user = PM_owner->addAction(QString());
    PM_change_owner = PM_owner->addAction(QString());
    PM_sort = new QMenu(this);
    PM_sort_name = PM_sort->addAction(QString());
    PM_sort_paycl = PM_sort->addAction(QString());
    PM_sort_group = PM_sort->addAction(QString());
    for (QAction* a : {PM_sort_name, PM_sort_paycl, PM_sort_group}) a->setCheckable(true);
    PM_temp_msg = new QMenu(this);
    PM_temp_msg_del = PM_temp_msg->addAction(QString());

    // ---- handlers every kind shares
    btn_close->OnClick = [this](TOnBitBtn*) { request_close(); };
    btn_top_invite->OnClick = [this](TOnBitBtn*) { BTN_inviteClick(); };
    BTN_top_save->OnClick = [this](TOnBitBtn*) { BTN_top_saveClick(); };
    BTN_search->OnClick = [this](TOnBitBtn*) { BTN_searchClick(); };
    BTN_qzoom->OnClick = [this](TOnBitBtn*) { BTN_qzoomClick(); };
    BTN_color_reset->OnClick = [this](TOnBitBtn*) { BTN_color_resetClick(); };
    btn_top_sort->OnClick = [this](TOnBitBtn*) { PM_sort->popup(QCursor::pos()); };
    connect(PM_sort, &QMenu::triggered, this, [this](QAction* a) { PM_sort_nameClick(a); });
    connect(PM_kick_user, &QAction::triggered, this, [this] { PM_kick_userClick(); });
    connect(PM_change_owner, &QAction::triggered, this, [this] { PM_change_ownerClick(); });
    connect(PM_temp_msg_del, &QAction::triggered, this, [this] { PM_temp_msg_delClick(); });
    connect(ED_srh_user, &QLineEdit::returnPressed, this, [this] { ED_srh_userEnter(); });
    connect(CB_search_type, &QComboBox::currentIndexChanged, this,
            [this](int i) { CB_search_typeChange(i); });
}

// A list with the options every kind starts from and the popup's handlers.
TOnChatView* TFM_view_kinds::make_content_view() {
    auto* view = new TOnChatView(PA_client);
    view->setObjectName(QStringLiteral("VIEW_content"));
    view->installEventFilter(this);  // a click on a found row reports it
    view->SetStyle(CHS_style);
    view->SelfUserId = own_user_id();
    view->LeftMargin = 5;
    view->RightMargin = 10;
    view->lineGap = 4;
    view->BubbleRectRound = 3;
    view->AllowSelection = false;
    view->UseDrawSelected = true;
    view->UseInitialName = true;
    view->UseInitialColor = TColor(0x00F6F6F6);
    view->set_person_width(std::max(scaled(40), QFontMetrics(font()).height() + 4));
    view->set_person_height(view->person_width());
    view->person_shape = rvdsCircle;
    view->DeleteIconFile = skin_image(QStringLiteral("btn_tree_user_del.png"));
    view->ChatPersonEmptyFile = skin_slot(TNY_skin_slot::no_person);
    view->OpenchatOwnerFile = skin_image(
        loaded_language_name().compare(QStringLiteral("Korean"), Qt::CaseInsensitive) == 0
            ? QStringLiteral("btn_owner.png")
            : QStringLiteral("btn_owner_en.png"));
    view->OnPersonClick = [this](QObject*, const TNYChatPersonInfo* p, int x, int y) {
        VIEW_contentPersonClick(p, x, y);
    };
    view->OnCustomClick = [this](QObject*, TNYChatDrawLineInfo*, TNYChatLineInfo* line) {
        if (FC_kind == utvk_msg_person) PL_delete_person_click(line);
    };
    view->OnResized = [this](QObject*) { PL_mark_delete_rows(); };
    // A translated file is saved by a double click on its row (its row carries no link).
    view->OnNYChatDblClick = [this](QObject*, const QString&, TNYChatDrawLineInfo* row, int) {
        if (FC_kind != utvk_translate_filelist || !row) return;
        if (const TNYChatLineInfo* line = VIEW_content->PeekChatLineInfo(row->LineNo))
            PL_save_translated(*line);
    };
    view->OnLink = [this](QObject*, TNYChatLineInfo* line, TNYChatDrawLineInfo*,
                          const TNYChatLinkInfo* link, const QString&, const QString&) {
        if (!line) return;
        // The report below runs events: the popup may close, or its list be made afresh
        // (another strip chosen); both stay until this click is over.
        const TDeleteHold hold(this);
        ++FC_link_clicks;
        struct TClickEnd {
            TFM_view_kinds* form;
            ~TClickEnd() {
                if (--form->FC_link_clicks > 0) return;
                for (const QPointer<TOnChatView>& v : form->FC_retired_views)
                    if (v) v->deleteLater();
                form->FC_retired_views.clear();
            }
        } click_end{this};
        if (FC_picker && link) FC_picker->FC_linkinfo = std::make_unique<TNYChatLinkInfo>(*link);
        if (FC_kind == utvk_emo) {
            if (FC_picker) {
                FC_picker->FC_image_key = line->extra().image_key;
                FC_picker->FC_image_idx = line->image_index;
                FC_picker->FC_image_kind = line->extra().Subject;
            }
            report(line);
            request_close();
        } else if (FC_kind == utvk_translate_filelist) {
            PL_save_translated(*line);
        } else if (FC_kind == utvk_pattern) {
            // A pattern is chosen only for a gradient panel; the popup stays.
            if (FC_picker && dynamic_cast<TOnGradientPanel*>(FC_picker->FC_owner_ctrl.data()))
                report(line);
        } else if (is_person_kind(FC_kind) || FC_kind == utvk_menu) {
            report(line);
            request_close();
        }
    };
    return view;
}

void TFM_view_kinds::set_title(const QString& title) {
    FC_title = title;
    LA_title->setText(title);
}

// ---- look ----------------------------------------------------------------------------------

void TFM_view_kinds::PL_assign_dictionary() {
    LA_title->setText(FC_title.isEmpty() ? dictionary_text(2604) : FC_title);
    PA_emoticon_empty->setText(dictionary_text(8000125));
    PM_sort_name->setText(dictionary_text(8000601));
    PM_sort_paycl->setText(dictionary_text(8000602));
    PM_sort_group->setText(dictionary_text(8000603));
    PM_kick_user->setText(dictionary_text(8000337));
    PM_change_owner->setText(dictionary_text(8000338));
    PM_temp_msg_del->setText(dictionary_text(800052));
    BTN_color_reset->SetCaption(dictionary_text(8000984));
    ED_srh_user->setPlaceholderText(dictionary_text(10000045));
    CB_search_type->blockSignals(true);
    CB_search_type->clear();
    CB_search_type->addItems({dictionary_text(2461), dictionary_text(2417), dictionary_text(2416)});
    CB_search_type->setCurrentIndex(FC_read);
    CB_search_type->blockSignals(false);
}

void TFM_view_kinds::PL_apply_skin_color(TColor colour) {
    const auto qcolor = [](TColor c) {
        return QColor(color_red(c), color_green(c), color_blue(c));
    };
    QPalette p = palette();
    p.setColor(QPalette::Window, qcolor(clWhite));
    p.setColor(QPalette::WindowText, qcolor(clBlack));
    setPalette(p);
    setAutoFillBackground(true);
    PA_main_client->setPalette(p);
    PA_main_client->setAutoFillBackground(true);
    FC_frame_color = gfx_color_darken(colour, 16);
    QPalette count = LA_cnt->palette();
    count.setColor(QPalette::WindowText, qcolor(TColor(0x008F857A)));
    LA_cnt->setPalette(count);
}

bool TFM_view_kinds::eventFilter(QObject* watched, QEvent* event) {
    // The frame line around the whole popup, drawn over the main panel.
    if (watched == PA_main_client && event->type() == QEvent::Paint) {
        QPainter painter(PA_main_client);
        painter.setPen(QColor(color_red(FC_frame_color), color_green(FC_frame_color),
                              color_blue(FC_frame_color)));
        painter.drawRect(PA_main_client->rect().adjusted(0, 0, -1, -1));
    }
    // A found person or group is chosen by a click or a double click; the press has made its
    // row the selected one.
    const bool finds = FC_kind == utvk_person_find || FC_kind == utvk_group_find;
    if (finds && watched == VIEW_content &&
        (event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (TNYChatLineInfo* line = VIEW_content->SelectedLineInfo()) {
            report(line);
            request_close();
            return true;
        }
    }
    return TNY_form::eventFilter(watched, event);
}

// ---- life cycle ----------------------------------------------------------------------------

void TFM_view_kinds::PL_init() {
    PA_main_client->setFocus();
    const bool own_room = FC_room_item && (FC_owner_id == own_user_id() || closed_room());
    if (own_room)
        VIEW_content->OnOwnerClick = [this](QObject*, const TNYChatPersonInfo* p, int x, int y) {
            PL_owner_click(p, x, y);
        };
    // The list gets its width first: its rows are measured for it.
    PL_layout();
    FC_loading = true;
    const QPointer<TFM_view_kinds> alive(this);
    PL_view();
    if (!alive) return;  // closed while its content was asked for
    FC_loading = false;
    if (FC_kind == utvk_person_find) {
        if (VIEW_content->LineCount() == 1) {
            report(VIEW_content->GetChatLineInfo(0));
            form_close = true;
            return;
        }
    }
    PL_layout();
}

void TFM_view_kinds::PL_view() {
    // The person kinds wait for the person server with the events running: the popup may be
    // closed meanwhile.
    const QPointer<TFM_view_kinds> alive(this);
    PA_top_select->hide();
    CB_open_folder->hide();
    VIEW_content->UseOnlyPersonList = false;
    VIEW_content->UsePersonDeleteButton = false;
    if (is_person_kind(FC_kind)) {
        VIEW_content->UseOnlyPersonList = true;
        VIEW_content->UseFileList = false;
        VIEW_content->UsePersonDeleteButton = FC_kind == utvk_msg_person;
    }
    switch (FC_kind) {
        case utvk_survey:
        case utvk_person:
        case utvk_chat_open_person:
        case utvk_chat_person:
        case utvk_msg_person:
        case utvk_send_msg_person:
        case utvk_recv_msg_person:
            PL_view_person();
            break;
        case utvk_chat_person_server:
        case utvk_chat_open_person_server:
            PL_view_member_list();
            break;
        case utvk_birth_person:
            PL_view_birth_person();
            break;
        case utvk_person_find:
            PL_view_person_find();
            break;
        case utvk_group_find:
            PL_view_group_find();
            break;
        case utvk_filelist:
        case utvk_translate_filelist:
            PL_view_files();
            break;
        case utvk_emo:
            VIEW_content->UseThumnail = true;
            VIEW_content->UseDrawSelected = false;
            if (FC_value != u"DEFAULT") {
                PL_make_emoticon_group();
                if (!FC_strip_keys.isEmpty()) click_strip(0);
                PL_make_emoticon(QStringLiteral("FAVOR"));
            } else {
                PL_make_emoticon(QStringLiteral("default"));
            }
            break;
        case utvk_msg_tmp_list:
            PL_load_temp_msg_list();
            break;
        case utvk_pattern:
            PL_make_pattern();
            break;
        case utvk_menu:
            PL_view_menu();
            break;
        case utvk_zoom_list:
            PL_view_zoom_list();
            break;
        case utvk_reaction_list:
            VIEW_content->UseOnlyPersonList = true;
            PL_view_reactions();
            break;
        default:
            if (is_colour_kind(FC_kind)) {
                FC_close_after_click = FC_value == u"CLOSE_AFTER_CLICK";
                if (FC_picker) FC_picker->FC_close_after_click = FC_close_after_click;
                PL_view_colors();
            }
            break;  // other kinds without content show an empty list
    }
    if (!alive) return;
    VIEW_content->GotoTop();
}

void TFM_view_kinds::request_close() {
    if (working) return;  // a running transfer keeps the popup
    form_close = true;
}

void TFM_view_kinds::report(const TNYChatLineInfo* line) {
    // The window that asked may wait with events running (a page applying the colour): a
    // close of the popup meanwhile frees it after the click that reported.
    const TDeleteHold hold(this);
    if (FC_picker) FC_picker->report_line(line);
}

void TFM_view_kinds::show_hint(int text) {
    FC_last_hint = text;
    if (view_kinds_calls().display_hint) view_kinds_calls().display_hint(this, text, 2000);
}

void TFM_view_kinds::showEvent(QShowEvent* event) {
    TNY_form::showEvent(event);
    showing_end = true;
    FC_loaded = true;
}

void TFM_view_kinds::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        request_close();
        return;
    }
    if (event->key() == Qt::Key_F4) return;  // consumed
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && FC_picker &&
        FC_picker->FC_OnSelectLineinfo && VIEW_content->SelectedLineInfo()) {
        report(VIEW_content->SelectedLineInfo());
        request_close();
        return;
    }
    TNY_form::keyPressEvent(event);
}

void TFM_view_kinds::closeEvent(QCloseEvent* event) {
    if (working || FC_loading) {
        event->ignore();
        return;
    }
    form_close = true;
    event->accept();
    QWidget::closeEvent(event);
}

// ---- find and presence ---------------------------------------------------------------------

void TFM_view_kinds::PL_find(const QString& text) {
    if (text.isEmpty()) {
        clear_content();
        return;
    }
    FC_value = text;
    if (!looping) return;
    PL_view_person_find();
    PL_layout();
}

void TFM_view_kinds::PL_draw_state(const QString& user_id, int state_index) {
    if (!is_person_kind(FC_kind)) return;
    const auto it = FC_card_rows.constFind(user_id);
    if (it == FC_card_rows.constEnd()) return;
    int index = state_index;
    {
        TNY_registry_lock lock;
        const TNY_contacts_item* user = find_contacts_item_of_id(user_id);
        if (user && user->online_user() && user->connect_type_only_mobile())
            index = (config()->Env_use_mobile_back_fore_state && user->user_state == 2) ? 15 : 14;
    }
    // The marks are read once per index; presence changes come many a second.
    static QHash<int, QByteArray> pictures;
    auto pic = pictures.find(index);
    if (pic == pictures.end()) {
        const QString name = state_list_picture(index);
        QFile f(skin_image(name));
        pic = pictures.insert(index, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    it->card->state_bitmap = *pic;
    // Only the rows of that user are repainted (Qt joins the requests into one paint).
    for (const int line : it->lines) VIEW_content->InvalidatePersonRect(line);
}

void TFM_view_kinds::clear_content() {
    FC_card_rows.clear();  // the cards go with the lines
    TOnChatView* old = VIEW_content;
    if (old->LineCount() == 0) {
        old->clear_all(true);
        return;
    }
    // A fresh list instead of clear_all: the view's clear keeps pointers to the rows it freed
    // (the pressed row, the selection), which the next press would follow.
    TOnChatView* view = make_content_view();
    view->UseOnlyPersonList = old->UseOnlyPersonList;
    view->UsePersonDeleteButton = old->UsePersonDeleteButton;
    view->UseDrawSelected = old->UseDrawSelected;
    view->UseFileList = old->UseFileList;
    view->OnOwnerClick = old->OnOwnerClick;
    view->setGeometry(old->geometry());
    view->setVisible(!old->isHidden());
    VIEW_content = view;
    old->hide();
    if (FC_link_clicks > 0) {
        // A click on the old list is still being handled, in its link handler.
        FC_retired_views.emplace_back(old);
        return;
    }
    old->OnLink = nullptr;
    old->OnPersonClick = old->OnOwnerClick = nullptr;
    old->OnCustomClick = nullptr;
    old->deleteLater();
}

void TFM_view_kinds::index_rows() {
    FC_card_rows.clear();
    for (int i = 0; i < VIEW_content->LineCount(); ++i) {
        const TNYChatLineInfo* line = VIEW_content->PeekChatLineInfo(i);
        if (!line || line->StyleNo != lk_person) continue;
        auto it = FC_card_rows.find(line->sender_id);
        if (it == FC_card_rows.end()) {
            TNYChatUserInfo* card = VIEW_content->FindUsers(line->sender_id);
            if (!card) continue;
            it = FC_card_rows.insert(line->sender_id, {card, {}});
        }
        it->lines.push_back(i);
    }
}

// ---- layout --------------------------------------------------------------------------------

int TFM_view_kinds::list_text_height() const {
    if (!TR_temp_msg_list->isHidden() || !TR_content->isHidden())
        return int(TR_content->Items.Nodes().size()) * 44;
    return VIEW_content->TextHeight();
}

void TFM_view_kinds::PL_layout() {
    const auto c = config();
    PA_bottom->resize(PA_bottom->width(), 0);
    int w = scaled(500), h = 0;
    switch (FC_kind) {
        case utvk_survey:
        case utvk_person:
        case utvk_chat_open_person:
        case utvk_chat_person:
        case utvk_msg_person:
        case utvk_recv_msg_person:
        case utvk_person_find:
        case utvk_group_find:
        case utvk_birth_person:
        case utvk_chat_person_server:
        case utvk_chat_open_person_server:
            w = scaled(c->Env_view_use_pic ? 350 : 500);
            break;
        case utvk_send_msg_person: {
            const int need = FC_self_width + (c->Env_view_use_pic ? 50 : 80);
            w = std::max(scaled(500), scaled(need));
            break;
        }
        case utvk_emo:
            w = 500, h = 490 - (FC_value == u"DEFAULT" ? 0 : PA_top_select->height());
            break;
        case utvk_pattern:
            w = 350, h = 460;
            break;
        case utvk_color:
        case utvk_font_color:
            w = 330, h = 196;
            break;
        case utvk_color_left:
        case utvk_color_right:
            w = 194, h = 126;
            BTN_color_reset->show();
            break;
        case utvk_font_back_color:
        case utvk_back_color:
            w = 330, h = 196;
            BTN_color_reset->show();
            break;
        case utvk_msg_tmp_list:
            w = scaled(350), h = scaled(350);
            break;
        case utvk_reaction_list:
            w = 300, h = 350;
            break;
        case utvk_menu: {
            const QSize tile = FC_menu_line_rect.isEmpty()
                                   ? QSize(scaled(100), 70 + QFontMetrics(font()).height())
                                   : FC_menu_line_rect.size();
            w = tile.width() * 4 + 40;
            h = tile.height() * FC_menu_row + kTitleBand + 25;
            break;
        }
        default:
            break;
    }
    // Top buttons by kind; the message box and the search window offer neither invite nor sort.
    const bool quiet_owner = FC_owner_form == u"FM_inout_box" || FC_owner_form == u"FM_srh_user";
    BTN_top_save->setVisible(FC_kind == utvk_chat_open_person ||
                             FC_kind == utvk_chat_open_person_server);
    btn_top_sort->setVisible(
        (FC_kind == utvk_chat_open_person || FC_kind == utvk_chat_open_person_server) &&
        !quiet_owner);
    btn_top_invite->setVisible((FC_kind == utvk_chat_open_person ||
                                FC_kind == utvk_chat_open_person_server ||
                                FC_kind == utvk_chat_person || FC_kind == utvk_chat_person_server ||
                                FC_kind == utvk_msg_person) &&
                               !(quiet_owner && FC_kind != utvk_msg_person));
    const bool find_strip = FC_kind == utvk_send_msg_person && c->Env_use_search_recv;
    BTN_search->setVisible(find_strip);
    PA_srh_recv_user->setVisible(find_strip && FC_visible_recv_user);

    // Title band.
    QFont title_font = LA_title->font();
    title_font.setPointSize(12);
    LA_title->setFont(title_font);
    const QFontMetrics fm(title_font);
    LA_title->setIndent(20);
    LA_title->resize(fm.horizontalAdvance(LA_title->text() + QStringLiteral("Wg")) + 20,
                     fm.height() + 6);
    LA_title->move(0, (kTitleBand - LA_title->height()) / 2);
    QFont cnt_font = title_font;
    cnt_font.setPointSize(11);
    LA_cnt->setFont(cnt_font);
    const QFontMetrics cm(cnt_font);
    LA_cnt->resize(cm.horizontalAdvance(LA_cnt->text() + QStringLiteral("Wg")), LA_title->height());
    LA_cnt->move(LA_title->x() + LA_title->width(), LA_title->y());

    if (h == 0) {
        const QRect work = screen() ? screen()->availableGeometry() : QRect(0, 0, 1920, 1040);
        const double s = c->Env_scalefactor > 0 ? c->Env_scalefactor : 1.0;
        h = view_kinds_height(FC_kind, list_text_height(), view_kinds_last_owner_height(),
                              work.height(), s);
    }
    resize(w, h);
    PA_main_client->setGeometry(0, 0, w, h);
    if (FC_kind == utvk_filelist) {
        const int bottom = scaled(25);
        PA_bottom->setGeometry(1, h - bottom - 1, w - 2, bottom);
        CB_open_folder->setGeometry(10, 0, PA_bottom->width() - 20, bottom);
    }
    PA_client->setGeometry(1, kTitleBand, w - 2, h - PA_bottom->height() - 52);
    int right = w - 5;
    for (TOnBitBtn* b : {BTN_top_save, btn_top_sort, btn_top_invite, BTN_search}) {
        if (b->isHidden()) continue;  // laid out before the window shows
        right -= b->width();
        b->move(right, LA_title->y() + (LA_title->height() - b->height()) / 2);
        right -= 5;
    }
    if (find_strip) {
        PA_srh_recv_user->setGeometry(right - 230, (kTitleBand - 32) / 2, 230, 32);
        CB_search_type->setGeometry(0, 4, 70, 24);
        ED_srh_user->setGeometry(80, 4, 140, 24);
    }
    if (!BTN_color_reset->isHidden()) {
        const QFontMetrics bm(BTN_color_reset->font());
        BTN_color_reset->resize(bm.horizontalAdvance(BTN_color_reset->Caption()) + 10, 20);
        // In the narrow bubble palette a long title leaves no room right of its label: the
        // button keeps inside the window, right of the title's own text.
        int x = LA_title->x() + LA_title->width() + 10;
        if (x + BTN_color_reset->width() > w - 5)
            x = std::max(
                LA_title->x() + LA_title->indent() + fm.horizontalAdvance(LA_title->text()) + 4,
                w - 5 - BTN_color_reset->width());
        BTN_color_reset->move(x, LA_title->y() + (LA_title->height() - 20) / 2);
    }
    const bool zoom = FC_kind == utvk_zoom_list;
    btn_close->setVisible(zoom);
    BTN_qzoom->setVisible(zoom);
    if (zoom) {
        btn_close->move(w - 25, (kTitleBand - 20) / 2);
        BTN_qzoom->move(btn_close->x() - 24, btn_close->y());
    }
    // The client children fill the client below the strip.
    const int strip = PA_top_select->isHidden() ? 0 : PA_top_select->height();
    PA_top_select->setGeometry(0, 0, PA_client->width(), strip);
    const QRect body(0, strip, PA_client->width(), PA_client->height() - strip);
    for (QWidget* child : std::initializer_list<QWidget*>{VIEW_content, PA_emoticon_empty,
                                                          TR_temp_msg_list, TR_content, VIEW_color})
        child->setGeometry(body);
}

int TFM_view_kinds::shown_count() const {
    int n = 0;
    for (int i = 0; i < VIEW_content->LineCount(); ++i) {
        const TNYChatLineInfo* line = VIEW_content->PeekChatLineInfo(i);
        n += line && line->StyleNo == lk_person;
    }
    return n;
}
