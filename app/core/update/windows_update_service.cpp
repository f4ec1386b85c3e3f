/*
 * Finds, fetches and launches a newer installer. check() downloads the manifest and parseFeed()
 * turns it into an offer if its version is higher than the running one. download() streams the
 * installer into the service's own folder and returns its path only once the SHA-256 matches the
 * manifest. installAndExit() starts a detached shell that waits for this process to end and then
 * runs the installer. Both requests go through startGet(), which applies the address rule to each
 * redirect, and requireSuccess(), which turns a bad outcome into an exception.
 */
#include "core/update/windows_update_service.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

#include "core/config/settings.h"
#include "core/network/failure_rules.h"
#include "core/services/diagnostics/crashlytics_service.h"
#include "core/utils/completer.h"
#include "core/utils/console_log.h"
#include "core/utils/json.h"
#include "core/utils/platform_name.h"
#include "core/utils/record_json.h"

namespace pazuno {

namespace {

[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

bool isLoopback(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// The reply's lifetime is ours: deleted later, once its signals are done.
struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        if (reply) reply->deleteLater();
    }
};
using Reply = std::unique_ptr<QNetworkReply, ReplyDeleter>;

// A GET that follows redirects only to addresses the HTTPS rule allows; the reply is
// aborted at the first hop that breaks it (refused is then set).
struct Fetch {
    Reply reply;
    std::shared_ptr<QString> refused = std::make_shared<QString>();
};

Fetch startGet(QNetworkAccessManager& network, const QUrl& url) {
    QNetworkRequest request(url);
    // Under this policy Qt holds each redirect until redirectAllowed() is emitted, which gives the
    // handler below its say on every hop.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    Fetch fetch;
    fetch.reply.reset(network.get(request));
    QNetworkReply* reply = fetch.reply.get();
    // The handler shares ownership of the text, because it runs after this function has returned
    // and its local Fetch is gone.
    auto refused = fetch.refused;
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, refused](const QUrl& to) {
        if (WindowsUpdateService::isAllowedUrl(to)) {
            emit reply->redirectAllowed();
        } else {
            *refused = QStringLiteral("a redirect to %1 was refused: only https is allowed")
                           .arg(to.toDisplayString(QUrl::RemoveUserInfo));
            reply->abort();
        }
    });
    return fetch;
}

QCoro::Task<> finished(QNetworkReply* reply) {
    // A reply that has already finished does not emit the signal again, so connecting now would
    // wait forever.
    if (reply->isFinished()) co_return;
    Completer<bool> done;
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [done]() mutable { done.complete(true); });
    auto wait = done.wait();
    co_await wait;
}

// Throws unless the reply ended in success with a status in the 2xx range.
void requireSuccess(const Fetch& fetch) {
    QNetworkReply* reply = fetch.reply.get();
    // Tested first because a refused redirect was aborted: the reply's own error would only say
    // that the operation was cancelled.
    if (!fetch.refused->isEmpty()) fail(*fetch.refused);
    if (reply->error() != QNetworkReply::NoError) fail(reply->errorString());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!failure_rules::isSuccessStatus(status))
        fail(QStringLiteral("the server answered %1").arg(status));
}

// An empty text passes here and is rejected later: split() throws on an empty version, and
// isAllowedUrl() refuses an empty address.
std::string requiredText(const Json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end()) throw std::invalid_argument(std::string("the manifest has no ") + name);
    if (!it->is_string())
        throw std::invalid_argument(std::string("the manifest's ") + name + " is not a text");
    return it->get<std::string>();
}

bool parseInteger(const QString& text, qint64& value) {
    if (text.isEmpty()) return false;
    // QChar::isDigit() also accepts the digits of other scripts, hence the ASCII limit. Signs and
    // blanks fail as well, so "+5" and "-1" are not numbers here.
    for (const QChar c : text)
        if (!c.isDigit() || c.unicode() > 127) return false;
    bool ok = false;
    // A run of digits too long for 64 bits clears ok, and the text then counts as not numeric.
    value = text.toLongLong(&ok);
    return ok;
}

}  // namespace

const QStringList& WindowsUpdateService::installerFlags() {
    static const QStringList flags = {QStringLiteral("/SILENT"),
                                      QStringLiteral("/SUPPRESSMSGBOXES"),
                                      QStringLiteral("/NORESTART")};
    return flags;
}

WindowsUpdateService::WindowsUpdateService() : WindowsUpdateService(Options{}) {}

// The folder is built from m_options, so m_options must stay declared before m_folder in the
// class; members are initialised in declaration order.
WindowsUpdateService::WindowsUpdateService(Options options)
    : m_options(std::move(options)),
      m_folder(QStringLiteral("pazuno-update"), m_options.downloadParent) {
    // No time-outs of its own and no credentials: a plain client for a static file host.
    m_network.setAutoDeleteReplies(false);
}

WindowsUpdateService::~WindowsUpdateService() = default;

QUrl WindowsUpdateService::manifestUrl() const {
    if (!m_options.manifestUrl.isEmpty()) return m_options.manifestUrl;
    // Trailing slashes are removed before the path is appended, so the host may be configured with
    // or without them.
    QString host = settings::value(settings::downloadHost);
    while (host.endsWith(QLatin1Char('/'))) host.chop(1);
    return QUrl(host + QLatin1String(manifestPath));
}

bool WindowsUpdateService::isAllowedUrl(const QUrl& url) {
    // The same rule serves the manifest address, the installer address and each redirect target.
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    return scheme == QLatin1String("http") && isLoopback(url.host());
}

QString WindowsUpdateService::installerFileName(const QString& version) {
    // The version comes from the manifest and becomes part of a file name. Slashes, backslashes
    // and colons are outside the allowed set, which keeps the name to a single path component.
    // "1.4.0+2" gives Pazuno-Setup-1.4.0+2-x64.exe.
    static const QRegularExpression safe(QStringLiteral("^[0-9A-Za-z.+-]+$"));
    if (!safe.match(version).hasMatch() || version.contains(QLatin1String("..")))
        throw std::invalid_argument("the manifest's version cannot name a file: " +
                                    version.toStdString());
    return QStringLiteral("Pazuno-Setup-") + version + QStringLiteral("-x64.exe");
}

WindowsUpdateService::SplitVersion WindowsUpdateService::split(const QString& version) {
    QString text = version.trimmed();
    // The build part is cut before the dash is looked for, because it may contain one itself:
    // "1.4.0+a-b" is a release, not a pre-release. " 1.4-beta.2+77 " ends as core 1, 4, 0 and
    // pre-release "beta", "2".
    const auto plus = text.indexOf(QLatin1Char('+'));
    if (plus >= 0) text.truncate(plus);
    SplitVersion result;
    QString core = text;
    const auto dash = text.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        core = text.left(dash);
        result.preRelease = text.mid(dash + 1).split(QLatin1Char('.'));
    }
    for (const QString& piece : core.split(QLatin1Char('.'))) {
        qint64 number = 0;
        // An empty piece fails too, so "1..2" and "v1.2" both throw.
        if (!parseInteger(piece, number))
            throw std::invalid_argument("not a version number: " + version.toStdString());
        result.core << number;
    }
    while (result.core.size() < 3) result.core << 0;
    // The core has at least three numbers by now, so "1.4" equals "1.4.0" and compareVersions()
    // can index 0 to 2 without a size check.
    return result;
}

int WindowsUpdateService::compareVersions(const QString& a, const QString& b) {
    const SplitVersion left = split(a);
    const SplitVersion right = split(b);
    // Compared as numbers, so 1.10.0 is newer than 1.9.0.
    for (int i = 0; i < 3; ++i) {
        if (left.core[i] != right.core[i]) return left.core[i] < right.core[i] ? -1 : 1;
    }
    if (left.preRelease.isEmpty() && right.preRelease.isEmpty()) return 0;
    if (left.preRelease.isEmpty()) return 1;  // a release is newer than its pre-releases
    if (right.preRelease.isEmpty()) return -1;
    // Identifiers are compared pairwise up to the shorter list: for beta.2 and beta.10 the first
    // pair is equal and 2 < 10 makes the left side older.
    const auto common = std::min(left.preRelease.size(), right.preRelease.size());
    for (qsizetype i = 0; i < common; ++i) {
        const QString& x = left.preRelease[i];
        const QString& y = right.preRelease[i];
        qint64 xn = 0;
        qint64 yn = 0;
        const bool xNumeric = parseInteger(x, xn);
        const bool yNumeric = parseInteger(y, yn);
        if (xNumeric && yNumeric) {
            if (xn != yn) return xn < yn ? -1 : 1;
        } else if (xNumeric != yNumeric) {
            return xNumeric ? -1 : 1;  // numeric identifiers are older
        } else if (const int order = QString::compare(x, y, Qt::CaseSensitive); order != 0) {
            return order < 0 ? -1 : 1;
        }
    }
    // With all shared identifiers equal the longer list is newer, so alpha is older than alpha.1.
    if (left.preRelease.size() == right.preRelease.size()) return 0;
    return left.preRelease.size() < right.preRelease.size() ? -1 : 1;
}

std::optional<WindowsUpdate> WindowsUpdateService::parseFeed(const QString& text) const {
    const Json manifest = json::parse(text.toUtf8());
    if (!manifest.is_object()) throw std::invalid_argument("the manifest is not a JSON object");
    const QString version = QString::fromStdString(requiredText(manifest, "version"));
    // Decided before the address and checksum are read, so an up-to-date program does not fail on
    // a manifest without them. Build parts do not count: 1.4.0+5 is no update for 1.4.0.
    if (compareVersions(version, m_options.currentVersion) <= 0) return std::nullopt;

    std::optional<QString> minVersion;
    if (const Json* given = record_json::present(manifest, "minVersion")) {
        if (!given->is_string())
            throw std::invalid_argument("the manifest's minVersion is not a text");
        minVersion = record_json::jsonText(*given);
    }
    WindowsUpdate update;
    update.version = version;
    update.url = QString::fromStdString(requiredText(manifest, "url"));
    update.sha256 = QString::fromStdString(requiredText(manifest, "sha256"));
    // Running 1.2.0 with a minVersion of 1.3.0 makes the update mandatory; running exactly 1.3.0,
    // or a manifest without minVersion, leaves it optional.
    update.mandatory = minVersion && compareVersions(m_options.currentVersion, *minVersion) < 0;
    return update;
}

bool WindowsUpdateService::isRunnableHere(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // Only the leading bytes are looked at: the MZ mark of a Windows program, or elsewhere the ELF
    // mark or a script's "#!". An empty file matches none of them.
    const QByteArray head = file.read(4);
#if defined(Q_OS_WIN)
    return head.startsWith("MZ");
#else
    return head == QByteArrayLiteral("\x7f" "ELF") || head.startsWith("#!");
#endif
}

QCoro::Task<std::optional<WindowsUpdate>> WindowsUpdateService::check() {
    std::optional<WindowsUpdate> update;
    // The caller gets the same empty result as when nothing newer exists, so no dialog appears.
    if (!m_options.installerRunsHere) {
        qInfo().noquote() << platformDisplayName() +
                                 QStringLiteral(" update check skipped: the published installer "
                                                "runs on Windows only");
        co_return update;
    }
    try {
        const QUrl url = manifestUrl();
        if (!isAllowedUrl(url))
            fail(QStringLiteral("the manifest address %1 is refused: only https is allowed")
                     .arg(url.toDisplayString(QUrl::RemoveUserInfo)));
        Fetch fetch = startGet(m_network, url);
        auto done = finished(fetch.reply.get());
        co_await done;
        requireSuccess(fetch);
        update = parseFeed(QString::fromUtf8(fetch.reply->readAll()));
    } catch (...) {
        // Network, address and manifest errors all end here as a log line and an empty result, so
        // a failed check does not disturb the user.
        console_log::warning(platformDisplayName() + QStringLiteral(" update check failed: ") +
                             ReportedError::fromException(std::current_exception()).text);
        update.reset();
    }
    co_return update;
}

// Both parameters are taken by value, so the coroutine keeps its own copies across its
// suspensions.
QCoro::Task<QString> WindowsUpdateService::download(WindowsUpdate update,
                                                    std::function<void(double)> progress) {
    const QUrl url(update.url);
    if (!isAllowedUrl(url))
        fail(QStringLiteral("the installer address %1 is refused: only https is allowed")
                 .arg(url.toDisplayString(QUrl::RemoveUserInfo)));
    const QString target = QDir(m_folder.path()).filePath(installerFileName(update.version));

    auto file = std::make_shared<QFile>(target);
    // Truncating discards what an earlier attempt may have left, so a retry starts from an empty
    // file.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate,
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        fail(QStringLiteral("the installer file could not be written: ") + file->errorString());
    // The permissions given to open() apply only to a file it creates; one that already existed
    // gets them here.
    file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    Fetch fetch = startGet(m_network, url);
    QNetworkReply* reply = fetch.reply.get();
    auto writeFailed = std::make_shared<QString>();
    // Writes each chunk as it arrives, so the whole installer need not sit in memory. After a
    // failed write later chunks are read and dropped, and the first error text is kept.
    const auto drain = [reply, file, writeFailed] {
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty() || !writeFailed->isEmpty()) return;
        if (file->write(chunk) != chunk.size()) *writeFailed = file->errorString();
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, drain);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [progress](qint64 received, qint64 total) {
                         // Qt reports a total of -1 when the size is unknown; no fraction is
                         // passed on then. 30 of 120 bytes gives 0.25.
                         if (progress && total > 0)
                             progress(static_cast<double>(received) / static_cast<double>(total));
                     });
    auto done = finished(reply);
    co_await done;
    // Picks up bytes still buffered in the reply when it finished.
    drain();
    // Closing flushes the file's buffer, so the checksum below, read through a second QFile,
    // covers every byte written.
    file->close();

    try {
        // Transport and write errors are raised before the checksum is computed, so the message
        // names the real cause and not a mismatch that merely follows from it.
        requireSuccess(fetch);
        if (!writeFailed->isEmpty())
            fail(QStringLiteral("the installer file could not be written: ") + *writeFailed);
        QFile written(target);
        if (!written.open(QIODevice::ReadOnly))
            fail(QStringLiteral("the installer file could not be read: ") + written.errorString());
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!hash.addData(&written)) fail(QStringLiteral("the installer file could not be read"));
        // toHex() gives lower-case digits, so the manifest's value is lowered to match.
        if (QString::fromLatin1(hash.result().toHex()) != update.sha256.toLower())
            fail(QStringLiteral("Installer checksum mismatch"));
    } catch (...) {
        // Whatever went wrong in this block, no partial or mismatching installer stays behind
        // under the final name.
        QFile::remove(target);
        throw;
    }
    co_return target;
}

void WindowsUpdateService::installAndExit(const QString& installer) {
    // The installer runs as a program: owner-only, now executable.
    QFile::setPermissions(installer,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Checked while the application still runs: a file this system cannot run would
    // close it for nothing.
    if (!isRunnableHere(installer) || !QFileInfo(installer).isExecutable())
        fail(QStringLiteral("the installer %1 is not a program %2 can run")
                 .arg(QFileInfo(installer).fileName(), platformDisplayName()));
    const qint64 pid =
        m_options.processId ? m_options.processId() : QCoreApplication::applicationPid();
    // "$1" is the process to outlive, "$2" the installer: both arrive as arguments.
    QString script =
        QStringLiteral("while kill -0 \"$1\" 2>/dev/null; do sleep 0.2; done; exec \"$2\"");
    // The flags are fixed words without blanks or quotes, so they can be joined into the script
    // text as they are.
    for (const QString& flag : installerFlags()) script += QLatin1Char(' ') + flag;

    QProcess handOver;
    handOver.setProgram(m_options.shell);
    // With sh -c the first argument after the script becomes $0. The extra "sh" fills that place,
    // so that the process id lands in $1 and the installer path in $2.
    handOver.setArguments(
        {QStringLiteral("-c"), script, QStringLiteral("sh"), QString::number(pid), installer});
    // The detached shell outlives this program and must not hold on to its standard streams.
    handOver.setStandardInputFile(QProcess::nullDevice());
    handOver.setStandardOutputFile(QProcess::nullDevice());
    handOver.setStandardErrorFile(QProcess::nullDevice());
    handOver.setWorkingDirectory(QFileInfo(installer).absolutePath());
    // Success means only that the shell started. It polls every 0.2 seconds with kill -0, which
    // sends no signal but fails once the process is gone, and then replaces itself with the
    // installer.
    if (!handOver.startDetached())
        fail(QStringLiteral("the installer hand-over could not start: ") + handOver.errorString());
    // Reached only after the shell has started, since every failure above throws and leaves the
    // program running. The installer waits for this exit.
    if (m_options.exit)
        m_options.exit(0);
    else
        QCoreApplication::exit(0);
}

}  // namespace pazuno
