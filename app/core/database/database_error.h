#pragma once
// The one error type of the local database. Every failing statement, open,
// migration or invalid write record reaches the caller as a DatabaseError;
// messages name the SQLite error and, for SQL, the statement text (which never
// holds a value: every value is a bound parameter), never the data.

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace pazuno::db {

class DatabaseError : public std::runtime_error {
public:
    enum class Kind {
        LibraryUnavailable,  // SQLite could not be loaded or lacks a function we use
        OpenFailed,          // the folder, the file, its settings or its migration failed
        Statement,           // a statement failed (constraint, busy, I/O, ...)
        InvalidData,         // a write record failed the integrity check; nothing was run
        NotUnique,           // a lookup that must find at most one row found more
    };

    DatabaseError(Kind kind, const QString& message, int sqliteCode = 0, QStringList columns = {})
        : std::runtime_error(message.toStdString()),
          m_kind(kind),
          m_message(message),
          m_code(sqliteCode),
          m_columns(std::move(columns)) {}

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const QString& message() const { return m_message; }
    // SQLite's extended result code, 0 when the error did not come from SQLite.
    [[nodiscard]] int sqliteCode() const { return m_code; }
    // For InvalidData: the failing columns by field name.
    [[nodiscard]] const QStringList& columns() const { return m_columns; }
    // SQLITE_CONSTRAINT and its extended forms (UNIQUE, PRIMARY KEY, CHECK, NOT NULL).
    [[nodiscard]] bool isConstraintViolation() const { return (m_code & 0xff) == 19; }

private:
    Kind m_kind;
    QString m_message;
    int m_code;
    QStringList m_columns;
};

}  // namespace pazuno::db
