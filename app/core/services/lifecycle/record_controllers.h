#pragma once
// A page's own controller for one record (a debt, a tutorial). The controller is registered
// under the record's id, so other code finds it by that tag; the pages that show the same
// record share it (a debt page opened again from its own linked sale holds the one the page
// below holds), and it is deleted once the last of them has closed. The deletion waits for
// the current turn of the event loop to end, since the closing page's items read the
// controller until they are gone, and is dropped when a page of the same record opened
// meanwhile. A page never finds its controller deleted, or replaced, by another page.
//
//     auto& detail = RecordControllers<DebtDetailController>::open(id, make);   // page opens
//     RecordControllers<DebtDetailController>::close(&detail);                  // page closes
//
// Each open is matched by one close. Everything runs on the UI thread.

#include <QCoreApplication>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/services/lifecycle/service_registry.h"

namespace pazuno {

template <class T>
class RecordControllers {
public:
    using Make = std::function<std::shared_ptr<T>()>;
    using Prepare = std::function<void(T&)>;

    // The controller of the record `id` for a page that opens: the one its other pages hold,
    // else a new one from make(), registered under the id; prepare runs on a new one only,
    // before any page sees it. Counts one page more.
    static T& open(const QString& id, const Make& make, const Prepare& prepare = {}) {
        auto& opened = table();
        // Controllers deleted by others (a sign-out) leave entries behind: dropped here.
        std::erase_if(opened, [](const auto& entry) { return entry.second.controller.isNull(); });
        const std::string tag = id.toStdString();
        T* registered = registry().isPrepared<T>(tag) ? registry().maybeFind<T>(tag) : nullptr;
        const auto it = opened.find(tag);
        if (registered && it != opened.end() && it->second.controller.data() == registered) {
            ++it->second.pages;
            return *registered;
        }
        if (!registered) {
            registered = &registry().put<T>(make(), {.tag = tag});
            if (prepare) prepare(*registered);
        }
        opened[tag] = Open{QPointer<T>(registered), 1};
        return *registered;
    }

    // A page of the controller's record closed. The last one's close deletes the controller
    // after the current turn, unless a page of the record opened by then, or the registry
    // holds another controller under the tag. A controller no page opened here is left alone.
    static void close(T* controller) {
        if (!controller) return;
        auto& opened = table();
        for (auto it = opened.begin(); it != opened.end(); ++it) {
            if (it->second.controller.data() != controller) continue;
            if (--it->second.pages > 0) return;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [tag = it->first, closed = QPointer<T>(controller)] {
                    auto& table = RecordControllers::table();
                    const auto found = table.find(tag);
                    if (found == table.end() || found->second.controller != closed ||
                        found->second.pages > 0)
                        return;
                    table.erase(found);
                    if (closed && registry().isPrepared<T>(tag) &&
                        registry().maybeFind<T>(tag) == closed.data())
                        registry().remove<T>(tag);
                },
                Qt::QueuedConnection);
            return;
        }
    }

    // How many pages hold the record's controller now (0 when none).
    [[nodiscard]] static int pagesOf(const QString& id) {
        const auto& opened = table();
        const auto it = opened.find(id.toStdString());
        return it == opened.end() || it->second.controller.isNull() ? 0 : it->second.pages;
    }

private:
    struct Open {
        QPointer<T> controller;
        int pages = 0;
    };
    static std::map<std::string, Open>& table() {
        static std::map<std::string, Open> opened;
        return opened;
    }
};

}  // namespace pazuno
