/*
 * Implements the records that requests, answers and errors are made of, without doing any network
 * work. Headers are a list searched in order, a cancel token calls its listeners at most once, and
 * a request joins its parts into a URL on demand. An error fixes its description when it is built,
 * from the request and answer it takes over.
 */
#include "core/network/api_types.h"

#include <QRandomGenerator>
#include <array>

namespace pazuno {

bool HttpHeaders::contains(const QByteArray& name) const { return value(name).has_value(); }

std::optional<QByteArray> HttpHeaders::value(const QByteArray& name) const {
    for (const auto& [key, v] : m_entries) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return v;
    }
    return std::nullopt;
}

// A replaced header moves to the end and takes the new spelling: after A and B, setting "a" leaves
// B, a.
void HttpHeaders::set(const QByteArray& name, const QByteArray& v) {
    remove(name);
    m_entries.append({name, v});
}

void HttpHeaders::remove(const QByteArray& name) {
    m_entries.removeIf(
        [&](const auto& e) { return e.first.compare(name, Qt::CaseInsensitive) == 0; });
}

void CancelToken::cancel() {
    // The flag is set before the listeners run, so a listener that calls cancel again returns
    // here.
    if (m_cancelled) return;
    m_cancelled = true;
    // The listeners are moved out first, so a callback may add or remove listeners without
    // disturbing the loop. Removing one at that point no longer stops it from being called.
    auto listeners = std::exchange(m_listeners, {});
    for (auto& [id, cb] : listeners) {
        if (cb) cb();
    }
}

// A listener added after cancel is stored but not called, so check isCancelled first.
int CancelToken::addListener(std::function<void()> onCancel) {
    const int id = m_nextId++;
    m_listeners.emplace(id, std::move(onCancel));
    return id;
}

void CancelToken::removeListener(int id) { m_listeners.erase(id); }

QUrl ApiRequest::uri() const {
    QString text = path;
    const bool absolute = path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                          path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    if (!absolute) {
        QString base = baseUrl;
        // Exactly one slash joins the two parts: "/api/" with "/items" and "/api" with "items"
        // both give "/api/items". An empty path adds no slash.
        if (base.endsWith(u'/') && text.startsWith(u'/'))
            base.chop(1);
        else if (!base.isEmpty() && !base.endsWith(u'/') && !text.isEmpty() &&
                 !text.startsWith(u'/'))
            base += u'/';
        text = base + text;
    }
    // Strict mode refuses malformed text instead of repairing it, and the caller gets an empty,
    // invalid URL.
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) return {};
    if (!query.isEmpty()) {
        // Each name and value is percent-encoded in full, so no value can add a parameter.
        QString q = url.query(QUrl::FullyEncoded);
        // Parameters already in the path stay in front: "/items?page=2" with size 5 gives
        // "page=2&size=5". A value "a&b" is written as "a%26b".
        for (const auto& [k, v] : query) {
            if (!q.isEmpty()) q += u'&';
            q += QString::fromLatin1(QUrl::toPercentEncoding(k)) + u'=' +
                 QString::fromLatin1(QUrl::toPercentEncoding(v));
        }
        url.setQuery(q, QUrl::StrictMode);
    }
    return url;
}

// A missing key, the text "true" or the number 1 all count as false.
bool ApiRequest::extraIsTrue(const QString& key) const {
    const auto it = extras.constFind(key);
    return it != extras.constEnd() && it->typeId() == QMetaType::Bool && it->toBool();
}

QString transportErrorKindName(TransportErrorKind kind) {
    switch (kind) {
        case TransportErrorKind::connectTimeout:
            return QStringLiteral("connectTimeout");
        case TransportErrorKind::sendTimeout:
            return QStringLiteral("sendTimeout");
        case TransportErrorKind::receiveTimeout:
            return QStringLiteral("receiveTimeout");
        case TransportErrorKind::transformTimeout:
            return QStringLiteral("transformTimeout");
        case TransportErrorKind::badCertificate:
            return QStringLiteral("badCertificate");
        case TransportErrorKind::badResponse:
            return QStringLiteral("badResponse");
        case TransportErrorKind::cancelled:
            return QStringLiteral("cancelled");
        case TransportErrorKind::connectionError:
            return QStringLiteral("connectionError");
        case TransportErrorKind::other:
            return QStringLiteral("other");
    }
    // Reached only by a number cast to the enum that matches no kind.
    return QStringLiteral("other");
}

TransportError::TransportError(TransportErrorKind kind, ApiRequest request,
                               std::optional<ApiResponse> response, ErrorDetail detail,
                               QString message, QString stackTrace)
    : m_kind(kind),
      m_request(std::move(request)),
      m_response(std::move(response)),
      m_detail(std::move(detail)),
      m_message(std::move(message)),
      m_stackTrace(std::move(stackTrace)) {
    // Reads the members because the parameters have been moved from. The text is built here so
    // that what() can return a pointer without allocating, for example "TransportError
    // [badResponse] GET /inventory (status 404)".
    QString text = QStringLiteral("TransportError [") + transportErrorKindName(m_kind) +
                   QStringLiteral("] ") + QString::fromLatin1(m_request.method) + u' ' +
                   m_request.path;
    if (m_response) text += QStringLiteral(" (status %1)").arg(m_response->status);
    m_what = text.toStdString();
}

QString generateUuidV4() {
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    std::array<unsigned char, 16> b{};
    // Splits each word into four bytes, lowest first: byte 5 is word 1 shifted right by 8.
    for (int i = 0; i < 16; ++i) b[i] = static_cast<unsigned char>(words[i / 4] >> ((i % 4) * 8));
    // The upper half of byte 6 holds the version, so 0xAB becomes 0x4B.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
    // The top two bits of byte 8 must be 10, so 0xFF becomes 0xBF and the fourth group starts with
    // 8, 9, a or b.
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    static constexpr char hex[] = "0123456789abcdef";
    QString out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Hyphens before these bytes give groups of 8, 4, 4, 4 and 12 digits, 36 characters in
        // all.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += u'-';
        out += QLatin1Char(hex[b[i] >> 4]);
        out += QLatin1Char(hex[b[i] & 0x0F]);
    }
    return out;
}

}  // namespace pazuno
