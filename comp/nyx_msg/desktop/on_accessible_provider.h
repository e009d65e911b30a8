// Screen-reader objects for owner-drawn controls. Such a control has no accessibility object
// of its own that says more than "a widget"; TOnAccessibleProvider makes a TOnAccessibleText
// for it, which names it, describes it from its hint, places it on its client area and
// hit-tests it.
//
// A control class asks for them once with answer_class: from then on Qt's accessibility
// lookup for any widget of that class (or a class derived from it) gets a TOnAccessibleText
// from the provider. Qt keeps the object in its cache and deletes it with the control.
//
// Threads: main thread only.
#pragma once

#include <QAccessibleInterface>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

class TOnAccessibleText : public QAccessibleInterface {
public:
    // control is not owned; accessible_text is reported as the value, default_text as the
    // name.
    TOnAccessibleText(QWidget* control, const QString& accessible_text,
                      const QString& default_text);

    [[nodiscard]] bool isValid() const override;
    [[nodiscard]] QObject* object() const override;
    [[nodiscard]] QWindow* window() const override;
    // The object itself while its control lives: there are no children to hold the focus.
    [[nodiscard]] QAccessibleInterface* focusChild() const override;
    // No children: always none. The object's own hit test is accHitTest.
    [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override;
    // The object of the control's parent widget; none for a top-level control.
    [[nodiscard]] QAccessibleInterface* parent() const override;
    [[nodiscard]] QAccessibleInterface* child(int index) const override;
    [[nodiscard]] int childCount() const override;
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override;
    // Name: the default text. Description: the long part of the control's hint (after "|",
    // else the whole hint). Value: the accessible text. Everything else is empty.
    [[nodiscard]] QString text(QAccessible::Text t) const override;
    // Screen readers cannot rename the control or change its value.
    void setText(QAccessible::Text t, const QString& text) override;
    // The control's client area in screen coordinates; empty without a control.
    [[nodiscard]] QRect rect() const override;
    [[nodiscard]] QAccessible::Role role() const override;
    [[nodiscard]] QAccessible::State state() const override;

    // True when the screen point lies inside the control's client area.
    [[nodiscard]] bool accHitTest(const QPoint& screen_point) const;

    [[nodiscard]] const QString& accessible_text() const { return FAccessibleText; }
    [[nodiscard]] const QString& default_text() const { return FDefaultText; }

private:
    QPointer<QWidget> FControl;
    QString FAccessibleText;
    QString FDefaultText;
};

// The texts a control class hands to its screen-reader object.
using TOnAccessibleTexts =
    std::function<void(QWidget* control, QString& default_text, QString& accessible_text)>;

class TOnAccessibleProvider {
public:
    // A new object for the control; the caller owns it until it hands it to Qt.
    [[nodiscard]] TOnAccessibleText* CreateIAccessible(QWidget* control,
                                                       const QString& default_text,
                                                       const QString& accessible_text);
    // Makes Qt's lookup answer every widget of the class (its meta-object class name) with an
    // object of this provider, its texts taken from texts when Qt first asks. A second call
    // for the same class replaces its texts.
    void answer_class(const char* class_name, TOnAccessibleTexts texts);
};

// The one provider of the process.
[[nodiscard]] TOnAccessibleProvider& accessible_provider();

// The long part of a control hint "short|long": the text after the first "|", else all of it.
[[nodiscard]] QString get_long_hint(const QString& hint);
