// TFM_chat_setup: the room settings window (controls, filling, choices, confirmation).
#include "room/chat_setup_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <algorithm>

#include "config/color_math.h"
#include "config/color_text.h"
#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "core/cipher_hash.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "desktop/velmor_dialogs.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/dialog_common.h"
#include "forms/form_list.h"
#include "forms/plain_label.h"
#include "forms/scheme_form.h"
#include "graphics/canvas.h"
#include "graphics/composed_pictures.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/chat_room_setup.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "ns/ns_requests.h"
#include "room/chat_form.h"
#include "room/chat_form_calls.h"
#include "room/room_services.h"
#include "rows/list_row_rules.h"
#include "rows/persons_image.h"

namespace {

constexpr int kTitleMax = 50;
constexpr TColor kSelectLine = 15167035;
constexpr TColor kFrameLine = 14341326;
constexpr int kOpenChatChangeRoom = 4666;
constexpr int kOpenChatChangeType = 4664;
constexpr int kOpenChatChangeAlert = 4667;

TNY_chat_setup_calls& calls_slot() {
    static TNY_chat_setup_calls calls;
    return calls;
}

// The open windows by room key: one per room.
QHash<QString, QPointer<TFM_chat_setup>>& open_forms() {
    static QHash<QString, QPointer<TFM_chat_setup>> forms;
    return forms;
}

QLabel* make_label(QWidget* parent, const char* name, int number = 0) {
    auto* l = plain_label(parent);
    l->setObjectName(QString::fromLatin1(name));
    if (number) l->setText(dictionary_text(number));
    return l;
}

TOnGraphicButton* make_button(QWidget* parent, const char* name, int number, int w, int h) {
    auto* b = new TOnGraphicButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    if (number) b->SetCaption(dictionary_text(number));
    b->resize(w, h);
    b->BoxStyle = obs_roundrect;
    return b;
}

// A colour button's look: filled with its colour, framed by line.
void paint_swatch(TOnGraphicButton* b, TColor fill, TColor line) {
    b->StartColor = b->EndColor = fill;
    b->LineColor = line;
    b->update();
}

}  // namespace

void set_chat_setup_calls(const TNY_chat_setup_calls& calls) {
    calls_slot() = calls;
}

TNY_chat_setup_calls& chat_setup_calls() {
    return calls_slot();
}

TColor TFM_chat_setup::palette_color(int index) {
    static constexpr TColor colours[kColorCount] = {clWhite,  15723753, 14278120, 13429503,
                                                    11725821, 15071720, 16642530, 16310004,
                                                    15063803, 12964604};
    return index >= 1 && index <= kColorCount ? colours[index - 1] : clWhite;
}

TFM_chat_setup::TFM_chat_setup(QWidget* owner) : TNY_form(owner) {
    setObjectName(QStringLiteral("FM_chat_setup"));
    setAttribute(Qt::WA_DeleteOnClose);
    set_form_key(QStringLiteral("chat_setup"));
    NoSaveForm = true;
    no_save_form = true;
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor::fromRgb(gfx_rgb_to_pixel(config()->Env_skin_color)));
    setPalette(p);
    // Everything lies on the panel the skinned frame keeps below its caption.
    PA_form = new QWidget(this);
    PA_form->setObjectName(QStringLiteral("PA_form"));
    PA_form->setAutoFillBackground(true);

    IMG_room = make_label(PA_form, "IMG_room");
    IMG_room->setAlignment(Qt::AlignCenter);
    IMG_room->setFixedSize(80, 80);
    IMG_user = make_label(PA_form, "IMG_user");
    IMG_user->setAlignment(Qt::AlignCenter);
    IMG_user->setFixedSize(44, 44);
    LA_title = make_label(PA_form, "LA_title", 8000322);
    ED_title = new QLineEdit(PA_form);
    ED_title->setObjectName(QStringLiteral("ED_title"));
    LA_title_size = make_label(PA_form, "LA_title_size");
    LA_title_size->setAlignment(Qt::AlignRight);
    LA_desc = make_label(PA_form, "LA_desc", 8000323);
    ED_desc = new QPlainTextEdit(PA_form);
    ED_desc->setObjectName(QStringLiteral("ED_desc"));
    LA_info = make_label(PA_form, "LA_info", 8000325);
    CB_open_all = new QRadioButton(dictionary_text(800022), PA_form);
    CB_open_all->setObjectName(QStringLiteral("CB_open_all"));
    CB_open_pass = new QRadioButton(dictionary_text(800023), PA_form);
    CB_open_pass->setObjectName(QStringLiteral("CB_open_pass"));
    ED_pass = new QLineEdit(PA_form);
    ED_pass->setObjectName(QStringLiteral("ED_pass"));
    ED_pass->setEchoMode(QLineEdit::Password);
    ED_pass->setPlaceholderText(dictionary_text(800033));
    LA_owner = make_label(PA_form, "LA_owner", 8000327);
    LA_owner_name = make_label(PA_form, "LA_owner_name");
    LA_owner_info = make_label(PA_form, "LA_owner_info");

    LA_back = make_label(PA_form, "LA_back", 8000329);
    BTN_back_color = make_button(PA_form, "BTN_back_color", 8000330, 162, 32);
    BTN_back_pic = make_button(PA_form, "BTN_back_pic", 8000331, 162, 32);
    PA_back = new QWidget(PA_form);
    PA_back->setObjectName(QStringLiteral("PA_back"));
    PA_back->resize(330, 120);
    for (int i = 0; i < kColorCount; ++i) {
        BTN_back[i] =
            make_button(PA_back, QStringLiteral("BTN_back_%1").arg(i + 1).toLatin1(), 0, 50, 50);
        BTN_back[i]->UseCaption = false;
        BTN_back[i]->BoxStyle = obs_rectangle;
        BTN_back[i]->move((i % 5) * 70, 5 + (i / 5) * 60);
        paint_swatch(BTN_back[i], palette_color(i + 1), kFrameLine);
        BTN_back[i]->OnClick = [this, i](QObject*) { BTN_back_1Click(i + 1); };
    }
    IMG_back = make_label(PA_back, "IMG_back");
    IMG_back->setGeometry(20, 5, 80, 110);
    IMG_back->setAlignment(Qt::AlignCenter);
    IMG_back->setFrameShape(QFrame::Box);
    LA_pic = make_label(PA_back, "LA_pic", 8000477);
    LA_pic->setGeometry(115, 5, 200, 20);
    BTN_pic_dlg = make_button(PA_back, "BTN_pic_dlg", 8000478, 100, 30);
    BTN_pic_dlg->move(115, 28);
    LA_pic_type = make_label(PA_back, "LA_pic_type", 8000479);
    LA_pic_type->setGeometry(115, 62, 200, 20);
    CB_pic_type = new QComboBox(PA_back);
    CB_pic_type->setObjectName(QStringLiteral("CB_pic_type"));
    CB_pic_type->addItems({dictionary_text(8000480), dictionary_text(8000481)});
    CB_pic_type->setGeometry(115, 84, 160, 30);
    CB_use_input = new QCheckBox(dictionary_text(8000332), PA_form);
    CB_use_input->setObjectName(QStringLiteral("CB_use_input"));

    LA_bubble = make_label(PA_form, "LA_bubble", 8000473);
    LA_left_bubble = make_label(PA_form, "LA_left_bubble", 8000475);
    LA_right_bubble = make_label(PA_form, "LA_right_bubble", 8000474);
    BTN_left_bubble = make_button(PA_form, "BTN_left_bubble", 0, 30, 30);
    BTN_right_bubble = make_button(PA_form, "BTN_right_bubble", 0, 30, 30);
    BTN_left_bubble->UseCaption = BTN_right_bubble->UseCaption = false;
    BTN_left_bubble->BoxStyle = BTN_right_bubble->BoxStyle = obs_rectangle;

    LA_translate = make_label(PA_form, "LA_translate", 8000333);
    CB_target_lang = new QComboBox(PA_form);
    CB_target_lang->setObjectName(QStringLiteral("CB_target_lang"));
    for (int n = 1000000; n <= 1000006; ++n) CB_target_lang->addItem(dictionary_text(n));
    CB_target_lang->setPlaceholderText(dictionary_text(800069));
    LA_translate_reset = make_label(PA_form, "LA_translate_reset", 8000334);
    LA_translate_reset->setCursor(Qt::PointingHandCursor);
    LA_translate_reset->installEventFilter(this);
    LA_etc = make_label(PA_form, "LA_etc", 8000335);
    CB_use_alert = new QCheckBox(dictionary_text(8000336), PA_form);
    CB_use_alert->setObjectName(QStringLiteral("CB_use_alert"));

    BTN_next = make_button(PA_form, "BTN_next", 10000, 80, 34);
    BTN_prev = make_button(PA_form, "BTN_prev", 10001, 80, 34);
    BTN_next->StartColor = BTN_next->EndColor = config()->Env_btns_color;

    for (QLabel* l :
         {LA_title, LA_desc, LA_info, LA_owner, LA_back, LA_bubble, LA_translate, LA_etc}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }

    connect(ED_title, &QLineEdit::textChanged, this, [this] { ED_titleChange(); });
    BTN_back_color->OnClick = [this](QObject*) { BTN_back_colorClick(); };
    BTN_back_pic->OnClick = [this](QObject*) { BTN_back_picClick(); };
    BTN_pic_dlg->OnClick = [this](QObject*) { BTN_pic_dlgClick(); };
    BTN_left_bubble->OnClick = [this](QObject*) { BTN_bubbleClick(true); };
    BTN_right_bubble->OnClick = [this](QObject*) { BTN_bubbleClick(false); };
    connect(CB_open_all, &QRadioButton::clicked, this, [this] { CB_open_allClick(); });
    connect(CB_open_pass, &QRadioButton::clicked, this, [this] { CB_open_passClick(); });
    BTN_next->OnClick = [this](QObject*) { BTN_nextClick(); };
    BTN_prev->OnClick = [this](QObject*) { BTN_prevClick(); };
    PL_assign_dictionary();
    build_frame();
}

void TFM_chat_setup::build_frame() {
    // The dialogs' frame: its caption and close button only, not sizeable.
    Skin_form = make_dialog_frame(this, PA_form);
    Skin_form->Sizeable = false;
}

TFM_chat_setup::~TFM_chat_setup() {
    form_close = true;
    // The room may be gone before the window (it is freed later than it closes): the entry is
    // found by the window, not by the room's key.
    open_forms().removeIf(
        [this](const auto& entry) { return entry.value().isNull() || entry.value() == this; });
}

void TFM_chat_setup::PL_assign_dictionary() {
    setWindowTitle(dictionary_text(8000321));
}

bool TFM_chat_setup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LA_translate_reset && event->type() == QEvent::MouseButtonRelease) {
        LA_translate_resetClick();
        return true;
    }
    return TNY_form::eventFilter(watched, event);
}

TNY_chat_room_item* TFM_chat_setup::room_item() const {
    return room_still_listed(FC_room_item, FC_room_key);
}

void TFM_chat_setup::set_room(TNY_chat_room_item* room) {
    FC_room_item = room;
    FC_room_key = room ? room->room_key() : QString();
    FC_room_gubun = room ? room->Fchat_gubun : QString();
    fill_controls();
    PL_resize_form();
}

void TFM_chat_setup::fill_controls() {
    TNY_chat_room_item* room = room_item();
    if (!room) return;
    const TNY_chat_setup& s = room->chat_setup_info();
    const bool open = open_room();
    if (open) {
        ED_title->setText(room->Fopen_title);
        ED_desc->setPlainText(room->Fopen_desc);
        ED_pass->setText(room->Fopen_pass);
        CB_use_alert->setChecked(room->Fopen_use_alert);
        (room->Fopen_use_pass ? CB_open_pass : CB_open_all)->setChecked(true);
        if (const auto& search = chat_window_calls().main.search_ps)
            search(room->Fopen_owner, nullptr);
        if (const TNY_contacts_item* owner = find_contacts_item_of_id(room->Fopen_owner)) {
            LA_owner_name->setText(get_user_display_name(nullptr, owner, 0, false, false));
            QStringList info{QString(owner->user_comp_name), QString(owner->user_group_name)};
            info.removeAll(QString());
            LA_owner_info->setText(info.join(QStringLiteral(" / ")));
        } else {
            LA_owner_name->setText(room->Fopen_owner);
        }
    } else {
        ED_title->setText(room->Fattend_names);
    }
    FC_before_title = ED_title->text();
    // A stored index outside the palette leaves no colour chosen; confirming the colour tab
    // then keeps the stored colour.
    FC_back_idx =
        s.select_color_idx >= 1 && s.select_color_idx <= kColorCount ? s.select_color_idx : 0;
    for (int i = 0; i < kColorCount; ++i)
        paint_swatch(BTN_back[i], palette_color(i + 1),
                     i + 1 == FC_back_idx ? kSelectLine : kFrameLine);
    FC_back_pic = s.select_picture;
    FC_back_type = s.select_kind == 1 ? 1 : 0;
    FC_back_pic_type = s.select_pic_kind;
    FC_lang_idx = s.select_tgt_lang;
    CB_pic_type->setCurrentIndex(s.select_pic_kind == 1 ? 1 : 0);
    CB_target_lang->setCurrentIndex(
        s.select_tgt_lang >= 0 && s.select_tgt_lang < 7 ? s.select_tgt_lang : -1);
    CB_use_input->setChecked(!s.select_edit);
    show_preview(FC_back_pic);
    left_color_ =
        s.select_left_color.isEmpty() ? QString::fromLatin1(kSetupColorLight) : s.select_left_color;
    right_color_ = s.select_right_color.isEmpty() ? QString::fromLatin1(kSetupColorBlue)
                                                  : s.select_right_color;
    paint_bubble(true, left_color_);
    paint_bubble(false, right_color_);
    show_back_tab(FC_back_type);
    PL_draw_room_picture();
    FC_filled = true;
}

void TFM_chat_setup::PL_draw_room_picture() {
    TNY_chat_room_item* room = room_item();
    if (!room) return;
    const auto c = config();
    const TColor back = c->Env_skin_color;
    if (open_room()) {
        // An open room has no member picture: the avatar of its key with the title's initials.
        QImage avatar = row_person_bitmap(default_person_picture(room->room_key()), 80, back, {});
        {
            TNY_canvas pc(&avatar);
            eml_draw_initial_name(pc, {0, 0, 80, 80}, room->Fattend_names.trimmed(), 16185078, 14,
                                  false, false);
        }
        IMG_room->setPixmap(QPixmap::fromImage(avatar));
    }
    // The members' (or the owner's) pictures as the room's window draws its title's.
    auto* chat = qobject_cast<TFM_chat*>(room->Fform);
    const QString owner = room->Fopen_owner;
    if (chat) {
        if (open_room()) {
            chat->PL_draw_title_control(IMG_user, back, owner);
        } else {
            chat->FC_draw_user_ids = chat->PL_get_pic_user();
            chat->PL_draw_title_control(IMG_room, back, {});
        }
        return;
    }
    QStringList users, rects;
    if (open_room())
        draw_room_persons(IMG_user, back, owner, users, rects);
    else
        draw_room_persons(IMG_room, back, room_picture_user_ids(room), users, rects);
}

void TFM_chat_setup::show_preview(const QString& file) {
    QImageReader reader(file);
    reader.setAutoTransform(true);
    QImage picture = file.isEmpty() ? QImage() : reader.read();
    if (picture.isNull()) {
        IMG_back->setPixmap({});
        IMG_back->setText(QString());
        return;
    }
    IMG_back->setPixmap(QPixmap::fromImage(
        picture.scaled(IMG_back->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TFM_chat_setup::paint_bubble(bool left, const QString& colour) {
    (left ? left_color_ : right_color_) = colour;
    paint_swatch(left ? BTN_left_bubble : BTN_right_bubble, text_to_color(colour), kFrameLine);
}

void TFM_chat_setup::show_back_tab(int type) {
    FC_back_type = type;
    for (TOnGraphicButton* b : BTN_back) b->setVisible(type == 0);
    for (QWidget* w : {static_cast<QWidget*>(IMG_back), static_cast<QWidget*>(LA_pic),
                       static_cast<QWidget*>(BTN_pic_dlg), static_cast<QWidget*>(LA_pic_type),
                       static_cast<QWidget*>(CB_pic_type)})
        w->setVisible(type == 1);
    BTN_back_color->Setdown(type == 0);
    BTN_back_pic->Setdown(type == 1);
    for (TOnGraphicButton* b : {BTN_back_color, BTN_back_pic}) {
        QFont f = b->font();
        f.setBold(b->down());
        b->setFont(f);
    }
}

void TFM_chat_setup::ED_titleChange() {
    const QString text = ED_title->text();
    if (text.size() > kTitleMax) {
        const QSignalBlocker block(ED_title);
        // A paste into a full box keeps what was there; a longer typing is cut.
        ED_title->setText(FC_before_title.size() == kTitleMax ? FC_before_title
                                                              : text.left(kTitleMax));
    }
    FC_before_title = ED_title->text();
    LA_title_size->setText(QStringLiteral("%1/%2").arg(FC_before_title.size()).arg(kTitleMax));
}

void TFM_chat_setup::BTN_back_colorClick() {
    show_back_tab(0);
}

void TFM_chat_setup::BTN_back_picClick() {
    show_back_tab(1);
}

void TFM_chat_setup::BTN_back_1Click(int index) {
    for (int i = 0; i < kColorCount; ++i)
        paint_swatch(BTN_back[i], palette_color(i + 1), i + 1 == index ? kSelectLine : kFrameLine);
    FC_back_idx = index;
}

void TFM_chat_setup::BTN_pic_dlgClick() {
    TNY_dialog_question q;
    q.kind = udk_file_dialog;
    q.owner = this;
    q.texts = {{QStringLiteral("mode"), QStringLiteral("open_file")},
               {QStringLiteral("filter"), dictionary_text(99924)}};
    QString file;
    if (const auto answer = ask_dialog_answerer(q)) {
        if (answer->result == umk_ok) file = answer->text.section(u'\n', 0, 0);
    } else {
        file =
            TVelmor_OpenDialog::choose_files(
                this, dictionary_text(99924) + QStringLiteral(" (*.png *.jpg *.jpeg *.bmp *.gif)"),
                false)
                .value(0);
    }
    if (file.isEmpty()) return;
    // A picture that cannot be read keeps the previous preview; the name is still taken.
    if (!QImageReader(file).canRead())
        add_log(QStringLiteral("[BTN_pic_dlgClick] unreadable picture"), 1);
    else
        show_preview(file);
    FC_back_pic = file;
}

void TFM_chat_setup::BTN_bubbleClick(bool left) {
    const auto& pick = chat_setup_calls().pick_bubble_color;
    if (!pick) return;
    QPointer<TFM_chat_setup> self(this);
    pick(this, left ? BTN_left_bubble : BTN_right_bubble, left, [self, left](const QString& c) {
        if (self && !c.isEmpty()) self->paint_bubble(left, c);
    });
}

void TFM_chat_setup::CB_open_allClick() {
    ED_pass->clear();
    ED_pass->setVisible(false);
}

void TFM_chat_setup::CB_open_passClick() {
    ED_pass->setVisible(true);
    PL_resize_form();
}

void TFM_chat_setup::LA_translate_resetClick() {
    CB_target_lang->setCurrentIndex(-1);
}

void TFM_chat_setup::BTN_nextClick() {
    if (form_close) return;
    TNY_chat_room_item* room = room_item();
    // The room went with its chat window: nothing is left to change.
    if (!room) {
        close();
        return;
    }
    const bool open = open_room();
    if (open && CB_open_pass->isChecked() && ED_pass->text().trimmed().isEmpty()) {
        chat_hint(this, dictionary_text(700086), 3000);
        return;
    }
    FC_ok = true;
    TNY_ns_packet_object* ns = chat_room_ns();
    const QString title = ED_title->text();
    if (!open) {
        if (title != room->Fattend_names)
            if (const auto& change = chat_setup_calls().change_room_title)
                change(room->room_key(), title, room->Fchat_gubun);
    } else {
        const QString desc = ED_desc->toPlainText();
        if ((title != room->Fopen_title || desc != room->Fopen_desc) && ns &&
            send_open_chat(*ns, kOpenChatChangeRoom,
                           PL_change_open_room(room->room_key(), title, desc))) {
            room->Fopen_title = title;
            room->Fopen_desc = desc;
        }
        const bool pass = CB_open_pass->isChecked();
        const bool changed =
            room->Fopen_use_pass ? (!pass || ED_pass->text() != room->Fopen_pass) : pass;
        if (changed && ns) {
            const QString json = PL_change_open_room_type(
                room->room_key(), pass ? QStringLiteral("2") : QStringLiteral("1"), true,
                ED_pass->text());
            if (send_open_chat(*ns, kOpenChatChangeType, json)) {
                room->Fopen_use_pass = pass;
                room->Fopen_pass = sha256_text(ED_pass->text().trimmed(), false, true);
            }
        }
        if (CB_use_alert->isChecked() != room->Fopen_use_alert && ns &&
            send_open_chat(*ns, kOpenChatChangeAlert,
                           PL_change_open_alert(room->room_key(), CB_use_alert->isChecked()
                                                                      ? QStringLiteral("Y")
                                                                      : QStringLiteral("N"))))
            room->Fopen_use_alert = CB_use_alert->isChecked();
    }

    TNY_chat_setup& s = room->chat_setup_info();
    auto* chat = qobject_cast<TFM_chat*>(room->Fform);
    const bool covers_input = CB_use_input->isChecked();
    for (const bool left : {true, false}) {
        QString& stored = left ? s.select_left_color : s.select_right_color;
        const QString& shown = left ? left_color_ : right_color_;
        if (shown == stored) continue;
        stored = shown;
        if (chat) chat->PL_set_bubble_color(left, shown);
    }
    if (FC_back_type == 0) {
        s.select_picture.clear();
        s.select_pic_kind = 0;
        if (FC_back_idx) {
            s.select_color_idx = FC_back_idx;
            s.select_color = color_to_text(palette_color(FC_back_idx));
        }
        if (chat) chat->PL_set_color(text_to_color(s.select_color), covers_input, true);
    } else if (!FC_back_pic.isEmpty()) {
        s.select_color_idx = 1;
        s.select_color = QStringLiteral("clWhite");
        s.select_picture = FC_back_pic;
        s.select_pic_kind = CB_pic_type->currentIndex() == 1 ? 1 : 0;
        if (chat) chat->PL_set_picture(FC_back_pic, covers_input, s.select_pic_kind == 1, true);
    }
    s.select_kind = FC_back_type;
    s.select_edit = !covers_input;
    s.select_tgt_lang = CB_target_lang->currentIndex();
    if (!room->save_setup_info()) add_log(QStringLiteral("[BTN_nextClick] settings not saved"), 1);
    if (const auto& tab = chat_setup_calls().chat_tab_changed) tab(room);
    close();
}

void TFM_chat_setup::BTN_prevClick() {
    close();
}

void TFM_chat_setup::PL_resize_form() {
    const bool open = open_room();
    const bool translate = config()->Env_permit_chat_tr && !find_local_ip_in_list();
    const TNY_chat_room_item* room = room_item();
    const bool owner = !open || room == nullptr ||
                       room->Fopen_owner.compare(own_user_id(), Qt::CaseInsensitive) == 0;
    const int left = 20, width = 330, form_width = 380;
    // The window's height by its kind; the sections share what their own heights leave.
    const int form_height = open ? (translate ? 980 : 795) : (translate ? 740 : 655);
    IMG_room->setGeometry((form_width - 80) / 2, 10, 80, 80);
    for (QWidget* w : {static_cast<QWidget*>(LA_desc), static_cast<QWidget*>(ED_desc),
                       static_cast<QWidget*>(LA_info), static_cast<QWidget*>(CB_open_all),
                       static_cast<QWidget*>(CB_open_pass), static_cast<QWidget*>(LA_owner),
                       static_cast<QWidget*>(IMG_user), static_cast<QWidget*>(LA_owner_name),
                       static_cast<QWidget*>(LA_owner_info), static_cast<QWidget*>(LA_etc),
                       static_cast<QWidget*>(CB_use_alert)})
        w->setVisible(open);
    ED_pass->setVisible(open && owner && CB_open_pass->isChecked());
    for (QWidget* w : {static_cast<QWidget*>(LA_translate), static_cast<QWidget*>(CB_target_lang),
                       static_cast<QWidget*>(LA_translate_reset)})
        w->setVisible(translate);
    // A board room that is no child room keeps its title.
    const bool board_title = FC_room_gubun == QLatin1String("agile") && room &&
                             room->Fupper_room_key == QLatin1String("N");
    ED_title->setEnabled(owner && !board_title);
    ED_desc->setEnabled(owner);
    CB_open_all->setEnabled(owner);
    CB_open_pass->setEnabled(owner);

    const auto lay_out = [&](int gap) {
        int y = 10 + 80 + 20;
        const auto place = [&](QWidget* w, int h, int after = 4) {
            w->setGeometry(left, y, width, h);
            y += h + after;
        };
        place(LA_title, 24);
        place(ED_title, 30, 2);
        LA_title_size->setGeometry(left, y, width, 16);
        y += 16 + gap;
        if (open) {
            place(LA_desc, 24);
            place(ED_desc, 70, gap);
            place(LA_info, 24);
            CB_open_all->setGeometry(left, y, 150, 26);
            CB_open_pass->setGeometry(left + 160, y, 170, 26);
            y += 26 + 4;
            if (ED_pass->isVisible()) {
                ED_pass->setGeometry(left, y, 230, 30);
                y += 30 + 4;
            }
            y += gap - 4;
            // The owner's row: its label, the picture and the name over the organisation.
            LA_owner->setGeometry(left, y + 10, 80, 24);
            IMG_user->setGeometry(left + 86, y, 44, 44);
            LA_owner_name->setGeometry(left + 140, y + 2, width - 140, 20);
            LA_owner_info->setGeometry(left + 140, y + 22, width - 140, 20);
            y += 44 + gap;
        }
        place(LA_back, 24);
        BTN_back_color->move(left, y);
        BTN_back_pic->move(left + 166, y);
        y += 32 + 4;
        PA_back->setGeometry(left, y, width, 120);
        y += 120 + gap;
        place(CB_use_input, 24, gap);
        place(LA_bubble, 24);
        LA_left_bubble->setGeometry(left, y, 200, 30);
        BTN_left_bubble->move(left + width - 30, y);
        y += 30 + 6;
        LA_right_bubble->setGeometry(left, y, 200, 30);
        BTN_right_bubble->move(left + width - 30, y);
        y += 30 + gap;
        if (translate) {
            place(LA_translate, 24);
            CB_target_lang->setGeometry(left, y, 160, 30);
            LA_translate_reset->setGeometry(left + 170, y, 150, 30);
            y += 30 + gap;
        }
        if (open) {
            const int label = LA_etc->fontMetrics().horizontalAdvance(LA_etc->text()) + 12;
            LA_etc->setGeometry(left, y, label, 24);
            CB_use_alert->setGeometry(left + label, y, width - label, 24);
            y += 24 + gap;
        }
        return y;
    };
    // The sections' own heights first, then the room left spread between them.
    const int sections = (open ? 8 : 5) + (translate ? 1 : 0);
    const int bottom = BTN_next->height() + 16;
    const int natural = lay_out(0);
    const int gap = std::clamp((form_height - bottom - natural) / sections, 4, 20);
    const int y = lay_out(gap);
    const int height = std::max(form_height, y + bottom);
    BTN_next->move(left + width - BTN_next->width(), height - bottom);
    BTN_prev->move(BTN_next->x() - 12 - BTN_prev->width(), height - bottom);
    // The panel holds the laid-out controls; the window adds the frame's caption and border.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize_framed_panel(Skin_form, PA_form, form_width, height);
    setFixedSize(size());
}

bool TFM_chat_setup::CloseQuery() {
    return FC_filled && !working;
}

void TFM_chat_setup::closeEvent(QCloseEvent* event) {
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    form_close = true;
    remove_form_window(this, QStringLiteral("TFM_chat_setup"));
    event->accept();
}

void TFM_chat_setup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (isVisible() && !working && !form_close) close();
        return;
    }
    // Enter confirms nothing here: the title takes no line break and the buttons are clicked.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    TNY_form::keyPressEvent(event);
}

TFM_chat_setup* chat_setup_form_of(const TNY_chat_room_item* room) {
    if (!room) return nullptr;
    TFM_chat_setup* w = open_forms().value(room->room_key());
    // A window left over from a freed room of the key is not this room's.
    return w && !w->form_close && w->room_item() == room ? w : nullptr;
}

TFM_chat_setup* PL_show_chat_setup(TNY_chat_room_item* room, bool top_most) {
    if (!room) return nullptr;
    TFM_chat_setup* w = nullptr;
    try {
        w = new TFM_chat_setup(nullptr);
        if (TNY_form_list* list = form_list()) list->add_form(uft_modaless, w, true, w->form_key());
        w->set_room(room);
        open_forms().insert(room->room_key(), w);
        w->ShowDelay(false);
        if (top_most) w->Skin_form->SetTopmostPushed(true);
        return w;
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[ERROR] [PL_show_chat_setup] ") + QString::fromUtf8(e.what()), 1);
        delete w;
        return nullptr;
    }
}

TFM_chat_setup* PL_open_chat_setup(TFM_chat* chat) {
    if (!chat || !chat->room_item()) return nullptr;
    if (TFM_chat_setup* open = chat_setup_form_of(chat->room_item())) {
        open->raise();
        open->activateWindow();
        return open;
    }
    chat->working = true;
    TFM_chat_setup* w =
        PL_show_chat_setup(chat->room_item(), chat->windowFlags() & Qt::WindowStaysOnTopHint);
    chat->working = false;
    if (w) w->set_position_at_side(chat, false, false);
    return w;
}
