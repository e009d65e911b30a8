// The screen-reader object of owner-drawn controls and the provider that makes them.
#include "desktop/on_accessible_provider.h"

#include <QAccessible>
#include <QWidget>
#include <QWindow>
#include <vector>

namespace {

struct Answer {
    QByteArray class_name;
    TOnAccessibleTexts texts;
};

std::vector<Answer>& answers() {
    static std::vector<Answer> list;
    return list;
}

// Qt walks a widget's classes from the most derived one and asks every factory per class
// name, so a registered control class wins over Qt's generic widget object.
QAccessibleInterface* answer_factory(const QString& class_name, QObject* object) {
    auto* control = qobject_cast<QWidget*>(object);
    if (!control) return nullptr;
    for (const Answer& a : answers()) {
        if (class_name != QLatin1String(a.class_name)) continue;
        QString default_text, accessible_text;
        if (a.texts) a.texts(control, default_text, accessible_text);
        return accessible_provider().CreateIAccessible(control, default_text, accessible_text);
    }
    return nullptr;
}

}  // namespace

QString get_long_hint(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

TOnAccessibleText::TOnAccessibleText(QWidget* control, const QString& accessible_text,
                                     const QString& default_text)
    : FControl(control), FAccessibleText(accessible_text), FDefaultText(default_text) {}

bool TOnAccessibleText::isValid() const {
    return !FControl.isNull();
}

QObject* TOnAccessibleText::object() const {
    return FControl.data();
}

QWindow* TOnAccessibleText::window() const {
    if (!FControl) return nullptr;
    return FControl->window()->windowHandle();
}

QAccessibleInterface* TOnAccessibleText::focusChild() const {
    return FControl ? const_cast<TOnAccessibleText*>(this) : nullptr;
}

QAccessibleInterface* TOnAccessibleText::childAt(int, int) const {
    return nullptr;
}

QAccessibleInterface* TOnAccessibleText::parent() const {
    if (!FControl || !FControl->parentWidget()) return nullptr;
    return QAccessible::queryAccessibleInterface(FControl->parentWidget());
}

QAccessibleInterface* TOnAccessibleText::child(int) const {
    return nullptr;
}

int TOnAccessibleText::childCount() const {
    return 0;
}

int TOnAccessibleText::indexOfChild(const QAccessibleInterface*) const {
    return -1;
}

QString TOnAccessibleText::text(QAccessible::Text t) const {
    if (!FControl) return {};
    switch (t) {
        case QAccessible::Name:
            return FDefaultText;
        case QAccessible::Description:
            return get_long_hint(FControl->toolTip());
        // The value is the text the control was given for readers, so a reader hears what the
        // control shows rather than a placeholder.
        case QAccessible::Value:
            return FAccessibleText;
        default:
            return {};
    }
}

void TOnAccessibleText::setText(QAccessible::Text, const QString&) {}

QRect TOnAccessibleText::rect() const {
    if (!FControl) return {};
    return QRect(FControl->mapToGlobal(QPoint(0, 0)), FControl->size());
}

QAccessible::Role TOnAccessibleText::role() const {
    // The outline role that these controls have always reported.
    return FControl ? QAccessible::Tree : QAccessible::NoRole;
}

QAccessible::State TOnAccessibleText::state() const {
    return {};
}

bool TOnAccessibleText::accHitTest(const QPoint& screen_point) const {
    if (!FControl) return false;
    return FControl->rect().contains(FControl->mapFromGlobal(screen_point));
}

TOnAccessibleText* TOnAccessibleProvider::CreateIAccessible(QWidget* control,
                                                            const QString& default_text,
                                                            const QString& accessible_text) {
    return new TOnAccessibleText(control, accessible_text, default_text);
}

void TOnAccessibleProvider::answer_class(const char* class_name, TOnAccessibleTexts texts) {
    static const bool installed = [] {
        QAccessible::installFactory(answer_factory);
        return true;
    }();
    (void)installed;
    for (Answer& a : answers())
        if (a.class_name == class_name) {
            a.texts = std::move(texts);
            return;
        }
    answers().push_back({class_name, std::move(texts)});
}

TOnAccessibleProvider& accessible_provider() {
    static TOnAccessibleProvider provider;
    return provider;
}
