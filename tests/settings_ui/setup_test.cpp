// The settings window driven as a person would: opened on a page, pages switched through the
// page list, boxes ticked and texts typed, closed with Esc or saved with the save button;
// checked in nyx_config.ini, the footer file and the window's own controls.
#include <QFileInfo>
#include <QStackedWidget>

#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "controls/on_radio_btn.h"
#include "controls/on_section_label.h"
#include "controls/on_slide_bar.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/backup_form.h"
#include "edits/on_chat_rich_edit.h"
#include "edits/on_combo_edit.h"
#include "edits/on_custom_edit.h"
#include "forms/form_helpers.h"
#include "forms/scheme_form.h"
#include "platform/ansi_codec.h"
#include "settings_fixture.h"
#include "settings_ui/setup_form.h"
#include "settings_ui/setup_parts.h"

namespace {

// The click lands 6 pixels in from the left edge at half height, so one helper reaches boxes and
// buttons whatever the length of their caption. The height is read at the moment of the click,
// after any layout change an earlier step caused.
void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
}

QString card(TFM_setup* f) {
    return f->active_card()->objectName();
}

// Opens the window on the page, runs act inside its loop and returns the opener's result.
TNY_modal_kind open_and(int page, std::function<void(TFM_setup*)> act, bool login = false) {
    // act has to be handed over before the opener is called, since that call returns only once the
    // window has closed. For the same reason an act that runs to its end closes the window itself,
    // with Esc or the save button. A failing ASSERT inside act leaves act alone, not the test
    // around it.
    when_running<TFM_setup>(std::move(act));
    return showmodal_setup(&test_owner(), false, login, page);
}

void grab_page(TFM_setup* f, TOnGraphicButton* b, const char* name) {
    // The page is switched first, so the picture shows the page that belongs to this button.
    click(b);
    grab_png(f, name);
}

}  // namespace

// Results wanted from inside the loop are kept in locals and checked after the opener returns; the
// stored values can only be checked there, because without the save button closing is what writes
// them.
TEST_F(SettingsTest, ClosingWithoutSaveButtonWritesThePages) {
    update_config([](TNY_dadi_config& c) {
        c.Env_setup_save_button_use = false;
        c.Env_view_alias = true;
        c.Env_use_msg_bottom_message = false;
    });
    const QString footer = TFM_setup::footer_file_name();
    // With the old file gone, the bytes read at the end must come from this closing.
    QFile::remove(footer);
    const QString text = QStringLiteral("감사합니다 - kim");
    TNY_modal_kind second = umk_ok;
    bool caret = false, profile = false;
    open_and(kSetupPageProfileCaret, [&](TFM_setup* f) {
        profile = card(f) == QLatin1String("CARD_profile");
        // The caret counts as being in the state text also when a child widget inside that edit
        // holds the focus.
        caret = f->focusWidget() == f->ED_profile_state ||
                (f->focusWidget() && f->ED_profile_state->isAncestorOf(f->focusWidget()));
        // While open, a second opener call only brings the window forward.
        second = showmodal_setup(&test_owner(), false, false, 0);
        click(f->BTN_chat);
        EXPECT_EQ(card(f), QStringLiteral("CARD_chat"));
        // 60 is below the slider's minimum of 80, and 81 is what ends up stored. The message
        // page's slider gives the same 81 for a position of 80.
        f->SLBAR_chat_trans->SetPosition(60);
        click(f->BTN_view);
        // The box starts ticked from the config set above, so a single click leaves it off and "0"
        // is stored.
        ASSERT_TRUE(f->CB_view_alias->Checked());
        click(f->CB_view_alias);
        click(f->BTN_msg);
        click(f->CB_msg_use_bottom);
        // Ticking the box is what opens the footer text for typing, so this must hold before the
        // keys below are sent.
        ASSERT_TRUE(f->ED_msg_bottom->isEnabled());
        f->ED_msg_bottom->setFocus();
        // Hangul comes through the input method; the rest is typed.
        f->ED_msg_bottom->insertPlainText(QStringLiteral("  감사합니다"));
        // The outer blanks are there to be dropped: "  감사합니다" and " - kim  " are stored as "감사합니다
        // - kim", with the blanks inside kept.
        QTest::keyClicks(f->ED_msg_bottom, QStringLiteral(" - kim  "));
        QTest::keyClick(f, Qt::Key_Escape);
    });
    EXPECT_TRUE(profile);
    EXPECT_TRUE(caret);
    // umk_none is the answer of an opener call that found the window already open; it did not
    // start a second loop.
    EXPECT_EQ(second, umk_none);
    EXPECT_EQ(open_setup_form(), nullptr);
    EXPECT_EQ(key("chat", "chat_alpha"), QStringLiteral("81"));
    EXPECT_EQ(key("program", "view_alias"), QStringLiteral("0"));
    EXPECT_EQ(key("message", "use_msg_bottom_message"), QStringLiteral("1"));
    EXPECT_EQ(key("general", "view_my_contacts"), QStringLiteral("1234"));
    // Hidden column boxes save false whatever they held.
    EXPECT_EQ(key("program", "view_email"), QStringLiteral("0"));
    EXPECT_EQ(config()->Env_chat_alpha, 81);
    QFile f(footer);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << footer.toStdString();
    // The file is compared byte for byte in the ANSI encoding, so an added line end or byte order
    // mark would fail here.
    EXPECT_EQ(f.readAll(), to_ansi(text));
}

// Runs the save button twice, first with a save that succeeds and closes the window, then with a
// phone apply that fails and leaves it open. The second run starts from the "1" the first one
// stored.
TEST_F(SettingsTest, SaveButtonSavesAndClosesOrStaysOpen) {
    update_config([](TNY_dadi_config& c) { c.Env_setup_save_button_use = true; });
    bool visible = false;
    int closed_after = -1;
    open_and(0, [&](TFM_setup* f) {
        visible = f->BTN_save->isVisible();
        click(f->BTN_chat);
        click(f->CB_chat_use_alias);
        QElapsedTimer t;
        t.start();
        // The timer brackets the click itself: the save handler returns no sooner than 900 ms
        // after it, with its notice given meanwhile. Only the lower bound is checked, so a slow
        // machine does not fail the test.
        click(f->BTN_save);
        closed_after = int(t.elapsed());
    });
    EXPECT_TRUE(visible);
    EXPECT_EQ(last_dialog_notice().text, dictionary_text(700142));
    EXPECT_GE(closed_after, 900);
    EXPECT_EQ(key("chat", "chat_display_alias"), QStringLiteral("1"));

    // A failing phone apply keeps the window open with its notice; closing then discards.
    TNY_setup_calls calls;
    calls.apply_phone_config = [] { return false; };
    set_setup_calls(calls);
    bool open_after = false;
    open_and(0, [&](TFM_setup* f) {
        click(f->BTN_chat);
        click(f->CB_chat_use_alias);  // off again
        click(f->BTN_save);
        // Read straight after the click, because the Esc below closes the window in any case.
        open_after = f->isVisible();
        EXPECT_EQ(last_dialog_notice().text, dictionary_text(10000162));
        click(f->CB_chat_use_alias);  // on, but never saved
        QTest::keyClick(f, Qt::Key_Escape);
    });
    EXPECT_TRUE(open_after);
    // "0" proves two things. The page values were written although the phone apply failed, or the
    // earlier "1" would still stand; and Esc did not write the later tick, or it would be "1"
    // again.
    EXPECT_EQ(key("chat", "chat_display_alias"), QStringLiteral("0"));
}

TEST_F(SettingsTest, PageListFollowsModeAndRules) {
    struct Case {
        const char* name;
        bool login, phone, func;
        int page;
        const char* card;
    };
    // Login mode shows the connection card even though page 3 is asked for. Page 11 opens the
    // phone card also when the phone rule hides its button, and a number without a page of its
    // own, 5, falls back to the general card.
    const Case cases[] = {
        {"login card", true, true, true, 3, "CARD_coninfo"},
        {"phone rule off", false, false, true, 11, "CARD_phone"},
        {"phone rule on", false, true, true, 11, "CARD_phone"},
        {"buddy page", false, false, false, 12, "CARD_buddy"},
        {"other number", false, false, false, 5, "CARD_normal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        update_config([&](TNY_dadi_config& w) {
            w.Env_use_setup_phone = c.phone;
            w.Env_use_func_user = c.func;
        });
        open_and(
            c.page,
            [&](TFM_setup* f) {
                EXPECT_EQ(card(f), QLatin1String(c.card));
                if (c.login) {
                    EXPECT_TRUE(f->BTN_coninfo->isVisible());
                    // The connection button moves to the top of the list in login mode, where the
                    // general button is hidden.
                    EXPECT_EQ(f->BTN_coninfo->y(), 0);
                    EXPECT_FALSE(f->BTN_normal->isVisible());
                    EXPECT_FALSE(f->BTN_save->isVisible());
                } else {
                    EXPECT_FALSE(f->BTN_coninfo->isVisible());
                    EXPECT_FALSE(f->BTN_device->isVisible());
                    // Buttons in the list stand 46 pixels apart; a hidden one leaves no gap.
                    EXPECT_EQ(f->BTN_profile->y(), f->BTN_normal->y() + 46);
                    EXPECT_EQ(f->BTN_alram->y(), f->BTN_recommend->y() + 46);
                    EXPECT_EQ(f->BTN_phone->isVisible(), c.phone);
                    EXPECT_EQ(f->BTN_funcbtn->isVisible(), c.func);
                    if (c.func) {
                        // With the phone button shown between them the function button is two rows
                        // below the buddy button, 2 * 46 = 92; without it, one row, 46.
                        EXPECT_EQ(f->BTN_funcbtn->y(), f->BTN_buddy->y() + (c.phone ? 92 : 46));
                    }
                }
                // The size is 620 by 700 before scaling, so the expected values go through the
                // same scale factor as the window.
                EXPECT_EQ(f->width(), config()->get_scale_factor(620));
                EXPECT_EQ(f->height(), config()->get_scale_factor(700));
                // The skinned frame: the title in its caption band, the pages below it.
                EXPECT_EQ(f->Skin_form->Caption.Text, dictionary_text(2600));
                EXPECT_GT(f->Skin_form->CaptionHeight, 0);
                EXPECT_GE(f->PA_form->y(), f->Skin_form->CaptionHeight);
                EXPECT_EQ(f->SLBAR_chat_trans->Min(), 80);
                EXPECT_EQ(f->SLBAR_chat_trans->Max(), 255);
                // The hint pause is shared by the whole process: the window puts in its own
                // interval while open, and the check after the loop makes sure the general one is
                // back.
                EXPECT_EQ(hint_hide_pause(), config()->Env_setup_HintInterval);
                QTest::keyClick(f, Qt::Key_Escape);
            },
            c.login);
        EXPECT_EQ(hint_hide_pause(), config()->Env_HintInterval) << "back once closed";
    }
}

TEST_F(SettingsTest, LabelsTakeTheirLookByTag) {
    using namespace setup_parts;
    // A heading is one point above the configured size, a field label equal to it and plain text
    // one below, but sizes under 10 count as 10. So 12 gives 13, 12 and 11, while 9 gives the same
    // 11, 10 and 9 as 10 does.
    const struct {
        int font, heading, field, plain;
    } cases[] = {{9, 11, 10, 9}, {10, 11, 10, 9}, {12, 13, 12, 11}};
    for (const auto& c : cases) {
        EXPECT_EQ(label_style(kTagHeading, c.font).size, c.heading) << c.font;
        EXPECT_EQ(label_style(kTagField, c.font).size, c.field) << c.font;
        EXPECT_EQ(label_style(kTagInfo, c.font).size, c.plain) << c.font;
    }
    EXPECT_EQ(label_style(kTagHeading, 10).height, 20);
    EXPECT_EQ(label_style(kTagField, 10).height, 18);
    EXPECT_EQ(label_style(kTagInfo, 10).height, 16);
}

TEST_F(SettingsTest, ChoiceListsInTheirOrder) {
    open_and(0, [](TFM_setup* f) {
        EXPECT_EQ(f->CB_card_normal_empty->Items().size(), 12);
        // A line is a number followed by a unit text from the dictionary; the first unit is used
        // at position 1, the other one at the last position, 11.
        EXPECT_EQ(f->CB_card_normal_empty->Items().at(1),
                  QStringLiteral("1") + dictionary_text(600116));
        EXPECT_EQ(f->CB_card_normal_empty->Items().at(11),
                  QStringLiteral("8") + dictionary_text(600117));
        EXPECT_EQ(f->CB_alert_display_time->Items().size(), 8);
        EXPECT_EQ(f->CB_msg_position->Items().size(), 5);
        EXPECT_EQ(f->CB_alert_display_pos->Items().size(), 4);
        EXPECT_EQ(f->CB_msg_position->Items().at(1), f->CB_alert_display_pos->Items().at(0));
        EXPECT_EQ(f->BTN_chat->Caption(), dictionary_text(600004));
        EXPECT_EQ(f->windowTitle(), dictionary_text(2600));
        // The configured font is not installed here: no line is chosen.
        EXPECT_EQ(f->CB_chat_fontname->ItemIndex(),
                  f->CB_chat_fontname->Items().indexOf(config()->Env_chat_font_name));
        QTest::keyClick(f, Qt::Key_Escape);
    });
}

// The general page's actions are drawn as buttons: a box edge around the caption.
TEST_F(SettingsTest, TheGeneralPagesActionsShowAsButtons) {
    open_and(0, [](TFM_setup* f) {
        for (TOnGraphicButton* b : {f->BT_card_normal_pass, f->BT_card_normal_upgrade}) {
            // A hidden button is passed over. The check after the loop that the upgrade button is
            // visible keeps this from skipping both buttons and testing nothing.
            if (!b->isVisible()) continue;
            const QImage shot = b->grab().toImage();
            const int y = b->height() / 2;
            EXPECT_NE(shot.pixelColor(0, y), shot.pixelColor(5, y)) << qPrintable(b->objectName());
        }
        EXPECT_TRUE(f->BT_card_normal_upgrade->isVisible());
        QTest::keyClick(f, Qt::Key_Escape);
    });
}

// The away time chosen on the general page is the one presence goes by from then on.
TEST_F(SettingsTest, TheChosenAwayTimeTakesEffectOnceSaved) {
    update_config([](TNY_dadi_config& c) {
        c.Env_setup_save_button_use = true;
        c.Env_empty = 5;
    });
    // A known start, one minute, so that the value read after saving must have been set by the
    // save.
    away_time_ms.store(60000);
    open_and(0, [&](TFM_setup* f) {
        TOnComboEdit* box = f->CB_card_normal_empty;
        // The config holds the position in the list, not a number of minutes.
        ASSERT_EQ(box->ItemIndex(), 5);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);  // 10 minutes
        QTest::keyClick(box, Qt::Key_Down);  // 30 minutes
        ASSERT_EQ(box->ItemIndex(), 7);
        click(f->BTN_save);
    });
    EXPECT_EQ(key("person", "empty"), QStringLiteral("7"));
    // Position 7 is the 30 minutes line, so the shared value becomes 30 * 60 * 1000 = 1800000
    // milliseconds.
    EXPECT_EQ(away_time_ms.load(), 30 * 60 * 1000);
    // The away time is shared by the whole process and outlives this test, so it is put back to
    // one minute.
    away_time_ms.store(60000);
}

// The message page's font size is the memo's: the size the compose window writes in for the
// stored position, and a size chosen there is the one the compose window takes.
TEST_F(SettingsTest, TheMessageFontSizeIsTheSizeMemosAreWrittenIn) {
    update_config([](TNY_dadi_config& c) {
        c.Env_setup_save_button_use = true;
        c.Env_msg_font_size = 1;
    });
    open_and(0, [&](TFM_setup* f) {
        click(f->BTN_msg);
        TOnComboEdit* box = f->CB_msg_fontsize;
        // Position 1 is 10pt and one step down gives position 2, 12pt. What is stored is the
        // position, hence "2" at the end and not "12".
        EXPECT_EQ(box->Text(), QStringLiteral("10pt"));
        EXPECT_EQ(box->Items().size(), 7);
        EXPECT_EQ(box->Items().back(), QStringLiteral("36pt"));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        EXPECT_EQ(box->Text(), QStringLiteral("12pt"));
        click(f->BTN_save);
    });
    EXPECT_EQ(key("message", "msg_font_size"), QStringLiteral("2"));
}

TEST_F(SettingsTest, AlarmPageHidesRowsWithoutPopups) {
    // This setting ticks the popup box, so the click below turns popups off.
    update_config([](TNY_dadi_config& c) { c.Env_alert_scroll = true; });
    open_and(0, [](TFM_setup* f) {
        click(f->BTN_alram);
        // Taken while the popup rows are shown, to compare with the place the sound label moves up
        // to.
        const int with_rows = f->LA_alert_sound->y();
        EXPECT_TRUE(f->LA_alert_display_time->isVisible());
        click(f->CB_alert_use_popup);
        EXPECT_FALSE(f->LA_alert_display_time->isVisible());
        // With the rows hidden, the sound label follows the popup box directly: its lower edge,
        // then gaps of 8 and 22 pixels.
        EXPECT_EQ(f->LA_alert_sound->y(),
                  f->CB_alert_use_popup->y() + f->CB_alert_use_popup->height() + 8 + 22);
        EXPECT_LT(f->LA_alert_sound->y(), with_rows);
        QTest::keyClick(f, Qt::Key_Escape);
    });
    EXPECT_EQ(key("alert", "alertscroll"), QStringLiteral("0"));
}

// The arrow panel is the drop-down box's only arrow: the strip between the panel and the
// frame's right edge (12 pixels on the alerts page) shows the box's plain back, no glyph.
TEST_F(SettingsTest, AlarmPageDropBoxesShowOnlyTheirArrowPanel) {
    open_and(0, [](TFM_setup* f) {
        click(f->BTN_alram);
        for (TOnComboEdit* box : {f->CB_alert_display_time, f->CB_alert_display_pos}) {
            QWidget* frame = box->parentWidget();
            auto* arrow =
                frame->findChild<TOnGradientPanel*>(QString(), Qt::FindDirectChildrenOnly);
            ASSERT_NE(arrow, nullptr);
            // One fixed pixel format, so that equal colours compare as equal numbers below.
            const QImage shot = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // QRect::right() is the last column inside the panel. The reference is therefore the
            // second column to the right of it, in the strip that is scanned.
            const QRgb back = shot.pixel(arrow->geometry().right() + 2, arrow->y());
            int odd = 0;
            // Each row of the panel's height is scanned from the first column after the panel; the
            // box's last two columns are left out. Any pixel that differs from the reference is
            // counted, so a glyph in the strip makes the count rise above zero.
            for (int y = arrow->y(); y <= arrow->geometry().bottom(); ++y)
                for (int x = arrow->geometry().right() + 1; x < box->geometry().right() - 1; ++x)
                    odd += shot.pixel(x, y) != back;
            EXPECT_EQ(odd, 0) << qPrintable(box->objectName());
        }
        grab_png(f, "setup_alram_boxes");
        QTest::keyClick(f, Qt::Key_Escape);
    });
}

TEST_F(SettingsTest, ViewPageKeepsFiveColumnsAndWritesTelCompanyAtOnce) {
    update_config([](TNY_dadi_config& c) {
        c.Env_use_in_tel_hint = false;
        c.Env_view_tel_company = true;
        // Four columns are on and the memo column is off, one short of the limit of five.
        c.Env_view_id = c.Env_view_alias = c.Env_view_groupname = c.Env_view_company = true;
        c.Env_view_memo = false;
    });
    // The file gets "1" first, so the "0" read inside the loop can only come from opening the
    // window; nothing has been clicked or closed by then.
    config()->UpdateBool(QStringLiteral("program"), QStringLiteral("view_tel_company"), true);
    open_and(0, [&](TFM_setup* f) {
        EXPECT_EQ(key("program", "view_tel_company"), QStringLiteral("0"));
        click(f->BTN_view);
        EXPECT_TRUE(f->CB_view_memo->isEnabled());
        click(f->CB_view_memo);  // the fifth column
        // At five columns the boxes that are off are locked, while those that are on stay usable,
        // or there would be no way back below the limit. Taking the id column off leaves four and
        // frees the others again.
        EXPECT_FALSE(f->CB_view_paycl->isEnabled());
        EXPECT_TRUE(f->CB_view_id->isEnabled());
        click(f->CB_view_id);  // four again
        EXPECT_TRUE(f->CB_view_paycl->isEnabled());
        // Only visible boxes take rows, one under the other.
        EXPECT_EQ(f->CB_view_company->y(), f->CB_view_id->y() + f->CB_view_id->height() + 8 + 4);
        QTest::keyClick(f, Qt::Key_Escape);
    });
    EXPECT_EQ(key("program", "view_memo"), QStringLiteral("1"));
    EXPECT_EQ(key("program", "view_id"), QStringLiteral("0"));
}

TEST_F(SettingsTest, PhonePageShowsTheBlocksTheServerAllows) {
    update_config([](TNY_dadi_config& c) { c.Env_use_setup_phone = true; });
    TNY_setup_calls calls;
    calls.phone_configuration = [] {
        // A fixed server answer with data for several blocks, but with only FORWARDING in the list
        // of what may be changed. The two flags are given as "Y" and "y", and both must be read as
        // on.
        return QStringLiteral(
            R"({"result":"true","extensionNumber":"2041","forwordingNumber":"01012345678",)"
            R"("forwordingOnYn":"Y","deviceList":[{"phoneType":"hard","dndOnYn":"y"}],)"
            R"("updatableList":["FORWARDING"]})");
    };
    set_setup_calls(calls);
    open_and(kSetupPagePhone, [](TFM_setup* f) {
        EXPECT_EQ(card(f), QStringLiteral("CARD_phone"));
        // The extension and the desk phone's flag are read from the answer although their blocks
        // stay hidden; the list governs what is shown, not what is read.
        EXPECT_TRUE(f->FC_phone_hard_dnd);
        EXPECT_EQ(f->FC_phone_ext, QStringLiteral("2041"));
        EXPECT_FALSE(f->LA_phone_num->isVisible());
        EXPECT_FALSE(f->PA_phone_hard->isVisible());
        EXPECT_TRUE(f->CB_phone_fwd->Checked());
        EXPECT_TRUE(f->ED_phone_fwd->isEnabled());
        // The forwarding row comes 14 pixels below the basic heading, as the hidden blocks before
        // it take up no room.
        EXPECT_EQ(f->LA_phone_fwd->y(), f->LA_phone_basic->y() + f->LA_phone_basic->height() + 14);
        QWidget* box = setup_parts::frame_of(f->ED_phone_fwd);
        // The apply button follows the last block shown, 20 pixels below the frame around the
        // forwarding number.
        EXPECT_EQ(f->BTN_phone_apply->y(), box->y() + box->height() + 20);
        grab_png(f, "setup_phone");
        QTest::keyClick(f, Qt::Key_Escape);
    });
}

TEST_F(SettingsTest, ConnectionPageIsSavedWithTheOthers) {
    open_and(
        0,
        [](TFM_setup* f) {
            // The window is opened in login mode, where the connection card comes up at once and
            // there is no save button; Esc is what saves.
            f->ED_con_ds_ip->SetText(QStringLiteral("10.1.2.3"));
            f->ED_con_ds_port->SetText(QStringLiteral("12600"));
            f->CB_con_use_proxy->SetChecked(true);
            f->ED_con_proxy_pass->SetText(QStringLiteral("s3cret"));
            QTest::keyClick(f, Qt::Key_Escape);
        },
        true);
    EXPECT_EQ(key("system", "ds_ip"), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(key("system", "ds_port"), QStringLiteral("12600"));
    EXPECT_EQ(key("system", "use_proxy"), QStringLiteral("1"));
    // The password does not reach the file as typed, while the config in memory still gives the
    // typed text.
    EXPECT_NE(key("system", "proxy_pass"), QStringLiteral("s3cret"));
    EXPECT_EQ(config()->Env_proxy_pass, QStringLiteral("s3cret"));
}

TEST_F(SettingsTest, EveryPageIntoAPicture) {
    update_config([](TNY_dadi_config& c) {
        // The optional page buttons have to be shown before they can be clicked for their picture;
        // the function page depends on its own setting.
        c.Env_use_setup_phone = c.Env_use_func_user = c.Env_setup_save_button_use = true;
        c.Env_download_file_yes = c.Env_use_memo = true;
    });
    open_and(0, [](TFM_setup* f) {
        grab_page(f, f->BTN_normal, "setup_normal");
        grab_page(f, f->BTN_profile, "setup_profile");
        grab_page(f, f->BTN_chat, "setup_chat");
        grab_page(f, f->BTN_msg, "setup_msg");
        grab_page(f, f->BTN_hotkey, "setup_hotkey");
        grab_page(f, f->BTN_recommend, "setup_recommend");
        grab_page(f, f->BTN_alram, "setup_alram");
        grab_page(f, f->BTN_view, "setup_view");
        grab_page(f, f->BTN_buddy, "setup_buddy");
        grab_page(f, f->BTN_funcbtn, "setup_funcbtn");
        QTest::keyClick(f, Qt::Key_Escape);
    });
    // The connection page needs a second opening in login mode, because its button is hidden in
    // the ordinary one.
    open_and(
        0,
        [](TFM_setup* f) {
            grab_png(f, "setup_coninfo");
            QTest::keyClick(f, Qt::Key_Escape);
        },
        true);
}

TEST_F(SettingsTest, CloseWaitsForRunningWorkAndOpacityKeepsItsRange) {
    // The slider goes down to 80 but the lowest value stored is 81, so positions 80 and 81 both
    // give "81"; from there up to 255 the position is stored as it is.
    const struct {
        int slider;
        const char* stored;
    } cases[] = {{80, "81"}, {81, "81"}, {200, "200"}, {255, "255"}};
    for (const auto& c : cases) {
        bool refused = false;
        open_and(0, [&](TFM_setup* f) {
            f->SLBAR_msg_trans->SetPosition(c.slider);
            f->working = true;  // an action runs: Esc is refused
            QTest::keyClick(f, Qt::Key_Escape);
            refused = f->isVisible();
            // Clearing the flag lets the second Esc through; with it still set the window would
            // refuse again and the opener would not return.
            f->working = false;
            QTest::keyClick(f, Qt::Key_Escape);
        });
        EXPECT_TRUE(refused) << c.slider;
        EXPECT_EQ(key("message", "msg_alpha"), QLatin1String(c.stored)) << c.slider;
    }
}

TEST_F(SettingsTest, ProfileWithoutOwnEntryStillClosesAndFooterOffKeepsTheFile) {
    update_config([](TNY_dadi_config& c) {
        c.Env_use_set_profile_work = true;
        c.Env_use_msg_bottom_message = true;
    });
    const QString footer = TFM_setup::footer_file_name();
    // The folder may not exist yet, and QFile does not create it when opening for writing.
    QDir().mkpath(QFileInfo(footer).absolutePath());
    {
        QFile f(footer);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The outer blanks serve two checks: the window shows the text trimmed, and a rewrite of
        // the file would show up as lost blanks.
        f.write("  old footer  ");
    }
    TNY_setup_calls calls;
    // No own entry is found. The work row then stays hidden although its setting is on, which is
    // why work_row starts as true.
    calls.own_contact = [](const QString&, TNY_setup_profile&) { return false; };
    set_setup_calls(calls);
    bool shown_text = false, work_row = true;
    const TNY_modal_kind r = open_and(kSetupPageProfile, [&](TFM_setup* f) {
        work_row = f->CB_profile_work->isVisible();
        click(f->BTN_msg);
        shown_text = f->ED_msg_bottom->toPlainText() == QLatin1String("old footer");
        click(f->CB_msg_use_bottom);  // off: the file stays as it was
        QTest::keyClick(f, Qt::Key_Escape);
    });
    // Anything but umk_none shows that the window really opened and ran its loop.
    EXPECT_NE(r, umk_none);
    EXPECT_FALSE(work_row);
    EXPECT_TRUE(shown_text);
    EXPECT_EQ(key("message", "use_msg_bottom_message"), QStringLiteral("0"));
    QFile f(footer);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("  old footer  "));
}

TEST_F(SettingsTest, WindowPastTheRightEdgeIsPulledBack) {
    TNY_form& owner = test_owner();
    // The owner is shared with the other tests, so its place is kept and restored after the window
    // has closed.
    const QPoint was = owner.pos();
    owner.move(1800, 100);
    int right = 0;
    open_and(0, [&](TFM_setup* f) {
        right = f->x() + f->width();
        QTest::keyClick(f, Qt::Key_Escape);
    });
    owner.move(was);
    // On a screen 1920 wide the window ends 10 pixels before the edge, at 1910; opened at the
    // owner's 1800 it would have run past it.
    EXPECT_EQ(right, 1920 - 10);
}

TEST_F(SettingsTest, BackupButtonsOpenTheBackupWindowForTheirJob) {
    update_config([](TNY_dadi_config& c) { c.Env_use_data_backup = true; });
    QStringList types;
    open_and(0, [&](TFM_setup* f) {
        for (TOnGraphicButton* b : {f->BT_card_normal_backup, f->BT_card_normal_restore}) {
            ASSERT_TRUE(b->isVisible());
            click(b);
            // The click returns while the backup window is still open, so the window can be looked
            // up and its type read here.
            TFM_backup_database* backup = backup_form();
            ASSERT_NE(backup, nullptr);
            types << backup->FC_type;
            backup->force_close = true;
            backup->close();
            // Closing finishes only as events run. Waiting until the window is gone makes sure the
            // next round reads the type of its own window and not of this one.
            ASSERT_TRUE(wait_until(2000, [] { return backup_form() == nullptr; }));
        }
        QTest::keyClick(f, Qt::Key_Escape);
    });
    EXPECT_EQ(types, QStringList({"upload", "down"}));
}
