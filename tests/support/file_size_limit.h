#pragma once
// Makes this process's file writes fail as they do on a full disk, without a mount or root:
// the soft limit on a file's size (RLIMIT_FSIZE) is lowered, and SIGXFSZ, which would end
// the process at the first write past it, is ignored, so such a write fails with EFBIG.
// Files stay writable up to the limit. Both are put back when the guard goes.

#include <signal.h>
#include <sys/resource.h>

namespace pazuno::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        m_ok = ::sigaction(SIGXFSZ, &ignore, &m_savedAction) == 0 &&
               ::getrlimit(RLIMIT_FSIZE, &m_saved) == 0;
        if (!m_ok) return;
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        m_ok = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        ::sigaction(SIGXFSZ, &m_savedAction, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Whether the limit is in force.
    [[nodiscard]] bool active() const { return m_ok; }

private:
    struct sigaction m_savedAction = {};
    rlimit m_saved = {};
    bool m_ok = false;
};

}  // namespace pazuno::test
