#pragma once
// A private folder of our own under the system's temporary folder, for files
// that leave the application (diagnostic log copies to share). It is made with
// mkdtemp semantics: a random name, created exclusively, mode 0700, so no other
// user can predict, pre-create or read it. It is created at the first path()
// call and kept for the rest of the run (the files are left for the program the
// user shared them with).

#include <QString>
#include <memory>
#include <mutex>

class QTemporaryDir;

namespace pazuno {

class PrivateTempDir {
public:
    // prefix: the start of the folder's name, e.g. "pazuno".
    explicit PrivateTempDir(QString prefix, QString parent = {});
    ~PrivateTempDir();
    PrivateTempDir(const PrivateTempDir&) = delete;
    PrivateTempDir& operator=(const PrivateTempDir&) = delete;

    // The folder, created on first use. Throws std::runtime_error when it cannot be made.
    // Safe to call from any thread.
    [[nodiscard]] QString path();
    [[nodiscard]] bool created() const;

private:
    QString m_prefix;
    QString m_parent;
    mutable std::mutex m_mutex;
    std::unique_ptr<QTemporaryDir> m_dir;
};

}  // namespace pazuno
