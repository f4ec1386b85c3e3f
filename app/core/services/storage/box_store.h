#pragma once
// The persistent key-value box store: named boxes, each a JSON object (key to
// value) kept in memory and stored whole as one file in a folder (by default
// the per-user application-support folder).
//
// Files: <folder>/<name>.gs holds the box; <name>.bak is a second copy written
// after it. Both are replaced atomically (a temporary file renamed over the
// old one), so a process killed mid-write leaves the previous complete file;
// a damaged <name>.gs is replaced by the backup on open, and by an empty box
// when the backup is unusable too.
//
// Changes take effect in memory at once, so readers see a change as soon as
// it is made; the file follows in the background. Writes of one box are
// serialised and coalesced: changes made while a write runs go out together
// in the next one. flush() waits until every change made so far is on disk.
// Everything here runs on the UI thread; a write's text and its files are made on a
// worker, from the values as they were when it began (values are never changed in
// place, so the worker reads them without a copy).

#include <qcoro/qcorotask.h>

#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/utils/json.h"

namespace pazuno {

class BoxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Box {
public:
    struct Shared;
    using Entries = std::vector<std::pair<std::string, std::shared_ptr<const Json>>>;
    explicit Box(std::shared_ptr<Shared> shared);

    [[nodiscard]] const QString& name() const;
    // The value under key, valid until the next change of the box; null when absent.
    [[nodiscard]] const Json* find(std::string_view key) const;
    [[nodiscard]] bool contains(std::string_view key) const { return find(key) != nullptr; }
    [[nodiscard]] std::vector<std::string> keys() const;

    void set(const std::string& key, Json value);
    void erase(std::string_view key);
    void eraseAll();

    // Completes when every change made so far is in the file; throws BoxError
    // when that write failed. A later flush tries the write again.
    QCoro::Task<> flush();

    QCoro::Task<> put(const std::string& key, Json value);
    QCoro::Task<> remove(std::string_view key);
    QCoro::Task<> clear();

private:
    void changed();
    std::shared_ptr<Shared> m_shared;
};

class BoxStore {
public:
    explicit BoxStore(QString folder);
    ~BoxStore();
    BoxStore(const BoxStore&) = delete;
    BoxStore& operator=(const BoxStore&) = delete;

    // The application's store in the per-user application-support folder.
    static BoxStore& defaultStore();

    [[nodiscard]] const QString& folder() const { return m_folder; }

    // Makes sure the folder exists; throws BoxError when it cannot be made.
    QCoro::Task<> init();

    // The box of that name (lower-case letters, digits and "_"), loaded from its
    // file at the first open and shared by every later open. Throws BoxError
    // when the name is not valid or the box's file cannot be read.
    QCoro::Task<std::shared_ptr<Box>> open(QString name);

private:
    std::shared_ptr<Box> load(const QString& name);

    QString m_folder;
    std::map<QString, std::shared_ptr<Box>> m_boxes;
};

}  // namespace pazuno
