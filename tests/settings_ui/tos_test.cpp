// The terms dialog driven through its boxes, buttons and keys.
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "settings_fixture.h"
#include "settings_ui/tos_form.h"

namespace {

void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
}

// The six agree boxes in the order the test ticks them, without the all box and the refusing
// boxes.
std::vector<TOnCheckBox*> agrees(TFM_tos* d) {
    return {d->CB_per, d->CB_per2, d->CB_save, d->CB_access, d->CB_provision, d->CB_tos};
}

}  // namespace

TEST_F(SettingsTest, TermsGiveOkOnlyAfterAllSixItems) {
    when_running<TFM_tos>([](TFM_tos* d) {
        grab_png(d, "tos");
        EXPECT_FALSE(d->BTN_tos_ok->isEnabled());
        const auto boxes = agrees(d);
        for (size_t i = 0; i < boxes.size(); ++i) {
            // Checked before each click, so OK must still be disabled with five of the six items
            // ticked.
            EXPECT_FALSE(d->BTN_tos_ok->isEnabled()) << i;
            click(boxes[i]);
        }
        // The all box was not clicked; it follows from the sixth agree box.
        EXPECT_TRUE(d->CB_all_check->Checked());
        EXPECT_TRUE(d->BTN_tos_ok->isEnabled());
        // Refusing one item unticks its agree box and the all box.
        click(d->CB_save_not);
        EXPECT_FALSE(d->CB_save->Checked());
        EXPECT_FALSE(d->CB_all_check->Checked());
        EXPECT_FALSE(d->BTN_tos_ok->isEnabled());
        // The dialog must still be open after this click, as the steps below go on using it.
        click(d->BTN_tos_ok);  // disabled: nothing happens
        // One click on the all box ticks the refused item again and clears its refusing box, which
        // enables OK.
        click(d->CB_all_check);
        EXPECT_TRUE(d->CB_save->Checked());
        EXPECT_FALSE(d->CB_save_not->Checked());
        click(d->BTN_tos_ok);
    });
    EXPECT_EQ(showmodal_tos(&test_owner()), umk_ok);
}

TEST_F(SettingsTest, TermsWaysOut) {
    const struct {
        const char* name;
        std::function<void(TFM_tos*)> act;
        TNY_modal_kind want;
    } cases[] = {
        {"esc", [](TFM_tos* d) { QTest::keyClick(d, Qt::Key_Escape); }, umk_close},
        {"cancel", [](TFM_tos* d) { click(d->BTN_tos_cancel); }, umk_cancel},
        {"close request", [](TFM_tos* d) { d->close(); }, umk_cancel},
        {"all then none",
         [](TFM_tos* d) {
             click(d->CB_all_check);
             // The second click takes all six ticks away again, so OK is disabled.
             click(d->CB_all_check);
             for (TOnCheckBox* b : agrees(d)) EXPECT_FALSE(b->Checked());
             EXPECT_FALSE(d->BTN_tos_ok->isEnabled());
             click(d->BTN_tos_cancel);
         },
         umk_cancel},
    };
    for (const auto& c : cases) {
        when_running<TFM_tos>(c.act);
        // These runs pass no owner, so the dialog has to work without one.
        EXPECT_EQ(showmodal_tos(nullptr), c.want) << c.name;
    }
}
