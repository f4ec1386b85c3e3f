/*
 * Builds the SELECT for a schema type S and turns its result into typed rows, with select and
 * selectOne doing the preparing, binding and reading in one call.
 */
#pragma once
// Helpers shared by the operation files (private to the database layer).

#include <string>
#include <string_view>
#include <vector>

#include "core/database/app_database_tables.h"
#include "core/database/database_operations.h"

namespace pazuno::db::ops::detail {

// SELECT <every column in column order> FROM <table> <tail>
template <class S>
std::string selectFrom(std::string_view tail) {
    // The tail goes in verbatim, so values belong in it as ? placeholders that are bound
    // afterwards.
    return "SELECT " + selectList<S>() + " FROM " + quoted(S::tableName) + " " + std::string(tail);
}

// Parameters must be bound before the call; a query without rows gives an empty vector.
template <class S>
std::vector<typename S::Row> collect(Query& q) {
    std::vector<typename S::Row> rows;
    while (q.next()) rows.push_back(readRow<S>(q));
    return rows;
}

// Steps the query once, so further matching rows are ignored without an error.
template <class S>
std::optional<typename S::Row> first(Query& q) {
    if (!q.next()) return std::nullopt;
    return readRow<S>(q);
}

template <class S, class... A>
std::vector<typename S::Row> select(Connection& c, const std::string& sql, const A&... params) {
    Query q = c.query(sql);
    q.bindAll(params...);
    return collect<S>(q);
}

template <class S, class... A>
std::optional<typename S::Row> selectOne(Connection& c, const std::string& sql,
                                         const A&... params) {
    Query q = c.query(sql);
    q.bindAll(params...);
    return first<S>(q);
}

inline QString text(const char* latin1) { return QString::fromLatin1(latin1); }

}  // namespace pazuno::db::ops::detail
