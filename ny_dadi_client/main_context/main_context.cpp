// The shared context of the main window and the process's main window and notification client.
#include "main_context/main_context.h"

#include <QPointer>
#include <atomic>
#include <exception>

namespace {

// Keeps the process-wide context, notification client and main window behind accessors; the client
// pointer is atomic because ns_client may be called from any thread, while the rest is plain.
TNY_main_context g_context;
std::atomic<TNY_ns_packet_object*> g_ns{nullptr};
TNY_form* g_main_form = nullptr;
QPointer<QObject> g_main_lifetime;
std::function<bool()> g_topmost;

}  // namespace

TNY_main_context& main_context() {
    return g_context;
}

void reset_main_context() {
    // Leaves the client, the main window and the topmost getter as they are.
    g_context = TNY_main_context{};
}

TNY_ns_packet_object* ns_client() {
    return g_ns.load();
}

void set_ns_client(TNY_ns_packet_object* client) {
    g_ns.store(client);
}

TNY_form* get_main_form() {
    // The lifetime pointer turns null when its object is destroyed, which hides the raw form
    // pointer.
    return g_main_lifetime ? g_main_form : nullptr;
}

void set_main_form(TNY_form* form, QObject* lifetime) {
    g_main_form = form;
    g_main_lifetime = lifetime;
}

bool get_main_topmost() {
    return get_main_form() && g_topmost && g_topmost();
}

void set_main_topmost_getter(std::function<bool()> getter) {
    g_topmost = std::move(getter);
}

QString current_exception_text() {
    try {
        // Rethrows the exception being handled to learn its type; outside a handler this ends the
        // program.
        throw;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
