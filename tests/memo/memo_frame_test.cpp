// The memo windows in the default skin: both draw their caption with the window's text and close
// from the frame's close button; the compose window's attach button adds the files chosen in
// the open dialog and its toggle folds the list; a read window takes its place on the screen
// by the memo popup setting and its saved geometry, also when it comes up from blink state.
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <vector>

#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/color_text.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "core/text_lookup.h"
#include "forms/form_helpers.h"
#include "forms/form_list.h"
#include "forms/ny_form.h"
#include "forms/scheme_form.h"
#include "graphics/picture_loading.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_open.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "memo_fixture.h"

namespace {

// The program folder of the build, where the drawn skin lies.
constexpr const char* kSkinProgram = NY_PROGRAM_DIR;

// The centre of the frame's caption button of the kind (1 close); an empty point without one.
QPoint frame_button(const TOnSchemeForm* frame, int kind) {
    for (int i = 0; i < frame->BtnsCount(); ++i)
        if (frame->Button(i).kind == kind) {
            const TRect& r = frame->Button(i).R;
            return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
        }
    return {};
}

class MemoFrame : public MemoFixture {
protected:
    void SetUp() override {
        MemoFixture::SetUp();
        if (HasFatalFailure()) return;
        set_form_list(&forms);
        set_form_skin_directory(QStringLiteral("default"), QString::fromUtf8(kSkinProgram));
        set_image_directory(QStringLiteral("default"), QString::fromUtf8(kSkinProgram), dir.path());
        update_config([](TNY_dadi_config& c) {
            c.Env_send_file_yes = true;
            c.Env_recv_msg_form_width = 600;
            c.Env_recv_msg_form_height = 500;
        });
    }
    void TearDown() override {
        QList<QPointer<TFM_recv_msg>> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TFM_recv_msg*>(w)) open << form;
        for (const auto& form : open) delete form.data();
        release_skin_paths();
        set_form_list(nullptr);
        MemoFixture::TearDown();
    }
    TNYChatLineInfo* memo(const QString& key) {
        auto line = std::make_unique<TNYChatLineInfo>();
        line->Linekey = key;
        line->extra_w().Subject = "Plan " + key;
        line->extra_w().html = "<p>Body of " + key + "</p>";
        line->sender_id = "lee";
        line->sender_name = line->extra_w().sender_name_sort = "Lee";
        line->read_user_ids = "kim";
        line->extra_w().Value2 = "TRUE";
        line->real_date = "20261219120000";
        line->unread_count = 1;
        lines.push_back(std::move(line));
        return lines.back().get();
    }
    // Clicks the frame's close button and waits until the window is gone.
    static bool close_from_frame(QPointer<TNY_form> w, TOnSchemeForm* frame) {
        const QPoint at = frame_button(frame, 1);
        if (at.isNull()) return false;
        QTest::mouseClick(frame, Qt::LeftButton, {}, at);
        return wait_until(5000, [&] { return !w; });
    }
    static void remove_geometry(const char* key) {
        QFile::remove(form_cache_dir() + "/" + key + ".ini");
    }

    TNY_form_list forms;
    std::vector<std::unique_ptr<TNYChatLineInfo>> lines;
};

TEST_F(MemoFrame, BothWindowsShowTheirCaptionAndCloseFromTheFramesCloseButton) {
    QPointer<TFM_send_msg> compose = open("lee");
    ASSERT_TRUE(compose);
    ASSERT_TRUE(wait_until(5000, [&] { return compose->showing_end; }));
    EXPECT_TRUE(compose->Skin_form->SkinActive());
    EXPECT_TRUE(compose->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(compose->windowTitle(), dictionary_text(3000));
    EXPECT_EQ(compose->Skin_form->Caption.Text, dictionary_text(3000));
    // The content lies below the caption band.
    EXPECT_GE(compose->PA_form->y(), compose->Skin_form->CaptionHeight);
    grab(compose, "memo_compose_frame");
    EXPECT_TRUE(close_from_frame(compose.data(), compose->Skin_form));

    QPointer<TFM_recv_msg> read = PL_show_recv_msg_form(nullptr, umfk_recv, memo("F1"), false,
                                                        rsm_normal, "F1", {}, {}, {}, {});
    ASSERT_TRUE(read);
    ASSERT_TRUE(wait_until(8000, [&] { return read->showing_end && read->FC_first_load_data; }));
    const QString caption = "Memo from Lee";
    EXPECT_EQ(read->windowTitle(), caption);
    EXPECT_EQ(read->Skin_form->Caption.Text, caption);
    EXPECT_TRUE(read->Skin_form->SkinActive());
    EXPECT_GE(read->PA_form->y(), read->Skin_form->CaptionHeight);
    EXPECT_TRUE(close_from_frame(read.data(), read->Skin_form));
}

// What of a read window's frame and colours the user sees.
struct FrameLook {
    bool skinned, frameless;
    int caption_height, buttons, font_size, alpha_percent;
    TColor border, caption_colour;
    QRgb window, panel;
    QSize minimum;
    bool operator==(const FrameLook&) const = default;
};

FrameLook frame_look(const TFM_recv_msg& w) {
    const TOnSchemeForm& f = *w.Skin_form;
    return {f.SkinActive(),
            w.windowFlags().testFlag(Qt::FramelessWindowHint),
            f.CaptionHeight,
            f.BtnsCount(),
            f.Caption.Font.Size,
            int(std::lround(w.windowOpacity() * 100)),
            f.BorderColor,
            f.Caption.Font.Color,
            w.palette().color(QPalette::Window).rgb(),
            w.PA_form->palette().color(QPalette::Window).rgb(),
            w.minimumSize()};
}

TEST_F(MemoFrame, AReadWindowBroughtUpFromItsBlinkHasTheFrameOfOneOpenedAtOnce) {
    update_config([](TNY_dadi_config& c) { c.Env_msg_alpha = 200; });
    QPointer<TFM_recv_msg> shown = PL_show_recv_msg_form(nullptr, umfk_recv, memo("F1"), false,
                                                         rsm_normal, "F1", {}, {}, {}, {});
    ASSERT_TRUE(shown);
    ASSERT_TRUE(wait_until(8000, [&] { return shown->showing_end && shown->FC_first_load_data; }));
    grab(shown, "memo_read_frame_opened");

    QPointer<TFM_recv_msg> read = PL_show_recv_msg_form(nullptr, umfk_recv, memo("F2"), false,
                                                        rsm_blink, "F2", {}, {}, {}, {});
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->Skin_form);  // made as it comes up
    // Frameless from its first show: the flag set on a shown window would make it anew.
    EXPECT_TRUE(read->windowFlags().testFlag(Qt::FramelessWindowHint));
    const QPointer<QWindow> native = read->windowHandle();
    ASSERT_TRUE(native);
    read->showNormal();
    read->activateWindow();
    ASSERT_TRUE(wait_until(8000, [&] { return read && read->FC_first_load_data; }));
    EXPECT_TRUE(native);
    EXPECT_EQ(read->windowHandle(), native.data());
    EXPECT_EQ(read->Skin_form->Caption.Text, "Memo from Lee");
    EXPECT_TRUE(frame_look(*read) == frame_look(*shown));
    EXPECT_EQ(frame_look(*read).alpha_percent, 78);
    EXPECT_EQ(read->Skin_form->geometry(), read->rect());
    EXPECT_GE(read->PA_form->y(), read->Skin_form->CaptionHeight);
    grab(read, "memo_read_frame_from_blink");
    EXPECT_TRUE(close_from_frame(read.data(), read->Skin_form));
}

TEST_F(MemoFrame, TheAttachButtonAddsTheChosenFilesAndTheToggleFoldsTheList) {
    const QString file = dir.path() + "/plan.txt";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the plan");
    }
    QPointer<TFM_send_msg> w = open("lee");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->BTN_upload->isVisible());
    EXPECT_FALSE(w->PA_file->isVisible());
    script->answer(umk_ok, file, udk_file_dialog);
    QTest::mouseClick(w->BTN_upload, Qt::LeftButton);
    ASSERT_EQ(w->LV_files->LineCount(), 1);
    EXPECT_EQ(w->FC_file_list, QStringList{file});
    EXPECT_TRUE(w->PA_file->isVisible());
    grab(w, "memo_compose_attached");
    // Cancelling the dialog adds nothing.
    script->answer(umk_cancel, {}, udk_file_dialog);
    QTest::mouseClick(w->BTN_upload, Qt::LeftButton);
    EXPECT_EQ(w->LV_files->LineCount(), 1);
    QTest::mouseClick(w->BTN_file, Qt::LeftButton);
    EXPECT_FALSE(w->PA_file->isVisible());
    QTest::mouseClick(w->BTN_file, Qt::LeftButton);
    EXPECT_TRUE(w->PA_file->isVisible());
    // While a send runs the buttons do nothing.
    w->FC_sending = true;
    script->answer(umk_ok, file, udk_file_dialog);
    QTest::mouseClick(w->BTN_upload, Qt::LeftButton);
    QTest::mouseClick(w->BTN_file, Qt::LeftButton);
    EXPECT_EQ(w->LV_files->LineCount(), 1);
    EXPECT_TRUE(w->PA_file->isVisible());
    w->FC_sending = false;
    delete w.data();

    // Where no file may be sent, no attach button.
    update_config([](TNY_dadi_config& c) { c.Env_send_file_yes = false; });
    QPointer<TFM_send_msg> plain = open("lee");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->PA_top_file->isVisible());
    EXPECT_FALSE(plain->BTN_upload->isVisibleTo(plain));
}

TEST_F(MemoFrame, AReadWindowTakesItsPlaceByThePopupSettingAlsoFromBlinkState) {
    const TRect work = get_primary_work_area();
    struct Case {
        int position;  // Env_msg_popup_position
        bool blink;
        const char* expect;  // "centre", "bottom-right", "top-left", "top-right", "bottom-left"
    } cases[] = {
        {0, false, "centre"},      {0, true, "centre"},   {1, false, "bottom-right"},
        {1, true, "bottom-right"}, {4, true, "top-left"}, {3, false, "top-right"},
        {2, true, "bottom-left"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("position %1, blink %2").arg(c.position).arg(c.blink).toStdString());
        remove_geometry("recv_msg");
        update_config([&](TNY_dadi_config& cfg) { cfg.Env_msg_popup_position = c.position; });
        const QString key = QStringLiteral("P%1").arg(++n);
        QPointer<TFM_recv_msg> w =
            PL_show_recv_msg_form(nullptr, umfk_recv, memo(key), false,
                                  c.blink ? rsm_blink : rsm_normal, key, {}, {}, {}, {});
        ASSERT_TRUE(w);
        if (c.blink) {
            // It waits off every screen until it is brought up (an alert click asks again).
            EXPECT_EQ(w->pos(), QPoint(kRecvMsgParkedPoint, kRecvMsgParkedPoint));
            EXPECT_FALSE(w->PA_msg_title);
            ASSERT_EQ(PL_show_recv_msg_form(nullptr, umfk_recv, lines.back().get(), false,
                                            rsm_normal, key, {}, {}, {}, {}),
                      w.data());
        }
        ASSERT_TRUE(wait_until(8000, [&] { return w && w->FC_first_load_data; }));
        const QRect g = w->geometry();
        const QRect area(work.Left, work.Top, work.Width(), work.Height());
        EXPECT_TRUE(area.contains(g))
            << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
        const QString expect = QString::fromLatin1(c.expect);
        if (expect == "centre") {
            EXPECT_LE(std::abs(g.center().x() - area.center().x()), 1);
            EXPECT_LE(std::abs(g.center().y() - area.center().y()), 1);
        }
        if (expect.startsWith("bottom")) EXPECT_EQ(g.bottom(), area.bottom());
        if (expect.startsWith("top")) EXPECT_EQ(g.top(), area.top());
        if (expect.endsWith("right")) EXPECT_EQ(g.right(), area.right());
        if (expect.endsWith("left")) EXPECT_EQ(g.left(), area.left());
        w->force_close = true;
        delete w.data();
    }

    // A place the user gave the window is kept: the next memo opens there.
    remove_geometry("recv_msg");
    update_config([](TNY_dadi_config& cfg) { cfg.Env_msg_popup_position = 0; });
    QPointer<TFM_recv_msg> first = PL_show_recv_msg_form(nullptr, umfk_recv, memo("S1"), false,
                                                         rsm_normal, "S1", {}, {}, {}, {});
    ASSERT_TRUE(first);
    ASSERT_TRUE(wait_until(8000, [&] { return first->showing_end && first->FC_first_load_data; }));
    first->move(130, 90);
    first->close();
    ASSERT_TRUE(wait_until(5000, [&] { return !first; }));
    QPointer<TFM_recv_msg> next = PL_show_recv_msg_form(nullptr, umfk_recv, memo("S2"), false,
                                                        rsm_blink, "S2", {}, {}, {}, {});
    ASSERT_TRUE(next);
    ASSERT_TRUE(PL_show_recv_msg_form(nullptr, umfk_recv, lines.back().get(), false, rsm_normal,
                                      "S2", {}, {}, {}, {}));
    ASSERT_TRUE(wait_until(8000, [&] { return next && next->FC_first_load_data; }));
    EXPECT_EQ(next->pos(), QPoint(130, 90));
    grab(next, "memo_read_placed");
}

}  // namespace

// The compose window's buttons and boxes in the drawn skin: the fold and file toggles show the
// arrow strip of their state, the send button its strip whose hover look differs, the check
// boxes their state pictures, the font boxes the skin's glyph; no bit button draws a focus
// rectangle and the body has its frame in the skin colour.
TEST_F(MemoFrame, TheComposeButtonsAndBoxesDrawTheSkinsPictures) {
    QPointer<TFM_send_msg> w = open("lee");
    ASSERT_TRUE(w);
    ASSERT_TRUE(wait_until(5000, [&] { return w->showing_end; }));
    const QString skin = skin_dir();
    // The copy rows open with the window: the fold button points up, without its arrow text.
    ASSERT_EQ(w->BTN_refer->property("Tag").toInt(), 1);
    EXPECT_EQ(strip_picture(w->BTN_refer), skin + "btn_chat_srh_up.png");
    EXPECT_TRUE(strip_picture_shown(w->BTN_refer));
    EXPECT_TRUE(w->BTN_refer->Caption().isEmpty());
    QTest::mouseClick(w->BTN_refer, Qt::LeftButton);
    EXPECT_EQ(strip_picture(w->BTN_refer), skin + "btn_chat_srh_down.png");
    EXPECT_EQ(strip_picture(w->BTN_file), skin + "btn_chat_srh_down.png");
    QTest::mouseClick(w->BTN_file, Qt::LeftButton);
    EXPECT_EQ(strip_picture(w->BTN_file), skin + "btn_chat_srh_up.png");
    // The send button's strip: four looks, the hovered one painted apart from the resting one.
    EXPECT_EQ(strip_picture(w->BTN_msg_send), skin + "btn_send_msg.png");
    const QImage strip(strip_picture(w->BTN_msg_send));
    EXPECT_EQ(strip.size(), QSize(120, 30));
    const QImage resting = w->BTN_msg_send->grab().toImage();
    w->activateWindow();
    QTest::mouseMove(w->PA_check, QPoint(2, 2));
    QTest::mouseMove(w->BTN_msg_send, w->BTN_msg_send->rect().center());
    ASSERT_TRUE(wait_until(2000, [&] { return w->BTN_msg_send->MouseInControl(); }))
        << qPrintable(QApplication::widgetAt(QCursor::pos())
                          ? QApplication::widgetAt(QCursor::pos())->objectName()
                          : QString("none"));
    EXPECT_NE(w->BTN_msg_send->grab().toImage(), resting);
    QTest::mouseMove(w->PA_check, QPoint(2, 2));
    ASSERT_TRUE(wait_until(2000, [&] { return !w->BTN_msg_send->MouseInControl(); }));
    EXPECT_EQ(w->BTN_msg_send->grab().toImage(), resting);
    EXPECT_FALSE(w->BTN_msg_send->Caption().isEmpty()) << "the caption stays beside the picture";
    for (TOnCheckBox* box : {w->CB_send_hot, w->CB_use_confirm, w->CB_send_book}) {
        EXPECT_EQ(box->Glyph_check().BitmapFile(), skin + "btn_check_on.png");
        EXPECT_EQ(box->Glyph_uncheck().BitmapFile(), skin + "btn_check_off.png");
    }
    for (QComboBox* box : {w->CB_fontname, w->CB_fontsize, w->ED_noti_imp})
        EXPECT_TRUE(box->styleSheet().contains(skin + "dropdown_icon.png"))
            << qPrintable(box->objectName());
    for (TOnBitBtn* b : w->findChildren<TOnBitBtn*>())
        EXPECT_FALSE(b->use_focus_rect) << qPrintable(b->objectName());
    const TColor colour = config()->Env_skin_color;
    EXPECT_EQ(w->DED_content->palette().color(QPalette::Window), QColor(gfx_color_to_html(colour)));
    EXPECT_EQ(w->DED_content->layout()->contentsMargins(), QMargins(1, 1, 1, 1));
    grab(w, "memo_compose_skin_pictures");
}

// The read window's bar: each button with its picture left of its caption, as wide as both, in
// the round box with its light line and the caption in silver.
TEST_F(MemoFrame, TheReadWindowsBarButtonsShowTheirPicturesBesideSilverCaptions) {
    QPointer<TFM_recv_msg> read = PL_show_recv_msg_form(nullptr, umfk_recv, memo("B1"), false,
                                                        rsm_normal, "B1", {}, {}, {}, {});
    ASSERT_TRUE(read);
    ASSERT_TRUE(wait_until(8000, [&] { return read->showing_end && read->FC_first_load_data; }));
    // Wide enough for the captions: a window of the key an earlier test narrowed opens at that
    // width, its buttons showing their pictures alone.
    read->resize(700, read->height());
    ASSERT_TRUE(wait_until(3000, [&] { return read->PA_msg_btns->width() > 600; }));
    const QString skin = skin_dir();
    const struct {
        TOnBitBtn* button;
        const char* picture;
    } bar[] = {{read->BTN_reply_msg, "btn_msg_reply.png"},
               {read->BTN_reply_all_msg, "btn_msg_reply_all.png"},
               {read->BTN_forward_msg, "btn_msg_forward.png"},
               {read->BTN_delete_msg, "btn_msg_delete.png"}};
    for (const auto& [b, picture] : bar) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_TRUE(b->isVisible());
        EXPECT_EQ(strip_picture(b), skin + picture);
        EXPECT_EQ(b->Font.Color, clSilver);
        EXPECT_EQ(b->LineColor(), TColor(0xDAD4CE));
        EXPECT_EQ(b->Font.Size, 10);
        EXPECT_EQ(b->toolTip(), b->Caption());
        // Picture and caption fit: nothing of the caption is cut.
        const int caption = QFontMetrics(b->Font.to_qfont()).horizontalAdvance(b->Caption());
        EXPECT_GE(b->width(), 30 + caption);
    }
    // The buttons stand apart from each other.
    EXPECT_LT(read->BTN_reply_all_msg->geometry().right(), read->BTN_reply_msg->x());
    EXPECT_LT(read->BTN_reply_msg->geometry().right(), read->BTN_forward_msg->x());
    grab(read, "memo_read_bar_pictures");
}

// At the window's narrowest the bar's buttons would run over the title and out of the bar:
// there they show their pictures alone, their captions as hints, every one inside the bar right
// of the title; widened again they show their captions.
TEST_F(MemoFrame, TheReadWindowsBarButtonsShowOnlyTheirPicturesWhenTheWindowIsNarrow) {
    QPointer<TFM_recv_msg> read = PL_show_recv_msg_form(nullptr, umfk_recv, memo("B2"), false,
                                                        rsm_normal, "B2", {}, {}, {}, {});
    ASSERT_TRUE(read);
    ASSERT_TRUE(wait_until(8000, [&] { return read->showing_end && read->FC_first_load_data; }));
    const std::vector<TOnBitBtn*> row = {read->BTN_reply_all_msg, read->BTN_reply_msg,
                                         read->BTN_forward_msg, read->BTN_delete_msg,
                                         read->BTN_more_msg};
    // The captions as a wide window shows them (a window of the key an earlier test narrowed
    // opens at that width).
    read->resize(700, read->height());
    ASSERT_TRUE(wait_until(3000, [&] { return read->PA_msg_btns->width() > 600; }));
    std::vector<QString> captions;
    for (TOnBitBtn* b : row) captions.push_back(b->Caption());
    const auto inside = [&] {
        QLabel* title = read->LA_msg_title;
        const int title_right = title->x() + title->fontMetrics().horizontalAdvance(title->text());
        for (TOnBitBtn* b : row) {
            SCOPED_TRACE(b->objectName().toStdString());
            EXPECT_TRUE(b->isVisible());
            EXPECT_GT(b->x(), title_right);
            EXPECT_LE(b->geometry().right(), read->PA_msg_btns->width());
        }
        for (size_t i = 0; i + 1 < row.size(); ++i)
            EXPECT_LT(row[i]->geometry().right(), row[i + 1]->x());
    };

    read->resize(read->minimumWidth(), read->height());
    ASSERT_TRUE(wait_until(3000, [&] { return read->PA_msg_btns->width() <= 420; }));
    inside();
    for (size_t i = 0; i < row.size(); ++i) {
        SCOPED_TRACE(row[i]->objectName().toStdString());
        EXPECT_TRUE(row[i]->Caption().isEmpty());
        EXPECT_EQ(row[i]->toolTip(), captions[i]);
        EXPECT_LE(row[i]->width(), 30 + 12);
    }
    grab(read, "memo_read_bar_narrow");

    read->resize(700, read->height());
    ASSERT_TRUE(wait_until(3000, [&] { return read->PA_msg_btns->width() > 600; }));
    inside();
    for (size_t i = 0; i < row.size(); ++i) EXPECT_EQ(row[i]->Caption(), captions[i]);
}
