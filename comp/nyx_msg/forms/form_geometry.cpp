// Geometry files and window placement.
#include "forms/form_geometry.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "config/ini_file.h"
#include "config/size_globals.h"
#include "forms/form_helpers.h"

void TNY_form_box::set_size(int w, int h) {
    if (max_width > 0 && w > max_width) w = max_width;
    if (min_width > 0 && w < min_width) w = min_width;
    if (max_height > 0 && h > max_height) h = max_height;
    if (min_height > 0 && h < min_height) h = min_height;
    width = w;
    height = h;
}

void set_default_form_size_from_work_area() {
    const TRect w = get_primary_work_area();
    default_form_width = std::min(550, int(std::lround(0.4 * w.Width())));
    default_form_height = int(std::lround(0.6 * w.Height()));
}

bool save_form_ini(const QString& file, const QString& section, const TNY_form_box& box,
                   bool normal, bool mini) {
    if (!normal || file.isEmpty()) return false;
    TNY_ini_file ini;
    if (ini.load(file) == TNY_ini_file::Status::unreadable) return false;
    ini.set_path(file);
    const QByteArray before = ini.to_bytes();
    ini.write_integer(section, QStringLiteral("Top"), box.top);
    ini.write_integer(section, QStringLiteral("Left"), box.left);
    ini.write_integer(section, mini ? QStringLiteral("min_Width") : QStringLiteral("Width"),
                      box.width);
    ini.write_integer(section, mini ? QStringLiteral("min_Height") : QStringLiteral("Height"),
                      box.height);
    // A window closed where it was opened writes nothing: a save waits for the disk twice,
    // on the window thread (every room window closes at a link renewal).
    if (QFile::exists(file) && ini.to_bytes() == before) return true;
    return ini.save() == TNY_ini_file::Status::ok;
}

void load_form_ini(bool use_default_size, const TRect& default_rect, const QString& file,
                   int corner_kind, bool keep_position, bool mini, bool center_on_reference,
                   const TNY_form_box* reference, TNY_form_box& box, const QString& section) {
    bool from_file = false;
    int top = 0, left = 0, width = 0, height = 0;
    TNY_ini_file ini;
    if (!file.isEmpty() && ini.load(file) == TNY_ini_file::Status::ok) {
        width = ini.read_integer(
            section, mini ? QStringLiteral("min_Width") : QStringLiteral("Width"), box.min_width);
        height = ini.read_integer(section,
                                  mini ? QStringLiteral("min_Height") : QStringLiteral("Height"),
                                  box.min_height);
        if (keep_position) {
            top = box.top;
            left = box.left;
        } else {
            from_file = true;
            top = ini.read_integer(section, QStringLiteral("Top"), 0);
            left = ini.read_integer(section, QStringLiteral("Left"), 0);
        }
    } else {
        if (use_default_size) {
            width = default_rect.Width() < 1 ? default_form_width.load() : default_rect.Width();
            height = default_rect.Height() < 1 ? default_form_height.load() : default_rect.Height();
        } else {
            width = box.width;
            height = box.height;
        }
        if (!reference) {
            const TRect w = get_primary_work_area();
            top = w.Top + (w.Height() - height) / 2;
            left = w.Left + (w.Width() - width) / 2;
        }
    }
    if (width < 1) width = box.min_width;
    if (height < 1) height = box.min_height;
    place_form(box, reference, center_on_reference, from_file, height, width, top, left);
    if (corner_kind >= 1) place_form_at_screen_corner(box, reference, corner_kind);
}

namespace {

// A coordinate off the area (or within 10 pixels of its far edge) is centred in it.
void center_when_outside(int& x, int& y, int width, int height, const TRect& a) {
    if (x < a.Left || x >= a.Left + a.Width() - 10) x = a.Left + (a.Width() - width) / 2;
    if (y < a.Top || y >= a.Top + a.Height() - 10) y = a.Top + (a.Height() - height) / 2;
}

}  // namespace

void place_form(TNY_form_box& box, const TNY_form_box* reference, bool center_on_reference,
                bool from_file, int height, int width, int top, int left) {
    if (box.app_has_main && !box.is_main) {
        if (box.min_width == 0) box.min_width = 100;
        if (box.min_height == 0) box.min_height = 80;
    }
    int x = left, y = top;
    bool moved_left = false;
    fit_popup_to_work_area(moved_left, x, y, box.width, 0, box.height);
    const TRect w = get_work_area_at(x, y);
    if (width <= 100 && box.app_has_main)
        width = std::max(200, box.is_main ? w.Width() / 3 : int(std::lround(w.Width() / 1.7)));
    if (height <= 80) height = std::max(200, int(std::lround(w.Height() / 1.3)));

    TRect m;
    if (reference) {
        m = get_monitor_rect_at(reference->left, reference->top);
        if (left == 0 && !from_file && center_on_reference)
            x = reference->left + (reference->width - width) / 2;
        if (top == 0 && !from_file)
            y = height < reference->height ? reference->top + (reference->height - height) / 2
                                           : (m.Height() - height) / 2;
        if (x < m.Left || x > m.Right || y < m.Top || y > m.Bottom) {
            get_center_in_work_area(width, height, get_monitor_index_at(m.Left, m.Top), x, y);
            const int p = std::max(0, get_desktop_width() - m.Width());
            x = x + m.Left - p;
            const int t = std::abs(y);
            if (m.Height() < height + t)
                y = y + m.Top - (height + t + get_taskbar_rect().Height() - m.Height() + 5);
            else
                y = y + m.Top;
        }
    } else {
        m = get_monitor_rect_at(left, top);
        x = left == 0 ? m.Left + (m.Width() - width) / 2 : left;
        y = top == 0 ? m.Top + (m.Height() - height) / 2 : top;
    }
    center_when_outside(x, y, width, height, m);
    // Measured from the monitor's own top, so a monitor below another is handled alike.
    if (y + height > m.Bottom && height < m.Height()) {
        const int bar = get_taskbar_edge() == 3 ? get_taskbar_rect().Height() : 0;
        y = m.Bottom - bar - height - 5;
    }
    // A geometry saved on a taller screen: the window takes its monitor's work area's height,
    // so that its bottom (the main window's own buttons) stays in reach.
    const TRect work = get_work_area_at(m.Left, m.Top);
    if (height > work.Height() && work.Height() > 0) {
        height = work.Height();
        y = work.Top;
    }
    box.set_size(width, height);
    box.left = x;
    box.top = y;
}

void place_form_at_screen_corner(TNY_form_box& box, const TNY_form_box* reference, int kind) {
    TRect a = reference ? get_monitor_rect_at(reference->left, reference->top) : get_taskbar_area();
    // Without a taskbar there is no taskbar area: the primary work area stands for it.
    if (a.is_empty()) a = get_primary_work_area();
    const int bar = get_taskbar_rect().Height();
    int x = 0, y = 0;
    switch (kind) {
        case 1:
            x = a.Right - box.width;
            y = a.Bottom - bar - box.height;
            break;
        case 2:
            x = a.Left;
            y = a.Bottom - bar - box.height;
            break;
        case 3:
            x = a.Right - box.width;
            y = a.Top;
            break;
        case 4:
            x = a.Left;
            y = a.Top;
            break;
        default:
            x = a.Left + (a.Width() - box.width) / 2;
            y = a.Top + (a.Height() - box.height) / 2;
    }
    center_when_outside(x, y, box.width, box.height, a);
    box.left = x;
    box.top = y;
}

namespace {

QString panel_key(const QString& name, const char* suffix) {
    return name + QLatin1String(suffix);
}

}  // namespace

void save_panel(const QString& file, const QString& section, const QString& name, int height,
                int width, bool mini, bool check_zero) {
    if (file.isEmpty() || name.isEmpty()) return;
    TNY_ini_file ini;
    if (ini.load(file) == TNY_ini_file::Status::unreadable) return;
    ini.set_path(file);
    const QByteArray before = ini.to_bytes();
    if (!check_zero || height > 0)
        ini.write_integer(section, panel_key(name, mini ? "_min_Height" : "_Height"), height);
    if (!check_zero || width > 0)
        ini.write_integer(section, panel_key(name, mini ? "_min_width" : "_width"), width);
    if (QFile::exists(file) && ini.to_bytes() == before) return;
    (void)ini.save();
}

int load_panel_height(const QString& file, const QString& section, const QString& name, bool mini,
                      int fallback) {
    if (file.isEmpty() || name.isEmpty()) return fallback;
    TNY_ini_file ini;
    if (ini.load(file) != TNY_ini_file::Status::ok) return fallback;
    const int def = fallback == 0 ? 100 : fallback;
    const int v = ini.read_integer(section, panel_key(name, mini ? "_min_Height" : "_Height"), def);
    return v <= 0 ? def : v;
}

int load_panel_width(const QString& file, const QString& section, const QString& name,
                     int fallback) {
    if (file.isEmpty() || name.isEmpty()) return fallback;
    TNY_ini_file ini;
    if (ini.load(file) != TNY_ini_file::Status::ok) return fallback;
    const int def = fallback <= 0 ? 100 : fallback;
    const int v = ini.read_integer(section, panel_key(name, "_Width"), def);
    return v <= 0 ? def : v;
}
