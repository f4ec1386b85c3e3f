#pragma once
// The local, size-bounded, rotating error log. One entry per report:
//
//   2026-01-05T09:00:00.000Z [LEVEL] message
//     error: first line of the error text
//     next line of the error text
//     stack trace line
//
// The time stamp and the text of an entry are fixed when write() is called;
// the file work runs on one worker thread that takes jobs strictly in the order
// they were queued (the write chain), so entries land in call order, two appends
// never overlap and a copy for sharing sees every entry written before it was
// asked for. A failed job never breaks the chain. Only "FATAL" entries are
// flushed to the disk before their write completes.
//
// Files: "pazuno.log" (current), "pazuno.1.log" and "pazuno.2.log" (older), in
// the folder given by the directory provider ("logs" in the per-user
// application-support folder by default). UTF-8 without BOM, "\n" line ends.
// The folder is made 0700 and the files 0600: the log is for this user only.

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "core/utils/clock.h"

class QThreadPool;

namespace pazuno {

class ErrorLogWriter {
public:
    // Returns the log folder; an empty text or an exception means "unavailable".
    using DirectoryProvider = std::function<QString()>;

    static constexpr qint64 defaultMaxFileSize = 1'048'576;
    static constexpr int defaultFileCount = 3;
    // Entries longer than this many UTF-16 code units are cut and marked.
    static constexpr qsizetype maxEntryChars = 262'144;

    struct Options {
        qint64 maxFileSize = defaultMaxFileSize;
        int fileCount = defaultFileCount;  // the current file and its older generations
        DirectoryProvider directory;       // null: defaultDirectory()
        Clock* clock = nullptr;            // null: Clock::system()
    };

    ErrorLogWriter();
    explicit ErrorLogWriter(Options options);
    // Waits for the queued jobs, so an entry written before shutdown is not lost.
    ~ErrorLogWriter();
    ErrorLogWriter(const ErrorLogWriter&) = delete;
    ErrorLogWriter& operator=(const ErrorLogWriter&) = delete;

    // Formats and caps the entry now and queues its append behind every earlier job.
    // The returned task completes when the entry is on file (flushed for "FATAL"), or
    // was dropped; it never throws. Callers may discard it.
    QCoro::Task<> write(const QString& level, const QString& message,
                        const std::optional<QString>& error = std::nullopt,
                        const std::optional<QString>& stackTrace = std::nullopt);

    // The entry text, uncapped. A stack trace that is only white space adds nothing.
    [[nodiscard]] static QString format(const QDateTime& time, const QString& level,
                                        const QString& message, const std::optional<QString>& error,
                                        const std::optional<QString>& stackTrace);
    // The first line's time: UTC, milliseconds (Qt keeps no microseconds), "Z".
    [[nodiscard]] static QString formatTime(const QDateTime& time);
    [[nodiscard]] static QString capped(const QString& entry);

    // The log folder, created when missing; none when it cannot be had (a later call
    // tries again). Looked up once and cached for the rest of the run.
    QCoro::Task<std::optional<QString>> logDirectory();

    // Copies the existing log files (current first) into destination under their own
    // names, replacing earlier copies, behind every queued write. Empty, and no folder
    // made, when there is no log file; empty on any failure (earlier copies stay).
    QCoro::Task<QStringList> copyLogFiles(const QString& destination);
    // As above; destination() is only called when there is something to copy.
    QCoro::Task<QStringList> copyLogFiles(std::function<QString()> destination);

    // "pazuno.log" for generation 0, "pazuno.<n>.log" after.
    [[nodiscard]] static QString fileName(int generation);
    // The per-user application-support folder joined with "logs".
    [[nodiscard]] static QString defaultDirectory();

    // Waits (blocking) until every queued job has run. For shutdown paths and tests.
    void waitForIdle();

private:
    struct State;
    std::shared_ptr<State> m_state;         // shared with queued jobs
    std::unique_ptr<QThreadPool> m_worker;  // one thread: the write chain
    Clock* m_clock;
};

}  // namespace pazuno
