#pragma once

struct SiteConnection;

// How many connections a site's runs use at once, the main one included. The site document
// has no field for it, so the settings store keeps it per host, port and user.
constexpr int kDefaultConnections = 2; // what shared hosts accept
constexpr int kMaxConnections = 8;

// A count out of 1..kMaxConnections brought into it.
int ClampConnections(int count);
// The stored count of the site at the connection's host, port and user; the default when none
// is stored.
int StoredConnections(const SiteConnection& site);
void StoreConnections(const SiteConnection& site, int count);
