#include "core/services/storage/box_store.h"

#include <qcoro/qcorofuture.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <coroutine>

#include "core/utils/memory_release.h"
#include "core/utils/private_files.h"
#include "pazuno/files/atomic_file.h"

namespace pazuno {

namespace {

const QString mainSuffix = QStringLiteral(".gs");
const QString backupSuffix = QStringLiteral(".bak");

void logLine(const QString& line) { qWarning().noquote() << "[BoxStore]" << line; }

// Runs on a worker: the box file first, then its backup, each replaced atomically.
std::optional<QString> writeFiles(const QString& mainPath, const QString& backupPath,
                                  const QByteArray& bytes) {
    for (const QString& path : {mainPath, backupPath}) {
        // Owner-only before the first byte goes in; this also tightens an older file's mode.
        // A write that fails (a full disk) keeps the previous file.
        if (const auto reason = files::writeFileAtomically(path, bytes, files::ownerOnlyFile))
            return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), *reason);
    }
    return std::nullopt;
}

}  // namespace

struct Box::Shared {
    QString name;
    QString mainPath;
    QString backupPath;
    // The box's keys in their order. A value is never changed in place (a change puts a new
    // one in its key's place), so a write reads the values on a worker while this thread
    // goes on changing the box.
    Entries contents;
    quint64 changeVersion = 0;     // raised by every change
    quint64 attemptedVersion = 0;  // the newest version a write has finished for (or failed)
    quint64 writtenVersion = 0;    // the newest version known to be in the file
    bool writing = false;
    struct Waiter {
        quint64 version;
        std::coroutine_handle<> handle;
        std::shared_ptr<std::optional<QString>> error;
    };
    std::vector<Waiter> waiters;
};

namespace {

using Shared = Box::Shared;

// The box as one JSON object's compact text, its keys in their order. Runs on a worker.
QByteArray boxText(const Box::Entries& entries) {
    std::string text = "{";
    for (const auto& [key, value] : entries) {
        if (text.size() > 1) text += ',';
        text += json::dump(Json(key));
        text += ':';
        text += json::dump(*value);
    }
    text += '}';
    return QByteArray::fromStdString(text);
}

Box::Entries::const_iterator entryOf(const Box::Entries& entries, std::string_view key) {
    return std::find_if(entries.begin(), entries.end(),
                        [key](const auto& entry) { return entry.first == key; });
}

void resume(std::coroutine_handle<> handle) {
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [handle] { handle.resume(); }, Qt::QueuedConnection);
    else
        handle.resume();
}

// Writes until the file holds the newest version; the shared state lives as
// long as a write is under way.
QCoro::Task<> writeLoop(std::shared_ptr<Shared> s) {
    while (s->attemptedVersion < s->changeVersion) {
        const quint64 version = s->changeVersion;
        // The text is made on the worker from the values as they are now (their pointers
        // copied); later changes go out in the next round.
        QFuture<std::optional<QString>> job =
            QtConcurrent::run([entries = s->contents, mainPath = s->mainPath,
                               backupPath = s->backupPath]() -> std::optional<QString> {
                try {
                    const QByteArray text = boxText(entries);
                    if (text.size() >= memory::kBurstBytes) memory::releaseFreedSoon();
                    return writeFiles(mainPath, backupPath, text);
                } catch (const std::exception& e) {
                    return QString::fromUtf8(e.what());
                }
            });
        const std::optional<QString> error = co_await job;
        s->attemptedVersion = version;
        if (!error)
            s->writtenVersion = version;
        else
            logLine(QStringLiteral("writing box \"%1\" failed: %2").arg(s->name, *error));
        std::vector<Shared::Waiter> done;
        std::vector<Shared::Waiter> waiting;
        for (auto& w : s->waiters) (w.version <= version ? done : waiting).push_back(std::move(w));
        s->waiters = std::move(waiting);
        for (auto& w : done) {
            *w.error = error;
            resume(w.handle);
        }
    }
    s->writing = false;
}

void startWriting(const std::shared_ptr<Shared>& s) {
    if (s->writing) return;  // the running loop picks the change up
    s->writing = true;
    // From the event loop: the changes of the current step go out in one write.
    auto* app = QCoreApplication::instance();
    auto start = [s] { writeLoop(s); };
    if (app)
        QMetaObject::invokeMethod(app, start, Qt::QueuedConnection);
    else
        start();
}

class WriteAwaiter {
public:
    WriteAwaiter(std::shared_ptr<Shared> s, quint64 version)
        : m_s(std::move(s)), m_version(version) {}
    bool await_ready() const noexcept { return m_s->writtenVersion >= m_version; }
    void await_suspend(std::coroutine_handle<> handle) {
        m_s->waiters.push_back({m_version, handle, m_error});
    }
    std::optional<QString> await_resume() { return *m_error; }

private:
    std::shared_ptr<Shared> m_s;
    quint64 m_version;
    std::shared_ptr<std::optional<QString>> m_error = std::make_shared<std::optional<QString>>();
};

}  // namespace

Box::Box(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

const QString& Box::name() const { return m_shared->name; }

const Json* Box::find(std::string_view key) const {
    const auto it = entryOf(m_shared->contents, key);
    return it == m_shared->contents.end() ? nullptr : it->second.get();
}

std::vector<std::string> Box::keys() const {
    std::vector<std::string> out;
    for (const auto& entry : m_shared->contents) out.push_back(entry.first);
    return out;
}

void Box::set(const std::string& key, Json value) {
    auto fresh = std::make_shared<const Json>(std::move(value));
    Entries& entries = m_shared->contents;
    const auto it = entryOf(entries, key);
    if (it != entries.end())
        entries[std::size_t(it - entries.begin())].second = std::move(fresh);  // keeps its place
    else
        entries.emplace_back(key, std::move(fresh));
    changed();
}

void Box::erase(std::string_view key) {
    const auto it = entryOf(m_shared->contents, key);
    if (it == m_shared->contents.end()) return;
    m_shared->contents.erase(it);
    changed();
}

void Box::eraseAll() {
    m_shared->contents.clear();
    changed();
}

void Box::changed() {
    ++m_shared->changeVersion;
    startWriting(m_shared);
}

QCoro::Task<> Box::flush() {
    auto s = m_shared;
    const quint64 version = s->changeVersion;
    if (s->writtenVersion >= version) co_return;
    // A write that failed earlier is tried again.
    if (s->attemptedVersion >= version) {
        ++s->changeVersion;
        startWriting(s);
    }
    WriteAwaiter awaiter(s, version);
    if (const auto error = co_await awaiter)
        throw BoxError(("box \"" + s->name + "\": " + *error).toStdString());
}

QCoro::Task<> Box::put(const std::string& key, Json value) {
    set(key, std::move(value));
    return flush();
}

QCoro::Task<> Box::remove(std::string_view key) {
    erase(key);
    return flush();
}

QCoro::Task<> Box::clear() {
    eraseAll();
    return flush();
}

BoxStore::BoxStore(QString folder) : m_folder(std::move(folder)) {}
BoxStore::~BoxStore() = default;

BoxStore& BoxStore::defaultStore() {
    static BoxStore store(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    return store;
}

QCoro::Task<> BoxStore::init() {
    if (m_folder.isEmpty() || !QDir().mkpath(m_folder))
        throw BoxError("the box folder cannot be created: " +
                       QDir::toNativeSeparators(m_folder).toStdString());
    // The folder and the boxes an older install left readable by others are tightened.
    if (!files::makePrivateFolder(m_folder))
        logLine(
            QStringLiteral("%1 could not be made private").arg(QDir::toNativeSeparators(m_folder)));
    const QStringList boxFiles = QDir(m_folder).entryList(
        {QStringLiteral("*") + mainSuffix, QStringLiteral("*") + backupSuffix},
        QDir::Files | QDir::Hidden);
    for (const QString& name : boxFiles) {
        if (!files::makePrivateFile(QDir(m_folder).filePath(name)))
            logLine(QStringLiteral("%1 could not be made private").arg(name));
    }
    co_return;
}

QCoro::Task<std::shared_ptr<Box>> BoxStore::open(QString name) {
    static const QRegularExpression validName(QStringLiteral("^[a-z0-9_]+$"));
    if (!validName.match(name).hasMatch())
        throw BoxError("not a box name: \"" + name.toStdString() + "\"");
    if (const auto it = m_boxes.find(name); it != m_boxes.end()) {
        // Copied into a named value first: gcc 12 moves from a member expression given to
        // co_return, which emptied the store's own entry (the third open got a null box).
        std::shared_ptr<Box> shared = it->second;
        co_return shared;
    }
    auto box = load(name);
    m_boxes.emplace(name, box);
    co_return box;
}

std::shared_ptr<Box> BoxStore::load(const QString& name) {
    if (m_folder.isEmpty() || !files::makePrivateFolder(m_folder))
        throw BoxError("the box folder cannot be created: " +
                       QDir::toNativeSeparators(m_folder).toStdString());
    auto shared = std::make_shared<Shared>();
    shared->name = name;
    shared->mainPath = QDir(m_folder).filePath(name + mainSuffix);
    shared->backupPath = QDir(m_folder).filePath(name + backupSuffix);

    bool loaded = false;
    for (const QString& path : {shared->mainPath, shared->backupPath}) {
        QFile file(path);
        if (!file.exists()) continue;
        if (!file.open(QIODevice::ReadOnly))
            throw BoxError(QStringLiteral("box \"%1\" cannot be read: %2")
                               .arg(name, file.errorString())
                               .toStdString());
        auto parsed = json::tryParse(file.readAll().toStdString());
        if (parsed && parsed->is_object()) {
            for (auto it = parsed->begin(); it != parsed->end(); ++it)
                shared->contents.emplace_back(it.key(),
                                              std::make_shared<const Json>(std::move(*it)));
            loaded = true;
            break;
        }
        logLine(QStringLiteral("%1 is damaged and is not used").arg(QFileInfo(path).fileName()));
    }
    if (!loaded && (QFile::exists(shared->mainPath) || QFile::exists(shared->backupPath)))
        logLine(QStringLiteral("box \"%1\" starts empty").arg(name));
    return std::make_shared<Box>(shared);
}

}  // namespace pazuno
