#pragma once

#include <QByteArray>
#include <zlib.h>

namespace pazuno::test {

// A gzip stream of data, as a server compresses an answer (at zlib's strongest level, so a
// long run of one byte makes a small body that inflates far).
inline QByteArray gzip(const QByteArray& data) {
    z_stream s{};
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&s, uLong(data.size()))) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(qsizetype(s.total_out));
    deflateEnd(&s);
    return out;
}

}  // namespace pazuno::test
