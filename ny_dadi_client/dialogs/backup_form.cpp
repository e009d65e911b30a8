// The backup window: its controls and look, the single instance, the close rules and the two
// runs (pack and send; fetch, move aside and unpack). The file-server dialogues are in
// backup_transfer.cpp, the zip writer in backup_pack.cpp.
#include "dialogs/backup_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QStackedWidget>

#include "config/dadi_config.h"
#include "controls/custom_progress_bar.h"
#include "controls/gradient_panel.h"
#include "controls/on_bit_btn.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_section_label.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/zip_extract.h"
#include "dialogs/backup_pack.h"
#include "dialogs/dialog_common.h"
#include "edits/control_colors.h"
#include "forms/common_form.h"
#include "forms/form_controls.h"
#include "forms/form_helpers.h"
#include "forms/form_list.h"
#include "forms/scheme_form.h"
#include "main_context/main_context.h"
#include "net/net_socket.h"
#include "web/focus_window.h"
#include "web/hint_windows.h"

namespace {

QPointer<TFM_backup_database> g_backup;

constexpr TColor kLabelColour = 0x00575049;
constexpr TColor kPanelFontColour = 0x00E76E3B;
constexpr TColor kScrollBlend = 0x00C0C0C0;
constexpr int kWidth = 270, kHeight = 180;
const QString kFormKey = QStringLiteral("FM_backup_database");

// A restore unpacks the user's whole history: the caps sit far above the defaults meant for
// downloaded packages, yet still bound what a damaged or foreign archive can write.
TNY_zip_limits restore_limits() {
    TNY_zip_limits l;
    l.max_entry_bytes = qint64(16) << 30;
    l.max_total_bytes = qint64(64) << 30;
    l.max_entries = 1 << 20;
    return l;
}

void pump() {
    QCoreApplication::processEvents();
}

// The data root's sub-folder name (no trailing separator).
QString data_root_dir(const char* name) {
    return folder_tree().home_db_dir + QLatin1String(name);
}

TOnSectionLabel* make_label(QWidget* parent, const char* name) {
    TOnSectionLabel* l = make_dialog_label(parent, 9, false, kLabelColour);
    l->setObjectName(QLatin1String(name));
    l->Setemoticon_start(QStringLiteral("/"));
    l->Setemoticon_end(QStringLiteral("/"));
    return l;
}

TOnBitBtn* make_button(QWidget* parent, const char* name) {
    auto* b = new TOnBitBtn(parent);
    b->setObjectName(QLatin1String(name));
    b->use_focus_rect = false;
    b->resize(200, 30);
    return b;
}

TCustomProgressBar* make_bar(QWidget* parent, const char* name) {
    auto* p = new TCustomProgressBar(parent);
    p->setObjectName(QLatin1String(name));
    p->resize(200, 12);
    return p;
}

}  // namespace

TFM_backup_database* backup_form() {
    return g_backup.data();
}

TFM_backup_database::TFM_backup_database(QWidget* owner) : TNY_form(owner) {
    setObjectName(QStringLiteral("FM_backup_database"));
    setAttribute(Qt::WA_DeleteOnClose);
    Skin_form = new TOnSchemeForm(this);
    PA_form = new TOnGradientPanel(this);
    PA_form->setObjectName(QStringLiteral("PA_form"));
    Skin_form->SetPanel(PA_form);
    CARD_backup = new QStackedWidget(PA_form);
    CARD_backup->setObjectName(QStringLiteral("CARD_backup"));
    CARD_download = new QWidget(CARD_backup);
    CARD_download->setObjectName(QStringLiteral("CARD_download"));
    PA_download_center = new QWidget(CARD_download);
    LA_download_info = make_label(PA_download_center, "LA_download_info");
    LA_download_status = make_label(PA_download_center, "LA_download_status");
    PGB_download = make_bar(PA_download_center, "PGB_download");
    BTN_download = make_button(PA_download_center, "BTN_download");
    CARD_upload = new QWidget(CARD_backup);
    CARD_upload->setObjectName(QStringLiteral("CARD_upload"));
    PA_upload_center = new QWidget(CARD_upload);
    LA_upload_info = make_label(PA_upload_center, "LA_upload_info");
    LA_upload_status = make_label(PA_upload_center, "LA_upload_status");
    PGB_upload = make_bar(PA_upload_center, "PGB_upload");
    BTN_upload = make_button(PA_upload_center, "BTN_upload");
    CARD_backup->addWidget(CARD_download);
    CARD_backup->addWidget(CARD_upload);
    BTN_upload->OnClick = [this](TOnBitBtn*) { BTN_uploadClick(); };
    BTN_download->OnClick = [this](TOnBitBtn*) { BTN_downloadClick(); };
    FormCreate();
}

TFM_backup_database::~TFM_backup_database() {
    if (g_backup == this) g_backup = nullptr;
}

void TFM_backup_database::FormCreate() {
    const auto c = config();
    set_hint_hide_pause(c->Env_setup_HintInterval);
    set_form_key(kFormKey);
    NoSaveForm = true;
    no_save_form = true;
    FC_download_end = FC_downloading = FC_upload_end = FC_uploading = false;
    // The keyboard's code page: a Korean desktop types in code page 949.
    apply_form_charset(is_korean_locale() ? 949 : 0, c->Env_language_name.toLower(), this);
    PL_apply_looks(false);
    DialogResult = umk_none;
    setFixedSize(kWidth, kHeight);
    Skin_form->SetFormMinWidth(kWidth);
    Skin_form->SetFormMinHeight(kHeight);
}

void TFM_backup_database::PL_assign_dictionary() {
    LA_upload_info->SetCaption(dictionary_text(8000808));
    LA_download_info->SetCaption(dictionary_text(8000810));
    BTN_upload->SetCaption(dictionary_text(8000809));
    BTN_download->SetCaption(dictionary_text(8000811));
    LA_upload_status->SetCaption(dictionary_text(8000816));
    LA_download_status->SetCaption(dictionary_text(8000816));
    PL_skin_form_hint_lang(Skin_form);
}

void TFM_backup_database::PL_apply_scale(bool) {
    const auto c = config();
    Skin_form->Caption.Font.Color = kLabelColour;
    Skin_form->Caption.Font.Size = c->Env_font_size;
    Skin_form->Caption.Font.Style = fsBold;
}

void TFM_backup_database::PL_apply_skin_form() {
    const auto c = config();
    apply_dialog_caption_frame(Skin_form);
    Skin_form->Sizeable = false;
    Skin_form->BorderColor =
        c->Env_use_tit_color ? Skin_form->TitleColor() : gfx_color_lighten(clBlack, 96);
    Skin_form->SetSkinActive(true);
}

void TFM_backup_database::PL_apply_form() {
    TNY_form::PL_apply_form();
    for (TOnSectionLabel* l :
         {LA_download_info, LA_download_status, LA_upload_info, LA_upload_status})
        l->resize(200, 20);
    for (TOnSectionLabel* l : {LA_download_info, LA_upload_info}) {
        l->resize(l->width(), 30);
        l->Setwordbreak(true);  // a longer translation takes the label's second line
    }
    for (TOnBitBtn* b : {BTN_download, BTN_upload}) b->resize(200, b->height());
}

void TFM_backup_database::PL_apply_skin_color(TColor colour) {
    TNY_form::PL_apply_skin_color(colour);
    const auto c = config();
    fill_dialog_background(this, colour);
    Skin_form->SetColor(colour);
    for (TOnGradientPanel* p : all_of<TOnGradientPanel>(*this)) {
        apply_panel_color(p, colour, kPanelFontColour);
        p->SetBackgroundStyle(bsCenter);
        p->Font.Style = fsBold;
        p->Font.Size = 10;
    }
    for (QWidget* w : {CARD_download, CARD_upload, PA_download_center, PA_upload_center})
        fill_dialog_background(w, colour);
    for (TOnSectionLabel* l : all_of<TOnSectionLabel>(*this)) {
        TNY_font f = l->Font();
        f.Color = kLabelColour;
        f.Size = 9;
        if (!c->Env_font_name.isEmpty()) f.Name = c->Env_font_name;
        l->SetFont(f);
        l->SetCaption_font(f);
    }
    for (TOnScrollBar* s : all_of<TOnScrollBar>(*this))
        apply_scrollbar_color(s, colour, kScrollBlend);
    for (TOnBitBtn* b : {BTN_download, BTN_upload}) {
        b->use_focus_rect = false;
        paint_dialog_button_plain(b, c->Env_btns_color, clWhite);
        b->SetLineColor(c->Env_btns_color);
    }
}

void TFM_backup_database::PL_layout_card(TOnSectionLabel* info, TOnSectionLabel* status,
                                         TCustomProgressBar* bar, TOnBitBtn* button) {
    QWidget* center = info->parentWidget();
    center->setGeometry(CARD_backup->rect());
    const QFontMetrics m(info->Caption_font().to_qfont());
    info->setGeometry(20, 12, std::min(m.horizontalAdvance(info->Caption()) + 4, kWidth - 30),
                      info->height());
    status->move(25, info->geometry().bottom() + 1 + 4);
    bar->move(25, status->geometry().bottom() + 1 + 4);
    button->move(25, bar->geometry().bottom() + 1 + 10);
}

void TFM_backup_database::PL_load_form() {
    TNY_form::PL_load_form();
    Skin_form->ResizePanel();
    CARD_backup->setGeometry(PA_form->rect());
    const bool down = FC_type == QLatin1String("down");
    CARD_backup->setCurrentWidget(down ? CARD_download : CARD_upload);
    const QString caption = dictionary_text(down ? 8000819 : 8000818);
    setWindowTitle(caption);
    Skin_form->Caption.Text = caption;
    Skin_form->update();
    if (down)
        PL_layout_card(LA_download_info, LA_download_status, PGB_download, BTN_download);
    else
        PL_layout_card(LA_upload_info, LA_upload_status, PGB_upload, BTN_upload);
}

void TFM_backup_database::PL_hint(int number, const QString& caption) {
    dialog_notice(this, dictionary_text(number), 3000, uni_info, caption);
}

// ---- backup ---------------------------------------------------------------------------------

bool TFM_backup_database::PL_pack_backup(const QString& user_id) {
    const QString dir = folder_tree().backup_dir;
    force_dirs(dir);
    const QString data_zip = dir + user_id + QStringLiteral("_data.zip");
    const QString cache_zip = dir + user_id + QStringLiteral("_cache.zip");
    QString error;
    if (!zip_folder(data_root_dir("data"), data_zip, pump, &error) ||
        !zip_folder(data_root_dir("cache"), cache_zip, pump, &error) ||
        !zip_files({data_zip, cache_zip}, dir + user_id + QStringLiteral(".zip"), pump, &error)) {
        add_log(QStringLiteral("[BTN_uploadClick] pack failed - ") + error, 0);
        return false;
    }
    FC_filename = dir + user_id + QStringLiteral(".zip");
    return true;
}

bool TFM_backup_database::PL_start_run(TOnBitBtn* button, TOnSectionLabel* status, bool& running,
                                       bool finished, QString& user_id) {
    if (finished) {
        close();
        return false;
    }
    if (running) return false;
    // Taken before the logout, which forgets the logged-in user.
    user_id = own_user_id();
    button->setEnabled(false);
    button->SetCaption(dictionary_text(90974));
    status->SetCaption(dictionary_text(8000817));
    running = true;
    if (const auto& logout = dialog_calls().another_logout) logout();
    return true;
}

void TFM_backup_database::PL_end_run(TOnBitBtn* button, TOnSectionLabel* status, bool& finished) {
    finished = true;
    button->setEnabled(true);
    status->SetCaption(dictionary_text(8000814));
    button->SetCaption(dictionary_text(800111));
}

void TFM_backup_database::BTN_uploadClick() {
    QString user_id;
    if (!PL_start_run(BTN_upload, LA_upload_status, FC_uploading, FC_upload_end, user_id)) return;
    LA_upload_status->SetCaption(dictionary_text(8000812));
    bool ok = is_safe_path_name(user_id) && PL_pack_backup(user_id);
    if (ok) {
        LA_upload_status->SetCaption(dictionary_text(8000813));
        ok = PL_send_backup(user_id);
    }
    if (ok)
        PL_end_run(BTN_upload, LA_upload_status, FC_upload_end);
    else
        LA_upload_status->SetCaption(dictionary_text(8000815));
    delete_old_files(folder_tree().backup_dir, QStringLiteral("*.*"), true, 0);
    FC_uploading = false;
}

// ---- restore --------------------------------------------------------------------------------

bool TFM_backup_database::PL_unpack_backup(const QString& user_id) {
    const QString dir = folder_tree().backup_dir;
    const TNY_zip_limits limits = restore_limits();
    const TNY_zip_result outer = zip_extract(FC_target_filename, dir, limits);
    if (!outer.ok) {
        add_log(QStringLiteral("[BTN_downloadClick] unpack failed - ") + outer.error, 0);
        return false;
    }
    const QString aside = folder_tree().history_dir + get_utc_now_stamp(true);
    // One folder at a time: the current one goes aside whole, the backup's takes its place.
    const auto restore = [&](const char* name) {
        const QString archive =
            dir + user_id + QLatin1Char('_') + QLatin1String(name) + QStringLiteral(".zip");
        if (!QFileInfo::exists(archive)) return true;
        const QString current = data_root_dir(name);
        if (QFileInfo::exists(current)) {
            if (!QDir().mkpath(aside) ||
                !QDir().rename(current, aside + QLatin1Char('/') + QLatin1String(name))) {
                add_log(QStringLiteral("[BTN_downloadClick] cannot move aside - ") + current, 0);
                return false;
            }
        }
        const TNY_zip_result r = zip_extract(archive, current, limits);
        if (!r.ok) add_log(QStringLiteral("[BTN_downloadClick] unpack failed - ") + r.error, 0);
        pump();
        return r.ok;
    };
    if (!restore("data")) return false;
    LA_download_status->SetCaption(dictionary_text(8000822));
    return restore("cache");
}

void TFM_backup_database::BTN_downloadClick() {
    QString user_id;
    if (!PL_start_run(BTN_download, LA_download_status, FC_downloading, FC_download_end, user_id))
        return;
    const bool safe = is_safe_path_name(user_id);
    FC_target_filename = folder_tree().backup_dir + user_id + QStringLiteral(".zip");
    LA_download_status->SetCaption(dictionary_text(8000820));
    bool failed = false;
    if (safe && PL_fetch_backup(user_id)) {
        LA_download_status->SetCaption(dictionary_text(8000821));
        PGB_download->SetPosition(0);
        if (PL_unpack_backup(user_id)) {
            PL_hint(10000075);
            PL_end_run(BTN_download, LA_download_status, FC_download_end);
            PGB_download->SetPosition(PGB_download->Max());
        } else {
            failed = true;
        }
    } else if (!safe) {
        failed = true;
    }
    delete_old_files(folder_tree().backup_dir, QStringLiteral("*.*"), true, 0);
    FC_downloading = false;
    if (failed) LA_download_status->SetCaption(dictionary_text(8000815));
}

// ---- life -----------------------------------------------------------------------------------

bool TFM_backup_database::CloseQuery() {
    if (force_close) return true;
    if (FC_uploading || FC_downloading) return false;
    return showing_end;
}

void TFM_backup_database::showEvent(QShowEvent* event) {
    TNY_form::showEvent(event);
    if (shown_) return;
    shown_ = true;
    QMetaObject::invokeMethod(
        this, [this] { showing_end = true; }, Qt::QueuedConnection);
}

void TFM_backup_database::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (is_esc_key_handled())
            set_esc_key_handled(false);
        else if (showing_end && !FC_closing)
            close();
        return;
    }
    TNY_form::keyPressEvent(event);
}

void TFM_backup_database::closeEvent(QCloseEvent* event) {
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    FC_closing = true;
    event->accept();
    remove_form_window(this, kFormKey);
    hide_hint(true);
    if (g_backup == this) g_backup = nullptr;
    show_dummy_form(true);
}

TFM_backup_database* show_backup_form(const QString& type) {
    if (!g_backup) {
        try {
            auto* form = new TFM_backup_database(nullptr);
            g_backup = form;
            if (TNY_form_list* list = form_list())
                list->add_form(uft_backup, form, true, form->form_key());
            form->main_form = get_main_form();
            form->FC_type = type;
            form->PL_load_form();
            form->ShowDelay(false);
        } catch (const std::exception& e) {
            add_log(QStringLiteral("[ERROR] [show_backup_form] ") + QString::fromUtf8(e.what()), 1);
            delete g_backup.data();
            g_backup = nullptr;
            return nullptr;
        }
    }
    restore_and_focus_form(g_backup);
    return g_backup;
}
