/*
 * Performs one HTTP request with libcurl and blocks until it ends. perform() sets up the handle,
 * and curl then calls onHeader, onBody and onProgress, which share one Transfer on perform()'s
 * stack. The body is inflated as it arrives and is either collected or passed to the sink. Since
 * curl reports a refused piece only as a write error, the callbacks leave the real reason in
 * Transfer, and perform() turns it into the result kind.
 */
#include "http_transport.h"

#include <curl/curl.h>
#include <zlib.h>

#include <QHostAddress>
#include <QUrl>
#include <mutex>

namespace pazuno::plugins::remote_config {

namespace {

// The global setup must come before the first handle. call_once makes threads that arrive together
// wait until it is done.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Inflates a body as it arrives: gzip or zlib (auto-detected), bounded.
class Inflater {
public:
    // 15 is zlib's largest window, and adding 32 makes it detect a gzip or zlib header by itself.
    Inflater() { m_ok = inflateInit2(&m_stream, 15 + 32) == Z_OK; }
    ~Inflater() {
        if (m_ok) inflateEnd(&m_stream);
    }
    // zlib's internal state belongs to this one z_stream; a copy would release it twice.
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Appends the inflated bytes of piece to out; false on damage.
    bool feed(const QByteArray& piece, QByteArray& out, qsizetype maxBytes) {
        if (!m_ok || m_ended) return m_ok && piece.isEmpty();
        // The cast is only for zlib's parameter type; inflate does not write to its input.
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.constData()));
        m_stream.avail_in = static_cast<uInt>(piece.size());
        char buffer[16384];
        while (m_stream.avail_in > 0) {
            // Output comes in steps of up to 16384 bytes: a piece that inflates to 40000 bytes
            // takes 16384, 16384 and 7232. Checking the size after each step keeps a small, highly
            // compressed piece from filling memory, as out passes the limit by one buffer at most.
            m_stream.next_out = reinterpret_cast<Bytef*>(buffer);
            m_stream.avail_out = sizeof buffer;
            const int rc = inflate(&m_stream, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END) return false;
            out.append(buffer, static_cast<qsizetype>(sizeof buffer - m_stream.avail_out));
            if (out.size() > maxBytes) return false;
            if (rc == Z_STREAM_END) {
                m_ended = true;
                return true;  // anything after the end is ignored
            }
            if (m_stream.avail_out != 0 && m_stream.avail_in == 0) break;
        }
        return true;
    }
    [[nodiscard]] bool ended() const { return m_ended; }

private:
    z_stream m_stream{};
    bool m_ok = false;
    bool m_ended = false;
};

// What the callbacks of one perform() call share. The pointers borrow that call's arguments, so a
// Transfer must not outlive it.
struct Transfer {
    const HttpRequest* request = nullptr;
    const std::atomic<bool>* abort = nullptr;
    const BodySink* sink = nullptr;
    QByteArray body;  // collected (without a sink), or the inflated piece of this call
    QByteArray contentEncoding;
    std::unique_ptr<Inflater> inflater;
    bool encodingChecked = false;
    bool tooLarge = false;
    bool badEncoding = false;
    bool stoppedBySink = false;
    qsizetype received = 0;
};

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    // curl passes one header line at a time, without a closing zero, so the length is needed.
    // "Content-Encoding: GZIP" is stored as "gzip".
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(size * count)).trimmed();
    // A new status line (100 Continue before the answer): forget the earlier headers.
    if (line.startsWith("HTTP/")) t->contentEncoding.clear();
    const auto colon = line.indexOf(':');
    if (colon > 0 && line.left(colon).trimmed().toLower() == "content-encoding")
        t->contentEncoding = line.mid(colon + 1).trimmed().toLower();
    // Any other count makes curl stop the transfer.
    return size * count;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    t->received += static_cast<qsizetype>(n);
    // Counts bytes as received, before inflation. A body of exactly maxBodyBytes is still
    // accepted.
    if (t->received > t->request->maxBodyBytes) {
        t->tooLarge = true;
        return 0;
    }
    if (!t->encodingChecked) {
        // Decided once, at the first body bytes, when the headers are complete. Encodings this
        // code cannot undo, such as "br", end the transfer instead of passing on unreadable bytes.
        t->encodingChecked = true;
        const QByteArray& enc = t->contentEncoding;
        if (enc == "gzip" || enc == "x-gzip" || enc == "deflate") {
            t->inflater = std::make_unique<Inflater>();
        } else if (!enc.isEmpty() && enc != "identity") {
            t->badEncoding = true;
            return 0;
        }
    }
    const QByteArray raw(data, static_cast<qsizetype>(n));
    QByteArray piece;
    if (t->inflater) {
        if (!t->inflater->feed(raw, piece, t->request->maxBodyBytes)) {
            t->badEncoding = true;
            return 0;
        }
    } else {
        piece = raw;
    }
    // The pointer is set by perform(); the second test asks whether it holds a callable sink. A
    // sink may receive an empty piece, for instance when only a gzip header has arrived so far.
    if (t->sink && *t->sink) {
        if (!(*t->sink)(piece)) {
            t->stoppedBySink = true;
            return 0;
        }
        // Reports the raw count curl delivered, not the inflated size, which curl would take for
        // an error.
        return n;
    }
    t->body.append(piece);
    // The earlier check saw compressed bytes, so the collected, inflated size needs its own.
    if (t->body.size() > t->request->maxBodyBytes) {
        t->tooLarge = true;
        return 0;
    }
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* t = static_cast<Transfer*>(user);
    // curl also calls this while no data moves, so a stalled transfer can be stopped. A non-zero
    // answer ends it.
    return t->abort->load() ? 1 : 0;
}

}  // namespace

bool allowedEndpoint(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
    // QUrl stores scheme and host in lower case, so these comparisons work for any spelling.
    if (url.scheme() == QLatin1String("https")) return true;
    if (url.scheme() != QLatin1String("http")) return false;
    if (url.host() == QLatin1String("localhost")) return true;
    // Only parses the text and looks up no name: a host name gives a null address and is refused,
    // while a literal loopback address passes.
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

bool inflateBody(const QByteArray& compressed, qsizetype maxBytes, QByteArray& out) {
    Inflater inflater;
    out.clear();
    // The stream must reach its end, so cut-off or empty input fails. After a failure out may hold
    // part of the data.
    return inflater.feed(compressed, out, maxBytes) && inflater.ended();
}

HttpResult perform(const HttpRequest& request, const std::atomic<bool>& abort,
                   const BodySink& sink) {
    initCurlOnce();
    HttpResult result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.kind = HttpResult::Kind::transport;
        result.error = QStringLiteral("the HTTP library could not start");
        return result;
    }
    Transfer transfer;
    transfer.request = &request;
    transfer.abort = &abort;
    transfer.sink = &sink;

    curl_slist* headers = nullptr;
    // curl copies each header line, so the temporary text may go. The list itself must last until
    // the transfer is over.
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, (name + ": " + value).constData());
    // curl adds "Expect: 100-continue" to larger bodies; the service never asks for it.
    headers = curl_slist_append(headers, "Expect:");

    curl_easy_setopt(curl, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is returned as the answer, so the request goes to no address but the one given.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for its timeouts, which would affect the whole process when
    // several threads run.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // Setting the fields turns the request into a POST; an empty body leaves it a GET. curl does
    // not copy the bytes, so request must stay unchanged until the transfer ends.
    if (!request.body.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    // Without a connect limit of its own, the total limit applies; passing 0 would select curl's
    // long default instead.
    const auto connect =
        request.connectTimeout.count() > 0 ? request.connectTimeout : request.timeout;
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect.count()));
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // curl calls the progress function only when this is off.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

    const CURLcode code = curl_easy_perform(curl);
    // Must be read before cleanup frees the handle. A status such as 404 is no error to curl, so
    // callers have to look at it themselves.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    // The order matters: a stop request wins even over a finished transfer, and the callbacks'
    // reasons come before curl's code, which would show only a write error.
    if (abort.load() || code == CURLE_ABORTED_BY_CALLBACK) {
        result.kind = HttpResult::Kind::aborted;
        result.error = QStringLiteral("stopped");
    } else if (transfer.tooLarge) {
        result.kind = HttpResult::Kind::tooLarge;
        result.error = QStringLiteral("the answer is too large");
    } else if (transfer.badEncoding) {
        result.kind = HttpResult::Kind::badEncoding;
        result.error = QStringLiteral("the answer's compression could not be read");
    } else if (transfer.stoppedBySink) {
        // A sink that has had enough is a success, even if the compressed stream was not at its
        // end.
        result.kind = HttpResult::Kind::ok;
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        result.kind = HttpResult::Kind::timedOut;
        result.error = QStringLiteral("no answer in time");
    } else if (code != CURLE_OK) {
        result.kind = HttpResult::Kind::transport;
        result.error = QString::fromUtf8(curl_easy_strerror(code));
    } else if (transfer.inflater && !transfer.inflater->ended()) {
        result.kind = HttpResult::Kind::badEncoding;
        result.error = QStringLiteral("the compressed answer ends early");
    }
    // Empty when a sink took the data; after a failure it may hold the part collected so far.
    result.body = std::move(transfer.body);
    return result;
}

}  // namespace pazuno::plugins::remote_config
