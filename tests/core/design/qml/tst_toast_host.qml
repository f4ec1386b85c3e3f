import QtQuick
import QtTest
import Pazuno.Design

// The toast host on a page: deduplication, display times on the fake clock, the
// offline toast, and the page following the theme.
Item {
    id: page
    width: 800
    height: 600

    ToastHost {
        id: host
        anchors.fill: parent
    }

    TestCase {
        name: "ToastHost"
        when: windowShown

        function toasts() {
            const stack = findChild(host, "toastStack")
            const list = []
            for (let i = 0; i < stack.children.length; ++i) {
                const child = stack.children[i]
                if (child.objectName === "toast")
                    list.push(child)
            }
            return list
        }

        function init() {
            harness.reset()
            harness.setThemeMode("light")
        }

        function test_deduplication() {
            harness.errorToast("Product not found")
            harness.errorToast("Exception: product  not found \u2705")
            compare(toasts().length, 1)
            compare(toasts()[0].title, "Product not found.")
            compare(toasts()[0].type, "error")
            // Other types with the same text are not blocked.
            harness.successToast("Product not found")
            compare(toasts().length, 2)
            // From QML through the singleton: the same rules.
            Toasts.showError("Product not found")
            compare(toasts().length, 2)
        }

        function test_durations() {
            harness.successToast("Saved")
            harness.infoToast("Syncing later")
            harness.errorToast("Could not print")
            compare(toasts().length, 3)
            harness.advance(999)
            compare(toasts().length, 3)
            harness.advance(1)
            compare(toasts().length, 2)   // the success toast is gone after 1 s
            harness.advance(999)
            compare(toasts().length, 2)
            harness.advance(1)
            compare(toasts().length, 0)   // information and error after 2 s
        }

        function test_offlineToast() {
            harness.errorToast("SocketException: Connection refused")
            compare(toasts().length, 1)
            compare(toasts()[0].title, "You're offline.")
            compare(toasts()[0].description, "Check your connection and try again.")
            compare(toasts()[0].type, "info")
            // At most one per 3 seconds, whatever the message.
            harness.errorToast("No internet here")
            compare(toasts().length, 1)
            harness.advance(2999)
            compare(toasts().length, 1)
            harness.advance(1)
            compare(toasts().length, 0)
            harness.errorToast("No internet here")
            compare(toasts().length, 1)
            compare(toasts()[0].description, "No internet here.")
        }

        function test_closeButton() {
            harness.infoToast("Tap to close")
            compare(toasts().length, 1)
            Toasts.dismiss(Toasts.toasts[0].id)
            compare(toasts().length, 0)
        }

        function test_followsTheme() {
            harness.infoToast("Flat toast")
            const toast = toasts()[0]
            compare(toast.color, Theme.colors.surface)
            compare(Theme.colors.surface, "#ffffff")
            harness.setThemeMode("dark")
            compare(Theme.dark, true)
            compare(toast.color, "#122b1a")
            harness.setThemeMode("light")
            compare(toast.color, "#ffffff")
        }
    }
}
