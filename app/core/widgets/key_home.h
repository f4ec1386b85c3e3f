#pragma once
// Where the keys go when the field holding them is hidden or disabled. A text field
// that is hidden keeps the keyboard (Qt Quick leaves it there), and one that is disabled
// hands it to its focus scope and takes it back once enabled: either way what is typed
// next, a barcode scan at the till say, goes into a field nobody sees, or nowhere. So
// once the field that holds the keys (or, disabled, whose scope took them for it) is
// hidden or disabled while the page around it is still shown, the keys go to that page's
// home item and the field lets go of its place in the focus chain.
//
// A page names its home item with a property `keyHome` (an Item) on any item around its
// fields: the nearest such item around the field decides. The page host names the page
// itself, so every routed page has one; a page whose keys rest on an item of their own
// (the till's) names that item. The home must be drawn and enabled: a field hidden with
// its whole page (a page covered by another, a branch of the shell not shown) keeps its
// place, and the page takes the keyboard back there when it is shown again. Dialogs are
// popups outside the pages and keep their own rule.
//
// A field is an item that takes typed text (one that accepts input method events).
// Buttons and other controls keep Qt's behaviour: one disabled while its work runs gets
// the keys back when it is enabled again.

#include <QObject>
#include <QPointer>

class QQuickItem;

namespace pazuno {

class KeyHome : public QObject {
    Q_OBJECT
public:
    // The one watcher of the application's fields (made on first use).
    static KeyHome& instance();

    // The home item of the page around item: the `keyHome` of the nearest item around it
    // that names one; null when none does.
    static QQuickItem* homeOf(const QQuickItem* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit KeyHome(QObject* parent = nullptr);

    void follow(QQuickItem* field);
    // Checks, after the change that may have left the keys with a field nobody can use.
    void settleLater();
    void settle();

    // The last field that held the keys, while they are with it or with a scope around it,
    // and its page's home (a page shown again may hand the keys to a field hidden meanwhile).
    QPointer<QQuickItem> m_field;
    QPointer<QQuickItem> m_home;
    bool m_settleQueued = false;
};

}  // namespace pazuno
