#pragma once
// The deployment target the build talks to. Only production is shipped; the
// two earlier values are the non-production targets.

#include <QString>

namespace pazuno {

enum class Environment { dev, staging, prod };

// "Environment." followed by the value's name, e.g. "Environment.prod".
QString environmentText(Environment environment);
// The value's name alone ("prod"), as the crash context key shows it.
QString environmentName(Environment environment);

}  // namespace pazuno
