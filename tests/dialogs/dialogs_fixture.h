// Helpers of the dialog tests: acting on a box from inside its modal loop, finding the box
// that runs, grabbing it into a PNG, and a guard that ends every box a test forgot.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

#include "dialogs/dialog_common.h"
#include "edits/on_combo_edit.h"
#include "forms/ny_form.h"

// Runs fn once the event loop (the box's modal loop) has run for ms.
inline void later(int ms, std::function<void()> fn) {
    QTimer::singleShot(ms, qApp, std::move(fn));
}

// The shown window of the class that passes the test (the last one found).
template <typename T>
T* running_box(const std::function<bool(T*)>& test = {}) {
    T* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible() && (!test || test(t))) found = t;
    return found;
}

// Acts on the box of class T once it runs (looked for every 20 ms from ms on, for up to 10 s:
// a busy machine may take a while to open it); a box nobody ends is ended after 5 s
// (form_close), so no test ever hangs.
template <typename T>
void when_running(std::function<void(T*)> act, int ms = 50, int tries = 500) {
    later(ms, [act, tries] {
        T* box = running_box<T>();
        if (!box && tries > 0) {
            when_running<T>(act, 20, tries - 1);
            return;
        }
        EXPECT_NE(box, nullptr);
        if (!box) return;
        later(5000, [guard = QPointer<T>(box)] {
            if (guard) guard->form_close = true;
        });
        act(box);
    });
}

// The asking window of the tests; it lives as long as the program (a window must not outlive
// the application, so it is never freed).
inline TNY_form& test_owner() {
    static TNY_form* f = [] {
        auto* form = new TNY_form;
        form->setObjectName(QStringLiteral("FM_owner"));
        form->NoReadForm = form->NoSaveForm = true;
        form->resize(300, 200);
        form->show();
        return form;
    }();
    return *f;
}

inline void grab_png(QWidget* w, const char* name) {
    w->grab().save(QStringLiteral(NY_SCREENS_DIR "/") + QLatin1String(name) + ".png");
}

// Waits with the event loop running until done() or ms pass.
inline bool wait_until(int ms, const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QTest::qWait(5);
    return done();
}

// Chooses the entry of the key in a pick-only list as a person would: a click drops the list
// down, a click on the entry's row takes it.
inline void pick(TOnComboEdit* list, const QString& key) {
    const int target = int(list->KeyItems.indexOf(key));
    ASSERT_GE(target, 0) << key.toStdString();
    QTest::mouseClick(list, Qt::LeftButton, {}, list->TextAreaRect().center());
    TOnCustomPopupListBox* rows = list->PickList();
    ASSERT_TRUE(wait_until(1000, [&] { return rows && rows->isVisible(); }));
    rows->SetTopIndex(target);
    QPoint at(-1, -1);
    for (int y = 0; y < rows->height() && at.y() < 0; ++y)
        if (rows->ItemAt(QPoint(rows->width() / 2, y)) == target) at = {rows->width() / 2, y + 2};
    ASSERT_GE(at.y(), 0);
    QTest::mouseClick(rows, Qt::LeftButton, {}, at);
    ASSERT_EQ(list->ItemIndex(), target);
}
