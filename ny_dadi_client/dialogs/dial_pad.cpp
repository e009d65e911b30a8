// The dial pad: its keys and layout, typing, dialling, the call panel and the single instance.
#include "dialogs/dial_pad.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "config/skin_paths.h"
#include "controls/on_bit_btn.h"
#include "core/common_helpers_text.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/phone_packet.h"
#include "dialogs/phone_windows.h"
#include "forms/common_form.h"
#include "forms/form_list.h"
#include "forms/plain_label.h"
#include "forms/scheme_form.h"
#include "main_context/main_context.h"
#include "model/call_table.h"
#include "model/contacts_item.h"
#include "model/user_names.h"

namespace {

QPointer<TFM_dial> g_dial;

constexpr int kKeyWidth = 53, kKeyHeight = 44, kScreenHeight = 70, kPartySize = 80;

QString tone_of(const QString& caption) {
    static const char* const names[] = {"zero", "one", "two",   "three", "four",
                                        "five", "six", "seven", "eight", "nine"};
    const QChar ch = caption.isEmpty() ? QChar() : caption.at(0);
    if (ch.isDigit())
        return QStringLiteral("nyx_%1.wav").arg(QLatin1String(names[ch.digitValue()]));
    return QStringLiteral("nyx_star.wav");
}

QString formatted(const QString& number) {
    const auto c = config();
    return format_phone_number(c->Env_user_no_format_tel, number, {}, false,
                               c->FC_did_include_blocks);
}

}  // namespace

TFM_dial* dial_pad() {
    return g_dial.data();
}

TFM_dial::TFM_dial(QWidget* owner) : TNY_form(owner) {
    setObjectName(QStringLiteral("FM_dial"));
    setAttribute(Qt::WA_DeleteOnClose);
    Skin_form = new TOnSchemeForm(this);
    Skin_form->BorderIcons = biSystemMenu;
    Skin_form->SetShowPushpin(true);
    Skin_form->SetBorderWidth(2);
    Skin_form->Menuenable = false;
    PA_main = new QWidget(this);
    PA_main->setObjectName(QStringLiteral("PA_main"));
    PA_main->setAutoFillBackground(true);
    Skin_form->SetPanel(PA_main);
    PA_screen = new QWidget(PA_main);
    PA_screen->setObjectName(QStringLiteral("PA_screen"));
    LA_number = plain_label(PA_screen);
    LA_number->setObjectName(QStringLiteral("LA_number"));
    LA_number->setAlignment(Qt::AlignCenter);
    QFont bold = LA_number->font();
    bold.setBold(true);
    bold.setPointSize(config()->Env_font_size + 5);
    LA_number->setFont(bold);
    PA_dial_pad = new QWidget(PA_main);
    PA_dial_pad->setObjectName(QStringLiteral("PA_dial_pad"));
    BTN_1 = make_key(QStringLiteral("1"), QStringLiteral("1"));
    BTN_2 = make_key(QStringLiteral("2"), QStringLiteral("2"));
    BTN_3 = make_key(QStringLiteral("3"), QStringLiteral("3"));
    BTN_4 = make_key(QStringLiteral("4"), QStringLiteral("4"));
    BTN_5 = make_key(QStringLiteral("5"), QStringLiteral("5"));
    BTN_6 = make_key(QStringLiteral("6"), QStringLiteral("6"));
    BTN_7 = make_key(QStringLiteral("7"), QStringLiteral("7"));
    BTN_8 = make_key(QStringLiteral("8"), QStringLiteral("8"));
    BTN_9 = make_key(QStringLiteral("9"), QStringLiteral("9"));
    BTN_astr = make_key(QStringLiteral("astr"), QStringLiteral("*"));
    BTN_0 = make_key(QStringLiteral("0"), QStringLiteral("0"));
    BTN_shap = make_key(QStringLiteral("shap"), QStringLiteral("#"));
    BTN_clear = make_key(QStringLiteral("clear"), {});
    BTN_call = make_key(QStringLiteral("call"), {});
    BTN_remove = make_key(QStringLiteral("remove"), {});
    BTN_clear->OnClick = [this](TOnBitBtn*) { BTN_clearClick(); };
    BTN_call->OnClick = [this](TOnBitBtn*) { BTN_callClick(); };
    BTN_remove->OnClick = [this](TOnBitBtn*) { BTN_removeClick(); };

    PA_popupPanel = new QFrame(PA_main);
    PA_popupPanel->setObjectName(QStringLiteral("PA_popupPanel"));
    static_cast<QFrame*>(PA_popupPanel)->setFrameShape(QFrame::Box);
    PA_popupPanel->setAutoFillBackground(true);
    IMG_party = plain_label(PA_popupPanel);
    IMG_party->resize(kPartySize, kPartySize);
    LA_party = plain_label(PA_popupPanel);
    LA_party->setObjectName(QStringLiteral("LA_party"));
    LA_party->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    LA_party->setStyleSheet(QStringLiteral("color: grey;"));
    QFont party_font = LA_party->font();
    party_font.setPointSize(12);
    LA_party->setFont(party_font);
    for (TOnBitBtn** b : {&BTN_end, &BTN_hold}) {
        *b = new TOnBitBtn(PA_popupPanel);
        (*b)->resize(kKeyWidth, kKeyHeight);
        (*b)->use_focus_rect = false;
        (*b)->setFocusPolicy(Qt::NoFocus);
        (*b)->SetBoxStyle(obs_none);
    }
    BTN_end->setObjectName(QStringLiteral("BTN_end"));
    BTN_hold->setObjectName(QStringLiteral("BTN_hold"));
    BTN_end->SetBitmapFile(skin_image(QStringLiteral("btn_call_pad_end.png")));
    BTN_hold->SetBitmapFile(skin_image(QStringLiteral("btn_call_pad_hold.png")));
    BTN_end->OnClick = [this](TOnBitBtn*) { BTN_endClick(); };
    BTN_hold->OnClick = [this](TOnBitBtn*) { BTN_holdClick(); };
    PA_popupPanel->hide();
    no_set_mini_form = true;
    Skin_form->Scheme.SetActiveCaptionFile(form_image(QStringLiteral("tit_normal_active.png")));
    Skin_form->Scheme.SetInactiveCaptionFile(form_image(QStringLiteral("tit_normal_inactive.png")));
    Skin_form->SetFormMinWidth(200);
    Skin_form->SetFormMinHeight(200);
    Skin_form->SetSkinActive(true);
    set_form_key(QStringLiteral("dial_phone"));
    PL_assign_dictionary();
}

TFM_dial::~TFM_dial() {
    if (g_dial == this) g_dial = nullptr;
}

TOnBitBtn* TFM_dial::make_key(const QString& picture, const QString& caption) {
    auto* b = new TOnBitBtn(PA_dial_pad);
    b->setObjectName(QStringLiteral("BTN_") + picture);
    b->resize(kKeyWidth, kKeyHeight);
    b->use_focus_rect = false;
    b->setFocusPolicy(Qt::NoFocus);
    b->SetBoxStyle(obs_none);
    b->SetBitmapFile(skin_image(QStringLiteral("btn_call_pad_%1.png").arg(picture)));
    if (!caption.isEmpty()) b->OnClick = [this, caption](TOnBitBtn*) { PL_number_click(caption); };
    keys_.push_back(b);
    return b;
}

void TFM_dial::PL_assign_dictionary() {
    setWindowTitle(dictionary_text(8000637));
    Skin_form->Caption.Text = dictionary_text(8000637);
    BTN_hold->setToolTip(dictionary_text(BTN_hold->property("held").toBool() ? 21216 : 21215));
    Skin_form->update();
}

QString TFM_dial::number_text() const {
    return LA_number->text();
}

void TFM_dial::set_number(const QString& number) {
    const QString text = formatted(keep_dial_chars(number));
    LA_number->setText(text);
    LA_number->setToolTip(text);
}

void TFM_dial::showEvent(QShowEvent* event) {
    TNY_form::showEvent(event);
    if (shown_) return;
    shown_ = true;
    post_form_step(this, QStringLiteral("TFM_dial.FormShow"), [this] {
        FC_load_form = true;
        showing_end = true;
        PL_arrange();
    });
}

void TFM_dial::resizeEvent(QResizeEvent* event) {
    TNY_form::resizeEvent(event);
    if (!showing_end || FC_load_form) PL_arrange();
}

void TFM_dial::PL_arrange() {
    // The resizes below come back through resizeEvent.
    if (arranging_) return;
    arranging_ = true;
    if (FC_load_form && !arranged_once_) resize(240, 440);
    Skin_form->ResizePanel();
    const int w = PA_main->width();
    PA_screen->setGeometry(0, 0, w, kScreenHeight);
    LA_number->setGeometry(15, 0, std::max(w - 30, 1), kScreenHeight);
    const int gaps[] = {10, kKeyHeight + 20, kKeyHeight + 10, kKeyHeight + 10, kKeyHeight + 14};
    const int gap_x = std::max((w - 3 * kKeyWidth) / 4, 0);
    int top = 0;
    for (int row = 0; row < 5; ++row) {
        top += gaps[row];
        for (int col = 0; col < 3; ++col)
            keys_[size_t(row * 3 + col)]->move(gap_x + col * (kKeyWidth + gap_x), top);
    }
    const int pad_height = BTN_call->y() + kKeyHeight + 4;
    PA_dial_pad->setGeometry(0, kScreenHeight, w, pad_height);
    PA_popupPanel->setGeometry(PA_dial_pad->geometry());
    IMG_party->move((w - kPartySize) / 2, 20);
    LA_party->setGeometry(0, 20 + kPartySize + 10, w, 60);
    const bool hold = config()->Env_ipphone_use_hold;
    BTN_hold->setVisible(hold);
    // The panel starts below the screen, so its buttons stand at the screen height plus 230.
    constexpr int button_top = 230;
    if (hold) {
        BTN_end->move(w / 2 - 10 - kKeyWidth, button_top);
        BTN_hold->move(w / 2 + 10, button_top);
    } else {
        BTN_end->move(BTN_call->x(), button_top);
    }
    if (FC_load_form) {
        FC_load_form = false;
        arranged_once_ = true;
        const int frame = height() - PA_main->height();
        resize(265, frame + kScreenHeight + pad_height);
        arranging_ = false;
        PL_arrange();  // again at the final width
        return;
    }
    arranging_ = false;
}

void TFM_dial::press(TOnBitBtn* key) {
    if (FC_press_btn && FC_press_btn != key) FC_press_btn->update();
    FC_press_btn = key;
    if (key) key->update();
}

void TFM_dial::PL_number_click(const QString& caption) {
    const auto c = config();
    if (c->Env_no_number_press) return;
    update_config([](TNY_dadi_config& cfg) { cfg.Env_sound_new_ipphone = true; });
    if (c->Env_recv_alert_new_sound) play_phone_sound(tone_of(caption), 3000);
    if (!BTN_call->isEnabled()) return;
    set_number(LA_number->text() + caption);
}

void TFM_dial::BTN_callClick() {
    const QString number = keep_dial_chars(LA_number->text());
    if (number.isEmpty()) return;
    make_call(own_user_id(), number, false, true);
}

void TFM_dial::BTN_clearClick() {
    set_number({});
}

void TFM_dial::BTN_removeClick() {
    if (config()->Env_no_number_press) return;
    set_number(keep_dial_chars(LA_number->text())
                   .chopped(keep_dial_chars(LA_number->text()).isEmpty() ? 0 : 1));
}

void TFM_dial::BTN_endClick() {
    const TNY_phone_user_data* self = self_phone_user();
    clear_call(own_user_id(), self ? self->call_id : QString());
    PA_popupPanel->hide();
}

void TFM_dial::BTN_holdClick() {
    const bool held = BTN_hold->property("held").toBool();
    if (!held) {
        hold_call_rcc(own_user_id(), self_user_tel_ipphone());
        BTN_hold->SetBitmapFile(skin_image(QStringLiteral("btn_call_pad_Retrieve.png")));
    } else {
        retrieve_call_rcc(own_user_id(), self_user_tel_ipphone());
        BTN_hold->SetBitmapFile(skin_image(QStringLiteral("btn_call_pad_hold.png")));
    }
    BTN_hold->setProperty("held", !held);
    BTN_hold->setToolTip(dictionary_text(held ? 21215 : 21216));
}

void TFM_dial::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (event->matches(QKeySequence::Paste)) {
        set_number(QApplication::clipboard()->text());
        return;
    }
    if (key == Qt::Key_Escape) {
        if (!FC_closing && !is_call_active()) close();
        return;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        press(BTN_remove);
        BTN_removeClick();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        BTN_callClick();
        return;
    }
    const QString text = event->text();
    if (text.size() == 1 &&
        (text.at(0).isDigit() || text == QLatin1String("*") || text == QLatin1String("#"))) {
        static const QString order = QStringLiteral("123456789*0#");
        press(keys_[size_t(order.indexOf(text))]);
        PL_number_click(text);
        return;
    }
    TNY_form::keyPressEvent(event);
}

void TFM_dial::keyReleaseEvent(QKeyEvent* event) {
    press(nullptr);
    TNY_form::keyReleaseEvent(event);
}

void TFM_dial::closeEvent(QCloseEvent* event) {
    FC_closing = true;
    if (!NoSaveForm && showing_end) PL_save_form();
    event->accept();
    remove_form_window(this, QStringLiteral("FM_dial"));
    if (g_dial == this) g_dial = nullptr;
    if (const auto& dummy = phone_window_calls().show_dummy_form) dummy();
}

void TFM_dial::PL_draw_user_of_number(const QString& number) {
    const QString state = get_call_state();
    if (state == QStringLiteral("CS_NOTUSAGE")) return;
    const TNY_phone_user_data* self = self_phone_user();
    const QString party = !number.isEmpty() ? number : self ? self->join_phone_num : QString();
    if (state == QStringLiteral("CS_DISCONNECTED")) {
        BTN_call->setEnabled(true);
        BTN_remove->setEnabled(true);
        PA_popupPanel->hide();
        if (config()->Env_send_ipphone_hangup_close || !FC_force_window) close();
        return;
    }
    restore_and_focus_form(this);
    BTN_call->setEnabled(false);
    BTN_remove->setEnabled(false);
    PA_popupPanel->setGeometry(PA_dial_pad->geometry());
    PA_popupPanel->setPalette(palette());
    PA_popupPanel->show();
    PA_popupPanel->raise();
    LA_number->setText(formatted(keep_dial_chars(party)));
    draw_party(party);
    QString text = LA_party->text();
    if (state == QStringLiteral("CS_ALERTING") || state == QStringLiteral("CS_DIALING"))
        text += QLatin1Char('\r') + dictionary_text(61200);
    else if (state == QStringLiteral("CS_CONNECTED"))
        text += QLatin1Char('\r') + dictionary_text(61201);
    LA_party->setText(text.replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

void TFM_dial::draw_party(const QString& number) {
    const TNY_phone_window_calls& calls = phone_window_calls();
    if (TNY_contacts_item* user =
            calls.contact_of_phone ? calls.contact_of_phone(number) : nullptr) {
        const QString name = get_user_display_name(nullptr, user, 0, false, false);
        const QString file = calls.picture_file ? calls.picture_file(user) : QString();
        IMG_party->setPixmap(person_shape_picture(file, name, kPartySize, kPartySize));
        LA_party->setText(
            get_multi_lang_name(name + QLatin1Char(' ') + get_user_paycl_name(nullptr, user)));
        return;
    }
    QString addr_id, picture_hex, file;
    if (calls.addr_of_tel && calls.addr_of_tel(number, addr_id, picture_hex) &&
        !picture_hex.isEmpty() && is_safe_path_name(addr_id)) {
        // The stored JPEG goes to the cache folder under the entry's id, checked as a file name.
        const QString dir = get_program_data_dir(true) + QStringLiteral("cache/");
        force_dirs(dir);
        QFile out(dir + addr_id);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(QByteArray::fromHex(picture_hex.toLatin1()));
            file = out.fileName();
        }
    }
    IMG_party->setPixmap(person_shape_picture(file, formatted(number), kPartySize, kPartySize));
    LA_party->setText(formatted(number));
}

TFM_dial* show_dial_pad(QWidget* owner, const QString& form_key, bool top_most, bool force_window) {
    (void)owner;
    TFM_dial* made = nullptr;
    if (!g_dial) {
        try {
            auto* pad = new TFM_dial(nullptr);
            g_dial = pad;
            pad->main_form = get_main_form();
            if (!form_key.isEmpty()) pad->set_form_key(form_key);
            if (TNY_form_list* list = form_list())
                list->add_form(uft_modaless, pad, true, pad->form_key());
            pad->PL_load_form();
            pad->show();
            pad->FC_force_window = force_window;
            made = pad;
        } catch (const std::exception& e) {
            add_log(QStringLiteral("[ERROR] [show_dial_pad] ") + QString::fromUtf8(e.what()), 1);
            delete g_dial.data();
            g_dial = nullptr;
            return nullptr;
        }
    }
    TFM_dial* pad = g_dial;
    if (top_most || get_main_topmost()) {
        pad->Skin_form->SetTopmostPushed(true);
    } else {
        restore_and_focus_form(pad);
    }
    return made;
}
