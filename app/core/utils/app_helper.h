#pragma once
// Reading the server's time stamps, and the two fixed payment vocabularies.

#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "core/utils/json.h"

namespace pazuno {

class Helper {
public:
    Helper() = delete;

    // "paid", "partial", "pending".
    static const QStringList& paymentStatus();
    // "cash", "transfer", "pos", "card" ("other" is not among them).
    static const QStringList& paymentMethods();

    // Every form the server sends a time stamp in: null gives nothing; text its ISO-8601
    // reading, zone kept (nothing when invalid); an object with "_seconds"/"seconds" and
    // optional "_nanoseconds"/"nanoseconds" (integers or reals) that instant in local
    // time (nothing without seconds or beyond the representable range); anything else
    // (a bare number, a list, a boolean) nothing.
    static std::optional<QDateTime> parseDateTime(const Json& value);
    // The same for values already in Qt form; a QDateTime is returned as it is.
    static std::optional<QDateTime> parseDateTime(const QVariant& value);
};

}  // namespace pazuno
