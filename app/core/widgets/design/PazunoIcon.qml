import QtQuick
import Pazuno.Design

// An outlined icon drawn from our own path data on a 24 by 24 grid, stroked in
// `color`. Names: add, arrow_back, camera, category, check_circle, close, cloud_done,
// error, eye, eye_off, image, info, phone, receipt, refresh, store, sync, sync_problem,
// warning, inbox, wifi_off, chart, home, sales, inventory, invoices, settings, menu,
// logout, cart_add, swap, mail, lock, fingerprint, devices, security, key,
// construction, keyboard, printer, cloud_off, verified_user, arrow_forward, person,
// location, city, map, gift, campaign, search, push_pin, more_vert, check, search_off,
// edit, delete, chevron_right, expand_more, filter, tune, copy, shopping_bag, add_box,
// remove_cart, broken_image, minus, cart, arrow_upward, history, sweep, block, payments,
// notes, share, ios_share (a tray with an arrow out), download, calendar, arrow_downward,
// clear_all, add_circle, remove_circle,
// dashboard, group, insights, bell, play, point_of_sale, wallet, group_add, globe, tag,
// done_all, mail_check, schedule, list, help, open_in_new, checklist, play_off, play_arrow,
// trending_up, shield_alert, admin_panel, receipt_long, person_add, pie_chart, event_busy,
// delete_forever, and for the team pages person_remove, person_off, manager (a person with
// a gear), hub, touch, group_off, badge, and for the settings pages phone_lock,
// phone_erase, lock_open, add_shield, chat, android, smartphone, laptop_mac,
// laptop_windows, translate, and for the storage-unavailable page storage (three drives),
// and for the unsynced-changes questions cloud_sync (a cloud round two turning arrows).
Item {
    id: icon
    property string name: "info"
    property real size: 24
    property color color: Theme.colors.textPrimary
    property real strokeWidth: 2

    implicitWidth: size
    implicitHeight: size

    // The path of a name, "info" for a name it does not know. A switch rather than a
    // table held by each icon: a list row draws several icons, and a table per icon was
    // an object of some 150 texts built for every one of them.
    function pathOf(name) {
        switch (name) {
        case "add": return "M12 5 V19 M5 12 H19"
        case "add_circle": return "M12 3 A9 9 0 1 0 12.01 3 M12 8 V16 M8 12 H16"
        case "remove_circle": return "M12 3 A9 9 0 1 0 12.01 3 M8 12 H16"
        case "arrow_back": return "M20 12 H5 M11 6 L5 12 L11 18"
        case "camera": return "M4 8 H7.5 L9 5.5 H15 L16.5 8 H20 V19 H4 Z M12 10 A3.5 3.5 0 1 0 12.01 10"
        case "category": return "M4 4 H10 V10 H4 Z M14 4 H20 V10 H14 Z M4 14 H10 V20 H4 Z M17 14 A3 3 0 1 0 17.01 14"
        case "check_circle": return "M12 3 A9 9 0 1 0 12.01 3 M8 12.5 L11 15.5 L16.5 9.5"
        case "close": return "M6 6 L18 18 M18 6 L6 18"
        case "share": return "M18 2 A3 3 0 1 0 18.01 2 M6 9 A3 3 0 1 0 6.01 9 M18 16 A3 3 0 1 0 18.01 16 M8.6 10.5 L15.4 6.5 M8.6 13.5 L15.4 17.5"
        case "download": return "M12 4 V15 M7 10 L12 15 L17 10 M5 19 H19"
        case "ios_share": return "M12 14.5 V3.5 M8 7.5 L12 3.5 L16 7.5 M8.5 10 H5.5 V20.5 H18.5 V10 H15.5"
        case "cloud_done": return "M7 18 H17.5 A4 4 0 0 0 17.5 10 A6 6 0 0 0 6 9.5 A4.3 4.3 0 0 0 7 18 Z M9 13.5 L11.2 15.5 L15 11.5"
        case "error": return "M12 3 A9 9 0 1 0 12.01 3 M12 7.5 V13 M12 16 V16.5"
        case "eye": return "M2.5 12 C5 7 8.5 5 12 5 C15.5 5 19 7 21.5 12 C19 17 15.5 19 12 19 C8.5 19 5 17 2.5 12 Z M12 9 A3 3 0 1 0 12.01 9"
        case "eye_off": return "M2.5 12 C5 7 8.5 5 12 5 C15.5 5 19 7 21.5 12 C19 17 15.5 19 12 19 C8.5 19 5 17 2.5 12 Z M4 4 L20 20"
        case "image": return "M4 5 H20 V19 H4 Z M4 16 L9 11 L13 15 L16 12 L20 16 M15.5 8 A1.5 1.5 0 1 0 15.51 8"
        case "info": return "M12 3 A9 9 0 1 0 12.01 3 M12 11 V16.5 M12 7.5 V8"
        case "phone": return "M6.5 3.5 H9.5 L11 8 L8.8 9.6 C9.8 11.8 12.2 14.2 14.4 15.2 L16 13 L20.5 14.5 V17.5 C20.5 19 19.5 20.5 17.5 20.5 C10 20 4 14 3.5 6.5 C3.5 4.5 5 3.5 6.5 3.5 Z"
        case "receipt": return "M6 3 H18 V21 L15 19 L12 21 L9 19 L6 21 Z M9 8 H15 M9 12 H15"
        case "refresh": return "M19.5 12 A7.5 7.5 0 1 1 17 6.4 M19.5 4 V8.5 H15"
        case "store": return "M4 9 L5.5 4 H18.5 L20 9 M4 9 H20 M4 9 V20 H20 V9 M9.5 20 V14 H14.5 V20"
        case "sync": return "M5 12 A7 7 0 0 1 17.5 7.5 M19 12 A7 7 0 0 1 6.5 16.5 M17.5 3.5 V7.5 H13.5 M6.5 20.5 V16.5 H10.5"
        case "sync_problem": return "M4.5 12 A7 7 0 0 1 17 7.5 M17 3.5 V7.5 H13 M7 16.5 A7 7 0 0 0 12 19 M7 20.5 V16.5 H11 M19 10.5 V15 M19 18 V18.5"
        case "warning": return "M12 3.5 L21.5 20 H2.5 Z M12 9.5 V14 M12 16.8 V17.2"
        case "inbox": return "M4 13 L6.5 5 H17.5 L20 13 V19 H4 Z M4 13 H8.5 L10 15.5 H14 L15.5 13 H20"
        case "point_of_sale": return "M5 10 H19 V20 H5 Z M8 10 V4 H16 V10 M10 7 H14 M8 14 H9 M11.5 14 H12.5 M15 14 H16 M8 17 H16"
        case "wallet": return "M4 7 H18 A2 2 0 0 1 20 9 V18 A2 2 0 0 1 18 20 H4 Z M4 7 L15 4 V7 M15 12 H20 V15.5 H15 A1.75 1.75 0 0 1 15 12 Z"
        case "group_add": return "M9 5 A3.5 3.5 0 1 0 9.01 5 M2.5 19.5 C3.3 16 5.8 14 9 14 C12.2 14 14.7 16 15.5 19.5 M19 8 V14 M16 11 H22"
        case "globe": return "M12 3 A9 9 0 1 0 12.01 3 M3 12 H21 M12 3 C9 6 9 18 12 21 M12 3 C15 6 15 18 12 21"
        case "tag": return "M3.5 12.5 V4 H12 L20.5 12.5 L12.5 20.5 Z M8 7.5 A0.8 0.8 0 1 0 8.01 7.5"
        case "done_all": return "M2.5 12.5 L7 17 L16 7.5 M11 16 L12 17 L21.5 7.5"
        case "mail_check": return "M20.5 12 V6 H3.5 V18 H12 M3.5 6.5 L12 13 L20.5 6.5 M14.5 17 L17 19.5 L21.5 15"
        case "schedule": return "M12 3 A9 9 0 1 0 12.01 3 M12 7 V12 L15.5 14"
        case "list": return "M9 6 H20 M9 12 H20 M9 18 H20 M4.5 6 H5 M4.5 12 H5 M4.5 18 H5"
        case "help": return "M12 3 A9 9 0 1 0 12.01 3 M9.5 9.5 A2.5 2.5 0 1 1 12 12 V13.5 M12 16.5 V17"
        case "open_in_new": return "M13 4 H20 V11 M20 4 L11 13 M18 14 V20 H4 V6 H10"
        case "checklist": return "M4 6.5 L5.5 8 L8 5 M4 12.5 L5.5 14 L8 11 M4 18.5 L5.5 20 L8 17 M11 6.5 H20 M11 12.5 H20 M11 18.5 H20"
        case "play_off": return "M12 3 A9 9 0 1 0 12.01 3 M10 8.5 L15.5 12 L10 15.5 Z M4 4 L20 20"
        case "play_arrow": return "M8 5 L19 12 L8 19 Z"
        // Three whole arcs about the dot, as the connection icon has them, struck through.
        case "wifi_off": return "M3 3 L21 21 M2.1 9.1 A14 14 0 0 1 21.9 9.1 M5.3 12.3 A9.5 9.5 0 0 1 18.7 12.3 M8.5 15.5 A5 5 0 0 1 15.5 15.5 M12 19 V19.01"
        case "chart": return "M4 20 H20 M7 16 V11 M12 16 V6 M17 16 V9"
        case "home": return "M3.5 11 L12 4 L20.5 11 M6 9 V20 H18 V9 M10 20 V14 H14 V20"
        case "sales": return "M5 3.5 H19 V20.5 L16.5 19 L14 20.5 L12 19 L10 20.5 L7.5 19 L5 20.5 Z M8.5 8 H15.5 M8.5 12 H15.5 M8.5 16 H12.5"
        case "inventory": return "M3.5 7.5 L12 3.5 L20.5 7.5 V16.5 L12 20.5 L3.5 16.5 Z M3.5 7.5 L12 11.5 L20.5 7.5 M12 11.5 V20.5"
        case "invoices": return "M6 3.5 H14.5 L19 8 V20.5 H6 Z M14.5 3.5 V8 H19 M9 12 H16 M9 15.5 H16"
        case "settings": return "M12 8.5 A3.5 3.5 0 1 0 12.01 8.5 M12 2.5 V5 M12 19 V21.5 M2.5 12 H5 M19 12 H21.5 M5.3 5.3 L7.1 7.1 M16.9 16.9 L18.7 18.7 M5.3 18.7 L7.1 16.9 M16.9 7.1 L18.7 5.3"
        case "menu": return "M4 7 H20 M4 12 H20 M4 17 H20"
        case "logout": return "M10 4 H5 V20 H10 M15 8 L19 12 L15 16 M19 12 H9"
        case "cart_add": return "M3 4 H5.5 L7.5 15 H18 L20 7.5 H6.2 M9 19.5 A1.2 1.2 0 1 0 9.01 19.5 M16.5 19.5 A1.2 1.2 0 1 0 16.51 19.5 M13 9 V13.5 M10.8 11.2 H15.2"
        case "swap": return "M7 4 L4 7 L7 10 M4 7 H17 M17 14 L20 17 L17 20 M20 17 H7"
        case "mail": return "M3.5 6 H20.5 V18 H3.5 Z M3.5 6.5 L12 13 L20.5 6.5"
        case "lock": return "M5.5 11 H18.5 V20.5 H5.5 Z M8 11 V8 A4 4 0 0 1 16 8 V11 M12 14.5 V17"
        case "fingerprint": return "M6 9.5 A6.5 6.5 0 0 1 18 9.5 M5.5 14 C6.2 12.5 6.2 11.5 6.5 10.5 M9 19.5 C10 17 9.5 14 9.5 12 A2.5 2.5 0 0 1 14.5 12 C14.5 15 14 17.5 13 20 M12 12 C12 15.5 11.5 18 10.5 20.5 M17.5 13 C17.5 15.5 17 17.5 16 19.5"
        case "devices": return "M4 6 H17 V15 H4 Z M2.5 18 H13 M15 10 H21 V19 H15 Z M17.5 16.8 H18.5"
        case "security": return "M12 3 L19.5 6 V11.5 C19.5 16 16.3 19.6 12 21 C7.7 19.6 4.5 16 4.5 11.5 V6 Z M9 12 L11.2 14.2 L15.5 9.8"
        case "key": return "M8 15.5 A4 4 0 1 0 8.01 15.5 M10.8 12.7 L19.5 4 M16 7.5 L18.5 10 M14 9.5 L16 11.5"
        case "construction": return "M3 20 H21 M5 20 L10.5 6 H13.5 L19 20 M7.6 13.5 H16.4 M8.8 10.5 H15.2 M4 4 L20 4"
        case "keyboard": return "M3 6.5 H21 V17.5 H3 Z M6.5 10 H7 M10 10 H10.5 M13.5 10 H14 M17 10 H17.5 M8 14 H16"
        case "printer": return "M7 9 V3.5 H17 V9 M7 17 H4 V9 H20 V17 H17 M7 14 H17 V20.5 H7 Z"
        case "cloud_off": return "M3 3 L21 21 M8 7.7 A6 6 0 0 1 17.6 10 A4 4 0 0 1 20 16.8 M17 18 H7 A4.3 4.3 0 0 1 5.6 9.7"
        case "verified_user": return "M12 3 L19.5 6 V11.5 C19.5 16 16.3 19.6 12 21 C7.7 19.6 4.5 16 4.5 11.5 V6 Z M9 12 L11.2 14.2 L15.5 9.8"
        case "arrow_forward": return "M4 12 H19 M13 6 L19 12 L13 18"
        case "person": return "M12 4 A4 4 0 1 0 12.01 4 M4.5 20.5 C5.5 16.5 8.5 14.5 12 14.5 C15.5 14.5 18.5 16.5 19.5 20.5"
        case "person_remove": return "M10 4 A3.5 3.5 0 1 0 10.01 4 M3 20 C3 16 6 14 10 14 C11.6 14 13 14.3 14.1 14.9 M16 17 H22"
        case "person_add": return "M10 4 A3.5 3.5 0 1 0 10.01 4 M3 20 C3 16 6 14 10 14 C11.6 14 13 14.3 14.1 14.9 M19 14 V20 M16 17 H22"
        case "person_off": return "M12 4 A3.5 3.5 0 1 0 12.01 4 M5 20 C5 16 8 14 12 14 C16 14 19 16 19 20 M3 3 L21 21"
        case "manager": return "M9 4 A3.5 3.5 0 1 0 9.01 4 M2.5 20 C2.5 16 5.5 14 9 14 C10.4 14 11.6 14.3 12.6 14.8 M18 14 A2.5 2.5 0 1 0 18.01 14 M18 11.5 V13 M18 19 V20.5 M14.5 16.5 H16 M20 16.5 H21.5"
        case "hub": return "M12 10 A2 2 0 1 0 12.01 10 M12 14 V17 M10.3 11 L7 9 M13.7 11 L17 9 M12 17 A2 2 0 1 0 12.01 17 M5.3 6 A2 2 0 1 0 5.31 6 M18.7 6 A2 2 0 1 0 18.71 6"
        case "touch": return "M9 12 V5.5 A1.5 1.5 0 0 1 12 5.5 V11 M12 9.5 A1.5 1.5 0 0 1 15 9.5 V11.5 M15 10.5 A1.5 1.5 0 0 1 18 10.5 V15 C18 18.5 16 21 12.5 21 C10 21 8.5 19.5 7 17.5 L4.8 14.5 A1.5 1.5 0 0 1 7.3 12.8 L9 14.5"
        case "group_off": return "M9 5 A3 3 0 1 0 9.01 5 M3 19 C3 15.5 5.5 13.5 9 13.5 C12.5 13.5 15 15.5 15 19 M16 5.3 A2.6 2.6 0 0 1 16 10.7 M17.5 13.8 C19.6 14.4 21 16.2 21 19 M3 3 L21 21"
        case "badge": return "M4 6 H20 V19 H4 Z M9.5 6 V4 H14.5 V6 M9 10 A2 2 0 1 0 9.01 10 M6.5 16.5 C6.5 14.8 7.6 14 9 14 C10.4 14 11.5 14.8 11.5 16.5 M14 11.5 H18 M14 14.5 H17"
        case "location": return "M12 21 C8 16.5 5.5 13 5.5 9.5 A6.5 6.5 0 0 1 18.5 9.5 C18.5 13 16 16.5 12 21 Z M12 7 A2.5 2.5 0 1 0 12.01 7"
        case "city": return "M3.5 20.5 H20.5 M5 20.5 V9 H11 V20.5 M11 20.5 V4 H19 V20.5 M7.5 12 H8.5 M7.5 15.5 H8.5 M14 7.5 H16 M14 11 H16 M14 14.5 H16"
        case "map": return "M3.5 6 L9 4 L15 6 L20.5 4 V18 L15 20 L9 18 L3.5 20 Z M9 4 V18 M15 6 V20"
        case "gift": return "M4 9 H20 V12.5 H4 Z M5.5 12.5 V20.5 H18.5 V12.5 M12 9 V20.5 M12 9 C10.5 5.5 7 5.5 7.5 7.5 C8 9 12 9 12 9 C13.5 5.5 17 5.5 16.5 7.5 C16 9 12 9 12 9"
        case "campaign": return "M4 10 V14 H7 L14 18 V6 L7 10 Z M17 9.5 C18.2 10.5 18.2 13.5 17 14.5 M7 14 L8.5 19.5"
        case "search": return "M10.5 4 A6.5 6.5 0 1 0 10.51 4 M15.5 15.5 L20.5 20.5"
        case "push_pin": return "M9 3.5 H15 M10 3.5 V9 L7 13 H17 L14 9 V3.5 M12 13 V20.5"
        case "more_vert": return "M12 5 A0.8 0.8 0 1 0 12.01 5 M12 12 A0.8 0.8 0 1 0 12.01 12 M12 19 A0.8 0.8 0 1 0 12.01 19"
        case "check": return "M5 12.5 L10 17.5 L19 7"
        case "search_off": return "M10.5 4 A6.5 6.5 0 1 0 10.51 4 M15.2 15.2 L20.5 20.5 M8 8.5 L13 13.5 M13 8.5 L8 13.5"
        case "edit": return "M4 20 H8 L19 9 L15 5 L4 16 Z M13 7 L17 11"
        case "delete": return "M4.5 7 H19.5 M9.5 7 V4.5 H14.5 V7 M6.5 7 L7.5 20 H16.5 L17.5 7 M10 11 V16.5 M14 11 V16.5"
        case "chevron_right": return "M9.5 6 L15.5 12 L9.5 18"
        case "expand_more": return "M6 9.5 L12 15.5 L18 9.5"
        case "filter": return "M4 5 H20 L14 12.5 V19 L10 17 V12.5 Z"
        case "tune": return "M4 7 H14 M18 7 H20 M16 5 V9 M4 17 H6 M10 17 H20 M8 15 V19"
        case "copy": return "M8.5 8.5 H19.5 V19.5 H8.5 Z M15.5 8.5 V4.5 H4.5 V15.5 H8.5"
        case "shopping_bag": return "M5 8 H19 L18 20.5 H6 Z M9 10.5 V7 A3 3 0 0 1 15 7 V10.5"
        case "add_box": return "M4 4 H20 V20 H4 Z M12 8 V16 M8 12 H16"
        case "remove_cart": return "M3 4 H5.5 L8 15.5 H18 L20 8 H7 M9 19.5 H9.5 M17 19.5 H17.5 M11 9.5 L15.5 13.5 M15.5 9.5 L11 13.5"
        case "broken_image": return "M4 4 H20 V20 H4 Z M4 15 L8.5 10.5 L11 13 M13 11 L15 9 L20 14 M4 4 L20 20"
        case "minus": return "M5 12 H19"
        case "cart": return "M3 4 H5.5 L7.5 15 H18 L20 7.5 H6.2 M9 19.5 A1.2 1.2 0 1 0 9.01 19.5 M16.5 19.5 A1.2 1.2 0 1 0 16.51 19.5"
        case "arrow_upward": return "M12 20 V5 M6 11 L12 5 L18 11"
        case "history": return "M4.5 12 A7.5 7.5 0 1 0 7 6.4 M4.5 3.5 V8 H9 M12 8 V12 L15 14"
        case "sweep": return "M14 3.5 L10.5 11 M5 12 H16 L17.5 20.5 H3.5 Z M8 20.5 L8.8 16 M12 20.5 L12 16"
        case "block": return "M12 3 A9 9 0 1 0 12.01 3 M5.6 5.6 L18.4 18.4"
        case "payments": return "M3.5 6.5 H20.5 V17.5 H3.5 Z M3.5 10 H20.5 M7 14.5 H10"
        case "pie_chart": return "M11 4.5 A8.5 8.5 0 1 0 19.5 13 H11 Z M13 2.5 A8.5 8.5 0 0 1 21.5 11 H13 Z"
        case "event_busy": return "M4 6 H20 V20 H4 Z M4 10 H20 M8 3.5 V7.5 M16 3.5 V7.5 M9.5 12.5 L14.5 17.5 M14.5 12.5 L9.5 17.5"
        case "delete_forever": return "M4.5 7 H19.5 M9.5 7 V4.5 H14.5 V7 M6.5 7 L7.5 20 H16.5 L17.5 7 M9.5 11 L14.5 16 M14.5 11 L9.5 16"
        case "notes": return "M5 4 H19 V20 H5 Z M8.5 8.5 H15.5 M8.5 12 H15.5 M8.5 15.5 H12.5"
        case "calendar": return "M4 6 H20 V20 H4 Z M4 10 H20 M8 3.5 V7.5 M16 3.5 V7.5"
        case "arrow_downward": return "M12 4 V19 M6 13 L12 19 L18 13"
        case "clear_all": return "M5 7 H19 M7 12 H17 M9 17 H15"
        case "dashboard": return "M4 4 H10.5 V12 H4 Z M13.5 4 H20 V8.5 H13.5 Z M13.5 11.5 H20 V20 H13.5 Z M4 15 H10.5 V20 H4 Z"
        case "group": return "M9 5 A3.5 3.5 0 1 0 9.01 5 M2.5 19.5 C3.3 16 5.8 14 9 14 C12.2 14 14.7 16 15.5 19.5 M16 5.2 A3 3 0 0 1 16 11.3 M17.5 14.3 C19.5 15 20.9 16.8 21.5 19.5"
        case "insights": return "M3.5 17.5 L9 12 L13 15.5 L20.5 7.5 M15.5 7.5 H20.5 V12.5"
        case "bell": return "M6 17 V11 A6 6 0 0 1 18 11 V17 L19.5 18.5 H4.5 Z M10 21 H14"
        case "play": return "M12 3 A9 9 0 1 0 12.01 3 M10 8.5 L15.5 12 L10 15.5 Z"
        case "trending_up": return "M3 17 L9.5 10.5 L13.5 14.5 L21 7 M15 7 H21 V13"
        case "shield_alert": return "M12 3 L19.5 6 V11.5 C19.5 16 16.3 19.5 12 21 C7.7 19.5 4.5 16 4.5 11.5 V6 Z M12 8 V12.5 M12 15.5 V16"
        case "admin_panel": return "M12 3 L19.5 6 V11.5 C19.5 16 16.3 19.5 12 21 C7.7 19.5 4.5 16 4.5 11.5 V6 Z M12 8.5 A2 2 0 1 0 12.01 8.5 M8.5 16 C9 14 10.3 13 12 13 C13.7 13 15 14 15.5 16"
        case "receipt_long": return "M6 3 H18 V21 L16 19.5 L14 21 L12 19.5 L10 21 L8 19.5 L6 21 Z M9 7.5 H15 M9 11 H15 M9 14.5 H13"
        // The security and settings pages.
        case "phone_lock": return "M7 2.5 H17 V21.5 H7 Z M11 18.5 H13 M9.5 11 H14.5 V15 H9.5 Z M10.5 11 V9.5 A1.5 1.5 0 0 1 13.5 9.5 V11"
        case "phone_erase": return "M7 2.5 H17 V21.5 H7 Z M11 18.5 H13 M10 8.5 L14 12.5 M14 8.5 L10 12.5"
        case "lock_open": return "M5 11 H19 V21 H5 Z M8 11 V7.5 A4 4 0 0 1 15.7 6 M12 15 V17"
        case "add_shield": return "M12 3 L19.5 6 V11.5 C19.5 16 16.3 19.6 12 21 C7.7 19.6 4.5 16 4.5 11.5 V6 Z M12 8.5 V15.5 M8.5 12 H15.5"
        case "chat": return "M4 5 H20 V16 H9 L5 19.5 V16 H4 Z M8 9.5 H16 M8 12.5 H13"
        case "android": return "M6 10 H18 V17 H6 Z M8 17 V20 M16 17 V20 M6 10 A6 5 0 0 1 18 10 M8 4.5 L9.5 6.5 M16 4.5 L14.5 6.5 M10 8 H10.01 M14 8 H14.01"
        case "smartphone": return "M7 2.5 H17 V21.5 H7 Z M11 18.5 H13"
        case "laptop_mac": return "M5 5.5 H19 V15.5 H5 Z M2.5 18.5 H21.5 M10.5 18.5 V17.5 H13.5 V18.5"
        case "laptop_windows": return "M5 5.5 H19 V15.5 H5 Z M2.5 18.5 H21.5 M9.5 8.5 H14.5 V12.5 H9.5 Z M12 8.5 V12.5 M9.5 10.5 H14.5"
        case "translate": return "M3 5 H12 M7.5 3 V5 M5 5 C5.5 8.5 7.5 11 11 12.5 M10 5 C9.5 8.5 7.5 11 4 12.5 M12.5 21 L16.5 11 L20.5 21 M14 17.5 H19"
        case "storage": return "M4 3 H20 V7 H4 Z M4 10 H20 V14 H4 Z M4 17 H20 V21 H4 Z M7 5 V5.05 M7 12 V12.05 M7 19 V19.05 M11 5 H17 M11 12 H17 M11 19 H17"
        case "cloud_sync": return "M7 19 H17.5 A4 4 0 0 0 17.5 11 A6 6 0 0 0 6 10.5 A4.3 4.3 0 0 0 7 19 Z M9.6 14.3 A2.5 2.5 0 0 1 14.1 13.6 M14.4 12.2 V13.8 H12.8 M14.4 15.7 A2.5 2.5 0 0 1 9.9 16.4 M9.6 17.8 V16.2 H11.2"
        default: return "M12 3 A9 9 0 1 0 12.01 3 M12 11 V16.5 M12 7.5 V8"
        }
    }

    // Painted as an image, which every backend clips (see KitPathIcon).
    KitPathIcon {
        width: icon.size
        height: icon.size
        path: icon.pathOf(icon.name)
        color: icon.color
        strokeWidth: icon.strokeWidth
    }
}
