#pragma once

#include <QString>

namespace pazuno {

// A record id as one segment of a request path, percent-encoded as a URI component (the
// unreserved characters and !*'() stay, everything else is encoded): a "/" or "?" in the id
// can never change the path or add a query. "", "." and ".." name no record ("." and ".."
// would be path steps, and URLs decode "%2E" back to "."): they throw std::invalid_argument
// naming `what`, before any request is made.
QString pathSegment(const QString& id, const char* what);

}  // namespace pazuno
