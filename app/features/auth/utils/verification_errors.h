#pragma once
// Failure tests of the one-time-code proofs that other requests rely on.

#include "core/network/failure.h"

namespace pazuno {

// The server wants a (new) phone proof before it repeats the request: its code is
// "PHONE_VERIFICATION_REQUIRED", "VERIFICATION_MISMATCH" or "VERIFICATION_TOKEN_INVALID".
bool needsPhoneVerification(const Failure& failure);

}  // namespace pazuno
