// The base form: defaults, the form key and geometry, the close rule and the font step.
#include "forms/ny_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFontMetrics>
#include <QShowEvent>
#include <QTimer>
#include <cmath>
#include <typeinfo>

#include "config/dadi_config.h"
#include "config/ini_file.h"
#include "config/skin_paths.h"
#include "core/callbacks.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "forms/form_controls.h"
#include "forms/form_geometry.h"
#include "forms/form_helpers.h"
#include "forms/form_list.h"
#include "forms/taskbar_skip.h"

namespace {

// The QPointer turns null when the window is destroyed, so reference_form() gives either a live
// window or null.
QPointer<TNY_form>& reference_slot() {
    static QPointer<TNY_form> form;
    return form;
}

// "<parent>_<panel>", the name a panel's sizes are stored under.
QString panel_name(const QWidget* panel) {
    // Needs a panel with a parent; the panel methods return early for one without.
    return panel->parentWidget()->objectName() + QLatin1Char('_') + panel->objectName();
}

QString& cache_dir_override() {
    static QString dir;
    return dir;
}

}  // namespace

TNY_form* reference_form() {
    return reference_slot().data();
}
void set_reference_form(TNY_form* form) {
    reference_slot() = form;
}

// Setting an empty folder goes back to the one from folder_tree().
QString form_cache_dir() {
    return cache_dir_override().isEmpty() ? folder_tree().window_cache_dir : cache_dir_override();
}
void set_form_cache_dir(const QString& dir) {
    cache_dir_override() = dir;
}

TNY_form::TNY_form(QWidget* owner) : TNY_common_form(owner) {}

TNY_form::~TNY_form() {
    emoticons = nullptr;
    images = nullptr;
    hide_ctrl = nullptr;
    flash_timer()->stop();
    remove_form_window(this, QStringLiteral("TNY_form.Destroy"));
}

// The order matters: the selection text colour is computed from the selection body set one line
// earlier.
void TNY_form::set_bodyColor(TColor colour) {
    body_color_ = colour;
    select_bodyColor = gfx_color_lighten(gfx_contrast_color(colour, clWindowText), 64);
    select_textColor = gfx_contrast_color(select_bodyColor, clWindowText);
}

// The key is kept even when it cannot name a file. config_file_ is then empty and both positions
// stay 0, as they do when an existing file fails to load.
void TNY_form::set_form_key(const QString& key) {
    form_key_ = key;
    // A key may carry a room key from a peer: it names a file only when it is a safe name.
    config_file_ = is_safe_path_name(key) && !form_cache_dir().isEmpty()
                       ? form_cache_dir() + QLatin1Char('/') + key + QStringLiteral(".ini")
                       : QString();
    IniLeft = 0;
    IniTop = 0;
    if (config_file_.isEmpty()) return;
    if (QFile::exists(config_file_)) {
        TNY_ini_file ini;
        if (ini.load(config_file_) == TNY_ini_file::Status::ok) {
            IniTop = ini.read_integer(key, QStringLiteral("Top"), 0);
            IniLeft = ini.read_integer(key, QStringLiteral("Left"), 0);
        }
    } else if (key == QLatin1String("dial_phone")) {
        // Reached only while no file exists, so a width saved later is not overwritten by the 270.
        TNY_ini_file ini(config_file_);
        ini.write_string(key, QStringLiteral("Width"), QStringLiteral("270"));
        (void)ini.save();
    }
}

int TNY_form::work_width() const {
    return get_work_area_width();
}
int TNY_form::work_height() const {
    return get_work_area_height();
}

void TNY_form::abstract_called(const char* name) const {
    // Logged before the assertion, so the step's name is on record even where the assertion ends
    // the program. Where assertions are compiled out, the call only logs and returns.
    add_log(QStringLiteral("[%1] %2 is not overridden").arg(objectName(), QLatin1String(name)), 1);
    Q_ASSERT_X(false, name, "abstract window step called");
}

void TNY_form::PL_room_display_users() {
    abstract_called("PL_room_display_users");
}
void TNY_form::PL_display_attended_users(QObject*, const QString&) {
    abstract_called("PL_display_attended_users");
}
void TNY_form::PL_alert_state_change(const QString&, int) {
    abstract_called("PL_alert_state_change");
}
void TNY_form::PL_apply_skin_form() {
    abstract_called("PL_apply_skin_form");
}
void TNY_form::PL_apply_scale(bool) {
    abstract_called("PL_apply_scale");
}
void TNY_form::PL_resize_form() {
    abstract_called("PL_resize_form");
}
void TNY_form::PL_enable_form() {
    abstract_called("PL_enable_form");
}
void TNY_form::PL_toggle_skin_form(bool) {
    abstract_called("PL_toggle_skin_form");
}

void TNY_form::PL_assign_dictionary() {
    menu_last_right_ = menu_last_bottom_ = 0;
    apply_form_dictionary(this);
}

void TNY_form::PL_apply_skin_color(TColor) {
    PL_set_menu_skin_color();
}

void TNY_form::PL_apply_form() {
    const auto c = config();
    use_parent_main = c->Env_use_parent_main;
    // Copied once here, not looked up at placement: PL_load_form and PL_default_form place against
    // the window that was the reference when this step last ran.
    main_form = reference_form();
    UseBackColor = c->Env_btn_use_back_color;
}

// PL_apply_scale and PL_apply_skin_form only report an error in this class, so a window that goes
// through this pass must override both.
void TNY_form::PL_apply_looks(bool apply_to_main) {
    PL_load_image_file();
    PL_assign_dictionary();
    PL_apply_scale(apply_to_main);
    PL_apply_skin_form();
    PL_apply_form();
    PL_apply_skin_color(config()->Env_skin_color);
}

void TNY_form::PL_load_image_file() {
    DoSetFont();
    apply_form_images(this);
}

void TNY_form::PL_set_menu_skin_color() {
    menu_last_right_ = menu_last_bottom_ = 0;
    CheckImageFile = skin_image(QStringLiteral("btn_check_on.png"));
    RadioImageFile = skin_image(QStringLiteral("btn_radio_on.png"));
    UnCheckImageFile = skin_image(QStringLiteral("btn_check_off.png"));
    RadioOffImageFile = skin_image(QStringLiteral("btn_radio_off.png"));
    menu_arrow_file.clear();
}

void TNY_form::PL_skin_menus() {
    PL_set_menu_skin_color();
    PL_ownerdraw_menubar(this, ownerdraw, true);
    update();
}

TNY_form_box TNY_form::form_box() const {
    TNY_form_box b;
    b.left = x();
    b.top = y();
    b.width = width();
    b.height = height();
    b.min_width = minimumWidth();
    b.min_height = minimumHeight();
    // Qt expresses "no maximum" as QWIDGETSIZE_MAX, the box as 0. apply_form_box translates it
    // back, so the two must change together.
    b.max_width = maximumWidth() >= QWIDGETSIZE_MAX ? 0 : maximumWidth();
    b.max_height = maximumHeight() >= QWIDGETSIZE_MAX ? 0 : maximumHeight();
    TNY_form* main = form_list() ? form_list()->MainForm.data() : nullptr;
    b.app_has_main = main != nullptr;
    // Compared by component name without regard to case, not by pointer, so a second window with
    // the main window's name counts as main too.
    b.is_main = main && main->objectName().compare(objectName(), Qt::CaseInsensitive) == 0;
    return b;
}

void TNY_form::apply_form_box(const TNY_form_box& box) {
    // The limits go first because setGeometry clamps to those in force; with the old ones still
    // set, the new size could be cut.
    setMinimumSize(box.min_width, box.min_height);
    setMaximumSize(box.max_width > 0 ? box.max_width : QWIDGETSIZE_MAX,
                   box.max_height > 0 ? box.max_height : QWIDGETSIZE_MAX);
    setGeometry(box.left, box.top, box.width, box.height);
}

// Takes the window's current box, adjusts its limits by parts of the key, lets load_form_ini work
// out the place and size, applies the result and finally moves the window off others of its kind.
void TNY_form::PL_load_form() {
    // A blinking window is placed when it is restored, not while it waits minimised.
    if (UsePopupForm || (blink_mode && isMinimized())) return;
    // Set only past the early return, so a window skipped there is still placed by a later DoShow.
    placed_ = true;
    const QString& key = form_key_;
    TNY_form_box box = form_box();
    if (!key.contains(QLatin1String("main_form")) && !no_set_mini_form) {
        if (box.min_height == 0) box.min_height = kDefaultMinHeight;
        if (box.min_width == 0) box.min_width = kDefaultMinWidth;
    }
    // The first matching part wins. A "float_" window with no minimum height of its own comes here
    // with 450 and gets a maximum of 40; the clamp below then lowers the minimum to 40. A
    // "confirm" window likewise ends at 400 for both heights, while its default minimum width of
    // 300 stays under 350.
    if (key.contains(QLatin1String("float_"))) {
        box.max_height = 40;
        box.min_width = 200;
    } else if (key.contains(QLatin1String("confirm"))) {
        box.max_height = 400;
        box.max_width = 350;
    } else if (key.contains(QLatin1String("recv_msg"))) {
        box.min_height = 450;
        box.min_width = 400;
    }
    // A minimum above a maximum would let no size through.
    if (box.max_height > 0 && box.min_height > box.max_height) box.min_height = box.max_height;
    if (box.max_width > 0 && box.min_width > box.max_width) box.min_width = box.max_width;
    // A "recv_msg" key replaces this with popup_position further down, and the no_save_form path
    // passes -1 whatever is set here.
    int corner = key.contains(QLatin1String("upgrade_info")) ? 5 : -1;

    const auto c = config();
    struct Default {
        const char* part;
        int width, height;
    };
    // Matched as substrings from the top, and the search stops at the first hit, so a key holding
    // two of these parts takes the upper row.
    const Default defaults[] = {
        {"main_form", c->Env_main_form_width, c->Env_main_form_height},
        {"chat_form", c->Env_chat_form_width, c->Env_chat_form_height},
        {"send_msg_form", c->Env_send_msg_form_width, c->Env_send_msg_form_height},
        {"recv_msg", c->Env_recv_msg_form_width, c->Env_recv_msg_form_height},
        {"select_user", c->Env_select_user_width, c->Env_select_user_height},
        {"collect_view", c->Env_collect_view_width, c->Env_collect_view_height},
        {"addr_form", c->Env_addr_form_width, c->Env_addr_form_height},
    };
    bool use_default = false;
    TRect default_rect;
    for (const Default& d : defaults) {
        if (!key.contains(QLatin1String(d.part))) continue;
        use_default = true;
        default_rect = {0, 0, d.width, d.height};
        if (QLatin1String(d.part) == QLatin1String("recv_msg")) corner = popup_position;
        break;
    }
    // Declared outside the condition because ref points at it until load_form_ini has returned.
    TNY_form_box reference;
    const TNY_form_box* ref = nullptr;
    if (main_form && main_form != this && (no_save_form || use_parent_main)) {
        reference = main_form->form_box();
        ref = &reference;
    }
    // The empty file name keeps a no_save_form window from reading a saved place, even when its
    // key names a file.
    if (no_save_form)
        load_form_ini(use_default, default_rect, {}, -1, false, false, true, ref, box, key);
    else
        load_form_ini(use_default, default_rect, config_file_, corner, false, false, cascade, ref,
                      box, key);
    apply_form_box(box);
    PL_cascade_over_own_kind();
    // Records the place load_form_ini chose, not the one the cascade step may have moved the
    // window to.
    IniLeft = box.left;
    IniTop = box.top;
}

void TNY_form::PL_cascade_over_own_kind() {
    if (!cascade || main_form == this) return;
    // Chat, memo and other windows of one kind share their saved or default place: one that
    // would open over another of its kind opens 30 pixels right of and below it instead.
    constexpr int kStep = 30, kNear = 10;
    // Modal and modeless cover many unrelated windows, so for these two the exact class must match
    // as well; for the other types the type alone decides.
    const bool broad_type = form_type == uft_modal || form_type == uft_modaless;
    const auto same_kind = [&](const TNY_form* other) {
        return other->form_type == form_type && (!broad_type || typeid(*other) == typeid(*this));
    };
    const TRect a = get_work_area_at(x() + width() / 2, y() + height() / 2);
    QPoint at = pos();
    // Each pass looks for a window within 10 pixels of the candidate place and steps on from that
    // window: with one at (100, 100), a candidate of (105, 95) becomes (130, 130), which is tested
    // again. The step exceeds the tolerance, so the same window is not hit twice running. The
    // limit ends the search when wrapping at the edges keeps leading back to occupied places.
    for (int tries = 0; tries < 64; ++tries) {
        const TNY_form* over = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            const auto* other = dynamic_cast<const TNY_form*>(top);
            if (other && other != this && other->isVisible() && same_kind(other) &&
                std::abs(other->x() - at.x()) <= kNear && std::abs(other->y() - at.y()) <= kNear)
                over = other;
        }
        if (!over) break;
        at = over->pos() + QPoint(kStep, kStep);
        // Past the work area's bottom the next row starts again at its top.
        if (at.y() + height() > a.Bottom) at.setY(a.Top);
        if (at.x() + width() > a.Right) at.setX(a.Left);
    }
    if (at != pos()) move(at);
    PL_keep_in_work_area();
}

void TNY_form::PL_keep_in_work_area() {
    const TRect a = get_work_area_at(x() + width() / 2, y() + height() / 2);
    if (a.is_empty()) return;
    const QRect outer = frameGeometry();
    QPoint at = outer.topLeft();
    // The outer max decides when the frame is larger than the area: with an area from 0 to 1920
    // and a frame 2000 wide, min gives at most -80 and max brings it back to 0. The top left
    // corner, and with it the title bar, stays reachable.
    at.setX(std::max(a.Left, std::min(at.x(), a.Right - outer.width())));
    at.setY(std::max(a.Top, std::min(at.y(), a.Bottom - outer.height())));
    if (at != outer.topLeft()) move(pos() + (at - outer.topLeft()));
}

void TNY_form::PL_save_form() {
    if (UsePopupForm || isMinimized()) return;
    // Minimised windows have already returned, so this is false for maximised and full screen
    // ones, whose current bounds are not their ordinary ones.
    const bool normal =
        !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    save_form_ini(config_file_, form_key_, form_box(), normal, false);
}

void TNY_form::PL_default_form(int width, int height) {
    if (!config_file_.isEmpty() && QFile::exists(config_file_)) return;
    resize(width, height);
    // Read after the resize so that the box carries the new size, as far as the window's limits
    // let it through.
    TNY_form_box box = form_box();
    TNY_form_box reference;
    const TNY_form_box* ref = nullptr;
    if (main_form && main_form != this) {
        reference = main_form->form_box();
        ref = &reference;
    }
    load_form_ini(false, {0, 0, width, height}, {}, -1, false, false, false, ref, box, form_key_);
    apply_form_box(box);
}

void TNY_form::PL_save_panel(QWidget* panel, bool check_zero, bool mini) {
    if (!panel || !panel->parentWidget()) return;
    save_panel(config_file_, QStringLiteral("panel"), panel_name(panel), panel->height(),
               panel->width(), mini, check_zero);
}

void TNY_form::PL_load_panel_height(QWidget* panel, int fallback, bool mini) {
    if (!panel || !panel->parentWidget()) return;
    const int h =
        load_panel_height(config_file_, QStringLiteral("panel"), panel_name(panel), mini, fallback);
    panel->resize(panel->width(), h);
}

void TNY_form::PL_load_panel_width(QWidget* panel, int fallback) {
    if (!panel || !panel->parentWidget()) return;
    const int w =
        load_panel_width(config_file_, QStringLiteral("panel"), panel_name(panel), fallback);
    panel->resize(w, panel->height());
}

bool TNY_form::CloseQuery() {
    if (!showing_end) return false;
    if (is_callback_queue_in_use()) return false;
    // Saved only after both refusals have been passed, so a refused close leaves the geometry file
    // untouched. closeEvent asks this method for each close.
    if (!NoSaveForm) PL_save_form();
    return true;
}

void TNY_form::DoSetFont() {
    const auto c = config();
    const int multiplier = int(std::lround(c->Env_scalefactor * 100));
    const int divisor = int(std::lround(c->Env_scalefactor_d * 100));
    // Both factors are turned into whole hundredths: going from 1.0 to 1.25 gives 125 / 100, so
    // 400 pixels become 500. A call made while the factors still differ scales again.
    if (multiplier > 0 && divisor > 0 && multiplier != divisor)
        resize(width() * multiplier / divisor, height() * multiplier / divisor);
    apply_form_font(this, c->Env_font_name, false, c->Env_language_name.toLower(),
                    c->get_font_size(0));
    // Measured after apply_form_font, since the height must be that of the new font. It is also
    // written to the shared configuration, so it reaches beyond this window.
    const int h = QFontMetrics(font()).boundingRect(QStringLiteral("Wg")).height();
    update_config([h](TNY_dadi_config& cfg) { cfg.set_font_height(h); });
    menuItemHeight = h + c->Env_menu_add_height;
    separator_height = c->Env_menu_seperate_height;
    // The configured default acts as a lower bound: a font height of 16 plus 4 gives 20, which a
    // default of 24 raises to 24.
    if (menuItemHeight < c->Env_menu_default_height) menuItemHeight = c->Env_menu_default_height;
}

// Both fields are set first because close() runs closeEvent, and so CloseQuery, before it returns.
// A refused close leaves them set.
void TNY_form::close_auto() {
    hide_ctrl = nullptr;
    auto_close = true;
    close();
}

void TNY_form::DoShow() {
    // Only the first appearance takes the saved place: a window shown again after a restore
    // or a change of its stay-on-top flag stays where the user put it.
    if (!NoReadForm && !placed_) PL_load_form();
    if (!menus_skinned_) {
        // Set before the skinning starts, so a show that arrives during it does not skin the menus
        // a second time.
        menus_skinned_ = true;
        skin_applied = true;
        PL_skin_menus();
    }
}

void TNY_form::showEvent(QShowEvent* event) {
    // Qt sends the show event before the window is mapped: placing it here puts it where it
    // belongs before it first appears.
    if (!event->spontaneous()) DoShow();
    // A window placed by its geometry may have grown since: it still opens inside the work area.
    if (!event->spontaneous() && placed_ && !UsePopupForm && main_form != this)
        PL_keep_in_work_area();
    // Marked before every map (the window manager drops the states of a window it withdraws),
    // and asked for again once mapped.
    if (no_taskbar_button) skip_taskbar_at_show(this);
    // The base class handles the event last, when the window already has its place and menus.
    TNY_common_form::showEvent(event);
}

// With a null widget, or one whose window is not a TNY_form, the hold stays empty and does
// nothing. Holds are counted, so they may nest.
TNY_form::TDeleteHold::TDeleteHold(QWidget* inside)
    : form_(qobject_cast<TNY_form*>(inside ? inside->window() : nullptr)) {
    if (form_) ++form_->delete_holds_;
}

TNY_form::TDeleteHold::~TDeleteHold() {
    // The decrement must stay ahead of the pending test so that every hold is counted off. With
    // two holds and a freeing pending, the first to end goes from 2 to 1 and returns; the second
    // reaches 0 and queues the freeing.
    if (!form_ || --form_->delete_holds_ > 0 || !form_->delete_pending_) return;
    // The held freeing comes back as a call of its own: Qt takes no second deferred delete of
    // an object, and the code that waited is still on the stack here. A hold taken again by
    // then puts it off once more.
    QMetaObject::invokeMethod(
        qApp,
        [form = form_] {
            // The captured QPointer is null if the window was destroyed some other way before this
            // call ran. If a new hold is up, delete_pending_ stays true, so the end of that hold
            // queues the freeing again.
            if (!form || form->delete_holds_ > 0) return;
            form->delete_pending_ = false;
            delete form.data();
        },
        Qt::QueuedConnection);
}

// Without a hold the window is gone when this returns, so the caller must not touch it afterwards.
void TNY_form::free_unless_held() {
    if (delete_holds_ > 0)
        delete_pending_ = true;
    else
        delete this;
}

bool TNY_form::event(QEvent* event) {
    // This is where deleteLater() arrives. Returning true without passing the event on keeps
    // QObject from deleting the window, and the pending flag hands the job to the last hold.
    if (event->type() == QEvent::DeferredDelete && delete_holds_ > 0) {
        delete_pending_ = true;
        return true;
    }
    return TNY_common_form::event(event);
}

// An ignored event makes close() return false and leaves the window shown.
void TNY_form::closeEvent(QCloseEvent* event) {
    if (CloseQuery())
        event->accept();
    else
        event->ignore();
}

void TNY_form::enterEvent(QEnterEvent* event) {
    PL_mouse_enter();
    TNY_common_form::enterEvent(event);
}

void TNY_form::leaveEvent(QEvent* event) {
    PL_mouse_leave();
    TNY_common_form::leaveEvent(event);
}

// Does nothing when there is no list. The destructor calls this too, when the derived part of the
// window is already gone, so virtual calls on form reach only this class's versions.
void remove_form_window(TNY_form* form, const QString& caller) {
    TNY_form_list* list = form_list();
    if (!list) return;
    list->remove_window(form, caller);
    add_log(QStringLiteral("[remove_windows] count = %1").arg(list->count()), 0);
}
