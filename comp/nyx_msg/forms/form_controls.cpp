// The control walks and the per-class applier table.
#include "forms/form_controls.h"

#include <QApplication>
#include <QWidget>
#include <vector>

#include "config/prog_opt.h"

namespace {

struct Entry {
    QByteArray class_name;
    TNY_control_appliers appliers;
};

std::vector<Entry>& table() {
    static std::vector<Entry> entries;
    return entries;
}

// The registration of the control's own class or of its nearest registered base class.
const TNY_control_appliers* appliers_of(const QWidget* w) {
    for (const QMetaObject* m = w->metaObject(); m; m = m->superClass())
        for (const Entry& e : table())
            if (e.class_name == m->className()) return &e.appliers;
    return nullptr;
}

}  // namespace

void register_control_appliers(const char* class_name, const TNY_control_appliers& appliers) {
    for (Entry& e : table())
        if (e.class_name == class_name) {
            e.appliers = appliers;
            return;
        }
    table().push_back({class_name, appliers});
}

QMenu* control_context_menu(QWidget* control) {
    const TNY_control_appliers* a = control ? appliers_of(control) : nullptr;
    return a && a->context_menu ? a->context_menu(control) : nullptr;
}

void for_each_control(QWidget* window, const std::function<void(QWidget*)>& visit) {
    if (!window) return;
    visit(window);
    for (QWidget* child : window->findChildren<QWidget*>()) visit(child);
}

QString resolve_form_font_name(const QString& name, bool use_system, const QString& language) {
    if (use_system || name == QLatin1String("SYSTEM_FONT"))
        return QApplication::font("QMenu").family();
    if (name.isEmpty())
        return language.toLower() == QLatin1String("korean") ? QStringLiteral("굴림")
                                                             : QStringLiteral("Gulim");
    return name;
}

void apply_form_font(QWidget* window, const QString& name, bool use_system, const QString& language,
                     int size) {
    if (!window) return;
    const QString family = resolve_form_font_name(name, use_system, language);
    for_each_control(window, [&](QWidget* w) {
        QFont f = w->font();
        f.setFamily(family);
        if (size > 0) f.setPointSize(size);
        w->setFont(f);
        if (const TNY_control_appliers* a = appliers_of(w); a && a->font) a->font(w, family, size);
    });
}

TNY_form_charset form_charset_for(int code_page, const QString& language, bool auto_hangul) {
    const QString name = language.trimmed().toLower();
    const bool korean = code_page == 949 || name == QLatin1String("korean") ||
                        name == QLatin1String("korea") || name == QStringLiteral("한국어");
    TNY_form_charset out;
    if (korean && auto_hangul) {
        out.hangul_input = true;
        out.charset = kHangulCharset;
    }
    return out;
}

void apply_form_charset(int code_page, const QString& language, QWidget* window) {
    const TNY_form_charset cs =
        form_charset_for(code_page, language, prog_opt().opt_auto_hangule_mode);
    for_each_control(window, [&](QWidget* w) {
        if (const TNY_control_appliers* a = appliers_of(w); a && a->charset)
            a->charset(w, cs.charset, cs.hangul_input);
    });
}

void apply_form_dictionary(QWidget* window) {
    for_each_control(window, [](QWidget* w) {
        if (const TNY_control_appliers* a = appliers_of(w); a && a->dictionary) a->dictionary(w);
    });
}

void apply_form_images(QWidget* window) {
    for_each_control(window, [](QWidget* w) {
        if (const TNY_control_appliers* a = appliers_of(w); a && a->images) a->images(w);
    });
}
