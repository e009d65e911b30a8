// Screen-reader objects of an owner-drawn control: what Qt's lookup answers, name, value,
// description, placement and the hit test at the control's edges.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QWidget>

#include "desktop/on_accessible_provider.h"

namespace {

// An answer function is registered for one control class by name, and Qt's accessibility lookup
// then has to return a TOnAccessibleText for such a control and something else for a plain widget.
// The object takes its texts from that function and the tool tip, and its place from the live
// widget. The remaining checks cover an object built without a control and the rule that splits a
// hint. Q_OBJECT gives the class a meta-object name of its own; without it the control would
// report itself as QWidget.
class AccTestControl : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
};

}  // namespace

TEST(AccessibleProvider, OwnerDrawnControlAnswersNamePlaceAndHitTest) {
    accessible_provider().answer_class("AccTestControl",
                                       [](QWidget* c, QString& name, QString& text) {
                                           name = c->objectName();
                                           text = QStringLiteral("Save the password");
                                       });
    QWidget window;
    window.setGeometry(100, 200, 300, 200);
    auto* control = new AccTestControl(&window);
    control->setObjectName(QStringLiteral("chk_save"));
    control->setGeometry(10, 20, 50, 30);
    control->setToolTip(QStringLiteral("Save|Keeps the password for the next login"));
    auto* plain = new QWidget(&window);
    plain->setGeometry(100, 20, 50, 30);
    window.show();

    auto* acc = dynamic_cast<TOnAccessibleText*>(QAccessible::queryAccessibleInterface(control));
    ASSERT_NE(acc, nullptr);
    // No answer is registered for a plain QWidget, so the cast has to fail.
    EXPECT_EQ(dynamic_cast<TOnAccessibleText*>(QAccessible::queryAccessibleInterface(plain)),
              nullptr);
    EXPECT_EQ(acc->text(QAccessible::Name), QStringLiteral("chk_save"));
    EXPECT_EQ(acc->text(QAccessible::Value), QStringLiteral("Save the password"));
    EXPECT_EQ(acc->text(QAccessible::Description),
              QStringLiteral("Keeps the password for the next login"));
    EXPECT_EQ(acc->role(), QAccessible::Tree);
    EXPECT_EQ(acc->childCount(), 0);
    EXPECT_EQ(acc->parent(), QAccessible::queryAccessibleInterface(&window));

    const QPoint origin = control->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(acc->rect(), QRect(origin, QSize(50, 30)));
    // A 50 x 30 control covers offsets 0 to 49 and 0 to 29, so this is its last pixel; one step
    // right or down is outside.
    const QPoint corner = origin + QPoint(49, 29);
    EXPECT_TRUE(acc->accHitTest(corner));
    EXPECT_FALSE(acc->accHitTest(corner + QPoint(1, 0)));
    EXPECT_FALSE(acc->accHitTest(corner + QPoint(0, 1)));
    // The window's own object finds the control through the control's placement.
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(&window);
    EXPECT_EQ(top->childAt(corner.x(), corner.y()), acc);
    EXPECT_NE(top->childAt(corner.x() + 1, corner.y()), acc);
}

TEST(AccessibleProvider, ObjectWithoutControlAnswersNothing) {
    // Created by a direct call and not through Qt's lookup, so the test holds the object and frees
    // it.
    std::unique_ptr<TOnAccessibleText> acc(accessible_provider().CreateIAccessible(
        nullptr, QStringLiteral("name"), QStringLiteral("v")));
    EXPECT_FALSE(acc->isValid());
    EXPECT_TRUE(acc->text(QAccessible::Name).isEmpty());
    EXPECT_TRUE(acc->rect().isEmpty());
    EXPECT_FALSE(acc->accHitTest(QPoint(0, 0)));
    EXPECT_EQ(acc->focusChild(), nullptr);
}

TEST(AccessibleProvider, LongHintIsThePartAfterTheBar) {
    // The split is at the first bar, so later bars stay in the long part; a text without a bar
    // comes back whole.
    EXPECT_EQ(get_long_hint(QStringLiteral("short|long|more")), QStringLiteral("long|more"));
    EXPECT_EQ(get_long_hint(QStringLiteral("only")), QStringLiteral("only"));
    EXPECT_EQ(get_long_hint(QString()), QString());
}

#include "accessible_provider_test.moc"
