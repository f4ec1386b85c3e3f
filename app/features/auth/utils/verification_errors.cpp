/*
 * Compares the failure's code with three fixed codes; a failure without a code reads as empty and
 * matches none.
 */
#include "features/auth/utils/verification_errors.h"

namespace pazuno {

bool needsPhoneVerification(const Failure& failure) {
    const QString code = failure.code().value_or(QString());
    return code == QLatin1String("PHONE_VERIFICATION_REQUIRED") ||
           code == QLatin1String("VERIFICATION_MISMATCH") ||
           code == QLatin1String("VERIFICATION_TOKEN_INVALID");
}

}  // namespace pazuno
