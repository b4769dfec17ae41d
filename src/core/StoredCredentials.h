#pragma once

#include <QString>
#include <optional>

// The signed-in user's access token and user id, as the login stored them.
// Every reader and writer goes through here, so "not stored" means one thing
// everywhere: the key is absent. A stored empty text is stored.
//
// Main thread.
namespace StoredCredentials {

std::optional<QString> token();
std::optional<QString> userId();
// The organisation the login stored, when stored as text.
std::optional<QString> orgId();

// Nothing removes the key, so no old value outlives a new login.
void setToken(const std::optional<QString> &token);
void setUserId(const std::optional<QString> &userId);

} // namespace StoredCredentials
