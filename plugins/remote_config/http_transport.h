#pragma once
// One HTTP request over libcurl, run on a worker thread. Redirects are never
// followed (the API key travels in a header and must not reach another origin),
// only http and https are spoken, and a body that is gzip- or zlib-compressed is
// inflated with zlib. The whole transfer is bounded by a time-out and by a size
// limit on the body, compressed and inflated.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace pazuno::plugins::remote_config {

struct HttpRequest {
    QByteArray url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;  // POSTed when not empty
    std::chrono::milliseconds timeout{60000};
    std::chrono::milliseconds connectTimeout{0};  // 0: the whole time-out
    qsizetype maxBodyBytes = 4 * 1024 * 1024;
};

// Called with each piece of the body as it arrives (already inflated); false stops
// the transfer. Used for streams; without one the body is collected.
using BodySink = std::function<bool(const QByteArray& piece)>;

struct HttpResult {
    enum class Kind { ok, timedOut, transport, tooLarge, badEncoding, aborted };
    Kind kind = Kind::ok;
    long status = 0;
    QByteArray body;
    QString error;  // for the log: what went wrong, never a header or a body
};

// Runs the request; blocks. Returns aborted soon after *abort becomes true.
HttpResult perform(const HttpRequest& request, const std::atomic<bool>& abort,
                   const BodySink& sink = {});

// Whether url may carry the API key: https anywhere, http only to a loopback host.
bool allowedEndpoint(const QString& url);

// Inflates a gzip or zlib body; false when it is damaged or grows beyond maxBytes.
bool inflateBody(const QByteArray& compressed, qsizetype maxBytes, QByteArray& out);

}  // namespace pazuno::plugins::remote_config
