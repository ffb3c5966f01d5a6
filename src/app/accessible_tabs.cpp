// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/accessible_tabs.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <vector>

namespace orvane::app {
namespace {

class AccessibleTabBar;

// One tab of a tab bar: a page tab named by its text, selected while current, pressed to choose.
class AccessibleTab final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // A tab is known by its position on the bar and not by a tab object, so after tabs are moved
    // or removed this interface reports whichever tab now stands at index_.
    AccessibleTab(QTabBar* bar, int index) : bar_(bar), index_(index) {}

    // The QPointer turns null once the bar is destroyed, and removing tabs can leave index_ past
    // the end; every reading method below checks this first and then answers empty. index_ is
    // never negative, since child() creates tabs from 0 upward.
    bool isValid() const override { return bar_ && index_ < bar_->count(); }
    // The tab has no QObject of its own, so its window and parent are found through the bar's
    // interface.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface* parent() const override {
        return bar_ ? QAccessible::queryAccessibleInterface(bar_.data()) : nullptr;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QString text(QAccessible::Text kind) const override {
        if (!isValid())
            return {};
        if (kind == QAccessible::Name) {
            const QString named = bar_->accessibleTabName(index_);
            // The accessible name set on the tab wins; otherwise the visible text loses its
            // mnemonic marks, so "&Shortcuts" is read as "Shortcuts".
            return named.isEmpty() ? QString(bar_->tabText(index_)).remove('&') : named;
        }
        if (kind == QAccessible::Description)
            return bar_->tabToolTip(index_);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.selectable = true;
        state.focusable = bar_->focusPolicy() != Qt::NoFocus;
        state.selected = index_ == bar_->currentIndex();
        // Only the current tab can be focused, and only while the bar holds the keyboard focus, so
        // that one object at a time reports the focus.
        state.focused = state.selected && bar_->hasFocus();
        state.disabled = !bar_->isTabEnabled(index_);
        state.invisible = !bar_->isVisible() || !bar_->isTabVisible(index_);
        return state;
    }
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect area = bar_->tabRect(index_);
        // tabRect is in the bar's coordinates, but assistive tools expect screen coordinates: a
        // tab at (10, 0) on a bar whose top left is at (200, 300) on screen is reported at (210,
        // 300).
        return {bar_->mapToGlobal(area.topLeft()), area.size()};
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Only the action interface is offered, and it is this object itself.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (isValid() && action == pressAction())
            bar_->setCurrentIndex(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> bar_;
    int index_;
};

// A tab bar with its tabs as children; the interfaces of the tabs live as long as the bar's.
class AccessibleTabBar final : public QAccessibleWidget {
public:
    explicit AccessibleTabBar(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    // The tab interfaces are registered with QAccessible, which keeps them until they are deleted
    // by id, so they end with the bar's interface.
    ~AccessibleTabBar() override {
        for (const QAccessible::Id id : tabs_)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return bar()->count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= bar()->count())
            return nullptr;
        // Interfaces are created on demand and in order, so tabs_[i] always belongs to index i:
        // child(2) asked first registers tabs 0, 1 and 2. They are not dropped when tabs go away;
        // their isValid covers that.
        while (tabs_.size() <= static_cast<std::size_t>(index))
            tabs_.push_back(QAccessible::registerAccessibleInterface(
                new AccessibleTab(bar(), static_cast<int>(tabs_.size()))));
        return QAccessible::accessibleInterface(tabs_[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Only created interfaces are searched, which covers every child this bar has handed out.
        for (std::size_t index = 0; index < tabs_.size(); ++index)
            if (QAccessible::accessibleInterface(tabs_[index]) == child)
                return static_cast<int>(index);
        return -1;
    }
    // The focus of the bar is its current tab's, as a screen reader follows it from tab to tab.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // The focus is reported through focusChild and the current tab's own state instead of on
        // the bar.
        state.focused = false;
        return state;
    }
    // Named, as Qt's own tab bar is, by its current tab.
    QString text(QAccessible::Text kind) const override {
        const QString own = QAccessibleWidget::text(kind);
        // The bar's own name is kept whenever there is one; a bar with no tabs has current index
        // -1 and has no tab to borrow a name from.
        if (kind != QAccessible::Name || !own.isEmpty() || bar()->currentIndex() < 0)
            return own;
        const QAccessibleInterface* current = child(bar()->currentIndex());
        return current ? current->text(kind) : own;
    }
    QAccessibleInterface* focusChild() const override {
        // This matches AccessibleTab::state, where the current tab is focused only while the bar
        // has the focus.
        return bar()->hasFocus() ? child(bar()->currentIndex()) : nullptr;
    }

private:
    QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }

    // mutable because child(), a const override, fills this cache.
    mutable std::vector<QAccessible::Id> tabs_;
};

// The frame around the pages: its tab bar, its focus proxy, takes the focus for it.
class AccessibleTabWidget final : public QAccessibleWidget {
public:
    // Unlike the bar, the tab widget keeps the role that QAccessibleWidget gives by default.
    explicit AccessibleTabWidget(QTabWidget* tabs) : QAccessibleWidget(tabs) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // Its tab bar, as focus proxy, holds the focus for it, and the current tab reports it, so
        // the frame reports neither focusable nor focused.
        state.focusable = false;
        state.focused = false;
        return state;
    }
};

// The key Qt passes is ignored and the object's type decides; returning nullptr leaves any other
// object to the next factory or to Qt's own interfaces.
QAccessibleInterface* accessibleTabs(const QString&, QObject* object) {
    if (auto* bar = qobject_cast<QTabBar*>(object))
        return new AccessibleTabBar(bar);
    if (auto* tabs = qobject_cast<QTabWidget*>(object))
        return new AccessibleTabWidget(tabs);
    return nullptr;
}

} // namespace

void installAccessibleTabs() {
    // The static's initializer runs only on the first call, so the factory is installed once
    // however often this is called; the comma expression only gives the static a value.
    [[maybe_unused]] static const bool installed =
        (QAccessible::installFactory(accessibleTabs), true);
}

} // namespace orvane::app
