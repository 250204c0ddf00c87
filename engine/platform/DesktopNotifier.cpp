#include "engine/platform/DesktopNotifier.hpp"

#include <cstdlib>
#include <filesystem>

#ifdef ORBITRUN_HAVE_DBUS
#include <dbus/dbus.h>
#endif

namespace engine {
namespace {

#ifdef ORBITRUN_HAVE_DBUS
// Only a bus that already runs: without an address libdbus may try to launch one of its own,
// which a game has no business doing.
bool SessionBusKnown() {
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

DBusConnection* Connection() {
    static DBusConnection* connection = []() -> DBusConnection* {
        if (!SessionBusKnown()) return nullptr;
        DBusError err;
        dbus_error_init(&err);
        DBusConnection* c = dbus_bus_get(DBUS_BUS_SESSION, &err);
        if (dbus_error_is_set(&err)) dbus_error_free(&err);
        if (c) dbus_connection_set_exit_on_disconnect(c, false);
        return c;
    }();
    return connection;
}
#endif

} // namespace

bool DesktopNotifier::Available() {
#ifdef ORBITRUN_HAVE_DBUS
    return Connection() != nullptr;
#else
    return false;
#endif
}

bool DesktopNotifier::Show(const std::string& appName, const std::string& title, const std::string& body,
                           const std::string& icon) {
#ifdef ORBITRUN_HAVE_DBUS
    DBusConnection* c = Connection();
    if (!c || !dbus_connection_get_is_connected(c)) return false;
    DBusMessage* m = dbus_message_new_method_call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                                  "org.freedesktop.Notifications", "Notify");
    if (!m) return false;
    const char* app = appName.c_str();
    const char* iconName = icon.c_str();
    const char* summary = title.c_str();
    const char* text = body.c_str();
    dbus_uint32_t replaces = 0;
    dbus_int32_t timeout = -1;
    DBusMessageIter args, actions, hints;
    dbus_message_iter_init_append(m, &args);
    bool ok = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &app) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &iconName) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summary) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &text);
    ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions) &&
         dbus_message_iter_close_container(&args, &actions);
    ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
         dbus_message_iter_close_container(&args, &hints);
    ok = ok && dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &timeout);
    // The reply (the notice's id) is of no use here; waiting for it could hold up a frame.
    dbus_message_set_no_reply(m, true);
    ok = ok && dbus_connection_send(c, m, nullptr);
    if (ok) dbus_connection_flush(c);
    dbus_message_unref(m);
    return ok;
#else
    (void)appName;
    (void)title;
    (void)body;
    (void)icon;
    return false;
#endif
}

} // namespace engine
