// The process's notice windows and their show and hide routines.
#include "web/hint_windows.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/work_animate.h"
#include "core/window_hooks.h"
#include "forms/on_help_window.h"

namespace {

// Owns the four notice windows as process-wide pointers and routes show and hide calls to them.
// start_hint_windows creates them and applies fonts and scale; until then, and again after
// free_hint_windows, the pointers are null and the routines do nothing with them. The balloon
// routines hide the earlier notice, set the window's fields and then display, because one window
// is reused for many notices. The message and AI balloons share the same two helpers, and the busy
// animation works on an object the caller passes in.
TOnHelpWindow* g_message = nullptr;
TOnHelpWindow* g_tooltip = nullptr;
TOnHelpWindow* g_download = nullptr;
TOnHelpWindow* g_ai = nullptr;

constexpr TColor kBalloonColor = 0x003F3A38;

TOnHelpWindow* make_window(TColor back, TColor text, const char* name) {
    auto* w = new TOnHelpWindow();
    w->Color = back;
    w->Font.Color = text;
    if (name) w->setObjectName(QLatin1String(name));
    return w;
}

void each_window(const std::function<void(TOnHelpWindow&)>& fn) {
    for (TOnHelpWindow* w : {g_message, g_tooltip, g_download, g_ai})
        if (w) fn(*w);
}

QString frame_prefix_path(const QString& prefix) {
    return QFileInfo(prefix).isAbsolute() ? prefix : skin_dir() + prefix;
}

void balloon(TOnHelpWindow* w, QWidget* control, const QString& text, int interval,
             const QString& icon_file) {
    if (!w) return;
    // The window is reused, so the caption an animated notice left behind has to be cleared here.
    w->ClickCaption.clear();
    w->BitmapFile = icon_file;
    w->DisplayHint(control, text, interval);
}

void balloon_animate(TOnHelpWindow* w, QWidget* control, const QString& text,
                     const QString& click_caption, int interval, int frame_count,
                     const QString& frame_prefix) {
    if (!w) return;
    w->Refresh({});
    w->ClickCaption = click_caption;
    // The fields are set before DisplayAnimate, so that the display starts with this notice's
    // caption and frames.
    w->ImageFiles = hint_frame_files(frame_prefix, frame_count);
    w->DisplayAnimate(control, text, interval);
}

}  // namespace

void start_hint_windows() {
    // The four windows are created together, so the first pointer stands for all of them; a second
    // call changes nothing.
    if (g_message) return;
    const TColor grey = gfx_color_lighten(clBlack, 80), light = gfx_color_lighten(clBlack, 240);
    g_message = make_window(kBalloonColor, clWhite, nullptr);
    g_tooltip = make_window(grey, light, nullptr);
    g_download = make_window(grey, light, "download");
    g_ai = make_window(kBalloonColor, clWhite, nullptr);
    // Fonts and scale go over the windows that exist, so both calls have to follow the creation.
    apply_hint_fonts();
    apply_hint_scale();
}

void free_hint_windows() {
    // Each pointer is cleared after its delete, which turns later calls into no-ops and lets
    // start_hint_windows create the windows again.
    for (TOnHelpWindow** w : {&g_message, &g_tooltip, &g_download, &g_ai}) {
        delete *w;
        *w = nullptr;
    }
}

TOnHelpWindow* message_hint_window() {
    return g_message;
}
TOnHelpWindow* tooltip_window() {
    return g_tooltip;
}
TOnHelpWindow* download_hint_window() {
    return g_download;
}
TOnHelpWindow* ai_hint_window() {
    return g_ai;
}

void apply_hint_fonts() {
    // One configuration object is used for the whole pass, so the windows get the same font.
    const auto c = config();
    each_window([&](TOnHelpWindow& w) {
        w.Font.Name = c->Env_font_name;
        w.Font.Size = c->Env_font_size + 1;
    });
}

void apply_hint_scale() {
    const auto c = config();
    each_window([&](TOnHelpWindow& w) {
        // The two factors are passed as whole hundredths: 1.25 and 1.0 become 125 and 100.
        w.ScaleBy(qRound(c->Env_scalefactor * 100.0), qRound(c->Env_scalefactor_d * 100.0));
    });
}

QStringList hint_frame_files(const QString& prefix, int count) {
    QStringList files;
    if (prefix.isEmpty()) return files;
    const QString base = frame_prefix_path(prefix);
    for (int n = 1; n <= count; ++n) {
        // The number is padded to two digits: prefix "load_" and count 3 look for load_01.png,
        // load_02.png and load_03.png. A count of 0 gives an empty list.
        const QString file = base + QStringLiteral("%1.png").arg(n, 2, 10, QLatin1Char('0'));
        if (QFileInfo::exists(file)) files << file;
    }
    return files;
}

// ---- the message balloon ----------------------------------------------------------------------

void display_hint(QWidget* control, const QString& text, const QString&, int interval,
                  const QString& icon_file) {
    // The test comes before hide_hint, so without a window the busy cursor is left alone too.
    if (!g_message) return;
    hide_hint(true);
    balloon(g_message, control, text, interval, icon_file);
}

void hide_hint(bool hide_work) {
    // Runs even when there is no message window, so hiding the balloon also ends the busy cursor.
    set_busy_cursor(false);
    if (g_message) g_message->HideHint(hide_work);
}

void display_hint_image(QWidget* control, const QString& click_caption, const QString& image_file,
                        int interval) {
    if (!g_message) return;
    // Hides with hide_work false, unlike the text and animated balloons, which pass true.
    hide_hint(false);
    g_message->ClickCaption = click_caption;
    g_message->DisplayImage(control, image_file, interval);
}

void display_hint_animate(QWidget* control, const QString& text, const QString& click_caption,
                          int interval, int frame_count, const QString& frame_prefix) {
    if (!g_message) return;
    hide_hint(true);
    balloon_animate(g_message, control, text, click_caption, interval, frame_count, frame_prefix);
}

void delay_show_hint() {
    if (g_message) g_message->DelayShow();
}

// ---- the download balloon ---------------------------------------------------------------------

void display_download_animate(QWidget* control, const QString& text, const QString& click_caption,
                              bool hide_work,
                              std::function<void(TOnHelpWindow*, bool&)> before_hide,
                              std::function<void(TOnHelpWindow*, bool)> on_hide) {
    if (!g_download) return;
    // The earlier notice is hidden before the fields below change, while its own handlers are
    // still in place.
    hide_download_hint(true);
    g_download->Refresh({});
    g_download->ClickCaption = click_caption;
    g_download->hide_work = hide_work;
    g_download->OnHideEvent = std::move(on_hide);
    g_download->OnBeforeHideEvent = std::move(before_hide);
    g_download->ImageFiles = hint_frame_files(QLatin1String(kBusyFramePrefix), kBusyFrameCount);
    // The interval 0 sets no time limit; the balloon goes when hide_download_hint is called.
    g_download->DisplayAnimate(control, text, 0);
}

void hide_download_hint(bool hide_work) {
    if (g_download) g_download->HideHint(hide_work);
}

// ---- the AI balloon ---------------------------------------------------------------------------

void display_ai_hint(QWidget* control, const QString& text, const QString&, int interval,
                     const QString& icon_file) {
    // No test for the window is needed here: hide_ai_hint and balloon both check it. Unlike
    // hide_hint, this leaves the busy cursor as it is.
    hide_ai_hint(true);
    balloon(g_ai, control, text, interval, icon_file);
}

void hide_ai_hint(bool hide_work) {
    if (g_ai) g_ai->HideHint(hide_work);
}

void display_ai_hint_animate(QWidget* control, const QString& text, const QString& click_caption,
                             int interval, int frame_count, const QString& frame_prefix) {
    hide_ai_hint(true);
    balloon_animate(g_ai, control, text, click_caption, interval, frame_count, frame_prefix);
}

// ---- tooltips ---------------------------------------------------------------------------------

void display_tooltip(QWidget* control, const QString& text, int x, int y, bool display_left) {
    if (!g_tooltip || config()->Env_user_use_no_hint || text.trimmed().isEmpty()) return;
    // Without a control, x and y are taken as screen coordinates.
    QPoint s(x, y);
    if (control) {
        s = control->mapToGlobal(s);
        control->setProperty("Hint", text);
    }
    // The point becomes a 20 by 20 square: (5, 7) in a control at screen position (100, 200) gives
    // the corners (105, 207) and (125, 227).
    display_tooltip_rect(TRect{s.x(), s.y(), s.x() + 20, s.y() + 20}, text, 3000, display_left);
}

void display_tooltip_rect(const TRect& screen_rect, const QString& text, int interval,
                          bool display_left) {
    // The user's tooltip setting and blank text are tested in display_tooltip, so a direct caller
    // has to test them itself.
    if (!g_tooltip) return;
    g_tooltip->HintDisplayLeft = display_left;
    g_tooltip->DisplayHintTimer(nullptr, text, screen_rect, kTooltipShowDelay, interval, true);
}

void hide_tooltip() {
    if (g_tooltip) g_tooltip->HideHint(false);
}

void clear_tooltip(QWidget* control) {
    if (control) control->setProperty("Hint", QString());
    hide_tooltip();
}

// ---- the busy animation -----------------------------------------------------------------------

void set_work_animater(TOnWorkAnimater* animater, bool on, QWidget* parent, int top) {
    if (!animater) return;
    if (!on) {
        animater->StopAnimation();
        return;
    }
    if (!parent) return;
    animater->setAttribute(Qt::WA_OpaquePaintEvent, false);
    animater->hide();
    // StartAnimation is called only when Animate() is false; otherwise a repaint is enough.
    if (animater->Animate())
        animater->update();
    else
        animater->StartAnimation(parent, skin_dir() + QLatin1String(kBusyFramePrefix), false, top,
                                 kBusyFrameCount);
    // Lets pending events run, so the animation can paint before the caller goes on with long
    // work. Other handlers may run inside this call.
    QApplication::processEvents();
}
