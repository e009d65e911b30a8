// The composed parts of the main window as its behaviour reaches them.
#include "main_window/main_parts.h"

#include <QPointer>

#include "views/chat_tab.h"
#include "views/message_tab.h"
#include "views/notice_tab.h"

namespace {

// The tabs are children of the main window: a guarded pointer clears when one goes.
QPointer<TNY_chat_tab> g_chat_tab;
QPointer<TNY_message_tab> g_message_tab;
QPointer<TNY_notice_tab> g_notice_tab;
TNY_address_tab* g_address_tab = nullptr;

}  // namespace

TNY_chat_tab* main_chat_tab() {
    return g_chat_tab.data();
}

void set_main_chat_tab(TNY_chat_tab* tab) {
    g_chat_tab = tab;
}

TNY_message_tab* main_message_tab() {
    return g_message_tab.data();
}

void set_main_message_tab(TNY_message_tab* tab) {
    g_message_tab = tab;
}

TNY_notice_tab* main_notice_tab() {
    return g_notice_tab.data();
}

void set_main_notice_tab(TNY_notice_tab* tab) {
    g_notice_tab = tab;
}

TNY_address_tab* address_tab() {
    return g_address_tab;
}

void set_address_tab(TNY_address_tab* tab) {
    g_address_tab = tab;
}

TNY_main_parts_calls& main_parts_calls() {
    static TNY_main_parts_calls calls;
    return calls;
}
