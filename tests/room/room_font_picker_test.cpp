// The font picker: cancel (Esc, the close button) leaves the caller's font exactly as it was,
// OK keeps the choices, the caller hears of both; the size list follows the settings and reads
// a size outside it as no selection and a word as 10; F4 alone does not close; a second picker
// closes the first.
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QTimer>

#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "room/font_picker.h"
#include "room_fixture.h"

namespace {

class FontPicker : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        if (HasFatalFailure()) return;
        anchor = std::make_unique<TNY_form>();
        anchor->resize(300, 200);
        button = new QWidget(anchor.get());
        button->setGeometry(10, 150, 30, 30);
        anchor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(anchor.get()));
        font.FontName = "NanumGothic";
        font.FontSize = 12;
        font.FontStyle = kFontStyleUnderline;
        font.FontColor = 0x0000FF;
    }
    void TearDown() override {
        anchor.reset();
        RoomTest::TearDown();
    }
    static TFM_view_font* shown() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TFM_view_font*>(w); f && f->isVisible() && !f->form_close)
                return f;
        return nullptr;
    }
    // Opens the picker and, once it shows, runs steps on it; returns when it closed.
    void run(const std::function<void(TFM_view_font*)>& steps) {
        when_open(steps);
        show_font_picker(
            anchor.get(), &font, 0xF0F0F0,
            [this](TNY_select_view_font_picker* p) { results << p->ok; }, true, button, "Font");
        QTest::qWaitFor([] { return shown() == nullptr; }, 2000);
        pump(20);
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // Runs act once a picker other than before shows and runs its loop.
    static void when_open(std::function<void(TFM_view_font*)> act, int tries = 100,
                          QPointer<TFM_view_font> before = {}) {
        QTimer::singleShot(30, qApp, [act, tries, before] {
            TFM_view_font* w = shown();
            if ((!w || !w->looping || (before && w == before.data())) && tries > 0)
                return when_open(act, tries - 1, before);
            ASSERT_NE(w, nullptr);
            // A guard: the test never hangs in the loop.
            QTimer::singleShot(5000, qApp, [g = QPointer<TFM_view_font>(w)] {
                if (g) g->form_close = true;
            });
            act(w);
        });
    }

    std::unique_ptr<TNY_form> anchor;
    QWidget* button = nullptr;  // the font button the pop-up stands under
    TNYChatViewFontInfo font;
    QList<bool> results;
};

// A click in the middle of the grid's swatch n, as the view shows it.
void click_swatch(TOnChatView* grid, int n) {
    grid->repaint();
    const TNYChatDrawLineInfo* r = grid->GetChatDrawLineInfo(n);
    ASSERT_NE(r, nullptr);
    const QPoint at(r->Left + r->Width / 2 - grid->HScrollPos(),
                    r->Top + r->Height / 2 - grid->get_vert_pos());
    QTest::mouseMove(grid, at);
    QTest::mouseClick(grid, Qt::LeftButton, {}, at);
}

bool same(const TNYChatViewFontInfo& a, const TNYChatViewFontInfo& b) {
    return a.FontName == b.FontName && a.FontSize == b.FontSize && a.FontStyle == b.FontStyle &&
           a.FontColor == b.FontColor;
}

TEST_F(FontPicker, CancelPutsTheFontBackAndOkKeepsTheChoices) {
    update_config([](TNY_dadi_config& c) { c.Env_change_font_size = true; });
    const TNYChatViewFontInfo before = font;
    for (const Qt::Key cancel : {Qt::Key_Escape, Qt::Key_unknown}) {
        run([&](TFM_view_font* w) {
            click(w->BTN_fontBold);
            click(w->BTN_FontUnderline);
            click(w->BTN_FontColor);
            ASSERT_TRUE(QTest::qWaitFor([&] { return w->PA_color->isVisible(); }, 1000));
            // The drop-down is the swatch view, 338 by 146.
            EXPECT_EQ(w->PA_color->size(), QSize(338, 146));
            ASSERT_EQ(w->VIEW_color->LineCount(), 36);
            click_swatch(w->VIEW_color, 3);
            EXPECT_FALSE(w->PA_color->isVisible());
            w->CB_FontSize->setCurrentText("14");
            // Each choice reaches the caller's font at once.
            EXPECT_TRUE(font.FontStyle & kFontStyleBold);
            EXPECT_FALSE(font.FontStyle & kFontStyleUnderline);
            EXPECT_EQ(font.FontSize, 14);
            EXPECT_NE(font.FontColor, before.FontColor);
            grab(w, "font_picker_choices");
            if (cancel == Qt::Key_Escape)
                QTest::keyClick(w, Qt::Key_Escape);
            else
                click(w->btn_close);
        });
        EXPECT_TRUE(same(font, before)) << cancel;
    }
    run([&](TFM_view_font* w) {
        click(w->BTN_FontItalic);
        click(w->BTN_ok);
    });
    EXPECT_EQ(font.FontStyle, before.FontStyle | kFontStyleItalic);
    // The caller heard of each close: two cancels and the OK.
    EXPECT_EQ(results, (QList<bool>{false, false, true}));
    EXPECT_EQ(font_picker_count(), 0);
}

TEST_F(FontPicker, TheSizeListFollowsTheSettingsAndReadsAWordAsTen) {
    font.FontSize = 20;
    update_config([](TNY_dadi_config& c) { c.Env_change_font_size = false; });
    run([&](TFM_view_font* w) {
        EXPECT_FALSE(w->CB_FontSize->isVisible());
        // F4 alone leaves it open.
        QTest::keyClick(w, Qt::Key_F4);
        pump(50);
        EXPECT_EQ(shown(), w);
        click(w->BTN_ok);
    });
    update_config([](TNY_dadi_config& c) { c.Env_change_font_size = true; });
    run([&](TFM_view_font* w) {
        EXPECT_TRUE(w->CB_FontSize->isVisible());
        EXPECT_EQ(w->CB_FontSize->currentIndex(), -1);  // 20 is not in the list
        w->CB_FontSize->lineEdit()->selectAll();
        QTest::keyClicks(w->CB_FontSize->lineEdit(), "big");
        EXPECT_EQ(font.FontSize, 10);
        click(w->BTN_ok);
    });
    EXPECT_EQ(font.FontSize, 10);
}

// The font-name list is never shown; it names the font's family, and another name it is given
// becomes the font's until a cancel.
TEST_F(FontPicker, TheHiddenNameListFollowsTheFontAndACancelPutsTheNameBack) {
    const QStringList installed = QFontDatabase::families();
    ASSERT_FALSE(installed.isEmpty());
    font.FontName = installed.first();
    const QString other = installed.value(installed.size() - 1);
    run([&](TFM_view_font* w) {
        EXPECT_FALSE(w->CB_FontName->isVisible());
        EXPECT_EQ(w->CB_FontName->currentText(), installed.first());
        QStringList listed;
        for (int i = 0; i < w->CB_FontName->count(); ++i) listed << w->CB_FontName->itemText(i);
        QStringList sorted = listed;
        sorted.sort(Qt::CaseInsensitive);
        EXPECT_EQ(listed, sorted);
        w->CB_FontName->setCurrentText(other);
        EXPECT_EQ(font.FontName, other);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_EQ(font.FontName, installed.first());
}

TEST_F(FontPicker, OpeningASecondPickerClosesTheFirst) {
    TNYChatViewFontInfo other = font;
    QPointer<TFM_view_font> first;
    int second_count = -1;
    run([&](TFM_view_font* w) {
        first = w;
        when_open(
            [&](TFM_view_font* s) {
                second_count = font_picker_count();
                click(s->BTN_ok);
            },
            100, first);
        show_font_picker(anchor.get(), &other, clWhite, {}, true, button, "Second");
    });
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(second_count, 1);
}

}  // namespace
