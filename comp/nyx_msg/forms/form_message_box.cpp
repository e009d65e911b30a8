// The message-box hook of the controls and its plain default.
#include "forms/form_message_box.h"

#include <QMessageBox>
#include <QWidget>

namespace {

TNY_form_message_box& installed() {
    static TNY_form_message_box box;
    return box;
}

}  // namespace

void set_form_message_box(TNY_form_message_box box) {
    installed() = std::move(box);
}

void show_form_message(QWidget* owner, TNY_form_box_kind kind, const QString& text) {
    if (installed()) {
        installed()(owner, kind, text);
        return;
    }
    // The texts break lines with CR, as the dictionaries write them.
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    QMessageBox box(kind == fbk_warning ? QMessageBox::Warning : QMessageBox::Information,
                    QString(), shown, QMessageBox::Ok, owner ? owner->window() : nullptr);
    box.setTextFormat(Qt::PlainText);  // the text may carry a peer's words
    box.exec();
}
