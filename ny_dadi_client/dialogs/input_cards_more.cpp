// The input dialog's translation card (a target language), its user-button card (a button
// that opens an address or starts a program, written to the user-button folder) and its
// group-file card (the CSV file of a chat or call group's members, with the sample files), and
// the sample download.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QSaveFile>
#include <QStackedWidget>

#include "config/color_text.h"
#include "config/dadi_config.h"
#include "controls/on_bit_btn.h"
#include "controls/on_section_label.h"
#include "core/common_helpers_text.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/dialog_common.h"
#include "dialogs/dialog_edit.h"
#include "dialogs/input_form.h"
#include "dialogs/input_form_parts.h"
#include "edits/on_combo_edit.h"
#include "forms/picture_helpers.h"
#include "forms/plain_label.h"
#include "forms/window_helpers.h"
#include "net/http_client.h"

namespace {

constexpr TColor kDisabledFace = 0x00F2F2F2;
constexpr int kLanguages = 7;

// One file from an open dialog (or the answering seam: kind udk_file_dialog, mode
// "open_file"); empty when cancelled.
QString choose_one_file(QWidget* owner, const QString& filter) {
    TNY_dialog_question q;
    q.kind = udk_file_dialog;
    q.owner = owner;
    q.texts = {{QStringLiteral("mode"), QStringLiteral("open_file")},
               {QStringLiteral("filter"), filter}};
    if (const auto answer = ask_dialog_answerer(q))
        return answer->result == umk_ok ? answer->text.section(u'\n', 0, 0) : QString();
    QFileDialog dialog(owner ? owner->window() : nullptr);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    dialog.setFilter(dialog.filter() & ~QDir::Hidden);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

TOnBitBtn* make_link(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new TOnBitBtn(parent);
    b->setObjectName(QLatin1String(name));
    b->use_focus_rect = false;
    TNY_font f = b->Font;
    f.Size = 9;
    f.Style = fsUnderline;
    b->SetFont(f);
    b->SetCaption(caption);
    paint_dialog_button_plain(b, clWhite, TColor(0x00C07000));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Sizes a control to its caption plus extra pixels.
void fit_caption(QWidget* w, const QString& caption, const TNY_font& font, int extra) {
    w->resize(QFontMetrics(font.to_qfont()).horizontalAdvance(caption) + extra, w->height());
}

QCheckBox* make_box(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QCheckBox(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->adjustSize();
    return b;
}

}  // namespace

QString user_button_line(const QString& stamp, const QString& name, const QString& target, bool url,
                         const QString& icon) {
    return QStringList{QStringLiteral("user_") + stamp, name, target,
                       url ? QStringLiteral("1") : QStringLiteral("2"), icon}
        .join(u'|');
}

QString& last_added_user_button() {
    static QString text;  // main thread only
    return text;
}

QString user_buttons_folder() {
    QString folder = folder_tree().user_buttons_dir;
    if (folder.isEmpty()) folder = get_home_db_dir(false) + QStringLiteral("buttons/user_buttons");
    QDir().mkpath(folder);
    return folder;
}

// ---- building --------------------------------------------------------------------------------

void TFM_input::build_more_cards() {
    const auto c = config();
    // Translation target.
    CARD_translate = new QWidget(PA_main_card_panel);
    PA_main_card_panel->addWidget(CARD_translate);
    SP_tgt_lang = make_input_shape(CARD_translate, 30, 10, 420, 40);
    CB_tgt_lang = make_dialog_list(CARD_translate, "CB_tgt_lang");
    QStringList names, keys;
    for (int i = 0; i < kLanguages; ++i) {
        names << dictionary_text(1000000 + i);
        keys << dictionary_text(1000010 + i);
    }
    set_dialog_list(CB_tgt_lang, names, keys, -1);
    CB_tgt_lang->SetEmptyText(dictionary_text(800069));
    CB_save_lang = make_box(CARD_translate, "CB_save_lang", dictionary_text(700056));
    LA_info1 = make_dialog_label(CARD_translate, 9, false, TColor(0x00808080));
    LA_info1->SetCaption(dictionary_text(800067));
    LA_info2 = make_dialog_label(CARD_translate, 9, false, TColor(0x00808080));
    LA_info2->SetCaption(dictionary_text(800068));
    for (TOnSectionLabel* l : {LA_info1, LA_info2}) l->resize(440, 17);
    BTN_trans_ok = make_input_button(CARD_translate, dictionary_text(10000), true);
    BTN_trans_cancel = make_input_button(CARD_translate, dictionary_text(10001), false);
    for (TOnBitBtn* b : {BTN_trans_ok, BTN_trans_cancel}) {
        TNY_font f = b->Font;
        f.Size = emoticon_font_size(14);
        b->SetFont(f);
    }
    CB_tgt_lang->OnChange = [this] {
        paint_dialog_button(BTN_trans_ok, CB_tgt_lang->ItemIndex() >= 0);
    };
    BTN_trans_ok->OnClick = [this](TOnBitBtn*) { BTN_trans_okClick(); };
    BTN_trans_cancel->OnClick = [this](TOnBitBtn*) { DialogResult = umk_cancel; };

    // User button.
    CARD_funcbtn = new QWidget(PA_main_card_panel);
    PA_main_card_panel->addWidget(CARD_funcbtn);
    LA_funcbtn = make_dialog_label(CARD_funcbtn, 9, false, TColor(0x00575049));
    // The card's heading names what it adds: the link alert window's caption text it used
    // before showed its placeholder ("Link alert: %s").
    LA_funcbtn->SetCaption(dictionary_text(10000042));
    LA_funcbtn->setGeometry(10, 10, 320, 34);
    const int edit_w = 350 - c->get_scale_factor(20);
    SP_funcbtn_name = make_input_shape(CARD_funcbtn, 10, 0, edit_w, 30);
    SP_funcbtn_faram = make_input_shape(CARD_funcbtn, 10, 0, edit_w, 30);
    ED_funcbtn_name = make_input_edit(SP_funcbtn_name, 20);
    ED_funcbtn_name->setObjectName(QStringLiteral("ED_funcbtn_name"));
    ED_funcbtn_name->SetEmptyText(QStringLiteral("버튼 이름"));
    ED_funcbtn_faram = make_input_edit(SP_funcbtn_faram, 20);
    ED_funcbtn_faram->setObjectName(QStringLiteral("ED_funcbtn_faram"));
    ED_funcbtn_faram->SetEmptyText(QStringLiteral("URL or EXE"));
    CB_url = make_box(CARD_funcbtn, "CB_url", dictionary_text(10000025));
    CB_exe = make_box(CARD_funcbtn, "CB_exe", dictionary_text(10000026));
    IMG_funcbtn_icon = plain_label(CARD_funcbtn);
    IMG_funcbtn_icon->setObjectName(QStringLiteral("IMG_funcbtn_icon"));
    IMG_funcbtn_icon->resize(32, 32);
    LA_funcbtn_icon = make_dialog_label(CARD_funcbtn, 9, false, TColor(0x00575049));
    LA_funcbtn_icon->SetCaption(dictionary_text(10000027));
    LA_funcbtn_icon->resize(150, 17);
    BTN_funcbtn_icon = make_link(CARD_funcbtn, "BTN_funcbtn_icon", dictionary_text(10000028));
    BTN_funcbtn_icon->resize(100, 20);
    BTN_add_funcbtn = make_input_button(CARD_funcbtn, dictionary_text(10000029), true);
    BTN_add_funcbtn->setObjectName(QStringLiteral("BTN_add_funcbtn"));
    BTN_add_funcbtn->resize(edit_w, 30);
    for (TNY_dialog_edit* e : {ED_funcbtn_name, ED_funcbtn_faram})
        e->OnChange = [this] { update_funcbtn_button(); };
    for (QCheckBox* b : {CB_url, CB_exe})
        QObject::connect(b, &QCheckBox::clicked, this, [this, b] { tick_funcbtn_box(b); });
    BTN_funcbtn_icon->OnClick = [this](TOnBitBtn*) { BTN_funcbtn_iconClick(); };
    BTN_add_funcbtn->OnClick = [this](TOnBitBtn*) { BTN_add_funcbtnClick(); };

    // Group file.
    CARD_group = new QWidget(PA_main_card_panel);
    PA_main_card_panel->addWidget(CARD_group);
    LA_group = make_dialog_label(CARD_group, 9, true, TColor(0x00575049));
    LA_group->SetCaption(dictionary_text(8000757));
    LA_sample = make_dialog_label(CARD_group, 9, true, TColor(0x00575049));
    LA_sample->SetCaption(dictionary_text(8000756));
    LA_file = make_dialog_label(CARD_group, 9, true, TColor(0x00575049));
    LA_file->SetCaption(dictionary_text(8000755));
    LA_groupname = make_dialog_label(CARD_group, 9, false, clBlack);
    for (TOnSectionLabel* l : {LA_group, LA_sample, LA_file, LA_groupname})
        l->resize(l->width(), 22);
    LA_csv = make_link(CARD_group, "LA_csv", dictionary_text(8000753));
    LA_xls = make_link(CARD_group, "LA_xls", dictionary_text(8000754));
    BTN_upload = make_link(CARD_group, "BTN_upload", dictionary_text(8000752));
    for (TOnBitBtn* b : {LA_csv, LA_xls, BTN_upload}) b->resize(b->width(), 22);
    LA_contacts_info = make_wrapped_label(CARD_group, dictionary_text(8000758));
    LA_contacts_info->resize(370, 40);
    BTN_group_ok = make_input_button(CARD_group, dictionary_text(8000749), true);
    BTN_group_cancel = make_input_button(CARD_group, dictionary_text(10001), false);
    auto sample = [this](int format) {
        const int kind = Finput_kind == uik_call_group ? 1 : 0;
        if (dialog_calls().down_sample) dialog_calls().down_sample(kind, format);
    };
    LA_csv->OnClick = [sample](TOnBitBtn*) { sample(0); };
    LA_xls->OnClick = [sample](TOnBitBtn*) { sample(1); };
    BTN_upload->OnClick = [this](TOnBitBtn*) { BTN_uploadClick(); };
    BTN_group_ok->OnClick = [this](TOnBitBtn*) {
        if (BTN_group_ok->isEnabled()) DialogResult = umk_ok;
    };
    BTN_group_cancel->OnClick = [this](TOnBitBtn*) { DialogResult = umk_cancel; };
}

// ---- translation card ------------------------------------------------------------------------

void TFM_input::layout_translate_card() {
    PA_main_card_panel->setCurrentWidget(CARD_translate);
    const int w = input_kind_width(Finput_kind);
    const bool save = Finput_kind == uik_translate_option;
    CB_save_lang->setVisible(save);
    const TOnBitBtn* lowest = BTN_trans_ok;
    switch (Finput_kind) {
        case uik_translate_option_nosave:
        case uik_translate_ai:
        case uik_translate_option: {
            SP_tgt_lang->setGeometry(30, 10, 420, 40);
            CB_tgt_lang->setGeometry(40, 12, 400, 36);
            LA_info1->setVisible(save);
            LA_info2->setVisible(save);
            const QWidget* above = SP_tgt_lang;
            if (save) {
                CB_save_lang->move(30, CB_tgt_lang->geometry().bottom() + 1 + 10);
                LA_info1->move(30, CB_save_lang->geometry().bottom() + 1 + 10);
                LA_info2->move(30, LA_info1->geometry().bottom() + 1 + 2);
                above = LA_info2;
            }
            place_ok_cancel(BTN_trans_ok, BTN_trans_cancel, SP_tgt_lang->geometry().right() + 1,
                            above->geometry().bottom() + 1 + 20);
            break;
        }
        case uik_auto_translate_option:
        case uik_translate_text: {
            if (Finput_kind == uik_auto_translate_option) {
                SP_tgt_lang->setGeometry(30, 10, 240, config()->get_edit_height(0) + 8);
            } else {
                SP_tgt_lang->setGeometry(30, 10, 160, 40);
            }
            CB_tgt_lang->setGeometry(SP_tgt_lang->geometry().adjusted(2, 2, -2, -2));
            LA_info1->show();
            LA_info2->show();
            LA_info1->setGeometry(32, 83, w - 64, 17);
            LA_info2->setGeometry(32, 106, w - 64, 17);
            BTN_trans_cancel->setGeometry(157, 187, 73, 35);
            BTN_trans_ok->setGeometry(236, 187, 73, 35);
            if (Finput_kind == uik_translate_text) lowest = BTN_trans_ok;
            break;
        }
        default:
            break;
    }
    CB_tgt_lang->raise();
    paint_dialog_button(BTN_trans_ok, CB_tgt_lang->ItemIndex() >= 0);
    fit_form(w, lowest);
}

void TFM_input::prepare_translate_card() {
    layout_translate_card();
    if (Finput_kind == uik_auto_translate_option)
        CB_tgt_lang->SetItemIndex(int(CB_tgt_lang->KeyItems.indexOf(result_input)));
    paint_dialog_button(BTN_trans_ok, CB_tgt_lang->ItemIndex() >= 0);
    CB_tgt_lang->setFocus();
}

void TFM_input::BTN_trans_okClick() {
    if (Finput_kind == uik_translate_text) {
        DialogResult = umk_ok;
        return;
    }
    const int index = CB_tgt_lang->ItemIndex();
    if (index < 0) {
        dialog_notice(this, dictionary_text(700059), 3000, uni_error, dictionary_text(91739));
        return;
    }
    result_input = dialog_list_key(CB_tgt_lang);
    if (Finput_kind == uik_translate_option && CB_save_lang->isChecked())
        result_input += u'|' + QString::number(index);
    DialogResult = umk_ok;
}

// ---- user-button card ------------------------------------------------------------------------

void TFM_input::layout_funcbtn_card() {
    PA_main_card_panel->setCurrentWidget(CARD_funcbtn);
    int top = LA_funcbtn->y();
    stack_control_below(LA_funcbtn, SP_funcbtn_name, top, 2);
    ED_funcbtn_name->move(SP_funcbtn_name->x() + 12, SP_funcbtn_name->y() + 5);
    stack_control_below(SP_funcbtn_name, SP_funcbtn_faram, top, 4);
    ED_funcbtn_faram->move(SP_funcbtn_faram->x() + 12, SP_funcbtn_faram->y() + 5);
    const int box_w = QFontMetrics(CB_url->font()).horizontalAdvance(CB_url->text()) + 24;
    for (QCheckBox* b : {CB_url, CB_exe}) {
        b->move(10, 0);
        b->resize(std::max(box_w, b->sizeHint().width()), b->sizeHint().height());
    }
    stack_control_below(SP_funcbtn_faram, CB_url, top, 8);
    stack_control_below(CB_url, CB_exe, top, 4);
    stack_control_below(CB_exe, BTN_add_funcbtn, top, 20);
    IMG_funcbtn_icon->move(130, CB_url->y() - 8);
    LA_funcbtn_icon->move(IMG_funcbtn_icon->geometry().right() + 1 + 5, IMG_funcbtn_icon->y());
    BTN_funcbtn_icon->move(LA_funcbtn_icon->x(), CB_exe->y() - 4);
    update_funcbtn_button();
    fit_form(input_kind_width(Finput_kind), BTN_add_funcbtn);
}

void TFM_input::tick_funcbtn_box(QCheckBox* box) {
    // A pair of radio buttons: the clicked box is ticked, the other one not.
    box->setChecked(true);
    (box == CB_url ? CB_exe : CB_url)->setChecked(false);
    update_funcbtn_button();
}

void TFM_input::update_funcbtn_button() {
    const bool ready = !ED_funcbtn_name->Text().isEmpty() && !ED_funcbtn_faram->Text().isEmpty() &&
                       (CB_url->isChecked() || CB_exe->isChecked());
    if (ready)
        paint_dialog_button_plain(BTN_add_funcbtn, config()->Env_btns_color, clWhite);
    else
        paint_dialog_button_plain(BTN_add_funcbtn, kDisabledFace, clBlack);
    BTN_add_funcbtn->setEnabled(ready);
}

void TFM_input::BTN_funcbtn_iconClick() {
    const QString file =
        choose_one_file(this, dictionary_text(99924) + QStringLiteral(" (*.png *.jpg *.jpeg *.bmp "
                                                                      "*.gif *.ico)"));
    if (file.isEmpty()) return;
    const QString copy =
        save_scaled_image(user_buttons_folder(), file, IMG_funcbtn_icon->width() * 2, false, false,
                          false, IMG_funcbtn_icon->height() * 2);
    QPixmap picture;
    if (!copy.isEmpty() && picture.load(copy)) {
        IMG_funcbtn_icon->resize(picture.size());
        IMG_funcbtn_icon->setPixmap(picture);
        LA_funcbtn_icon->move(IMG_funcbtn_icon->geometry().right() + 1 + 5, IMG_funcbtn_icon->y());
        BTN_funcbtn_icon->move(LA_funcbtn_icon->x(), BTN_funcbtn_icon->y());
    }
    if (!copy.isEmpty()) QFile::remove(copy);
    FC_funcbtn_img = file;
}

void TFM_input::BTN_add_funcbtnClick() {
    if (!BTN_add_funcbtn->isEnabled()) return;
    BTN_add_funcbtn->setEnabled(false);
    const QString stamp = get_now_stamp(true);
    const QString line = user_button_line(stamp, ED_funcbtn_name->Text(), ED_funcbtn_faram->Text(),
                                          CB_url->isChecked(), FC_funcbtn_img);
    QSaveFile file(user_buttons_folder() + QStringLiteral("/user_") + stamp +
                   QStringLiteral(".dat"));
    const QByteArray bytes = line.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        add_log(QStringLiteral("[BTN_add_funcbtnClick] the user button could not be saved: ") +
                    file.errorString(),
                0);
        paint_dialog_button_plain(BTN_add_funcbtn, kDisabledFace, clBlack);
        return;
    }
    last_added_user_button() = line;
    dialog_notice(this, dictionary_text(10000031), 5000, uni_info, dictionary_text(91739));
    DialogResult = umk_ok;
}

// ---- group-file card -------------------------------------------------------------------------

void TFM_input::layout_group_card() {
    PA_main_card_panel->setCurrentWidget(CARD_group);
    const auto c = config();
    LA_groupname->SetCaption(empty_text);
    int widest = 0;
    for (TOnSectionLabel* l : {LA_group, LA_sample, LA_file}) {
        fit_caption(l, l->Caption() + QStringLiteral("Wg"), l->Font(), 0);
        l->move(16, l->y());
        widest = std::max(widest, l->width());
    }
    const int value_left = 16 + widest + 30;
    fit_caption(LA_groupname, LA_groupname->Caption(), LA_groupname->Font(), 2);
    for (TOnBitBtn* b : {LA_csv, LA_xls, BTN_upload}) fit_caption(b, b->Caption(), b->Font, 2);
    TNY_font info;
    info.Name = c->Env_font_name;
    info.Size = c->Env_contacts_info_font_size > 0 ? c->Env_contacts_info_font_size : 9;
    info.Style = c->Env_contacts_info_font_bold ? fsBold : 0;
    info.Color = c->Env_contacts_info_font_color.isEmpty()
                     ? clBlack
                     : text_to_color(c->Env_contacts_info_font_color);
    set_label_font(LA_contacts_info, info);
    LA_group->move(16, 8);
    LA_sample->move(16, LA_group->geometry().bottom() + 1 + 4);
    LA_file->move(16, LA_sample->geometry().bottom() + 1 + 4);
    LA_contacts_info->move(16, LA_file->geometry().bottom() + 1 + 2);
    LA_groupname->move(value_left, LA_group->y());
    LA_csv->move(value_left, LA_sample->y());
    LA_xls->move(std::max(228, LA_csv->geometry().right() + 1 + 10), LA_sample->y());
    BTN_upload->move(value_left, LA_file->y());
    const int w = input_kind_width(Finput_kind);
    const int buttons_top = LA_contacts_info->geometry().bottom() + 1 + 16;
    BTN_group_cancel->move((w - BTN_group_ok->width() - BTN_group_cancel->width() - 10) / 2,
                           buttons_top);
    BTN_group_ok->move(BTN_group_cancel->geometry().right() + 1 + 10, buttons_top);
    paint_dialog_button(BTN_group_ok, false);
    fit_form(w, BTN_group_ok);
}

void TFM_input::BTN_uploadClick() {
    const QString file = choose_one_file(this, QStringLiteral("Excel CSV file (*.csv)"));
    if (file.isEmpty()) return;
    result_input = QFileInfo(file).absoluteFilePath();
    const QString name = QFileInfo(file).fileName();
    BTN_upload->SetCaption(name);
    fit_caption(BTN_upload, name, BTN_upload->Font, 2);
    paint_dialog_button(BTN_group_ok, true);
}

// ---- sample files ----------------------------------------------------------------------------

QString PL_down_sample(bool call, bool xls) {
    const QString name = call ? QStringLiteral("call") : QStringLiteral("chat");
    const QString extension = xls ? QStringLiteral(".xls") : QStringLiteral(".csv");
    const QString folder = get_program_data_dir(true) + QStringLiteral("dn_temporary/");
    QDir().mkpath(folder);
    QString path = folder + name + extension;
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = folder + name + u'_' + QString::number(n) + extension;
    const auto c = config();
    // The client's TLS settings (trusted authorities, pin, minimum version 1.2 unless the
    // settings lower it), not the older versions a sample server might speak.
    const TNY_http_request request = outside_request(
        QStringLiteral("GET"),
        (c->Env_use_ssl_handler ? QStringLiteral("https://") : QStringLiteral("http://")) +
            c->Env_http_ip + u':' + QString::number(c->Env_http_port) + u'/' + name + extension);
    const TNY_http_result reply = http_perform_here(request);
    if (!reply.ok || !reply.success()) {
        add_log(QStringLiteral("error sample down = ") +
                    (reply.ok ? QStringLiteral("HTTP %1").arg(reply.status) : reply.error_text),
                0);
        return {};
    }
    if (reply.body.isEmpty()) return {};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(reply.body) != reply.body.size() ||
        !file.commit()) {
        add_log(QStringLiteral("error sample down = ") + file.errorString(), 0);
        return {};
    }
    shell_open(path);
    return path;
}
