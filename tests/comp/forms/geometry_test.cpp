// Placement and geometry files on the two-monitor layout of forms_fixture.h.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "config/ini_file.h"
#include "forms/form_geometry.h"
#include "forms_fixture.h"

namespace {

TNY_form_box other_window(int w, int h) {
    TNY_form_box b;
    b.width = w;
    b.height = h;
    b.app_has_main = true;
    return b;
}

TEST(FormHelpers, PopupsAndDropDownsStayInsideTheWorkAreaNearThePoint) {
    struct Case {
        int x, y, w, h, extra;
        int want_x, want_y, want_edge;
        bool want_left;
    } cases[] = {
        {100, 100, 200, 100, 20, 100, 100, 3, false},
        {1850, 100, 200, 100, 20, 1715, 100, 3, true},  // right edge: moved left, 5 px gap
        {100, 1000, 200, 100, 20, 100, 880, 1, false},  // bottom: above the anchor
        {-1300, -5, 200, 100, 0, -1280, 0, 3, false},   // left of the second monitor
    };
    for (const Case& c : cases) {
        int x = c.x, y = c.y;
        bool left = true;
        EXPECT_EQ(fit_popup_to_work_area(left, x, y, c.w, c.extra, c.h), c.want_edge) << c.x;
        EXPECT_EQ(x, c.want_x) << c.x;
        EXPECT_EQ(y, c.want_y) << c.x;
        EXPECT_EQ(left, c.want_left) << c.x;
    }
    int x = 1850, y = 1000;
    fit_dropdown_to_work_area(x, y, 200, 100, 24);
    EXPECT_EQ(x, 1720);
    EXPECT_EQ(y, 876);
    EXPECT_EQ(get_monitor_index_at(-10, 500), 2);
    EXPECT_EQ(get_monitor_index_at(5000, 5000), 1);
    EXPECT_EQ(get_desktop_width(), 3200);
}

TEST(FormGeometry, PlaceFormBringsBackLostWindowsAndKeepsGoodPlaces) {
    struct Case {
        const char* what;
        int left, top, w, h;
        int want_left, want_top, want_w, want_h;
    } cases[] = {
        {"beyond every right edge", 5000, 100, 600, 500, 660, 100, 600, 500},
        {"beyond the left monitor", -3000, 50, 600, 500, -940, 50, 600, 500},
        {"on the left monitor", -1000, 200, 600, 500, -1000, 200, 600, 500},
        {"below the bottom", 100, 900, 600, 500, 100, 535, 600, 500},
        {"far below", 100, 2000, 600, 500, 100, 290, 600, 500},
        {"width 50", 100, 100, 50, 500, 100, 100, 1129, 500},
        {"width 50 on the left monitor", -1200, 100, 50, 500, -1200, 100, 753, 500},
        {"height 40", 100, 100, 600, 40, 100, 100, 600, 800},
        // Saved on a taller screen: the work area's height, from its top.
        {"taller than the work area", 100, 60, 600, 1400, 100, 0, 600, 1040},
        {"taller than the left monitor", -1000, 60, 600, 1200, -1000, 0, 600, 1024},
    };
    for (const Case& c : cases) {
        TNY_form_box box = other_window(c.w, c.h);
        place_form(box, nullptr, true, true, c.h, c.w, c.top, c.left);
        EXPECT_EQ(box.left, c.want_left) << c.what;
        EXPECT_EQ(box.top, c.want_top) << c.what;
        EXPECT_EQ(box.width, c.want_w) << c.what;
        EXPECT_EQ(box.height, c.want_h) << c.what;
    }
}

TEST(FormGeometry, ScreenCornersSitAboveTheTaskbar) {
    struct Case {
        int kind, x, y;
    } cases[] = {{1, 1620, 800}, {2, 0, 800}, {3, 1620, 0}, {4, 0, 0}, {5, 810, 420}};
    for (const Case& c : cases) {
        TNY_form_box box = other_window(300, 200);
        place_form_at_screen_corner(box, nullptr, c.kind);
        EXPECT_EQ(box.left, c.x) << c.kind;
        EXPECT_EQ(box.top, c.y) << c.kind;
    }
    // Beside a reference window the corners are those of the reference's monitor.
    TNY_form_box reference = other_window(400, 300);
    reference.left = -1000;
    reference.top = 100;
    TNY_form_box box = other_window(300, 200);
    place_form_at_screen_corner(box, &reference, 1);
    EXPECT_EQ(box.left, -300);
    EXPECT_EQ(box.top, 784);
}

TEST(FormGeometry, GeometryFilesRoundTripOnlyTheNormalState) {
    const QString file = forms_temp_dir + "/geometry_round_trip.ini";
    TNY_form_box saved = other_window(640, 480);
    saved.left = -900;
    saved.top = 120;
    EXPECT_FALSE(save_form_ini(file, "chat_form_x", saved, false, false));
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_TRUE(save_form_ini(file, "chat_form_x", saved, true, false));
    saved.width = 320;
    ASSERT_TRUE(save_form_ini(file, "chat_form_x", saved, true, true));  // mini keys

    TNY_form_box box = other_window(100, 100);
    box.min_width = 300;
    box.min_height = 300;
    load_form_ini(false, {}, file, -1, false, false, true, nullptr, box, "CHAT_FORM_X");
    EXPECT_EQ(box.rect(), (TRect{-900, 120, -900 + 640, 120 + 480}));
    load_form_ini(false, {}, file, -1, true, true, true, nullptr, box, "chat_form_x");
    EXPECT_EQ(box.width, 320);

    // Without a file the default size is centred on the primary work area.
    TNY_form_box fresh = other_window(100, 100);
    load_form_ini(true, {0, 0, 500, 400}, forms_temp_dir + "/none.ini", -1, false, false, true,
                  nullptr, fresh, "x");
    EXPECT_EQ(fresh.rect(), (TRect{710, 320, 1210, 720}));
}

TEST(FormGeometry, PanelSizesAreReadBackWithTheirDefaults) {
    const QString file = forms_temp_dir + "/panels.ini";
    save_panel(file, "panel", "FM_chat_PA_top", 120, 300, false, false);
    save_panel(file, "panel", "FM_chat_PA_zero", 0, 0, false, false);
    save_panel(file, "panel", "FM_chat_PA_skip", 0, 0, false, true);  // writes nothing
    TNY_ini_file ini;
    ASSERT_EQ(ini.load(file), TNY_ini_file::Status::ok);
    EXPECT_EQ(ini.read_string("panel", "FM_chat_PA_top_width"), "300");
    EXPECT_FALSE(ini.has_key("panel", "FM_chat_PA_skip_Height"));

    EXPECT_EQ(load_panel_height(file, "panel", "FM_chat_PA_top", false, 50), 120);
    EXPECT_EQ(load_panel_width(file, "panel", "FM_chat_PA_top", 50), 300);  // "_Width" any case
    EXPECT_EQ(load_panel_height(file, "panel", "FM_chat_PA_zero", false, 0), 100);
    EXPECT_EQ(load_panel_height(file, "panel", "FM_chat_PA_zero", false, 77), 77);
    EXPECT_EQ(load_panel_height(forms_temp_dir + "/missing.ini", "panel", "x", false, 0), 0);
}

// A window closed with the size and place the file holds leaves the file alone (a save waits
// for the disk); any changed value is written.
TEST(FormGeometry, AnUnchangedGeometryOrPanelSizeIsNotWrittenAgain) {
    const QString file = forms_temp_dir + "/geometry_unchanged.ini";
    TNY_form_box box = other_window(640, 480);
    ASSERT_TRUE(save_form_ini(file, "chat_form_y", box, true, false));
    save_panel(file, "panel", "FM_chat_PA_bottom", 90, 400, false, true);
    const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    const auto age = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadWrite) && f.setFileTime(old, QFileDevice::FileModificationTime);
    };
    const auto written = [&] { return QFileInfo(file).lastModified().toUTC() != old; };
    struct Case {
        const char* what;
        std::function<void()> save;
        bool writes;
    };
    const Case cases[] = {
        {"same geometry", [&] { EXPECT_TRUE(save_form_ini(file, "chat_form_y", box, true, false)); },
         false},
        {"same panel", [&] { save_panel(file, "panel", "FM_chat_PA_bottom", 90, 400, false, true); },
         false},
        {"zero panel skipped", [&] { save_panel(file, "panel", "FM_chat_PA_bottom", 0, 0, false, true); },
         false},
        {"moved window",
         [&] {
             TNY_form_box moved = box;
             moved.left += 10;
             EXPECT_TRUE(save_form_ini(file, "chat_form_y", moved, true, false));
         },
         true},
        {"taller panel", [&] { save_panel(file, "panel", "FM_chat_PA_bottom", 91, 400, false, true); },
         true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(age()) << c.what;
        c.save();
        EXPECT_EQ(written(), c.writes) << c.what;
    }
    TNY_ini_file ini;
    ASSERT_EQ(ini.load(file), TNY_ini_file::Status::ok);
    EXPECT_EQ(ini.read_integer("chat_form_y", "Left", 0), box.left + 10);
    EXPECT_EQ(ini.read_integer("panel", "FM_chat_PA_bottom_Height", 0), 91);
}

TEST(FormHelpers, PointShapesLanguagesAndCorners) {
    const TRect r{0, 0, 100, 50};
    EXPECT_TRUE(point_in_rect(0, 0, r));
    EXPECT_FALSE(point_in_rect(100, 10, r));
    EXPECT_TRUE(pt_in_rect_inclusive(100, 50, r));
    EXPECT_TRUE(point_in_ellipse(50, 25, r));
    EXPECT_TRUE(point_in_ellipse(99, 25, r));
    EXPECT_FALSE(point_in_ellipse(5, 5, r));  // inside the rectangle, outside the ellipse
    EXPECT_TRUE(is_korean_language("KOREAN", 0));
    EXPECT_TRUE(is_korean_language("한국어", 0));
    EXPECT_TRUE(is_korean_language("english", 949));
    EXPECT_FALSE(is_korean_language("english", 1252));
    EXPECT_EQ(hit_test_by_corner(0), HTTOPLEFT);
    EXPECT_EQ(hit_test_by_corner(3), HTBOTTOMRIGHT);
}

}  // namespace
