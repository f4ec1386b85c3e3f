#pragma once
// A Qt Quick page under test: QML built in an engine of its own and shown filling a
// window, with what a user does to it: find a visible item by its object name (popups
// included: their items live under the window's overlay), click it, type, press keys.

#include <QByteArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QTest>
#include <memory>

namespace pazuno::test {

class QuickPage {
public:
    QuickPage()
        : m_engine(std::make_unique<QQmlEngine>()), m_window(std::make_unique<QQuickWindow>()) {}
    ~QuickPage() {
        delete m_root;
        m_window.reset();
        m_engine.reset();
    }
    QuickPage(const QuickPage&) = delete;
    QuickPage& operator=(const QuickPage&) = delete;

    // Builds the page and shows it; the error text when it cannot be built or shown.
    QString show(const QByteArray& qml, QSize size) {
        QQmlComponent component(m_engine.get());
        component.setData(qml, QUrl(QStringLiteral("qrc:/quick_page_under_test.qml")));
        if (!component.isReady()) return component.errorString();
        m_root = qobject_cast<QQuickItem*>(component.create());
        if (!m_root) return component.errorString();
        m_root->setParentItem(m_window->contentItem());
        resize(size);
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return QStringLiteral("the window was not shown");
        return {};
    }
    void resize(QSize size) {
        m_window->resize(size);
        m_root->setSize(QSizeF(size));
    }

    [[nodiscard]] QQuickItem* root() const { return m_root; }
    [[nodiscard]] QQuickWindow* window() const { return m_window.get(); }

    // The first visible item of that name, depth first, under `under` (the whole window
    // when none).
    [[nodiscard]] QQuickItem* find(const QString& name, QQuickItem* under = nullptr) const {
        return findIn(under ? under : m_window->contentItem(), name);
    }
    // A click in the middle of the item.
    void click(QQuickItem* item) const {
        if (!item) return;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
    }
    void type(const QString& text) const {
        for (const QChar c : text) QTest::keyClick(m_window.get(), c.toLatin1());
    }
    void key(Qt::Key k) const { QTest::keyClick(m_window.get(), k); }

private:
    static QQuickItem* findIn(QQuickItem* under, const QString& name) {
        for (QQuickItem* child : under->childItems()) {
            if (child->objectName() == name && child->isVisible()) return child;
            if (QQuickItem* found = findIn(child, name)) return found;
        }
        return nullptr;
    }

    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem* m_root = nullptr;
};

}  // namespace pazuno::test
