#pragma once
// The update check: fetches the published manifest, compares its version with
// the running one, downloads the installer into a private folder, verifies its
// SHA-256 digest and hands over to it.
//
// The manifest and the installer are fetched over HTTPS only (plain HTTP only
// from a loopback host, which tests use), on every redirect hop as well. The
// installer lands in a private folder made for it (0700, a random name) as an
// owner-only file. The hand-over starts a hidden, detached shell that waits for
// this process to end and then runs the installer with its three silent-install
// flags; the installer's path travels as an argument, never inside the command
// text. The manifest's path, the installer's name and its flags are the same on
// every platform.
//
// The published installer is a Windows program: where it cannot run (every other
// platform) the check offers nothing and fetches nothing. Before the hand-over the
// downloaded file must be a program this system can run (a Windows executable on
// Windows; an ELF binary or a "#!" script elsewhere) and the hand-over must have
// started; otherwise installAndExit throws and the application stays open.

#include <qcoro/qcorotask.h>

#include <QList>
#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "core/services/diagnostics/private_temp_dir.h"

namespace pazuno {

struct WindowsUpdate {
    QString version;  // as the manifest gives it
    QString url;      // where the installer is downloaded from
    QString sha256;   // the installer's digest, hexadecimal in any letter case
    bool mandatory = false;

    bool operator==(const WindowsUpdate&) const = default;
};

class WindowsUpdateService {
public:
    // The running version (a build constant).
    static constexpr auto currentVersionText = "2.12.0";
    static constexpr auto manifestPath = "/windows/stable/latest.json";
    // The flags every installer is run with.
    static const QStringList& installerFlags();

    struct Options {
        // Empty: the download host setting followed by manifestPath.
        QUrl manifestUrl;
        QString currentVersion = QString::fromLatin1(currentVersionText);
        // Where the private download folder is made; empty: the system's temporary folder.
        QString downloadParent;
        // The process the hand-over waits for; null: this one.
        std::function<qint64()> processId;
        // Ends the application with the code; null: leaves the event loop (the host then
        // ends the process with its normal teardown).
        std::function<void(int)> exit;
        QString shell = QStringLiteral("/bin/sh");
        // Whether the published installer can run here: true on Windows only.
        bool installerRunsHere = installerRunsOnThisPlatform();
    };

    [[nodiscard]] static constexpr bool installerRunsOnThisPlatform() {
#if defined(Q_OS_WIN)
        return true;
#else
        return false;
#endif
    }
    // Whether the file starts as a program this system runs: "MZ" on Windows, an ELF
    // header or "#!" elsewhere. False when it cannot be read.
    [[nodiscard]] static bool isRunnableHere(const QString& path);

    WindowsUpdateService();
    explicit WindowsUpdateService(Options options);
    ~WindowsUpdateService();
    WindowsUpdateService(const WindowsUpdateService&) = delete;
    WindowsUpdateService& operator=(const WindowsUpdateService&) = delete;

    [[nodiscard]] QUrl manifestUrl() const;
    [[nodiscard]] const QString& currentVersion() const { return m_options.currentVersion; }

    // The offered update, or none when nothing newer is published or the installer
    // cannot run here. Never fails: any failure is printed and counts as none.
    QCoro::Task<std::optional<WindowsUpdate>> check();

    // None when the manifest's version is not newer than the running one. Throws on a
    // malformed manifest.
    [[nodiscard]] std::optional<WindowsUpdate> parseFeed(const QString& text) const;

    // Semantic-version precedence: negative when a is older than b, 0 when equal,
    // positive when newer. Throws std::invalid_argument on a core piece that is not a
    // number.
    static int compareVersions(const QString& a, const QString& b);
    struct SplitVersion {
        QList<qint64> core;      // at least three numbers
        QStringList preRelease;  // empty for a release
    };
    static SplitVersion split(const QString& version);

    // Downloads the installer into the private folder, reporting progress (0 to 1) when
    // the server gives a length. Returns the file's path. Fails with "Installer checksum
    // mismatch" (the file deleted first) when the digest differs.
    QCoro::Task<QString> download(WindowsUpdate update, std::function<void(double)> progress);

    // Starts the hand-over and ends the application with code 0. Throws when the
    // installer is not a program this system runs or the hand-over process cannot be
    // started (the application then carries on).
    void installAndExit(const QString& installer);

    // https, or http to a loopback host.
    static bool isAllowedUrl(const QUrl& url);
    // "Pazuno-Setup-" + version + "-x64.exe"; throws when the version holds anything but
    // letters, digits, ".", "-" and "+" (a manifest must not choose where we write).
    static QString installerFileName(const QString& version);

private:
    Options m_options;
    QNetworkAccessManager m_network;
    PrivateTempDir m_folder;
};

}  // namespace pazuno
