// The compose window's layout by its numbers: the recipient rows in one input column with
// their lines, the subject row, the toolbar's frames and buttons, the body under the toolbar,
// the attachment area folded and open, the bottom bar's boxes and send button, and a first
// start whose body panel ends 450 pixels below the window's top.
#include <QComboBox>
#include <QFile>
#include <QLabel>

#include "chatview/on_chat_view.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "edits/on_custom_edit.h"
#include "edits/on_list_editor.h"
#include "edits/on_timer_picker.h"
#include "forms/form_list.h"
#include "forms/window_helpers.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "memo_fixture.h"

namespace {

int text_w(const QWidget* w, const QString& text) {
    return get_text_width(w->font(), text) + get_text_width(w->font(), QStringLiteral("W"));
}

// The geometry in the window's coordinates.
QRect in_window(const QWidget* w) {
    return {w->mapTo(w->window(), QPoint(0, 0)), w->size()};
}

}  // namespace

class MemoLayout : public MemoFixture {
protected:
    void SetUp() override {
        MemoFixture::SetUp();
        if (HasFatalFailure()) return;
        update_config([](TNY_dadi_config& c) {
            c.Env_send_file_yes = true;
            c.Env_refer_msg_use = true;
            c.Env_send_res_msg = true;
            c.Env_send_self_msg = true;
            c.Env_no_use_auto_expand_cc = false;
        });
    }
    TFM_send_msg* shown_window() {
        TFM_send_msg* w = open("lee");
        if (!w) return nullptr;
        if (!wait_until(3000, [&] { return w->showing_end; })) return nullptr;
        return w;
    }
};

TEST_F(MemoLayout, TheRowsStandInOneColumnWithTheirLines) {
    QPointer<TFM_send_msg> w = shown_window();
    ASSERT_TRUE(w);
    const int x = w->PL_input_left();
    int widest = 0;
    for (QLabel* l :
         {w->LA_dest, w->LA_refer, w->LA_hidden_refer, w->LA_subject, w->LA_survey, w->LA_file})
        widest = std::max(widest, 14 + text_w(l, l->text()));
    // The column clears the fold button, which stands 6 pixels into the captions.
    EXPECT_EQ(x, widest + 26);
    const int width = w->PA_dest_users->width();
    const struct {
        const char* name;
        QWidget* label;
        QWidget* editor;
        QWidget* line;
        int top, line_top;
    } rows[] = {
        {"to", w->LA_dest, w->ED_dest_user, w->SP_dest, 4, 38},
        {"cc", w->LA_refer, w->ED_dest_refer_user, w->SP_refer, 44, 78},
        {"bcc", w->LA_hidden_refer, w->ED_dest_hidden_user, w->SP_hidden_refer, 84, 118},
        {"subject", w->LA_subject, w->ED_subject, w->SP_subject, 4, 38},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(r.editor->isVisible());
        auto* label = static_cast<QLabel*>(r.label);
        EXPECT_EQ(label->geometry(), QRect(14, r.top, text_w(label, label->text()), 30));
        // Every editor ends 15 pixels before the right edge.
        EXPECT_EQ(r.editor->geometry(), QRect(x, r.top, width - x - 15, 30));
        EXPECT_EQ(r.line->geometry(), QRect(0, r.line_top, width, 1));
    }
    EXPECT_EQ(w->BTN_refer->geometry(), QRect(widest - 6, 4, 30, 30));
    EXPECT_FALSE(w->BTN_refer->geometry().intersects(w->ED_dest_user->geometry()));
    EXPECT_EQ(w->BTN_refer->property("Tag").toInt(), 1) << "open: the button folds";
    EXPECT_EQ(w->PA_dest_users->height(), 120);
    EXPECT_EQ(w->PA_input->height(), 40);
    grab(w, "memo_compose_layout");

    // Folded, the first row alone: the editor's bottom and 6.
    QTest::mouseClick(w->BTN_refer, Qt::LeftButton);
    EXPECT_TRUE(w->ED_dest_refer_user->isHidden());
    EXPECT_TRUE(w->ED_dest_hidden_user->isHidden());
    EXPECT_EQ(w->PA_dest_users->height(), 40);
    EXPECT_EQ(w->BTN_refer->property("Tag").toInt(), 0);
    QTest::mouseClick(w->BTN_refer, Qt::LeftButton);
    EXPECT_EQ(w->PA_dest_users->height(), 120);
    delete w.data();

    // An organisation that keeps the copies folded opens with the first row alone.
    update_config([](TNY_dadi_config& c) { c.Env_no_use_auto_expand_cc = true; });
    QPointer<TFM_send_msg> folded = shown_window();
    ASSERT_TRUE(folded);
    EXPECT_EQ(folded->PA_dest_users->height(), 40);
    EXPECT_FALSE(folded->ED_dest_refer_user->isVisible());
    EXPECT_EQ(folded->ED_dest_refer_user->focusPolicy(), Qt::NoFocus);
}

TEST_F(MemoLayout, TheToolbarTheBodyAndTheBottomBarFollowTheirRules) {
    QPointer<TFM_send_msg> w = shown_window();
    ASSERT_TRUE(w);
    const auto c = config();
    const int line = c->get_font_height(1);
    const int bar = line + 15;
    EXPECT_EQ(w->PA_edit_btns->height(), bar);
    EXPECT_EQ(w->PA_edit_btns->geometry(), QRect(10, 0, w->PA_content->width() - 20, bar));
    const int frame_top = (bar - line) / 2 - 2;
    EXPECT_EQ(w->SP_fontname->geometry(), QRect(14, frame_top, 124, line + 4));
    EXPECT_EQ(w->CB_fontname->geometry(), QRect(16, frame_top + 2, 120, line));
    EXPECT_EQ(w->SP_fontsize->geometry(), QRect(14 + 124 + 2, frame_top, 64, line + 4));
    EXPECT_EQ(w->CB_fontsize->geometry(), QRect(142, frame_top + 2, 60, line));
    const QWidget* bv1 = w->PA_edit_btns->findChild<QWidget*>("BV_1");
    ASSERT_TRUE(bv1);
    EXPECT_EQ(bv1->x(), 140 + 64 + 4);
    EXPECT_EQ(w->TB_FontColor->x(), bv1->x() + 2 + 2);
    EXPECT_EQ(w->TB_FontColor->y(), (bar - 26) / 2 - 1);
    EXPECT_EQ(w->TB_FontBackColor->x(), w->TB_FontColor->x() + 28);
    // The body under the toolbar, 10 pixels in from each side.
    EXPECT_EQ(w->DED_content->geometry(),
              QRect(10, bar + 2, w->PA_content->width() - 20, w->PA_content->height() - bar - 4));

    // The bottom bar: the urgent box leads, the reservation box and the rest stand right of it.
    EXPECT_EQ(w->PA_check->height(), 50);
    const int top = (50 - line) / 2 - 1;
    const int urgent = get_text_width(w->CB_send_hot->font(), w->CB_send_hot->Caption()) + 30;
    EXPECT_EQ(w->CB_send_hot->geometry(), QRect(10, top, urgent, line));
    ASSERT_TRUE(w->CB_send_book->isVisible());
    EXPECT_EQ(w->CB_send_book->geometry(),
              QRect(15 + urgent + 2, top, text_w(w->CB_send_book, w->CB_send_book->Caption()) + 20,
                    line));
    ASSERT_TRUE(w->CB_send_self->isVisible());
    EXPECT_EQ(w->CB_send_self->x(), w->CB_send_book->x() + w->CB_send_book->width() + 2);
    EXPECT_EQ(w->BTN_msg_send->x() + w->BTN_msg_send->width(), w->PA_check->width() - 8);
    EXPECT_EQ(w->BTN_msg_send->y(), (50 - w->BTN_msg_send->height()) / 2);
    // The reservation field follows its box.
    QTest::mouseClick(w->CB_send_book, Qt::LeftButton, {},
                      QPoint(8, w->CB_send_book->height() / 2));
    ASSERT_TRUE(w->DTP_book_picker->isVisible());
    EXPECT_EQ(w->DTP_book_picker->x(), w->CB_send_book->x() + w->CB_send_book->width() + 2);
    EXPECT_EQ(w->DTP_book_picker->height(), line);
    EXPECT_EQ(w->CB_send_self->x(), w->DTP_book_picker->x() + w->DTP_book_picker->width() + 2);
    grab(w, "memo_compose_layout_reservation");
}

TEST_F(MemoLayout, TheAttachmentAreaFoldsToItsButtonsAndOpensToTheList) {
    const QString file = dir.path() + "/plan.txt";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the plan");
    }
    QPointer<TFM_send_msg> w = shown_window();
    ASSERT_TRUE(w);
    const int x = w->PL_input_left();
    EXPECT_EQ(w->LA_file->geometry(), QRect(14, 6, text_w(w->LA_file, w->LA_file->text()), 30));
    EXPECT_EQ(w->BTN_file->geometry(), QRect(w->PL_caption_right() - 6, 6, 30, 30));
    const int upload = get_text_width(w->BTN_upload->font(), w->BTN_upload->Caption()) + 20;
    EXPECT_EQ(w->BTN_upload->geometry(), QRect(x + 4, 10, upload, 24));
    EXPECT_FALSE(w->BTN_file->geometry().intersects(w->BTN_upload->geometry()));
    EXPECT_EQ(w->PA_top_file->height(), 10 + 24 + 10);
    EXPECT_EQ(w->SP_top_bottom->geometry(), QRect(0, 0, w->PA_top_file->width(), 1));

    script->answer(umk_ok, file, udk_file_dialog);
    QTest::mouseClick(w->BTN_upload, Qt::LeftButton);
    ASSERT_EQ(w->LV_files->LineCount(), 1);
    ASSERT_TRUE(w->PA_file->isVisible());
    // Open: the list 120 high with 6 below it.
    EXPECT_EQ(w->PA_top_file->height(), 38 + 120 + 6);
    EXPECT_EQ(w->PA_file->geometry(), QRect(x + 4, 38, w->PA_dest_users->width() - x - 4 - 6, 120));
    EXPECT_EQ(w->LV_files->geometry(),
              QRect(10, 0, w->PA_file->width() - 20, w->PA_file->height() - 8));
    // Nothing of the area lies under the bottom bar.
    EXPECT_LE(in_window(w->PA_top_file).bottom(), in_window(w->PA_check).top() - 1);
    grab(w, "memo_compose_layout_files");
    QTest::mouseClick(w->BTN_file, Qt::LeftButton);
    EXPECT_FALSE(w->PA_file->isVisible());
    EXPECT_EQ(w->PA_top_file->height(), 44);
}

TEST_F(MemoLayout, AFirstStartEndsTheBodyPanel450PixelsBelowTheWindowsTop) {
    // The geometry files of the run's earlier windows go first.
    QFile::remove(form_cache_dir() + "/send_msg_form.ini");
    QPointer<TFM_send_msg> w = shown_window();
    ASSERT_TRUE(w);
    ASSERT_FALSE(QFile::exists(w->config_file())) << w->config_file().toStdString();
    EXPECT_TRUE(wait_until(2000, [&] {
        return in_window(w->PA_content).y() + w->PA_content->height() == 450;
    })) << in_window(w->PA_content).y() + w->PA_content->height();
    // A window that was closed once keeps its own size.
    const int height = w->height() + 60;
    w->resize(w->width(), height);
    QTest::keyClick(w, Qt::Key_F4);
    ASSERT_TRUE(wait_until(3000, [&] { return w.isNull(); }));
    QPointer<TFM_send_msg> again = shown_window();
    ASSERT_TRUE(again);
    ASSERT_TRUE(QFile::exists(again->config_file()));
    EXPECT_EQ(again->height(), height);
}
