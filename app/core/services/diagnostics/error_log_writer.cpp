/*
 * Turns reports into text entries and keeps them in a small set of size-limited files, dropping
 * the oldest first. Formatting happens in the caller's thread; appending, rotating and copying run
 * on a single worker thread, which keeps those steps apart without a lock around the files. Jobs
 * hold the shared State rather than the writer, and the log folder is looked up when first needed.
 * File failures travel as exceptions inside State and end there as console warnings, leaving a
 * dropped entry or an empty result.
 */
#include "core/services/diagnostics/error_log_writer.h"

#include <qcoro/qcorofuture.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <mutex>
#include <stdexcept>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

#include "core/utils/error_text.h"
#include "core/utils/private_files.h"

namespace pazuno {

namespace {

using files::ownerOnlyFile;
using files::ownerOnlyFolder;

[[noreturn]] void fail(const QString& what) { throw std::runtime_error(what.toStdString()); }

// Indents blank lines too, so nothing in an error or stack trace starts in the first column as a
// new entry's time stamp does.
QString indent(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (auto& line : lines) line.prepend(QStringLiteral("  "));
    return lines.join(QLatin1Char('\n'));
}

// Creates folder (and its parents); it and the per-user data folder holding it are
// owner-only.
void ensureFolder(const QString& folder) {
    QDir dir(folder);
    if (dir.exists()) return;
    const QString parent = QFileInfo(dir.absolutePath()).absolutePath();
    // mkdir also fails when the folder already exists, so the second exists() accepts one that
    // appeared after the check above.
    if (!files::makePrivateFolder(parent) ||
        (!QDir().mkdir(dir.absolutePath(), ownerOnlyFolder) && !dir.exists())) {
        fail(QStringLiteral("could not create %1").arg(dir.absolutePath()));
    }
}

// The awaiting coroutines take the future by value and touch nothing else, so the
// writer may go away while a caller still waits.
QCoro::Task<> awaitJob(QFuture<void> job) { co_await job; }

template <class T>
QCoro::Task<T> awaitResult(QFuture<T> job) {
    co_return co_await job;
}

}  // namespace

struct ErrorLogWriter::State {
    // These three are set in the constructor before any job is queued and stay unchanged, so jobs
    // read them without the lock. The size is in bytes.
    qint64 maxFileSize;
    int fileCount;
    DirectoryProvider provider;

    // Guards the cached folder, because logDirectory() may look it up on another thread while the
    // worker does the same.
    std::mutex directoryMutex;
    std::optional<QString> directory;  // the cached lookup

    // The log folder, looked up (and created) once; none when the lookup fails, in which
    // case nothing is cached and the next call tries again.
    std::optional<QString> resolveDirectory() {
        // Held through the provider call and the folder creation, so a second caller waits and
        // then finds the cached result.
        std::lock_guard lock(directoryMutex);
        if (directory) return directory;
        try {
            const QString folder = provider ? provider() : defaultDirectory();
            if (folder.isEmpty()) fail(QStringLiteral("no application-support folder"));
            ensureFolder(folder);
            // Stored only once the folder exists, and as an absolute path, so a later change of
            // working directory does not move the log.
            directory = QDir(folder).absolutePath();
            return directory;
        } catch (...) {
            qWarning().noquote() << "ErrorLogWriter: log directory unavailable: " +
                                        errorText(std::current_exception());
            return std::nullopt;
        }
    }

    QString file(const QString& folder, int generation) const {
        return QDir(folder).filePath(fileName(generation));
    }

    // Drops the oldest generation and moves every other one up by one.
    void rotate(const QString& folder) {
        // With three files this deletes "pazuno.2.log" and frees the name the loop needs first.
        // With a count of one, the oldest is the current log itself and the loop does not run.
        const QString oldest = file(folder, fileCount - 1);
        if (QFileInfo::exists(oldest) && !QFile::remove(oldest)) {
            fail(QStringLiteral("could not delete %1").arg(fileName(fileCount - 1)));
        }
        // Runs from old to new because QFile::rename does not overwrite: 1 moves to 2, then 0 to
        // 1. Missing generations are skipped.
        for (int generation = fileCount - 2; generation >= 0; --generation) {
            const QString from = file(folder, generation);
            if (QFileInfo::exists(from) && !QFile::rename(from, file(folder, generation + 1))) {
                fail(QStringLiteral("could not rename %1 to %2")
                         .arg(fileName(generation), fileName(generation + 1)));
            }
        }
    }

    void append(const QByteArray& bytes, bool flush) {
        const auto folder = resolveDirectory();
        if (!folder) return;  // dropped; the lookup printed why
        try {
            const QString current = file(*folder, 0);
            QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Append;
            const QFileInfo info(current);
            if (info.exists()) {
                // Counted in UTF-8 bytes. At the default limit of 1,048,576, a file of 1,048,000
                // bytes still takes an entry of 576, while one of 577 causes a rotation. Rotating
                // frees the current name, so the open below creates a new file even in append
                // mode.
                const qint64 newSize = info.size() + bytes.size();
                if (newSize > maxFileSize) {
                    try {
                        rotate(*folder);
                    } catch (...) {
                        qWarning().noquote() << "ErrorLogWriter: rotation failed: " +
                                                    errorText(std::current_exception());
                        // Keep the entry: grow the file up to twice the limit, past that
                        // start it afresh with this entry alone.
                        if (newSize > 2 * maxFileSize)
                            mode = QIODevice::WriteOnly | QIODevice::Truncate;
                    }
                }
            } else {
                // The cached path can outlive the folder itself; if it was deleted during the run,
                // it is made again here.
                ensureFolder(*folder);
            }
            QFile out(current);
            // The permissions take effect only when this open creates the file.
            if (!out.open(mode, ownerOnlyFile)) fail(out.errorString());
            if (out.write(bytes) != bytes.size()) fail(out.errorString());
            if (flush) {
                // flush() hands Qt's buffer to the system and fsync puts it on the disk, so the
                // order matters: fsync covers only what was already handed over.
                if (!out.flush()) fail(out.errorString());
#if defined(Q_OS_UNIX)
                if (::fsync(out.handle()) != 0) fail(QStringLiteral("fsync failed"));
#endif
            }
            out.close();
        } catch (...) {
            qWarning().noquote() << "ErrorLogWriter: write failed: " +
                                        errorText(std::current_exception());
        }
    }

    // Generations 0, 1, 2 in that order, each only when it is a file; none without a folder.
    QStringList existingFiles() {
        QStringList files;
        const auto folder = resolveDirectory();
        if (!folder) return files;
        for (int generation = 0; generation < fileCount; ++generation) {
            const QString path = file(*folder, generation);
            // A gap in the generations does not end the search, and a folder with a log's name is
            // passed over.
            if (QFileInfo(path).isFile()) files << path;
        }
        return files;
    }

    QStringList copy(const std::function<QString()>& destination) {
        try {
            // Listed before destination() is called, so a caller's folder is not created when
            // there is nothing to copy.
            const QStringList files = existingFiles();
            if (files.isEmpty()) return {};
            const QString target = destination();
            if (target.isEmpty()) fail(QStringLiteral("no destination folder"));
            ensureFolder(target);
            QStringList copies;
            for (const QString& source : files) {
                const QString copyPath = QDir(target).filePath(QFileInfo(source).fileName());
                // QFile::copy does not overwrite, so an earlier copy has to go first.
                if (QFileInfo::exists(copyPath) && !QFile::remove(copyPath)) {
                    fail(QStringLiteral("could not replace %1").arg(copyPath));
                }
                QFile in(source);
                if (!in.copy(copyPath)) fail(in.errorString());
                // QFile::copy carries over the source's permissions; this sets owner-only ones
                // whatever the source had.
                QFile::setPermissions(copyPath, ownerOnlyFile);
                copies << copyPath;
            }
            return copies;
        } catch (...) {
            qWarning().noquote() << "ErrorLogWriter: could not copy log files: " +
                                        errorText(std::current_exception());
            // Copies finished before the failure remain in the target folder but are not returned,
            // so the list is complete or empty.
            return {};
        }
    }
};

ErrorLogWriter::ErrorLogWriter() : ErrorLogWriter(Options{}) {}

ErrorLogWriter::ErrorLogWriter(Options options)
    : m_state(std::make_shared<State>()), m_worker(std::make_unique<QThreadPool>()) {
    m_state->maxFileSize = options.maxFileSize;
    // At least one generation must remain, since rotate() computes the oldest as the count minus
    // one.
    m_state->fileCount = std::max(1, options.fileCount);
    m_state->provider = std::move(options.directory);
    // The clock is borrowed and must outlive the last write().
    m_clock = options.clock ? options.clock : &Clock::system();
    // One thread that never expires: jobs run one at a time in the order queued.
    m_worker->setMaxThreadCount(1);
    m_worker->setExpiryTimeout(-1);
}

ErrorLogWriter::~ErrorLogWriter() { waitForIdle(); }

void ErrorLogWriter::waitForIdle() { m_worker->waitForDone(); }

// Not a coroutine itself: the text is built and the job queued before it returns. The reference
// arguments need not outlive the call, and discarding the task does not cancel the append.
QCoro::Task<> ErrorLogWriter::write(const QString& level, const QString& message,
                                    const std::optional<QString>& error,
                                    const std::optional<QString>& stackTrace) {
    QByteArray bytes;
    try {
        bytes = capped(format(m_clock->now(), level, message, error, stackTrace)).toUtf8();
    } catch (...) {
        qWarning().noquote() << "ErrorLogWriter: could not format entry: " +
                                    errorText(std::current_exception());
        // Nothing to append: hand back the chain as it stands.
        return awaitJob(QtConcurrent::run(m_worker.get(), [] {}));
    }
    const bool flush = level == QLatin1String("FATAL");
    return awaitJob(QtConcurrent::run(m_worker.get(), [state = m_state, bytes = std::move(bytes),
                                                       flush] { state->append(bytes, flush); }));
}

// The "Z" is literal text in the pattern, so the conversion to UTC has to come first: 10:00 at
// +01:00 is written as 09:00:00.000Z.
QString ErrorLogWriter::formatTime(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

QString ErrorLogWriter::format(const QDateTime& time, const QString& level, const QString& message,
                               const std::optional<QString>& error,
                               const std::optional<QString>& stackTrace) {
    QString entry = formatTime(time) + QStringLiteral(" [") + level + QStringLiteral("] ") +
                    message + QLatin1Char('\n');
    if (error) entry += indent(QStringLiteral("error: ") + *error) + QLatin1Char('\n');
    if (stackTrace) {
        QString stack = *stackTrace;
        while (!stack.isEmpty() && stack.back().isSpace()) stack.chop(1);
        if (!stack.isEmpty()) entry += indent(stack) + QLatin1Char('\n');
    }
    return entry;
}

// The marker comes on top of the cap. A UTF-16 unit takes at most three UTF-8 bytes, so 262,144
// units give at most 786,432 bytes, and a cut entry still fits a fresh file of the default size.
QString ErrorLogWriter::capped(const QString& entry) {
    if (entry.size() <= maxEntryChars) return entry;
    return entry.left(maxEntryChars) + QStringLiteral("\n  [entry truncated]\n");
}

// Runs on the global pool rather than the worker, so the answer does not wait behind queued
// writes.
QCoro::Task<std::optional<QString>> ErrorLogWriter::logDirectory() {
    // Off the UI thread: the first lookup creates folders.
    return awaitResult(QtConcurrent::run([state = m_state] { return state->resolveDirectory(); }));
}

QCoro::Task<QStringList> ErrorLogWriter::copyLogFiles(const QString& destination) {
    return copyLogFiles(std::function<QString()>([destination] { return destination; }));
}

// destination runs on the worker thread, not the caller's, so it must not rely on objects tied to
// the UI thread.
QCoro::Task<QStringList> ErrorLogWriter::copyLogFiles(std::function<QString()> destination) {
    return awaitResult(
        QtConcurrent::run(m_worker.get(), [state = m_state, destination = std::move(destination)] {
            return state->copy(destination);
        }));
}

QString ErrorLogWriter::fileName(int generation) {
    return generation == 0 ? QStringLiteral("pazuno.log")
                           : QStringLiteral("pazuno.%1.log").arg(generation);
}

// An empty result makes resolveDirectory() report the folder as unavailable.
QString ErrorLogWriter::defaultDirectory() {
    const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (support.isEmpty()) return {};
    return QDir(support).filePath(QStringLiteral("logs"));
}

}  // namespace pazuno
