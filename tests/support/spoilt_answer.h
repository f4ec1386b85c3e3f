#pragma once
// Success answers that cannot be read, for the writes a server applied: a field of another
// kind, no data, text instead of JSON, a compressed body whose stream ends early. A route
// returns one, or a Fault with afterRoute puts one in place of the route's own answer.

#include <QByteArray>
#include <QString>
#include <string>

#include "core/utils/json.h"
#include "support/fake_api_server.h"

namespace pazuno::test {

inline const char* const kSpoiltAnswers[] = {"a field of another kind", "no data", "not JSON",
                                             "cut compressed body"};

// What the server meant to send (`answer`, with its "data" object), spoilt as `how` says;
// the field of another kind is the one at `flagged` (a JSON pointer), made a flag.
inline FakeResponse spoiltAnswer(const QString& how, Json answer, const std::string& flagged,
                                 int status = 201) {
    FakeResponse out;
    out.status = status;
    if (how == QLatin1String("a field of another kind")) {
        answer[Json::json_pointer(flagged)] = true;
    } else if (how == QLatin1String("no data")) {
        answer["data"] = nullptr;
    }
    out.body = QByteArray::fromStdString(json::dump(answer));
    if (how == QLatin1String("not JSON")) {
        out.body = "Recorded";
        out.headers = {{"Content-Type", "text/plain"}};
    } else if (how == QLatin1String("cut compressed body")) {
        // qCompress writes the length first; the rest is a zlib stream, cut halfway.
        const QByteArray stream = qCompress(out.body).mid(4);
        out.body = stream.left(stream.size() / 2);
        out.headers = {{"Content-Encoding", "deflate"}};
    }
    return out;
}

// The same answer as a fault on a route: the route runs (the server applies the write),
// then this answer goes out instead of its own.
inline Fault spoiltAfterRoute(const QString& how, Json answer, const std::string& flagged,
                              int status = 201) {
    const FakeResponse spoilt = spoiltAnswer(how, std::move(answer), flagged, status);
    Fault fault{.status = spoilt.status, .body = spoilt.body, .afterRoute = true, .method = "POST"};
    fault.headers = spoilt.headers;
    return fault;
}

}  // namespace pazuno::test
