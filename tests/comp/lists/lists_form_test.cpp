// A base form with a list editor, a report list view of three columns, a scroll box with an
// attached bar and a splitter, driven as a person would; the form is grabbed into
// build/test/screens/lists_form.png.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>

#include "controls/align_layout.h"
#include "controls/on_list_view.h"
#include "controls/on_list_view_parts.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_scroll_box.h"
#include "controls/on_splitter.h"
#include "edits/on_list_editor.h"
#include "forms/ny_form.h"
#include "lists_fixture.h"

TEST(ListsForm, DrivenAsAPersonWould) {
    TNY_form form;
    form.resize(640, 400);
    form.setAutoFillBackground(true);
    QPalette white = form.palette();
    white.setColor(QPalette::Window, Qt::white);
    form.setPalette(white);
    auto* layout = new TNY_align_layout(&form);

    auto* top = new QWidget(&form);
    top->resize(640, 44);
    layout->addAligned(top, alTop);
    auto* editor = new TOnListEditor(top);
    editor->setGeometry(10, 10, 400, 24);
    editor->SetEmptyText("Recipients");

    auto* view = new TOnListview(&form);
    view->resize(320, 300);
    layout->addAligned(view, alLeft);
    view->AddColumn("Name", 110);
    view->AddColumn("Team", 100);
    view->AddColumn("Room", 80);
    view->SetHeaderColors(0xFFFFFF, 0xE0D8D0, 0x9D8B7F);
    view->ColumnSort = true;
    view->AddItem("Kim Minsu", {"Platform", "301"});
    view->AddItem("Park Jiwoo", {"Sales", "102"});
    view->AddItem("Lee Seojun", {"Audit", "215"});
    view->AddItem("Choi Yuna", {"Design", "118"});

    auto* split = new TOnSplitter(&form);
    split->SetAlign(alLeft);
    split->MinSize = 150;
    split->SetTextureColor1(0xF4F0EC);
    split->SetTextureColor2(0xC8BEB4);

    auto* right = new QWidget(&form);
    layout->addAligned(right, alClient);
    auto* box = new TOnScrollBox(right);
    box->setGeometry(10, 10, 260, 200);
    box->SetBorderColor(0x9D8B7F);
    box->SetBorderStyle(true);
    box->SetCanFocused(true);
    std::vector<QWidget*> rows;
    for (int i = 0; i < 8; ++i) {
        auto* row = new QWidget(box);
        row->setAutoFillBackground(true);
        QPalette pal = row->palette();
        pal.setColor(QPalette::Window, QColor::fromHsv(30 * i, 60, 240));
        row->setPalette(pal);
        row->setGeometry(6, 6 + i * 50, 230, 42);
        rows.push_back(row);
    }
    auto* bar = new TOnScrollBar(right);
    bar->resize(12, 200);
    bar->SmallChange = 20;
    box->SetVertScrollBar(bar);
    box->AdjustScroll();

    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // Recipients: two users and a group, then two typed names.
    editor->Values().AddPair("kim01", "Kim Minsu", "", "kim01");
    editor->Values().AddPair("VIRTUAL_GROUP_12", "Platform team", "", "");
    editor->Values().AddPair("park02", "Park Jiwoo", "", "park02");
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(editor->width() - 70, 12));
    QLineEdit* input = editor->Edit()->NativeEdit();
    ASSERT_FALSE(editor->Edit()->isHidden());
    QTest::keyClicks(input, "Kim;");
    QTest::keyClicks(input, "Park");
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(editor->Count(), 5);
    EXPECT_EQ(editor->GetInputUserid(",", false), "kim01,park02");
    EXPECT_EQ(editor->GetInputGroupid(","), "VIRTUAL_GROUP_12");

    // Two header clicks reverse the order.
    QHeaderView* header = view->Header();
    const QPoint on_name(header->sectionSize(0) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, on_name);
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    QStringList ascending;
    for (int i = 0; i < view->ItemCount(); ++i) ascending << view->Item(i)->caption;
    EXPECT_EQ(ascending, QStringList({"Choi Yuna", "Kim Minsu", "Lee Seojun", "Park Jiwoo"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, on_name);
    QStringList descending;
    for (int i = 0; i < view->ItemCount(); ++i) descending << view->Item(i)->caption;
    std::reverse(ascending.begin(), ascending.end());
    EXPECT_EQ(descending, ascending);
    view->SetItemIndex(1);

    // The wheel and End move the bar and the rows together.
    // The rows stand in the box's coordinates; the content starts inside the 1-px border.
    EXPECT_EQ(box->MaxBottom(), 5 + 7 * 50 + 42 + 10);
    send_wheel(box, QPoint(50, 50), -120);
    EXPECT_EQ(bar->Position(), 20);
    EXPECT_EQ(rows[0]->y(), 6 - 20);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(250, 190));
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClick(box, Qt::Key_End);
    EXPECT_EQ(bar->Position(), bar->Max() - bar->PageSize());
    EXPECT_EQ(rows[7]->y(), 6 + 7 * 50 - bar->Position());
    QTest::keyClick(box, Qt::Key_Up);

    // A splitter drag stops at MinSize (pointer positions in the form, as a pointer moves).
    auto drag = [&](int dx) {
        const QPoint from = split->mapToParent(QPoint(4, 100));
        QTest::mousePress(split, Qt::LeftButton, {}, split->mapFromParent(from));
        QTest::mouseMove(split, split->mapFromParent(from + QPoint(dx / 2, 0)));
        QTest::mouseMove(split, split->mapFromParent(from + QPoint(dx, 0)));
        QTest::mouseRelease(split, Qt::LeftButton, {}, split->mapFromParent(from + QPoint(dx, 0)));
    };
    drag(-300);
    EXPECT_EQ(view->width(), 150);
    drag(126);
    EXPECT_EQ(view->width(), 276);
    EXPECT_EQ(right->x(), 284);

    // Hover the last typed entry so its look shows, and an information caption on the list.
    editor->GoToEndItem();
    view->DisplayInfo("4 people\rsorted by name", 0);
    QDir().mkpath(NY_SCREENS_DIR);
    const QString file = QString(NY_SCREENS_DIR) + "/lists_form.png";
    ASSERT_TRUE(form.grab().save(file));
}
