/*
 * Keeps a list of named members, each with its own callbacks, and runs them one after another to
 * build or delete a session's controllers. The order of adding is the order of deletion. Ending a
 * session leaves the list itself as it was, so the same members serve the next one.
 */
#include "core/services/lifecycle/controller_scope.h"

#include <algorithm>

#include "core/utils/error_text.h"

namespace pazuno {

void ControllerScope::add(const QString& name, std::function<void()> dispose,
                          std::function<bool()> build) {
    auto existing = std::find_if(m_members.begin(), m_members.end(),
                                 [&](const Member& member) { return member.name == name; });
    // Overwriting in place keeps the position: adding A, B and then A again still deletes A first,
    // now with the new callbacks.
    if (existing != m_members.end()) {
        existing->dispose = std::move(dispose);
        existing->build = std::move(build);
        return;
    }
    m_members.push_back({name, std::move(dispose), std::move(build)});
}

QStringList ControllerScope::names() const {
    QStringList names;
    names.reserve(qsizetype(m_members.size()));
    for (const Member& member : m_members) names << member.name;
    return names;
}

QStringList ControllerScope::buildEach() {
    QStringList unbuilt;
    // A copy: a controller's start may look the scope up again.
    const std::vector<Member> members = m_members;
    // A member added without a build callback also counts as unbuilt; calling the empty
    // std::function would throw.
    for (const Member& member : members)
        if (!member.build || !member.build()) unbuilt << member.name;
    return unbuilt;
}

std::vector<ControllerScope::Fault> ControllerScope::disposeAll() {
    std::vector<Fault> faults;
    // A copy: a controller's destructor may look the scope up again.
    const std::vector<Member> members = m_members;
    for (const Member& member : members) {
        try {
            member.dispose();
        } catch (...) {
            faults.push_back({member.name, errorText(std::current_exception())});
        }
    }
    return faults;
}

QString ControllerScope::typeName(const std::string& qualified) {
    const QString name = QString::fromStdString(qualified);
    const auto colons = name.lastIndexOf(QLatin1String("::"));
    // "pazuno::ControllerScope" has its last "::" at index 6, so the text from index 8 is kept; a
    // name without "::" comes back whole.
    return colons < 0 ? name : name.mid(colons + 2);
}

}  // namespace pazuno
