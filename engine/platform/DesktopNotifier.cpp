/*
 * Shows and withdraws desktop notices by calling the freedesktop notification service over D-Bus.
 * Calls share one private connection, opened on first use and kept until the bus address changes.
 * Nothing is sent until SetEnabled turns it on, and a failure shows only as 0 or false. Built
 * without D-Bus support, the same methods report that nothing is available.
 */
#include "engine/platform/DesktopNotifier.hpp"

#include "engine/Files.hpp"

#include <cstdlib>
#include <filesystem>

#ifdef ORBITRUN_HAVE_DBUS
#include <dbus/dbus.h>
#endif

namespace engine {
namespace {

// The same string serves as the bus name and as the interface name in both calls.
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
// The id comes back at once from a running service; a frame is not held up longer than this.
constexpr int kReplyTimeoutMs = 500;

bool& EnabledFlag() {
    static bool on = false;
    return on;
}

// Empty selects the user's session bus.
std::string& BusAddress() {
    static std::string address;
    return address;
}

#ifdef ORBITRUN_HAVE_DBUS
// Only a bus that already runs: without an address libdbus may try to launch one of its own,
// which a game has no business doing.
bool SessionBusKnown() {
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

// Private connections are used because libdbus forbids closing a shared one, and Drop has to close
// it. A connection opened by address must also register with the bus before it can call services;
// dbus_bus_get_private does that itself.
DBusConnection* Open() {
    DBusError err;
    dbus_error_init(&err);
    DBusConnection* c = nullptr;
    if (!BusAddress().empty()) {
        c = dbus_connection_open_private(BusAddress().c_str(), &err);
        if (c && !dbus_bus_register(c, &err)) {
            dbus_connection_close(c);
            dbus_connection_unref(c);
            c = nullptr;
        }
    } else if (SessionBusKnown()) {
        c = dbus_bus_get_private(DBUS_BUS_SESSION, &err);
    }
    if (dbus_error_is_set(&err)) dbus_error_free(&err);
    // Connections from dbus_bus_get_private end the process by default when the bus goes away; the
    // game must outlive it.
    if (c) dbus_connection_set_exit_on_disconnect(c, false);
    return c;
}

DBusConnection*& Cached() {
    static DBusConnection* connection = nullptr;
    return connection;
}

// Set before the attempt, so a failed open is remembered too and later notices do not retry it.
bool& Tried() {
    static bool tried = false;
    return tried;
}

void Drop() {
    if (DBusConnection* c = Cached()) {
        dbus_connection_close(c);
        dbus_connection_unref(c);
    }
    Cached() = nullptr;
    Tried() = false;
}

// A connection that has been lost yields null and is not reopened until UseBusAddress drops it.
DBusConnection* Connection() {
    if (!Tried()) {
        Tried() = true;
        Cached() = Open();
    }
    DBusConnection* c = Cached();
    return c && dbus_connection_get_is_connected(c) ? c : nullptr;
}
#endif

} // namespace

void DesktopNotifier::SetEnabled(bool on) { EnabledFlag() = on; }
bool DesktopNotifier::Enabled() { return EnabledFlag(); }

// The old connection goes first, so the next use opens one to the new address.
void DesktopNotifier::UseBusAddress(const std::string& address) {
#ifdef ORBITRUN_HAVE_DBUS
    Drop();
#endif
    BusAddress() = address;
}

// While enabled, this may open the connection as a side effect.
bool DesktopNotifier::Available() {
#ifdef ORBITRUN_HAVE_DBUS
    return EnabledFlag() && Connection() != nullptr;
#else
    return false;
#endif
}

// The path is made absolute because a file URI has no working directory to be relative to.
std::string DesktopNotifier::GameIcon() {
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::path(Paths::DataDir()) / "Icons" / "orbitrun.svg";
    if (!std::filesystem::exists(file, ec)) return {};
    return "file://" + std::filesystem::absolute(file, ec).lexically_normal().string();
}

// Returns the id the service gave the notice, or 0 when none was obtained. Waiting for that id can
// block the caller for up to 500 ms.
std::uint32_t DesktopNotifier::Show(const std::string& appName, const std::string& title, const std::string& body,
                                    const std::string& icon) {
#ifdef ORBITRUN_HAVE_DBUS
    if (!EnabledFlag()) return 0;
    DBusConnection* c = Connection();
    if (!c) return 0;
    DBusMessage* m = dbus_message_new_method_call(kService, kPath, kService, "Notify");
    if (!m) return 0;
    const char* app = appName.c_str();
    const char* iconName = icon.c_str();
    const char* summary = title.c_str();
    const char* text = body.c_str();
    // Zero asks for a new notice instead of replacing one, and a timeout of -1 leaves the expiry
    // to the service.
    dbus_uint32_t replaces = 0;
    dbus_int32_t timeout = -1;
    DBusMessageIter args, actions, hints;
    dbus_message_iter_init_append(m, &args);
    // Arguments must follow the order of the Notify signature. The chain stops at the first append
    // that fails, and the message is then released unsent.
    bool ok = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &app) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &iconName) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summary) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &text);
    // Actions and hints are empty, but the signature still requires both containers.
    ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions) &&
         dbus_message_iter_close_container(&args, &actions);
    ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
         dbus_message_iter_close_container(&args, &hints);
    ok = ok && dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &timeout);
    dbus_uint32_t id = 0;
    if (ok) {
        // The id is what lets a later start take the notice off the desktop again.
        DBusError err;
        dbus_error_init(&err);
        DBusMessage* reply = dbus_connection_send_with_reply_and_block(c, m, kReplyTimeoutMs, &err);
        if (reply) {
            // A reply that does not hold a single unsigned id counts as failure.
            if (!dbus_message_get_args(reply, &err, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID)) id = 0;
            dbus_message_unref(reply);
        }
        if (dbus_error_is_set(&err)) dbus_error_free(&err);
    }
    dbus_message_unref(m);
    return id;
#else
    (void)appName;
    (void)title;
    (void)body;
    (void)icon;
    return 0;
#endif
}

// True means the request was handed to the connection, not that the notice was still on screen.
bool DesktopNotifier::Close(std::uint32_t id) {
#ifdef ORBITRUN_HAVE_DBUS
    if (!EnabledFlag() || id == 0) return false;
    DBusConnection* c = Connection();
    if (!c) return false;
    DBusMessage* m = dbus_message_new_method_call(kService, kPath, kService, "CloseNotification");
    if (!m) return false;
    dbus_uint32_t which = id;
    bool ok = dbus_message_append_args(m, DBUS_TYPE_UINT32, &which, DBUS_TYPE_INVALID);
    dbus_message_set_no_reply(m, true);
    ok = ok && dbus_connection_send(c, m, nullptr);
    // Sending only queues the message, and no loop here would push it out later.
    if (ok) dbus_connection_flush(c);
    dbus_message_unref(m);
    return ok;
#else
    (void)id;
    return false;
#endif
}

} // namespace engine
