/*
 * Compares phone numbers in their formatted form, so a different way of writing the same number
 * asks for no new proof.
 */
#include "features/settings/utils/profile_save.h"

#include "core/utils/extensions.h"

namespace pazuno {

bool isNewPhone(const std::optional<QString>& current, const QString& entered) {
    const QString typed = entered.trimmed();
    // Tested first, so clearing the field needs no proof even with a number on file.
    if (typed.isEmpty()) return false;
    const QString onFile = current.value_or(QString()).trimmed();
    if (onFile.isEmpty()) return true;
    return StringExtensions::formatPhoneNumber(onFile) !=
           StringExtensions::formatPhoneNumber(typed);
}

}  // namespace pazuno
