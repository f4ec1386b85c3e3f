/*
 * Closes, erases and lists the registry's entries, and builds the lazy ones in bulk. Every path
 * that ends an instance here goes through closeInstance, which runs the close hook before dropping
 * the registry's reference. An entry that is to be erased is first moved out of the map, so a hook
 * that calls back into the registry no longer finds it. The order number given when an instance is
 * adopted decides both the teardown sequence and the sorted name lists.
 */
#include "core/services/lifecycle/service_registry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace pazuno {

std::string demangledTypeName(const std::type_info& info) {
    int status = 0;
    char* name = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string result = (status == 0 && name) ? name : info.name();
    // __cxa_demangle allocates its result with malloc, so it is released with free; on failure the
    // pointer is null, which free accepts, and the raw name is returned.
    std::free(name);
    return result;
}

ServiceRegistry& ServiceRegistry::instance() {
    static ServiceRegistry registry;
    return registry;
}

ServiceRegistry::~ServiceRegistry() { clear(); }

void ServiceRegistry::closeInstance(Entry& slot) {
    if (!slot.instance) return;
    // Detach first so that a close hook looking itself up does not find a dying instance.
    auto instance = std::move(slot.instance);
    auto* lifecycle = std::exchange(slot.lifecycle, nullptr);
    // The hook must run before the reset, since this raw pointer does not keep the instance alive.
    if (lifecycle) lifecycle->onClose();
    instance.reset();
}

bool ServiceRegistry::removeKey(const Key& key, bool force) {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return false;
    if (it->second.permanent && !force) return false;
    if (it->second.recreate && !force) {
        if (!it->second.instance) return false;
        // Only the instance goes: the builder stays in the entry, so the next look-up builds
        // again.
        closeInstance(it->second);
        return true;
    }
    Entry entry = std::move(it->second);
    m_entries.erase(it);
    const bool hadInstance = static_cast<bool>(entry.instance);
    closeInstance(entry);
    // A lazy entry that was never built still counts as deleted, because its builder went with it.
    return hadInstance || static_cast<bool>(entry.builder);
}

// Unlike removeKey, this ignores the permanent flag, so put replaces even a permanent entry.
void ServiceRegistry::eraseEntry(const Key& key) {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return;
    Entry entry = std::move(it->second);
    m_entries.erase(it);
    closeInstance(entry);
}

void ServiceRegistry::clear() {
    // The newest entry is searched for afresh on each pass because a close hook may add or remove
    // entries. Lazy entries never built still have order 0 and so go after those that were.
    while (!m_entries.empty()) {
        // Newest first, so a service is closed before the services it was built on.
        auto newest = std::max_element(m_entries.begin(), m_entries.end(),
                                       [](const auto& a, const auto& b) {
                                           return a.second.order < b.second.order;
                                       });
        Entry entry = std::move(newest->second);
        m_entries.erase(newest);
        closeInstance(entry);
    }
}

namespace {

template <class Entries>
std::vector<std::string> builtNames(const Entries& entries, bool withPermanent) {
    std::vector<const typename Entries::mapped_type*> built;
    for (const auto& [key, entry] : entries)
        if (entry.instance && (withPermanent || !entry.permanent)) built.push_back(&entry);
    std::sort(built.begin(), built.end(),
              [](const auto* a, const auto* b) { return a->order < b->order; });
    std::vector<std::string> names;
    names.reserve(built.size());
    for (const auto* entry : built) names.push_back(entry->typeName);
    return names;
}

}  // namespace

std::vector<std::string> ServiceRegistry::typeNamesInOrder() const {
    return builtNames(m_entries, true);
}

std::vector<std::string> ServiceRegistry::temporaryTypeNamesInOrder() const {
    return builtNames(m_entries, false);
}

std::vector<std::string> ServiceRegistry::registeredTypeNames() const {
    std::vector<std::string> names;
    names.reserve(m_entries.size());
    for (const auto& [key, entry] : m_entries)
        if (entry.instance || entry.builder) names.push_back(entry.typeName);
    return names;
}

void ServiceRegistry::buildEvery(const std::function<bool(const std::string&)>& accept) {
    // The keys first: a builder may register other services.
    std::vector<Key> unbuilt;
    for (const auto& [key, entry] : m_entries)
        if (!entry.instance && entry.builder && accept(entry.typeName)) unbuilt.push_back(key);
    for (const Key& key : unbuilt) {
        auto it = m_entries.find(key);
        // An earlier build in this loop may already have built this entry or removed it, so the
        // key is looked up again.
        if (it == m_entries.end() || it->second.instance || !it->second.builder) continue;
        auto build = it->second.builder;
        build(it->second);
    }
}

}  // namespace pazuno
