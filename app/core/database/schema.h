#pragma once
// The schema of the local database (version 5) and the upgrade from every
// older version. Runs on the worker right after the connection's setup.

#include <QString>
#include <optional>

#include "core/utils/json.h"

namespace pazuno::db {

class Connection;

namespace schema {

inline constexpr int version = 5;

// The stored user version (PRAGMA user_version).
int userVersion(Connection& c);

// Brings the file to version 5: a new file (version 0) gets the eight tables,
// an older one runs the upgrade steps, a newer one runs none. The whole change,
// including the new user version, is one transaction: a failure leaves the
// file exactly as it was, so the next start can try again.
void migrate(Connection& c);

// Creates the eight tables in table order.
void createAll(Connection& c);

// The lookup indexes the writes and reads need (a sale's lines by sale id, a debt's
// transactions by debt id). They change no table, so a file with them is still a
// version 5 file for every build; created when missing on every open.
void ensureIndexes(Connection& c);

// True when the table has a column of that name (table_info).
bool hasColumn(Connection& c, const QString& table, const QString& column);

// Item rows written before version 4 lack unit and unit quantity and may hold
// a rounded quantity; the queued sale payloads hold all three. Copies them
// back onto the item rows of every queued sale.
void repairQueuedSaleItems(Connection& c);

}  // namespace schema

}  // namespace pazuno::db
