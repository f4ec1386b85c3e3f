import QtQuick
import QtTest
import Pazuno.Design

// The icons the application's own questions ask for by name (the session's and the
// business switch's dialogs among them) are drawn, each its own: none falls back to the
// information icon a name the kit does not know gets.
Item {
    width: 100
    height: 100

    PazunoIcon { id: icon }

    TestCase {
        name: "PazunoIcon"
        when: windowShown

        function test_namedIconsAreDrawn_data() {
            return [
                { tag: "cloud_sync" },      // "Unsynced changes", "Sync before switching"
                { tag: "cloud_done" },
                { tag: "sync_problem" },
                { tag: "warning" },
                { tag: "refresh" },
                { tag: "swap" }
            ]
        }
        function test_namedIconsAreDrawn(data) {
            const fallback = icon.pathOf("a name the kit does not know")
            verify(icon.pathOf(data.tag) !== fallback, data.tag + " is drawn as the fallback")
        }

        function test_cloudSyncIsItsOwn() {
            verify(icon.pathOf("cloud_sync") !== icon.pathOf("cloud_done"))
            verify(icon.pathOf("cloud_sync") !== icon.pathOf("sync"))
        }
    }
}
