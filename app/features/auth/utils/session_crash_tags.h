#pragma once
// The crash reporter follows the session: the id and role of each signed-in user, and the id
// of each business worked in, are set on the registered crash reporter as the session
// controller announces them. Clearing the user id at the session's end is the controller's.

namespace pazuno {

class AuthController;

void followSessionInCrashReports(AuthController& auth);

}  // namespace pazuno
