// The update notes window.
#include "settings_ui/upgrade_info.h"

#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QStringDecoder>
#include <QTextEdit>
#include <QWindow>

#include "config/dadi_config.h"
#include "controls/on_bit_btn.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "forms/form_list.h"
#include "forms/plain_label.h"
#include "forms/window_helpers.h"
#include "net/ds_client.h"
#include "platform/ansi_codec.h"
#include "web/focus_window.h"
#include "web/hint_windows.h"

namespace {

// The one window, not owned here. QPointer turns null by itself when the window is destroyed.
QPointer<TFM_upgrade_info> g_form;

// Unscaled design sizes; each use passes them through get_scale_factor.
constexpr int kWidth = 350, kHeight = 370, kScrollWidth = 16;

QWidget* panel(QWidget* parent, const char* name) {
    auto* p = new QWidget(parent);
    p->setObjectName(QLatin1String(name));
    return p;
}

QLabel* label(QWidget* parent, const char* name, int size, bool bold) {
    auto* l = plain_label(parent);
    l->setObjectName(QLatin1String(name));
    QFont f(config()->Env_font_name);
    f.setPointSize(size);
    f.setBold(bold);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    return l;
}

}  // namespace

QString upgrade_info_file_name(const QString& language_name) {
    return language_name.toUpper() == QLatin1String("KOREAN")
               ? QStringLiteral("update_info.dat")
               : QStringLiteral("update_info_en.dat");
}

// Without a byte-order mark even a UTF-8 file is read in the ANSI code page, so UTF-8 notes need
// the mark EF BB BF. A file starting with FF FE is decoded as little-endian UTF-16.
QString read_upgrade_info_text(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decode(*bom);
        QString text = decode(bytes);
        // A mark left in the text would become an invisible first character, and trimmed() would
        // not take it for white space.
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        return text;
    }
    return from_ansi(bytes);
}

TFM_upgrade_info::TFM_upgrade_info(QWidget* owner) : TNY_form(owner) {
    setObjectName(QStringLiteral("FM_upgrade_info"));
    // An accepted close also frees the window, so nothing else may delete it after it has been
    // shown.
    setAttribute(Qt::WA_DeleteOnClose);
    set_form_key(QStringLiteral("FM_upgrade_info"));
    // Its own title strip names and moves it: no system frame above it, an edge around it.
    setWindowFlag(Qt::FramelessWindowHint, true);
    outline_frameless_window(this);
    popup_position = 5;
    PA_title = panel(this, "PA_title");
    LA_title = label(PA_title, "LA_title", 11, false);
    // A first caption, replaced by PL_assign_dictionary before the window is shown.
    LA_title->setText(QStringLiteral("업데이트 내역"));
    PA_client = panel(this, "PA_client");
    PA_ver = panel(PA_client, "PA_ver");
    LA_ver = label(PA_ver, "LA_ver", 12, true);
    ED_ver_text = new QTextEdit(PA_client);
    ED_ver_text->setObjectName(QStringLiteral("ED_ver_text"));
    ED_ver_text->setReadOnly(true);
    ED_ver_text->setAcceptRichText(false);
    ED_ver_text->setFrameShape(QFrame::NoFrame);
    QFont text_font(config()->Env_font_name);
    text_font.setPointSize(10);
    ED_ver_text->setFont(text_font);
    ED_ver_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PA_buttons = panel(this, "PA_buttons");
    BTN_close = new TOnBitBtn(PA_buttons);
    BTN_close->setObjectName(QStringLiteral("BTN_close"));
    // Goes through close() and not a direct delete, so that closeEvent does its cleanup.
    BTN_close->OnClick = [this](TOnBitBtn*) { close(); };
    // Dragged by any free spot of them.
    drag_window_by(this, {PA_title, LA_title});
    // Texts and size must be settled before PL_layout, which measures both. The layout is called
    // directly because Qt holds back the resize event of a hidden widget until it is shown.
    PL_assign_dictionary();
    PL_apply_scale(false);
    PL_apply_skin_color(config()->Env_skin_color);
    PL_layout();
    PL_load_notes();
}

// The notes are only read: Enter on them is their one button, Esc leaves them as well.
void TFM_upgrade_info::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
        close();
        return;
    }
    TNY_form::keyPressEvent(event);
}

TFM_upgrade_info::~TFM_upgrade_info() {
    form_close = true;
}

void TFM_upgrade_info::PL_assign_dictionary() {
    TNY_form::PL_assign_dictionary();
    setWindowTitle(dictionary_text(8000656));
    LA_title->setText(dictionary_text(8000656));
    // The release number takes the place of "%s"; a dictionary text without it is shown unchanged.
    LA_ver->setText(
        dictionary_text(8000657).replace(QLatin1String("%s"), QLatin1String(kClientReleaseNumber)));
    BTN_close->SetCaption(dictionary_text(800037));
}

void TFM_upgrade_info::PL_apply_skin_color(TColor colour) {
    TNY_form::PL_apply_skin_color(colour);
    fill_dialog_background(this, colour);
    // Black on a light skin, light on a dark one; the notes keep their white ground.
    set_readable_text({LA_title, LA_ver}, colour);
    const TColor face = config()->Env_btns_color;
    // One colour for both ends and the line gives a flat button without gradient or visible edge.
    BTN_close->SetStartColor(face);
    BTN_close->SetEndColor(face);
    BTN_close->SetLineColor(face);
    paint_dialog_button(BTN_close, true);
    ED_ver_text->setStyleSheet(
        QStringLiteral("QTextEdit { background: white; color: black; }"
                       "QScrollBar:vertical { background: #C0C0C0; width: %1px; }"
                       "QScrollBar::handle:vertical { background: silver; }")
            .arg(config()->get_scale_factor(kScrollWidth)));
}

// The minimum is set before the size because Qt bounds resize() by the current minimum. Going from
// 700 to 350 wide in the other order, the old minimum would hold the window at 700. The user can
// enlarge the window but not shrink it below the scaled design size. The parameter is not used.
void TFM_upgrade_info::PL_apply_scale(bool) {
    const auto c = config();
    const QSize size(c->get_scale_factor(kWidth), c->get_scale_factor(kHeight));
    setMinimumSize(size);
    resize(size);
}

// Stacks title, client and button strips; child positions are relative to their own panel. When
// sizes scale by 1, a 350 by 370 window has a 40 high title and 60 high buttons, leaving 270 for
// the client. The version line takes 40 of that, so the notes get 330 by 230 at x 10.
void TFM_upgrade_info::PL_layout() {
    const auto c = config();
    const int W = width(), H = height();
    const int bar = c->get_scale_factor(40), buttons = c->get_scale_factor(60);
    const int gap = c->get_scale_factor(10), scroll = c->get_scale_factor(kScrollWidth);
    PA_title->setGeometry(0, 0, W, bar);
    // Shrinks the label to its present text first; otherwise the width of an earlier, longer title
    // would survive the max() below.
    LA_title->adjustSize();
    LA_title->resize(std::max(c->get_scale_factor(100), LA_title->width()), LA_title->height());
    LA_title->move((W - LA_title->width()) / 2, (bar - LA_title->height()) / 2);
    PA_buttons->setGeometry(0, H - buttons, W, buttons);
    const QSize close(c->get_scale_factor(70), c->get_scale_factor(40));
    BTN_close->setGeometry((W - close.width()) / 2, (buttons - close.height()) / 2, close.width(),
                           close.height());
    PA_client->setGeometry(0, bar, W, H - bar - buttons);
    PA_ver->setGeometry(0, 0, W - scroll, bar);
    LA_ver->adjustSize();
    LA_ver->move(c->get_scale_factor(16), (bar - LA_ver->height()) / 2);
    // Reads the height of PA_client, so it must follow the setGeometry of that panel.
    ED_ver_text->setGeometry(gap, bar, W - 2 * gap, PA_client->height() - bar);
}

// A missing file gives an empty box and no error; show_upgrade_info tests for that before it makes
// a window.
void TFM_upgrade_info::PL_load_notes() {
    const QString name = upgrade_info_file_name(config()->Env_language_name);
    ED_ver_text->setPlainText(read_upgrade_info_text(get_program_dir(true) + name));
}

void TFM_upgrade_info::resizeEvent(QResizeEvent* event) {
    TNY_form::resizeEvent(event);
    // BTN_close is the last widget the constructor makes, so once it is set all the others used by
    // PL_layout exist.
    if (BTN_close) PL_layout();
}

void TFM_upgrade_info::closeEvent(QCloseEvent* event) {
    TNY_form::closeEvent(event);
    // The base class may refuse the close; the window then lives on and must stay registered and
    // reachable.
    if (!event->isAccepted()) return;
    form_close = true;
    remove_form_window(this, QStringLiteral("TFM_upgrade_info"));
    hide_hint(true);
    // Qt deletes the window later, from the event loop. Clearing the pointer now keeps
    // show_upgrade_info from raising a window that is about to go, and lets it make a new one.
    g_form = nullptr;
    show_dummy_form(true);
}

TFM_upgrade_info* upgrade_info_form() {
    return g_form.data();
}

TFM_upgrade_info* show_upgrade_info(QWidget* main_form) {
    TFM_upgrade_info* made = nullptr;
    // A release without notes opens no empty window.
    const QString notes =
        get_program_dir(true) + upgrade_info_file_name(config()->Env_language_name);
    // Notes of nothing but white space count as none. The test is skipped while a window is open,
    // so that one is raised whatever has become of the file.
    if (!g_form && read_upgrade_info_text(notes).trimmed().isEmpty()) {
        add_log(QStringLiteral("[show_upgrade_info] no notes in ") + notes, 0);
        return nullptr;
    }
    if (!g_form) {
        try {
            made = new TFM_upgrade_info(nullptr);
            made->FC_main_form = main_form;
            if (TNY_form_list* list = form_list())
                list->add_form(uft_modaless, made, true, made->form_key());
            made->PL_load_form();
            made->PL_layout();
            made->ShowDelay(false);
            // Opened at the first show of a release, over the main window that shows with it.
            made->show();
            made->raise();
            made->activateWindow();
            // Set after every step has succeeded. If one throws a std::exception, g_form stays
            // null, the new form is deleted, the block below is skipped and the caller gets null.
            g_form = made;
        } catch (const std::exception& e) {
            add_log(QStringLiteral("[ERROR] [show_inout_box] ") + QString::fromUtf8(e.what()), 1);
            delete made;
            made = nullptr;
        }
    }
    if (g_form) {
        // Changing a window flag makes Qt hide a visible window, hence the second show().
        // WA_ShowWithoutActivating is on just for that call, so that raising the notes does not
        // take the keyboard focus and later shows behave normally.
        g_form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        g_form->setAttribute(Qt::WA_ShowWithoutActivating, true);
        g_form->show();
        g_form->raise();
        g_form->setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
    // Null for a window that was already open; upgrade_info_form() gives that one.
    return made;
}
