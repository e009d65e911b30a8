// The compose window's further options against the NS peer: which boxes the settings show, the
// read-confirmation state stored with a sent memo (and the defaults of hidden boxes), the notice
// layouts with their period that must not run backwards, and the body's own pictures that go
// with the memo as its picture package; and the cover over the window while it asks before
// closing.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSplitter>
#include <QTest>
#include <QWebEngineView>
#include <QtEndian>

#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/color_math.h"
#include "config/color_text.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "core/common_helpers_image.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "edits/on_custom_edit.h"
#include "edits/on_list_editor.h"
#include "edits/on_timer_picker.h"
#include "forms/form_list.h"
#include "forms/scheme_form.h"
#include "localdb/memo_store.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "memo/send_msg_open.h"
#include "memo_fixture.h"

namespace {

void click_box(TOnCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

QString picture_file(const QString& path, int width, int height) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    return image.save(path) ? path : QString();
}

}  // namespace

class MemoOptions : public MemoFixture {};

TEST_F(MemoOptions, TheSettingsDecideWhichFurtherOptionsShow) {
    const struct {
        const char* name;
        std::function<void(TNY_dadi_config&)> set;
        bool save_other, use_confirm, confirm_ticked, sms, individual;
    } cases[] = {
        {"none", [](TNY_dadi_config&) {}, false, false, false, false, false},
        {"product memos", [](TNY_dadi_config& c) { c.Env_pd_msg_use = true; }, true, false, false,
         false, false},
        // A memo never offers the confirmation box (a notice to people does); it keeps the
        // organisation's default all the same.
        {"confirmation, ticked by default",
         [](TNY_dadi_config& c) {
             c.Env_send_use_confirm_msg = true;
             c.Env_send_use_confirm_msg_check = true;
         },
         false, false, true, false, false},
        {"confirmation, not ticked",
         [](TNY_dadi_config& c) {
             c.Env_send_use_confirm_msg = true;
             c.Env_send_use_confirm_msg_check = false;
         },
         false, false, false, false, false},
        {"SMS without the phone", [](TNY_dadi_config& c) { c.Env_send_ipphone_sms = true; }, false,
         false, false, false, false},
        {"SMS with the phone",
         [](TNY_dadi_config& c) { c.Env_send_ipphone_sms = c.Env_send_ipphone_yes = true; }, false,
         false, false, true, false},
        {"each alone", [](TNY_dadi_config& c) { c.Env_send_individual_msg = true; }, false, false,
         false, false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        update_config([&](TNY_dadi_config& c) {
            c.Env_pd_msg_use = c.Env_send_use_confirm_msg = c.Env_send_ipphone_sms =
                c.Env_send_ipphone_yes = c.Env_send_individual_msg = false;
            k.set(c);
        });
        TFM_send_msg* w = open("lee");
        ASSERT_TRUE(w);
        EXPECT_EQ(!w->CB_save_other->isHidden(), k.save_other);
        EXPECT_EQ(!w->CB_use_confirm->isHidden(), k.use_confirm);
        EXPECT_EQ(w->CB_use_confirm->Checked(), k.confirm_ticked);
        EXPECT_EQ(!w->CB_send_sms->isHidden(), k.sms);
        EXPECT_EQ(!w->CB_individual->isHidden(), k.individual);
        // The notice fields belong to notices only.
        EXPECT_TRUE(w->ED_noti_imp->isHidden());
        EXPECT_TRUE(w->ED_noti_fr->isHidden());
        EXPECT_TRUE(w->ED_noti_to->isHidden());
        delete w;
    }
}

TEST_F(MemoOptions, TheConfirmationAskedForIsStoredWithTheSentMemoAndHiddenBoxesSendDefaults) {
    update_config([](TNY_dadi_config& c) {
        c.Env_pd_msg_use = true;
        c.Env_send_use_confirm_msg = true;
        c.Env_send_use_confirm_msg_check = false;
    });
    // A notice to people offers the confirmation.
    QPointer<TFM_send_msg> w = show_send_msg_to_users("lee", {}, nullptr, true, false);
    ASSERT_TRUE(w);
    ASSERT_TRUE(wait_until(2000, [&] { return w->showing_end; }));
    fill(w, "Minutes", "<p>Please confirm you read them.</p>");
    ASSERT_TRUE(w->CB_use_confirm->isVisible());
    ASSERT_FALSE(w->CB_use_confirm->Checked());
    click_box(w->CB_use_confirm);
    ASSERT_TRUE(w->CB_use_confirm->Checked());
    grab(w, "memo_compose_further_options");
    click_send(w);
    TNY_memo_packet_fields f;
    ASSERT_TRUE(sent_memo(1, f));
    EXPECT_EQ(f.subject, "Minutes");
    EXPECT_TRUE(db_exists_message(f.msg_key, "send"));
    EXPECT_TRUE(db_use_send_use_confirm_msg(f.msg_key)) << "asked for, and stored so";
    EXPECT_TRUE(wait_until(2000, [&] { return w.isNull(); }));

    // A memo does not offer it: a tick left on the hidden box counts for nothing, as do
    // ticks on boxes the organisation does not offer.
    QPointer<TFM_send_msg> memo = open("lee");
    ASSERT_TRUE(memo);
    EXPECT_TRUE(memo->CB_use_confirm->isHidden());
    click_box(memo->CB_save_other);
    ASSERT_TRUE(memo->CB_save_other->Checked());
    fill(memo, "Minutes, a memo", "<p>Same text.</p>");
    memo->CB_use_confirm->SetChecked(true);
    click_send(memo);
    ASSERT_TRUE(sent_memo(2, f));
    EXPECT_EQ(f.subject, "Minutes, a memo");
    EXPECT_FALSE(db_use_send_use_confirm_msg(f.msg_key));
    EXPECT_TRUE(wait_until(2000, [&] { return memo.isNull(); }));

    update_config(
        [](TNY_dadi_config& c) { c.Env_pd_msg_use = c.Env_send_use_confirm_msg = false; });
    QPointer<TFM_send_msg> plain = open("lee");
    ASSERT_TRUE(plain);
    fill(plain, "Minutes again", "<p>Same text.</p>");
    plain->CB_save_other->SetChecked(true);
    plain->CB_use_confirm->SetChecked(true);
    click_send(plain);
    ASSERT_TRUE(sent_memo(3, f));
    EXPECT_EQ(f.subject, "Minutes again");
    EXPECT_TRUE(db_exists_message(f.msg_key, "send"));
    EXPECT_FALSE(db_use_send_use_confirm_msg(f.msg_key));
}

TEST_F(MemoOptions, NoticeLayoutsHideTheMemoOptionsAndAPeriodMayNotRunBackwards) {
    update_config([](TNY_dadi_config& c) {
        c.Env_pd_msg_use = c.Env_send_use_confirm_msg = c.Env_send_individual_msg = true;
        c.Env_use_msg_emoticon = c.Env_user_capture = true;
    });
    QPointer<TFM_send_msg> n = show_send_notice_form();
    ASSERT_TRUE(n);
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             n->CB_recv_ok, n->CB_send_self, n->CB_send_book, n->CB_save_other, n->CB_use_confirm,
             n->CB_individual, n->CB_send_sms, n->TB_emoticon, n->TB_capture})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    EXPECT_FALSE(n->ED_noti_imp->isHidden());
    EXPECT_EQ(n->ED_noti_imp->currentText(), dictionary_text(600324));
    EXPECT_FALSE(n->ED_noti_fr->isHidden());
    EXPECT_FALSE(n->ED_noti_to->isHidden());
    const TDateTime today = std::floor(server_now());
    EXPECT_EQ(n->ED_noti_fr->SelectedDate(), today);
    // The period reads from one date until the other.
    EXPECT_EQ(n->ED_noti_fr->LabelCaption, "From");
    EXPECT_EQ(n->ED_noti_to->LabelCaption, "Until");
    // From the left: the importance box, then each picker 10 pixels right of the one before,
    // all one line high in the middle of the bar; the urgent box after them.
    const int line = config()->get_font_height(1), top = (50 - line) / 2 - 1;
    EXPECT_EQ(n->ED_noti_imp->geometry(), QRect(10, top, 80, line));
    EXPECT_EQ(n->ED_noti_fr->geometry().topLeft(), QPoint(10 + 80 + 10, top));
    EXPECT_EQ(n->ED_noti_fr->height(), line);
    EXPECT_EQ(n->ED_noti_to->x(), n->ED_noti_fr->x() + n->ED_noti_fr->width() + 10);
    EXPECT_GE(n->CB_send_hot->x(), n->ED_noti_to->x() + n->ED_noti_to->width());
    // Without recipients the subject still ends 15 pixels before the right edge, and once
    // shown the send button stands clear of the options.
    ASSERT_TRUE(wait_until(2000, [&] { return n->showing_end; }));
    EXPECT_EQ(n->ED_subject->x() + n->ED_subject->width(), n->PA_input->width() - 15);
    EXPECT_LE(n->CB_send_hot->x() + n->CB_send_hot->width(), n->BTN_msg_send->x());

    fill(n, "Office closed", "<p>On Friday.</p>");
    n->ED_noti_fr->SetSelectedDate(today + 3);
    n->ED_noti_to->SetSelectedDate(today + 1);
    grab(n, "memo_compose_notice");
    click_send(n);
    EXPECT_EQ(hints.last(), dictionary_text(10000913));
    EXPECT_EQ(memo_count(), 0);
    EXPECT_TRUE(n);
    EXPECT_FALSE(n->FC_sending);
    // A period of one day (the same start and end) is fine.
    n->ED_noti_to->SetSelectedDate(today + 3);
    click_send(n);
    TNY_memo_packet_fields f;
    ASSERT_TRUE(sent_memo(1, f));
    EXPECT_EQ(f.subject, "Office closed");

    // A notice to people keeps its recipients and the confirmation box.
    QPointer<TFM_send_msg> d = show_send_msg_to_users("lee", {}, nullptr, true, false);
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->PA_dest_users->isHidden());
    EXPECT_FALSE(d->CB_use_confirm->isHidden());
    EXPECT_TRUE(d->CB_save_other->isHidden());
    EXPECT_TRUE(d->CB_individual->isHidden());
    EXPECT_TRUE(d->ED_noti_fr->isHidden());
}

TEST_F(MemoOptions, TheBodysOwnPicturesTravelAsThePicturePackage) {
    QPointer<TFM_send_msg> w = open("lee");
    ASSERT_TRUE(w);
    ASSERT_TRUE(wait_until(2000, [&] { return w->showing_end; }));
    const QString big = picture_file(dir.path() + "/pics/harbour.png", 1200, 900);
    ASSERT_FALSE(big.isEmpty());
    script->answer(umk_ok, big, udk_file_dialog);
    QTest::mouseClick(w->TB_addimg, Qt::LeftButton);
    ASSERT_EQ(w->DED_content->document_files().size(), 1);
    w->ED_subject->SetText("Harbour");
    w->DED_content->append_html("<p>The view.</p>");
    click_send(w);
    TNY_memo_packet_fields f;
    ASSERT_TRUE(sent_memo(1, f));
    ASSERT_GE(f.pictures.size(), kImagePackageHeaderSize + kImagePackageEntrySize);
    EXPECT_EQ(qFromLittleEndian<qint32>(f.pictures.constData()), 1);
    EXPECT_EQ(f.pictures.mid(4, 7), "#IMGPKG");
    // What the receiver unpacks is the fitted copy the body shows.
    const QString kept = QDir(folder_tree().image_msg_dir).filePath(f.msg_key + ".dat");
    ASSERT_TRUE(QFile::exists(kept));
    const TNY_unpack_result r = unpack_images(dir.path() + "/unpacked", kept);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(QImage(dir.path() + "/unpacked/harbour.jpg").size(), QSize(800, 600));
    EXPECT_TRUE(wait_until(2000, [&] { return w.isNull(); }));

    // Above the organisation's limit the memo goes without them, after saying so.
    update_config([](TNY_dadi_config& c) { c.Env_msg_insert_image_max_size = 1; });
    QPointer<TFM_send_msg> over = open("lee");
    ASSERT_TRUE(over);
    ASSERT_TRUE(wait_until(2000, [&] { return over->showing_end; }));
    script->answer(umk_ok, big, udk_file_dialog);
    QTest::mouseClick(over->TB_addimg, Qt::LeftButton);
    over->ED_subject->SetText("Harbour again");
    over->DED_content->append_html("<p>Again.</p>");
    script->answer(umk_ok);
    click_send(over);
    ASSERT_TRUE(sent_memo(2, f));
    EXPECT_TRUE(f.pictures.isEmpty());
    ASSERT_FALSE(script->asked().empty());
    EXPECT_EQ(script->asked().back().text("title"),
              dictionary_text(99930).replace("%s", QStringLiteral("1")));
}

TEST_F(MemoOptions, TheCloseQuestionDimsTheWindowUntilItIsAnswered) {
    QPointer<TFM_send_msg> w = open("lee");
    ASSERT_TRUE(w);
    ASSERT_TRUE(wait_until(2000, [&] { return w->showing_end; }));
    type_into(w->DED_content->view(), "Half a thought");
    ASSERT_TRUE(wait_until(2000, [&] { return w->PL_is_content_changed(); }));
    bool covered = false;
    QRect cover, window;
    // Esc keeps the window (the dialog's close button): the cover goes with the question.
    // The cover spans the window as it is while the question shows.
    script->answer(umk_close, {}, std::nullopt, [&](const TNY_dialog_question&) {
        covered = w->PopupPanel_msg && w->PopupPanel_msg->isVisible();
        if (covered) cover = w->PopupPanel_msg->geometry();
        window = QRect(-1, 0, w->width() + 2, w->height());
        return true;
    });
    w->close();
    EXPECT_TRUE(covered);
    EXPECT_EQ(cover, window);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->PopupPanel_msg, nullptr);
    // Closed without a draft: the cover again, and the window goes.
    covered = false;
    script->answer(umk_cancel, {}, std::nullopt, [&](const TNY_dialog_question&) {
        covered = w->PopupPanel_msg && w->PopupPanel_msg->isVisible();
        return true;
    });
    w->close();
    EXPECT_TRUE(covered);
    EXPECT_TRUE(wait_until(2000, [&] { return w.isNull(); }));
    EXPECT_TRUE(drafts.isEmpty());
}

TEST_F(MemoOptions, ALargeFileMayReachItsLimitExactlyAndALimitOfNoneTakesAny) {
    const QString exact = dir.path() + "/large/exact.bin";
    const QString above = dir.path() + "/large/above.bin";
    QDir().mkpath(dir.path() + "/large");
    for (const auto& [path, size] : {std::pair{exact, 1048576}, std::pair{above, 1048577}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'b'));
    }
    TFM_send_msg* w = open("lee");
    ASSERT_TRUE(w);
    const struct {
        int limit_mb;
        QString file, refused;
    } cases[] = {
        {1, exact, ""},
        {1, above, "SIZE"},
        {0, above, ""},
        // A limit whose bytes pass 32 bits still counts right.
        {4096, above, ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.limit_mb) + " " + k.file.toStdString());
        update_config([&](TNY_dadi_config& c) {
            c.Env_send_unlimit_file = true;
            c.Env_unlimit_file_max_size = k.limit_mb;
        });
        EXPECT_EQ(w->PL_check_file_limit(k.file, true), k.refused);
    }
}

TEST_F(MemoOptions, TheOwnCopyAndReservationBoxesFollowTheRulesAndTheReceiptBoxIsNotOffered) {
    const struct {
        bool self, reserved, receipt_default;
    } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.self << k.reserved << k.receipt_default);
        update_config([&](TNY_dadi_config& c) {
            c.Env_send_self_msg = k.self;
            c.Env_send_res_msg = k.reserved;
            c.Env_confirm_msg_default = k.receipt_default;
        });
        TFM_send_msg* w = open("lee");
        ASSERT_TRUE(w);
        EXPECT_EQ(!w->CB_send_self->isHidden(), k.self);
        EXPECT_EQ(!w->CB_send_book->isHidden(), k.reserved);
        // Not offered, but the organisation's default still asks for receipts.
        EXPECT_TRUE(w->CB_recv_ok->isHidden());
        EXPECT_EQ(w->CB_recv_ok->Checked(), k.receipt_default);
        delete w;
    }
}

TEST_F(MemoOptions, TheFrameBringsTheWindowsDialogsForwardAndTheBodyBackAfterARestore) {
    TFM_send_msg* w = open("lee");
    ASSERT_TRUE(w);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    ASSERT_FALSE(w->objectName().isEmpty());
    // A dialog of this window, hidden behind it, and one of another window.
    TNY_form own, other;
    own.ParentName = w->objectName();
    other.ParentName = "FM_other";
    dialog_form_list().add_dialog(&own);
    dialog_form_list().add_dialog(&other);
    w->Skin_form->OnActivate(w);
    EXPECT_TRUE(own.isVisible());
    EXPECT_FALSE(other.isVisible());
    dialog_form_list().delete_dialog(&own);
    dialog_form_list().delete_dialog(&other);

    // A restore hides the body until the next size change.
    w->Skin_form->OnRestoreForm(w->Skin_form);
    EXPECT_TRUE(w->DED_content->isHidden());
    w->resize(w->width() + 40, w->height());
    EXPECT_TRUE(wait_until(2000, [&] { return !w->DED_content->isHidden(); }));
    delete w;
}

TEST_F(MemoOptions, TheSkinColourGivesTheComposeWindowItsColours) {
    update_config([](TNY_dadi_config& c) {
        c.Env_chat_use_send_backimg = false;
        c.Env_skin_color = 0x804020;  // a dark blue
    });
    TFM_send_msg* w = open("lee");
    ASSERT_TRUE(w);
    const TColor skin = 0x804020;
    EXPECT_EQ(w->CB_send_book->BackColor, skin);
    EXPECT_EQ(w->CB_send_book->Color(), skin);
    EXPECT_EQ(w->CB_send_book->Font().Color, gfx_contrast_color(skin, gfx_color_shade(skin, 192)));
    EXPECT_TRUE(w->LA_dest->styleSheet().contains("#212529"))
        << qPrintable(w->LA_dest->styleSheet());
    // The subject's caption lies on a light panel as the other captions do, bold as they are.
    for (QLabel* caption : {w->LA_dest, w->LA_subject, w->LA_file}) {
        EXPECT_TRUE(caption->styleSheet().contains("#212529"));
        EXPECT_TRUE(caption->styleSheet().contains("bold"));
    }
    EXPECT_EQ(w->PA_input->palette().color(QPalette::Window), QColor("#F4F6F8"));
    EXPECT_TRUE(w->CB_fontname->styleSheet().contains("background:#FFFFFF"));
    EXPECT_EQ(w->PA_dest_users->palette().color(QPalette::Window), QColor("#F4F6F8"));
    // The recipient editors stay in the window colour; their entries take the skin with a
    // readable text.
    for (TOnListEditor* e : {w->ED_dest_user, w->ED_dest_refer_user, w->ED_dest_hidden_user}) {
        EXPECT_EQ(e->Color(), clWindow);
        EXPECT_EQ(e->BorderColor(), clWindow);
        EXPECT_EQ(e->FocusedColor, clWindow);
        EXPECT_EQ(e->CountFontColor, clWindow);
        EXPECT_EQ(e->CloseButtonGap, 4);
        EXPECT_EQ(e->Appearance().Normal.ColorFrom(), skin);
        EXPECT_EQ(e->Appearance().Normal.BorderColor(), skin);
        EXPECT_EQ(e->Appearance().Selected.BorderColor(), clWindow);
        EXPECT_TRUE(e->Appearance().Hot.UseUnderline());
        EXPECT_EQ(e->Appearance().Normal.TextColor(), gfx_contrast_color(skin, clWindowText));
    }
    // The date fields, the toolbar's buttons, the attachment lines and the splitter.
    EXPECT_EQ(w->DTP_book_picker->Color, skin);
    EXPECT_EQ(w->DTP_book_picker->BorderColor, gfx_color_shade(skin, 24));
    EXPECT_EQ(w->DTP_book_picker->FocusBorderColor, gfx_color_shade(skin, 50));
    EXPECT_EQ(w->ED_noti_fr->Font.Color, gfx_contrast_color(skin, clWindowText));
    EXPECT_EQ(w->TB_FontBold->StartColor, skin);
    EXPECT_EQ(w->TB_FontBold->EndColor, gfx_color_shade(skin, 24));
    EXPECT_EQ(w->CHS_files->Color, skin);
    EXPECT_EQ(w->LV_files->ThumnailColor, gfx_color_shade_strong(skin, 32));
    EXPECT_EQ(w->LV_files->NotifyColor, gfx_color_shade_strong(skin, 0));
    EXPECT_EQ(w->LV_files->ProgressBarColor, config()->get_msg_ftp_color());
    EXPECT_TRUE(w->SP_vote->styleSheet().contains(gfx_color_to_html(skin)));
    const TColor s10 = gfx_color_shade(skin, 10);
    EXPECT_EQ(w->BTN_msg_send->EndColor(), s10);
    EXPECT_EQ(w->BTN_msg_send->StartColor(), gfx_color_lighten(s10, 32));
    EXPECT_TRUE(w->BTN_msg_send->Font.Style & fsBold);
    // A skin change reaches the window again; the recipient editors keep the window colour.
    w->PL_apply_skin_color(clWhite);
    EXPECT_EQ(w->CB_send_book->BackColor, clWhite);
    EXPECT_EQ(w->ED_dest_user->Color(), clWindow);
    EXPECT_EQ(w->ED_dest_user->Appearance().Normal.ColorFrom(), clWhite);
    w->PL_apply_skin_color(skin);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    grab(w, "memo-compose-skin-colour");
    delete w;
}
