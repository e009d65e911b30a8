// The shared steps of the modal boxes.
#include "dialogs/dialog_common.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <algorithm>

#include "config/color_math.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/on_bit_btn.h"
#include "controls/on_section_label.h"
#include "core/common_helpers_text.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "edits/on_combo_edit.h"
#include "forms/form_helpers.h"
#include "forms/form_list.h"
#include "forms/ny_form.h"
#include "forms/on_help_window.h"
#include "forms/plain_label.h"
#include "forms/scheme_form.h"
#include "main_context/main_context.h"

namespace {

// Prepares, places and runs the program's modal boxes, and supplies their frames, labels, buttons,
// lists, notices and file pickers. A box is first prepared, then placed over its owner, then
// handed to run_dialog_loop, which lists it before its loop starts. Skinned windows get a frame
// whose event filter keeps caption and panel in step with the window. The two file pickers put
// their question to the dialog answerer before they open a real dialog. The dialog list, the
// installed calls and the last notice are function-local statics, made on first use and shared by
// the whole process.
TNY_dialog_calls& calls_slot() {
    static TNY_dialog_calls c;
    return c;
}

TNY_dialog_notice_record& notice_slot() {
    static TNY_dialog_notice_record r;
    return r;
}

}  // namespace

TNY_form_list_nofree& dialog_form_list() {
    static TNY_form_list_nofree list;
    return list;
}

// The main window's name serves only a null owner: an owner without an object name gives an empty
// string.
QString dialog_owner_name(const QWidget* owner) {
    if (owner) return owner->objectName();
    const TNY_form* main = get_main_form();
    return main ? main->objectName() : QString();
}

namespace {

// A borderless box over a window of its own colour shows no edge: a 1-pixel line darker than
// its body gives it one, as the desktop gives its menus. It lies over the box's controls and
// lets every click through.
class TDialogEdge : public QWidget {
public:
    explicit TDialogEdge(QWidget* box) : QWidget(box) {
        setObjectName(QStringLiteral("dialog_edge"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        // The edge is a child of the box it watches, so it goes with the box and the filter needs
        // no removal.
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() &&
            (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
            setGeometry(parentWidget()->rect());
            raise();  // above the controls made after it
        }
        // False lets the event go on, so the box still handles its own resize and show.
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QWidget* box = parentWidget();
        // A factor of 150 divides the brightness by 1.5: a ground of value 240 gets a line of
        // value 160.
        p.setPen(box->palette().color(box->backgroundRole()).darker(150));
        // A one-pixel pen draws one pixel beyond the rectangle's width and height. For a 100 by 50
        // box the reduced rectangle puts the lines on columns 0 and 99 and rows 0 and 49;
        // unreduced, the right and bottom lines would fall outside.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

}  // namespace

// Call this before the box is shown, since setWindowFlags hides a window that is already visible.
void prepare_dialog_window(TNY_form* form) {
    (void)new TDialogEdge(form);
    // No task-bar entry; the box stays above the program's other windows.
    form->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    form->no_taskbar_button = true;
    // Closing must not delete the box, because the caller of the modal loop still holds it and
    // frees it afterwards.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->NoSaveForm = form->NoReadForm = true;
    form->no_save_form = form->no_set_mini_form = true;
    form->form_type = uft_modal;
}

void place_dialog_window(TNY_form* form, const QWidget* owner) {
    QRect area;
    // A missing or hidden owner window gives no visible place to centre on, so the first listed
    // monitor's work area stands in.
    if (owner && owner->window() && owner->window()->isVisible())
        area = owner->window()->frameGeometry();
    else {
        const TRect work = screen_layout().monitors.front().work;
        area = QRect(work.Left, work.Top, work.Width(), work.Height());
    }
    // Without a usable area the box stays where it is.
    if (area.isEmpty()) return;
    QPoint at = area.center() - QPoint(form->width() / 2, form->height() / 2);
    // Centred on a window near a screen edge, a wider dialog would start off the screen: it
    // stays inside the work area of the screen that holds the owner's centre.
    const TRect work = get_work_area_at(area.center().x(), area.center().y());
    if (work.Width() > 0 && work.Height() > 0) {
        // The outer max wins when the box is wider than the work area, so its left edge stays
        // visible. With a work area from 0 to 1920 and a box 600 wide, a wanted x of 1500 becomes
        // 1320 and one of -40 becomes 0; the next line does the same for the height.
        at.setX(std::max(work.Left, std::min(at.x(), work.Right - form->width())));
        at.setY(std::max(work.Top, std::min(at.y(), work.Bottom - form->height())));
    }
    form->move(at);
}

TNY_modal_kind run_dialog_loop(TNY_form* form, bool disable_all_windows) {
    // Listed before the loop blocks, so that logout or program end can find the box and close it
    // while it waits.
    dialog_form_list().add_dialog(form);
    form->showing_end = true;
    // The suspended and program-close states are read once, as the loop is started.
    return form->ShowModalDelay(disable_all_windows, is_pc_suspended(), false, is_program_close());
}

QString dialog_caption_file() {
    return form_image(QStringLiteral("tit_chat_center.png"));
}

void apply_dialog_caption_frame(TOnSchemeForm* s) {
    const auto c = config();
    s->SetBorderWidth(c->Env_tit_form_border_width);
    s->LeftDistance = 0;
    s->Formiconleft = 10;
    s->OnlyPng = true;
    const QString caption = dialog_caption_file();
    s->Scheme.SetActiveCaptionFile(caption);
    s->Scheme.SetInactiveCaptionFile(caption);
    s->Scheme.SetTopGap(c->Env_tit_top_gap);
    s->Scheme.SetUseTopButton(false);
    s->BtnMenuWidth = c->Env_tit_skin_menu_width;
    s->BtnMenuFrameSize = c->Env_tit_skin_menu_framesize;
    s->ShowCaption = true;
    s->Menuenable = false;
    s->SetShowAlpha(false);
    s->SetShowPushpin(false);
    s->SetShowMini(false);
    s->SetShowMaximize(false);
    s->BorderIcons = biSystemMenu;
    s->SetRoundValue(0);
    s->SlidebarColor = clNone;
    // The text colour is worked out here from the title colour the frame reports now; a caller
    // that changes the title colour later has to set it again.
    s->Caption.Font.Color = gfx_contrast_color(s->TitleColor(), clWindowText);
    s->ApplyCaptionBtnFile(form_image(QStringLiteral("tit_chat_active.png")),
                           form_image(QStringLiteral("tit_chat_inactive.png")), {}, {});
    s->ApplySlidePosFile(form_image(QStringLiteral("btn_divider_bright.png")),
                         form_image(QStringLiteral("btn_divider.png")));
}

namespace {
// Keeps a window's skinned frame on its title and its panel laid out at each resize.
class TDialogFrameFollower : public QObject {
public:
    // Parented to the watched window, so it lives exactly as long as the window needs it and
    // nobody has to keep the pointer.
    TDialogFrameFollower(QWidget* owner, TOnSchemeForm* frame) : QObject(owner), frame_(frame) {
        owner->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The constructor accepts only a QWidget as parent, which is what makes this cast valid.
        auto* owner = static_cast<QWidget*>(parent());
        // The frame may be deleted before the window; the QPointer is then null and the events
        // pass without effect.
        if (watched == owner && frame_) {
            if (event->type() == QEvent::WindowTitleChange) {
                frame_->Caption.Text = owner->windowTitle();
                frame_->update();
            } else if (event->type() == QEvent::Resize) {
                frame_->ResizePanel();
            }
        }
        return false;
    }

private:
    QPointer<TOnSchemeForm> frame_;
};
// The 1-pixel edge around a frameless window: it lies over the window's children, lets the
// mouse through and follows the window's size.
class TWindowEdge : public QWidget {
public:
    TWindowEdge(QWidget* window, QColor colour) : QWidget(window), colour_(colour) {
        setObjectName(QStringLiteral("PA_window_edge"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The edge spans the whole window, so nothing but its line may be painted or the controls
        // below would be covered.
        setAttribute(Qt::WA_NoSystemBackground);
        window->installEventFilter(this);
        // Laid out at once, because a window that is already shown may send no resize or show
        // event for a long time.
        follow();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A child made later would lie above the edge, so ChildAdded raises it again, besides the
        // size and show events.
        if (watched == parent() &&
            (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
             event->type() == QEvent::ChildAdded))
            follow();
        return false;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(colour_);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    void follow() {
        setGeometry(parentWidget()->rect());
        raise();
    }
    QColor colour_;
};
}  // namespace

void outline_frameless_window(QWidget* window) {
    // The window owns the edge and frees it, so no pointer is kept.
    new TWindowEdge(window, QColor::fromRgb(gfx_rgb_to_pixel(gfx_color_lighten(clBlack, 96))));
}

TOnSchemeForm* make_dialog_frame(TNY_form* owner, QWidget* panel) {
    auto* s = new TOnSchemeForm(owner);
    s->setObjectName(QStringLiteral("Skin_form"));
    apply_dialog_caption_frame(s);
    // Read after the caption set-up above, so that the border takes the title colour of the
    // finished caption.
    const TColor title = s->TitleColor();
    s->BorderColor = config()->Env_use_tit_color ? title : gfx_color_lighten(clBlack, 96);
    s->Scheme.SetFormIconFile(form_or_skin_image(QStringLiteral("tit_main.png")));
    // Takes the title as it is now; later title changes arrive through the TDialogFrameFollower
    // made below.
    s->Caption.Text = owner->windowTitle();
    s->SetColor(config()->Env_skin_color);
    s->SetPanel(panel);
    // The panel paints the window's own ground (its colours follow the window's), not the
    // colour the frame gave it.
    panel->setPalette(QPalette());
    // The raw owner pointer holds because the frame is made with owner as its parent and so does
    // not outlive it.
    s->OnCloseButton = [owner](QObject*) { owner->close(); };
    follow_frame_slider(owner, s);
    new TDialogFrameFollower(owner, s);
    // The picture must exist on disk; an empty path counts as not existing too and leaves the
    // frame inactive.
    s->SetSkinActive(QFileInfo::exists(s->Scheme.ActiveCaptionFile()));
    s->show();
    return s;
}

void follow_frame_slider(QWidget* window, TOnSchemeForm* frame) {
    frame->OnSlidbarPositionChange = [window](QObject*, int value) {
        constexpr int opaque = 255;
        // The cast to double matters: 128 / 255 in integers would be 0 and make the window
        // invisible, while here it gives about 0.5. Values of 255 and above give exactly 1.0.
        window->setWindowOpacity(value < opaque ? double(value) / opaque : 1.0);
    };
}

void resize_framed_panel(TOnSchemeForm* frame, QWidget* panel, int width, int height) {
    QWidget* window = panel->window();
    // Brings the panel up to date first, since the difference between window and panel is taken as
    // the space the frame needs. With a window of 420 by 330 around a panel of 400 by 300, asking
    // for 500 by 200 resizes the window to 520 by 230.
    frame->ResizePanel();
    window->resize(width + window->width() - panel->width(),
                   height + window->height() - panel->height());
    // The window has its new size now, so the panel is laid out again to fill it.
    frame->ResizePanel();
}

void fill_dialog_background(QWidget* w, TColor colour) {
    // A child widget does not paint its own palette ground unless this is on, so the colour alone
    // would not show.
    w->setAutoFillBackground(true);
    // Works on a copy of the current palette, so the widget's other colours are kept.
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor::fromRgb(gfx_rgb_to_pixel(colour)));
    w->setPalette(p);
}

void set_readable_text(std::initializer_list<QWidget*> widgets, TColor ground) {
    const QColor text = QColor::fromRgb(gfx_rgb_to_pixel(gfx_contrast_color(ground, clBlack)));
    const QString sheet = QStringLiteral("color: %1; background: transparent;").arg(text.name());
    for (QWidget* w : widgets)
        if (w) w->setStyleSheet(sheet);
}

QLabel* make_plain_label(QWidget* parent, const char* name, int size, bool bold,
                         const char* colour) {
    auto* l = plain_label(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    QFont f(config()->Env_font_name);
    f.setPointSize(size);
    f.setBold(bold);
    l->setFont(f);
    l->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(QLatin1String(colour)));
    return l;
}

TNY_font dialog_font(int size, bool bold, TColor colour) {
    TNY_font f;
    const QString name = config()->Env_font_name;
    // With no font name in the settings, the name that TNY_font starts with stays.
    if (!name.isEmpty()) f.Name = name;
    f.Size = size;
    f.Style = bold ? fsBold : 0;
    f.Color = colour;
    return f;
}

TOnSectionLabel* make_dialog_label(QWidget* parent, int size, bool bold, TColor colour) {
    auto* l = new TOnSectionLabel(parent);
    const TNY_font f = dialog_font(size, bold, colour);
    l->SetFont(f);
    // The label keeps a separate caption font, so the same font is set in both places.
    l->SetCaption_font(f);
    l->SetTransparent(true);
    l->SetLineDraw(false);
    return l;
}

void paint_dialog_button_plain(TOnBitBtn* button, TColor face, TColor text) {
    button->SetStartColor(face);
    button->SetEndColor(face);
    // A white face keeps a grey outline, so that it still reads as a button.
    button->SetLineColor(face == clWhite ? TColor(0x00DAD4CE) : face);
    // Starts from the button's present font, so only the colour changes and name, size and style
    // stay.
    TNY_font f = button->Font;
    f.Color = text;
    button->SetFont(f);
}

TOnComboEdit* make_dialog_list(QWidget* parent, const char* name) {
    auto* list = new TOnComboEdit(parent);
    list->setObjectName(QLatin1String(name));
    list->SetDropDownList(true);
    list->EditLabel().SetCaption({});
    list->EditLabel().SetWidth(0);
    list->EditLabel().SetStyle(edit_lsNone);
    return list;
}

void set_dialog_list(TOnComboEdit* list, const QStringList& items, const QStringList& keys,
                     int index) {
    // The old choice must not survive into a list where its text means another entry.
    list->SetItemIndex(-1);
    // Entries and keys are matched by position, so both lists must have the same order and length.
    // The index is set last because it refers to the new entries.
    list->SetItems(items);
    list->KeyItems = keys;
    list->SetItemIndex(index);
}

QString dialog_list_key(const TOnComboEdit* list) {
    const int i = list->ItemIndex();
    // The upper bound covers a key list shorter than the entries: with two keys, index 1 gives the
    // second key, while -1 and 2 give an empty string.
    return i >= 0 && i < list->KeyItems.size() ? list->KeyItems[i] : QString();
}

void paint_dialog_button(TOnBitBtn* button, bool active) {
    if (active)
        paint_dialog_button_plain(button, config()->Env_btns_color, clWhite);
    else
        paint_dialog_button_plain(button, TColor(0x00DAD4CE), clBlack);
    // Look and enabled state change together here; calling setEnabled alone would leave the button
    // in the colours of its former state.
    button->setEnabled(active);
}

void set_button_caption(TOnBitBtn* button, const QString& caption) {
    button->SetCaption(caption);
    // Measured in the button's own font, so set the font before the caption. If the caption takes
    // 70 pixels and the W 12, a button 75 wide grows to 82 and one 100 wide stays.
    const QFontMetrics m(button->Font.to_qfont());
    const int w = m.horizontalAdvance(caption) + m.horizontalAdvance(QLatin1Char('W'));
    if (w > button->width()) button->resize(w, button->height());
}

void dialog_notice(QWidget* at, const QString& text, int ms, TNY_notice_icon icon,
                   const QString& title) {
    TNY_dialog_notice_record& r = notice_slot();
    // Recorded and logged before the check for a window, so a notice without one still counts and
    // can be read through last_dialog_notice.
    r.text = text;
    r.icon = icon;
    ++r.count;
    add_log(QStringLiteral("[dialog notice] ") + text, 0);
    if (!at) return;
    // One notice window per dialog, freed with it; found by its name (the class has no meta
    // object of its own to search by).
    const QString name = QStringLiteral("dialog_notice_window");
    // The cast relies on the name alone, so no other direct child of the window may be called
    // dialog_notice_window.
    auto* help =
        static_cast<TOnHelpWindow*>(at->findChild<QObject*>(name, Qt::FindDirectChildrenOnly));
    if (!help) {
        help = new TOnHelpWindow(at);
        help->setObjectName(name);
    }
    help->BitmapFile = skin_image(icon == uni_error ? QStringLiteral("help_error.png")
                                                    : QStringLiteral("help_info.png"));
    const QString head = title.isEmpty() ? dictionary_text(91739) : title;
    help->DisplayHint(at, head + QChar(13) + text, ms);
}

const TNY_dialog_notice_record& last_dialog_notice() {
    return notice_slot();
}

void set_dialog_calls(const TNY_dialog_calls& calls) {
    // The whole set is replaced, not merged: a call left unset in the new set is unset afterwards,
    // even if it was installed before.
    calls_slot() = calls;
}

const TNY_dialog_calls& dialog_calls() {
    return calls_slot();
}

QString ask_save_file_path(QWidget* owner, const QString& folder, const QString& proposed_name,
                           const QString& extension, const QString& title, int filter_text) {
    // Callers name extensions both ways ("txt", ".txt"); the filter and the default suffix
    // need the dot, or the dialog offers "(*txt)" and a typed name stays without one.
    const QString ext =
        extension.isEmpty() || extension.startsWith(u'.') ? extension : u'.' + extension;
    const QString description = dictionary_text(filter_text);
    const QString filter = file_filter_text(ext, description, dictionary_text(11307));
    TNY_dialog_question q;
    q.kind = udk_file_dialog;
    q.owner = owner;
    q.texts = {{QStringLiteral("folder"), folder},
               {QStringLiteral("file_name"), proposed_name},
               {QStringLiteral("filter"), filter},
               {QStringLiteral("title"), title}};
    QString path;
    if (const auto answer = ask_dialog_answerer(q)) {
        // Results other than umk_ok count as cancel, even when the answer carries a text.
        path = answer->result == umk_ok ? answer->text : QString();
    } else {
        // Qt's filter form: "Description (*.ext)".
        const QString qt_filter =
            ext.isEmpty() ? dictionary_text(11307) + QStringLiteral(" (*)")
                          : description + QStringLiteral(" (*") + ext + QStringLiteral(");;") +
                                dictionary_text(11307) + QStringLiteral(" (*)");
        // The dialog is a child of its window: that window closed meanwhile must not free it.
        const TNY_form::TDeleteHold hold(owner);
        QFileDialog dialog(owner, title, QDir(folder).filePath(proposed_name), qt_filter);
        // The default suffix is given without its dot, hence mid(1).
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The dialog itself adds the extension, so its overwrite question sees the real name.
        if (!ext.isEmpty()) dialog.setDefaultSuffix(ext.mid(1));
        if (dialog.exec() == QDialog::Accepted) path = dialog.selectedFiles().value(0);
    }
    path = path.trimmed();
    // A path from the answerer has not been through the dialog's default suffix, so the extension
    // is added here: "report" becomes "report.txt", while "report.csv" keeps its own.
    if (!path.isEmpty() && !ext.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += ext;
    return path;
}

void show_download_dir(QLineEdit* edit, const QString& folder) {
    edit->setText(folder);
    // setText leaves the cursor at the end, which would scroll a long path to its last folders.
    edit->setCursorPosition(0);
    edit->setToolTip(folder);
}

bool choose_download_dir(QWidget* owner, QLineEdit* edit) {
    QString folder;
    TNY_dialog_question q;
    q.kind = udk_file_dialog;
    q.owner = owner;
    q.texts = {{QStringLiteral("folder"), edit->text()},
               {QStringLiteral("mode"), QStringLiteral("folder")}};
    if (const auto answer = ask_dialog_answerer(q))
        folder = answer->result == umk_ok ? answer->text : QString();
    else {
        const TNY_form::TDeleteHold hold(owner);  // the edit stands on the window
        folder = QFileDialog::getExistingDirectory(owner, {}, edit->text());
    }
    // Cancel and a folder name of blanks end here alike, before the edit or the setting is
    // touched.
    if (folder.trimmed().isEmpty()) return false;
    show_download_dir(edit, folder);
    // The field in use and the stored setting change in one update, so the two cannot disagree.
    update_config([&](TNY_dadi_config& c) {
        c.Env_downloadDir = folder;
        c.UpdateString(QStringLiteral("system"), QStringLiteral("downloaddir"), folder);
    });
    return true;
}

void save_open_after_download(bool on) {
    // The caller has nothing more to save: the field and its stored value are written in the same
    // update, as with the download folder.
    update_config([&](TNY_dadi_config& c) {
        c.Env_open_after_download = on;
        c.UpdateBool(QStringLiteral("box"), QStringLiteral("open_after_download"), on);
    });
}
