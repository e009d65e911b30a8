// Typing into a chat input as a person does: Hangul through the input method, as it comes from
// a Korean keyboard, the rest as key clicks.
#pragma once

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>

#include "edits/on_chat_rich_edit.h"

inline void type_into_chat_input(TOnChatRichEdit* edit, const QString& text) {
    edit->setFocus();
    edit->setReadOnly(false);
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClicks(edit, QString(ch));
            continue;
        }
        QInputMethodEvent commit;
        commit.setCommitString(QString(ch));
        QApplication::sendEvent(edit, &commit);
    }
}
