// The logged-in main window's control colours against the local servers: a skin colour sent to
// every open window recolours panels, edits, check boxes, scroll bars, splitters and section
// labels in the white and the dark theme (checked in the controls and in painted pixels), a
// chat window in a dark colour keeps its button glyphs readable, and the buddy tree under the
// mouse shows a clipped row's text in a tool tip and the hot row.
#include <gtest/gtest.h>

#include <QToolTip>

#include "assembled_client.h"
#include "config/color_math.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_check_box.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_section_label.h"
#include "controls/on_splitter.h"
#include "edits/on_chat_rich_edit.h"
#include "edits/on_custom_edit.h"
#include "edits/on_list_editor.h"
#include "forms/form_controls.h"
#include "forms/form_list.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "room/chat_form.h"

namespace {

QRgb rgb_of(TColor colour) {
    return gfx_rgb_to_pixel(colour) & 0xFFFFFFu;
}

// A point of the widget that no child covers, away from its edges; (-1, -1) when none.
QPoint free_point(QWidget* w) {
    for (int y = 4; y < w->height() - 4; y += 3)
        for (int x = 4; x < w->width() - 4; x += 3)
            if (!w->childAt(x, y)) return {x, y};
    return {-1, -1};
}

class ControlColorsRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        ASSERT_TRUE(start_client(company_rules()));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(run_until([&] { return row(buddy(), "My team"); }, 10000));
        ASSERT_TRUE(start_button_ran());
    }
    TOnTreeviewWidget* buddy() { return form->main_layout().TR_user_buddy; }
    // Cleo's chat window, opened by a double click on her row of the buddy tree; null when it
    // does not come up.
    TFM_chat* open_chat_with_cleo() { return open_chat_from_buddy_tree("My team", "Cleo Demo"); }
};

TEST_F(ControlColorsRoad, SkinColourSentToTheWindowsRecoloursTheControlsInBothThemes) {
    const struct {
        int theme;
        TColor skin;
        const char* name;
    } themes[] = {{0, 0x00F4EEE8, "white"}, {1, 0x00302A26, "dark"}};
    for (const auto& t : themes) {
        SCOPED_TRACE(t.name);
        update_config([&](TNY_dadi_config& c) { c.Env_thema = t.theme; });
        // The registry's broadcast alone reaches the main window, which has no record.
        form_list()->apply_skin_color_windows(t.skin);
        run_until([] { return false; }, 50);
        grab(QStringLiteral("control-colours-") + t.name);
        const auto c = config();
        const TColor text = gfx_contrast_color(t.skin, clWindowText);

        int painted_panels = 0;
        for (TOnGradientPanel* p : all_of<TOnGradientPanel>(*form)) {
            if (p->BeginColor() != t.skin) continue;  // a panel of its own colour by name or tag
            EXPECT_EQ(p->EndColor(), t.skin) << qPrintable(p->objectName());
            EXPECT_EQ(p->BorderColor(), gfx_color_shade(t.skin, 24)) << qPrintable(p->objectName());
            EXPECT_EQ(p->Font.Color, c->Env_panel_font_color) << qPrintable(p->objectName());
            if (p->width() < 12 || p->height() < 12) continue;  // hidden ones paint the same
            const QPoint at = free_point(p);
            if (at.x() < 0) continue;
            EXPECT_EQ(p->grab().toImage().pixel(at) & 0xFFFFFFu, rgb_of(t.skin))
                << qPrintable(p->objectName()) << " at " << at.x() << "," << at.y();
            ++painted_panels;
        }
        EXPECT_GT(painted_panels, 0);

        for (TOnCheckBox* b : all_of<TOnCheckBox>(*form)) {
            EXPECT_EQ(b->BackColor, t.skin) << qPrintable(b->objectName());
            EXPECT_EQ(b->Font().Color, text) << qPrintable(b->objectName());
            EXPECT_EQ(b->ColorDisableFont(),
                      gfx_contrast_color(t.skin, gfx_color_darken(clBtnFace, 64)));
            EXPECT_EQ(b->UseBackColor, c->Env_btn_use_back_color);
        }

        const TColor tree = c->get_treeview_color();
        const QList<TOnScrollBar*> bars = all_of<TOnScrollBar>(*form);
        EXPECT_FALSE(bars.isEmpty());
        for (TOnScrollBar* s : bars) {
            EXPECT_EQ(s->BackColor, tree);
            EXPECT_EQ(s->ThumbColor,
                      gfx_color_alpha_mix(gfx_color_shade(tree, 180), c->Env_scrollbar_color, 192));
            EXPECT_EQ(s->ThumbActiveColor,
                      gfx_color_alpha_mix(gfx_color_shade(tree, 196), c->Env_scrollbar_color, 192));
        }

        for (TOnSplitter* s : all_of<TOnSplitter>(*form)) {
            EXPECT_EQ(s->TextureColor1(), t.skin);
            EXPECT_EQ(s->ButtonHighlightColor(), t.skin);
        }

        for (TOnSectionLabel* l : all_of<TOnSectionLabel>(*form)) {
            const int tag = l->property("Tag").toInt();
            if (tag == 99 || tag == 33) continue;  // link and white-on-accent labels
            EXPECT_EQ(l->Font().Color, text) << qPrintable(l->objectName());
        }

        // The phone find edit: the skin colour, focus a strong shade, hot border a shade.
        TNY_find_edit* phone = form->main_layout().FC_find_edit_phone;
        ASSERT_NE(phone, nullptr);
        EXPECT_EQ(phone->Color(), t.skin);
        EXPECT_EQ(phone->FontColor(), text);
        EXPECT_EQ(phone->EditStyle().FocusColor(), gfx_color_shade_strong(t.skin, 8));
        EXPECT_EQ(phone->EditStyle().BorderHotColor(), gfx_color_shade(t.skin, 64));
        if (phone->isVisible()) {
            const QImage shot = phone->grab().toImage();
            EXPECT_EQ(shot.pixel(shot.width() - 3, shot.height() / 2) & 0xFFFFFFu, rgb_of(t.skin));
        }
    }
}

TEST_F(ControlColorsRoad, AChatWindowOpenedFromTheBuddyTreeTakesTheColourSentToTheWindows) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);

    const TColor v = 0x00302A26;
    form_list()->apply_skin_color_windows(v);
    run_until([] { return false; }, 50);
    EXPECT_EQ(chat->skin_color(), v);
    EXPECT_EQ(chat->BTN_emo->StartColor, v);
    EXPECT_EQ(chat->BTN_emo->EndColor, gfx_color_shade(v, 24));
    EXPECT_EQ(chat->ED_enter_ids->BorderColor(), gfx_color_shade(v, 24));
    // The top bar shows the window's panel in the colour, the main window's panels too.
    const QImage shot = chat->grab().toImage();
    shot.save(QStringLiteral(NY_SCREENS_DIR "/chat-window-dark-skin.png"));
    const QPoint at = free_point(chat->PA_main_top);
    ASSERT_GE(at.x(), 0);
    EXPECT_EQ(shot.pixel(chat->PA_main_top->mapTo(chat, at)) & 0xFFFFFFu, rgb_of(v));
    int dark_panels = 0;
    for (TOnGradientPanel* p : all_of<TOnGradientPanel>(*form)) dark_panels += p->BeginColor() == v;
    EXPECT_GT(dark_panels, 0);
    chat->close();
}

TEST_F(ControlColorsRoad, BuddyTreeUnderTheMouseShowsAClippedRowsToolTipAndTheHotRow) {
    TOnTreeviewWidget* tree = buddy();
    TOnTreeNode* team = row(tree, "My team");
    QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, team), apart());
    ASSERT_TRUE(run_until([team] { return team->Expanded(); }, 3000));
    TOnTreeNode* ben = row(tree, "Ben Demo");
    TOnTreeNode* cleo = row(tree, "Cleo Demo");
    ASSERT_TRUE(ben && cleo);

    // The hot row: the owner's painter fills it with the selection colour.
    update_config([](TNY_dadi_config& c) { c.Env_use_view_list_over_color = true; });
    tree->Sethot_use_track(true);
    QTest::mouseMove(tree, on_row(tree, cleo));
    QTest::mouseMove(tree, on_row(tree, ben));
    ASSERT_TRUE(run_until([&] { return tree->hot_node() == ben; }, 2000));
    run_until([] { return false; }, 50);
    const QImage shot = tree->grab().toImage();
    shot.save(QStringLiteral(NY_SCREENS_DIR "/buddy-hot-row.png"));
    const auto left_of = [&](TOnTreeNode* n) {
        const TRect r = tree->DisplayRect(n);
        return shot.pixel(2, (r.Top + r.Bottom) / 2) & 0xFFFFFFu;
    };
    EXPECT_EQ(left_of(ben), rgb_of(config()->Env_select_item_color));
    EXPECT_NE(left_of(cleo), rgb_of(config()->Env_select_item_color));

    // A row too narrow for its text shows the whole text where the mouse rests.
    ben->Text = QStringLiteral("Ben Demo, head of the overseas customer support department");
    const QPoint at = on_row(tree, ben);
    QHelpEvent help(QEvent::ToolTip, at, tree->mapToGlobal(at));
    QApplication::sendEvent(tree, &help);
    ASSERT_TRUE(run_until([] { return QToolTip::isVisible(); }, 2000));
    EXPECT_EQ(QToolTip::text(), ben->Text);
    QToolTip::hideText();  // hides after a short delay
    ASSERT_TRUE(run_until([] { return !QToolTip::isVisible(); }, 2000));
    QHelpEvent other(QEvent::ToolTip, on_row(tree, cleo), tree->mapToGlobal(on_row(tree, cleo)));
    QApplication::sendEvent(tree, &other);
    EXPECT_FALSE(QToolTip::isVisible());
}

}  // namespace

// A dark colour of the user's own choice sent to the windows, with the built skin: the chat
// window's toolbar pictures, title texts and tab texts stand out from their panels.
class ControlColorsSkinRoad : public ControlColorsRoad {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        ASSERT_TRUE(link_built_skin());
        ASSERT_TRUE(start_client(company_rules()));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(run_until([&] { return row(buddy(), "My team"); }, 10000));
        ASSERT_TRUE(start_button_ran());
    }
};

TEST_F(ControlColorsSkinRoad, AChatWindowInADarkCustomColourKeepsItsGlyphsReadable) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    chat->resize(600, 700);
    // A word typed: the send button is enabled and shows its glyph (an empty box greys it).
    QTest::keyClicks(chat->ED_chat, "x");
    ASSERT_TRUE(chat->BTN_send->isEnabled());
    // A dark colour, then a light one again.
    for (const TColor v : {TColor(0x00403020), TColor(0x00F4EEE8)}) {
        SCOPED_TRACE(v);
        const bool dark = !gfx_is_light_color(v);
        form_list()->apply_skin_color_windows(v);
        run_until([] { return false; }, 300);
        const QImage shot = chat->grab().toImage();
        if (dark) shot.save(QStringLiteral(NY_SCREENS_DIR "/chat-window-dark-custom.png"));
        // The title buttons stand on the top bar in the colour, the toolbar's on the input
        // area: each takes the glyphs drawn for its ground.
        for (TOnGraphicButton* b : {chat->BTN_top_search, chat->BTN_top_alert, chat->BTN_emo,
                                    chat->BTN_font, chat->BTN_send}) {
            SCOPED_TRACE(b->objectName().toStdString());
            ASSERT_TRUE(b->isVisible());
            const bool title = b->parentWidget() == chat->PA_main_top;
            EXPECT_EQ(b->BitmapFile().endsWith("_dark.png"),
                      title ? dark : !gfx_is_light_color(b->BackColor))
                << qPrintable(b->BitmapFile());
            // The glyph stands out from the panel the button sits on (just left of it; the
            // button's own tile may fill the button whole).
            const QRect r(b->mapTo(chat, QPoint(0, 0)), b->size());
            const QRgb face = shot.pixel(r.left() - 1, r.top() + 1);
            int marked = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QRgb p = shot.pixel(x, y);
                    marked += std::abs(qRed(p) - qRed(face)) + std::abs(qGreen(p) - qGreen(face)) +
                                  std::abs(qBlue(p) - qBlue(face)) >
                              240;
                }
            EXPECT_GT(marked, 8);
        }
        // The buttons' tiles are the colour of the bar they stand on, no squares on it.
        for (TOnGraphicButton* b : {chat->BTN_top_search, chat->BTN_top_alert, chat->BTN_top_more,
                                    chat->BTN_emo, chat->BTN_font}) {
            SCOPED_TRACE(b->objectName().toStdString());
            ASSERT_TRUE(b->isVisible());
            const QPoint at = b->mapTo(chat, QPoint(0, 0));
            const QRgb bar = shot.pixel(at.x() - 1, at.y() + 1),
                       tile = shot.pixel(at + QPoint(1, 1));
            EXPECT_LE(std::abs(qRed(bar) - qRed(tile)) + std::abs(qGreen(bar) - qGreen(tile)) +
                          std::abs(qBlue(bar) - qBlue(tile)),
                      6)
                << std::hex << bar << " / " << tile;
        }
    }
    chat->close();
}
