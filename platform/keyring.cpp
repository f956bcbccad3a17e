/*
 * Stores, finds and deletes text secrets through libsecret's blocking calls, so a caller waits
 * until the service replies. Each operation builds a SecretSchema from the caller's KeyringSchema
 * and picks the item by one attribute and value. Only KeyringAnswers looks for a session bus
 * first, so it belongs before the others. The connection is libsecret's own shared one; nothing is
 * kept here.
 */
#include "platform/keyring.h"

#include <libsecret/secret.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

namespace {

// libsecret takes a schema by pointer for the life of a call: one made on
// the stack per call, with the one attribute.
SecretSchema SchemaOf(const KeyringSchema& schema) {
  SecretSchema s{};
  // Only the pointers are copied: the caller's strings must outlive the returned schema.
  s.name = schema.name;
  s.flags = SECRET_SCHEMA_NONE;
  s.attributes[0] = {schema.attribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
  s.attributes[1] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
  return s;
}

bool SessionBusAvailable() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // A set address is taken at its word, without connecting. Otherwise
  // XDG_RUNTIME_DIR=/run/user/1000 leads to /run/user/1000/bus, which must exist and be a socket.
  if (address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  struct stat st {};
  const std::string bus = std::string(runtime) + "/bus";
  return ::stat(bus.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

bool KeyringAnswers(const KeyringSchema& schema) {
  // Without a session bus libsecret would have one started (autolaunch):
  // no keyring then.
  if (!SessionBusAvailable()) return false;
  const SecretSchema s = SchemaOf(schema);
  GError* err = nullptr;
  gchar* secret = secret_password_lookup_sync(&s, nullptr, &err, schema.attribute, "\x01probe", nullptr);
  if (secret) secret_password_free(secret);
  if (!err) return true;
  g_error_free(err);
  // Drops the shared service connection, so that a later probe connects afresh.
  secret_service_disconnect();
  return false;
}

bool KeyringStore(const KeyringSchema& schema, const std::string& key, const std::string& label,
                  const std::string& secretIn, std::string* error) {
  const SecretSchema s = SchemaOf(schema);
  GError* err = nullptr;
  std::string secret = secretIn;
  const gboolean ok = secret_password_store_sync(&s, SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr,
                                                 &err, schema.attribute, key.c_str(), nullptr);
  // Do not leave the text of the secret lying in freed memory.
  std::fill(secret.begin(), secret.end(), '\0');
  if (!ok) {
    // The message is copied out before the error that owns it is freed.
    if (error) *error = err ? err->message : "unknown error";
    if (err) g_error_free(err);
    return false;
  }
  return true;
}

bool KeyringLookup(const KeyringSchema& schema, const std::string& key, std::string& secret) {
  const SecretSchema s = SchemaOf(schema);
  GError* err = nullptr;
  gchar* found = secret_password_lookup_sync(&s, nullptr, &err, schema.attribute, key.c_str(), nullptr);
  // The error is dropped: a failed lookup and a missing item both return false, with `secret` left
  // as it was.
  if (err) g_error_free(err);
  if (!found) return false;
  secret = found;
  secret_password_free(found);
  return true;
}

void KeyringClear(const KeyringSchema& schema, const std::string& key) {
  const SecretSchema s = SchemaOf(schema);
  GError* err = nullptr;
  secret_password_clear_sync(&s, nullptr, &err, schema.attribute, key.c_str(), nullptr);
  if (err) g_error_free(err);
}

void KeyringDisconnect() { secret_service_disconnect(); }
