/*
 * Stores and finds passwords through libsecret's blocking calls, keyed by the host, port and user
 * attributes of one schema. Lookup and store both ask KeyringAvailable first and return at once
 * without a bus. Errors from the library are freed and reduced to an empty or false result, so a
 * caller cannot tell a missing password from a failed request.
 */
#include "platform/keyring.h"

#include <cstdlib>
#include <libsecret/secret.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The attribute names and types here must match the arguments of both calls below; the entry with
// a null name ends the list. Changing them would leave passwords stored earlier unfound.
const SecretSchema* Schema() {
    static const SecretSchema schema = {"org.brackenby.Veltrane.Site",
                                        SECRET_SCHEMA_NONE,
                                        {{"host", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"port", SECRET_SCHEMA_ATTRIBUTE_INTEGER},
                                         {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

} // namespace

bool KeyringAvailable() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return true;
    // systemd's user bus, which GLib finds without the variable.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    // The path must be a socket; a plain file of that name does not count as a bus.
    return runtime && *runtime && ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 &&
           S_ISSOCK(st.st_mode);
}

std::optional<std::string> KeyringLookup(const KeyringEntry& entry) {
    if (!KeyringAvailable())
        return std::nullopt;
    GError* error = nullptr;
    // The variable arguments are name and value pairs ended by nullptr. Their types are not
    // checked by the compiler: port must be passed as an int, the others as C strings.
    gchar* password =
        secret_password_lookup_sync(Schema(), nullptr, &error, "host", entry.host.c_str(), "port",
                                    entry.port, "user", entry.user.c_str(), nullptr);
    if (error)
        g_error_free(error);
    if (!password)
        return std::nullopt;
    // Copied first, because the library's buffer has to be released with its own function, which
    // also wipes it.
    std::string result(password);
    secret_password_free(password);
    return result;
}

bool KeyringStore(const KeyringEntry& entry, const std::string& password) {
    if (!KeyringAvailable())
        return false;
    // The label is only what a keyring manager shows; lookups go by the attributes.
    const std::string label = "Veltrane: " + entry.user + "@" + entry.host;
    GError* error = nullptr;
    // Storing again with the same attributes replaces the earlier password.
    const gboolean stored = secret_password_store_sync(
        Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(), nullptr, &error,
        "host", entry.host.c_str(), "port", entry.port, "user", entry.user.c_str(), nullptr);
    if (error)
        g_error_free(error);
    return stored;
}
