#pragma once
// An ending that work meets without any fault: the object it served was destroyed, the
// session it worked for ended, the application is stopping. Code that reports failures
// (spawn above all) lets these pass in silence; every other exception is a fault.
//
// Throw a subclass of ExpectedEnding when a coroutine finds, after a wait, that the
// world it worked for is gone and the only sound thing left is to unwind.

#include <exception>
#include <stdexcept>

#include "core/utils/clock.h"

namespace pazuno {

class ExpectedEnding : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether the error is an expected ending (DelayStopped, the application stopping, is one
// too). A null pointer is not.
[[nodiscard]] inline bool isExpectedEnding(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const ExpectedEnding&) {
        return true;
    } catch (const DelayStopped&) {
        return true;
    } catch (...) {
    }
    return false;
}

}  // namespace pazuno
