#pragma once
// The registry of app-wide services and feature controllers, looked up by type
// (and an optional tag). Owned instances live until deleted; permanent entries
// refuse deletion unless forced. A lazy entry builds its instance at the first
// lookup; with `recreate` it stays registered after its instance is deleted and
// builds a fresh one at the next lookup. Looking up a missing type throws
// ServiceNotRegistered naming the type: it fails loudly, never as a null.

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include <typeindex>
#include <utility>

namespace pazuno {

// Services that want the registry's life-cycle hooks derive from this.
class RegistryLifecycle {
public:
    virtual ~RegistryLifecycle() = default;
    // Runs once, right after the instance is registered (put) or built (lazy).
    virtual void onInit() {}
    // Runs once, just before the registry destroys the instance.
    virtual void onClose() {}
};

class ServiceNotRegistered : public std::logic_error {
public:
    explicit ServiceNotRegistered(const std::string& what) : std::logic_error(what) {}
};

std::string demangledTypeName(const std::type_info& info);

class ServiceRegistry {
public:
    struct PutOptions {
        std::string tag;
        bool permanent = false;
    };
    struct LazyOptions {
        std::string tag;
        bool recreate = false;  // stay registered after deletion and build again on demand
    };

    ServiceRegistry() = default;
    ~ServiceRegistry();
    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;

    // The application's one registry.
    static ServiceRegistry& instance();

    // Registers an instance, replacing (and closing) any earlier entry of the key.
    template <class T>
    T& put(std::unique_ptr<T> service, PutOptions options = {}) {
        return put<T>(std::shared_ptr<T>(std::move(service)), std::move(options));
    }
    template <class T>
    T& put(std::shared_ptr<T> service, PutOptions options = {}) {
        if (!service) throw std::invalid_argument("ServiceRegistry::put: null " + nameOf<T>());
        const Key key{typeid(T), options.tag};
        eraseEntry(key);
        Entry entry;
        entry.typeName = nameOf<T>();
        entry.permanent = options.permanent;
        auto& slot = m_entries[key] = std::move(entry);
        adopt<T>(slot, std::move(service));
        runInit<T>(slot);
        return *static_cast<T*>(slot.instance.get());
    }

    // Registers a builder. A living entry of the same key is left in place.
    template <class T>
    void lazyPut(std::function<std::unique_ptr<T>()> builder, LazyOptions options = {}) {
        const Key key{typeid(T), options.tag};
        auto it = m_entries.find(key);
        if (it != m_entries.end() && (it->second.instance || it->second.builder)) return;
        Entry entry;
        entry.typeName = nameOf<T>();
        entry.recreate = options.recreate;
        entry.builder = [this, builder = std::move(builder)](Entry& slot) {
            adopt<T>(slot, std::shared_ptr<T>(builder()));
            runInit<T>(slot);
        };
        m_entries[key] = std::move(entry);
    }

    template <class T>
    T& find(const std::string& tag = {}) {
        if (T* found = maybeFind<T>(tag)) return *found;
        throw ServiceNotRegistered("Service not registered: " + nameOf<T>() +
                                   (tag.empty() ? std::string() : " (tag \"" + tag + "\")"));
    }

    // Like find, but nothing when the type is not registered.
    template <class T>
    T* maybeFind(const std::string& tag = {}) {
        auto it = m_entries.find(Key{typeid(T), tag});
        if (it == m_entries.end()) return nullptr;
        Entry& slot = it->second;
        if (!slot.instance && slot.builder) {
            auto build = slot.builder;  // the builder may register other services
            build(slot);
        }
        return static_cast<T*>(m_entries.at(Key{typeid(T), tag}).instance.get());
    }

    template <class T>
    [[nodiscard]] bool isRegistered(const std::string& tag = {}) const {
        auto it = m_entries.find(Key{typeid(T), tag});
        return it != m_entries.end() && (it->second.instance || it->second.builder);
    }

    // Whether an instance currently exists (a lazy entry may be registered but unbuilt).
    template <class T>
    [[nodiscard]] bool isPrepared(const std::string& tag = {}) const {
        auto it = m_entries.find(Key{typeid(T), tag});
        return it != m_entries.end() && it->second.instance;
    }

    // Deletes the instance and, unless the entry re-creates, the registration.
    // Permanent entries are kept unless force is set. Returns whether anything was deleted.
    template <class T>
    bool remove(const std::string& tag = {}, bool force = false) {
        return removeKey(Key{typeid(T), tag}, force);
    }

    // Deletes every entry, permanent ones included, newest registrations first. For tests
    // and the end of the process.
    void clear();

    // The type names of the instances that exist, oldest registration first (a lazy
    // entry counts from when it was built).
    [[nodiscard]] std::vector<std::string> typeNamesInOrder() const;
    // Like typeNamesInOrder, without the permanent entries: what an end of a session
    // could have deleted.
    [[nodiscard]] std::vector<std::string> temporaryTypeNamesInOrder() const;

    // The type names of every registration, built or not, in no particular order (for the
    // checks that must tell which registrations a step added).
    [[nodiscard]] std::vector<std::string> registeredTypeNames() const;

    // Builds every lazy registration not built yet whose type name `accept` takes (for
    // the checks that must see each instance a registration can make).
    void buildEvery(const std::function<bool(const std::string&)>& accept);

    template <class T>
    static std::string nameOf() {
        return demangledTypeName(typeid(T));
    }

private:
    struct Key {
        std::type_index type;
        std::string tag;
        bool operator<(const Key& o) const {
            return type != o.type ? type < o.type : tag < o.tag;
        }
    };
    struct Entry {
        std::string typeName;
        std::shared_ptr<void> instance;
        RegistryLifecycle* lifecycle = nullptr;
        std::function<void(Entry&)> builder;
        bool permanent = false;
        bool recreate = false;
        unsigned long order = 0;
    };

    template <class T>
    void adopt(Entry& slot, std::shared_ptr<T> service) {
        if (!service) throw std::logic_error("ServiceRegistry: builder of " + nameOf<T>() +
                                             " returned null");
        if constexpr (std::is_base_of_v<RegistryLifecycle, T>) {
            slot.lifecycle = static_cast<RegistryLifecycle*>(service.get());
        } else {
            slot.lifecycle = nullptr;
        }
        slot.instance = std::static_pointer_cast<void>(std::move(service));
        slot.order = ++m_order;
    }
    template <class T>
    void runInit(Entry& slot) {
        if (slot.lifecycle) slot.lifecycle->onInit();
    }

    bool removeKey(const Key& key, bool force);
    void eraseEntry(const Key& key);
    static void closeInstance(Entry& slot);

    std::map<Key, Entry> m_entries;
    unsigned long m_order = 0;
};

// Shorthand for the application's registry.
inline ServiceRegistry& registry() { return ServiceRegistry::instance(); }

}  // namespace pazuno
