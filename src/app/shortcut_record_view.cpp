// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/shortcut_record_view.h"

#include "keyboard/key.h"
#include "keyboard/x_key_codes.h"
#include "support/log.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

namespace orvane::app {
namespace {

// A modifier by Qt's key, or by the keysym the layout gives the key: a key that the layout turns
// into a layout switch (Shift then Alt under grp:alt_shift_toggle gives ISO_Next_Group) is still a
// modifier key, never the key of a combination.
bool isModifierKey(const QKeyEvent& event) {
    if (isModifierKeysym(event.nativeVirtualKey()))
        return true;
    switch (event.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

// The modifier a modifier key stands for by its place on the keyboard, for a key whose keysym is a
// layout switch and so sets no modifier of its own: the Alt key stays Alt.
ModifierFlags modifierAt(std::optional<std::uint16_t> keyCode) {
    switch (keyCode.value_or(unassignedKeyCode)) {
    case 54: // right Super
    case 55: // left Super
        return modifierFlag::command;
    case 56: // left Shift
    case 60: // right Shift
        return modifierFlag::shift;
    case 58: // left Alt
    case 61: // right Alt
        return modifierFlag::option;
    case 59: // left Control
    case 62: // right Control
        return modifierFlag::control;
    default:
        return 0;
    }
}

// Tab with nothing but Shift or Control moves the focus (to the next or previous control, or
// with Control to the other tab): it ends a recording and takes nothing into it.
bool isFocusKey(const QKeyEvent& event) {
    if (event.type() != QEvent::KeyPress)
        return false;
    if (event.key() != Qt::Key_Tab && event.key() != Qt::Key_Backtab)
        return false;
    return (event.modifiers() & ~(Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier)) ==
           Qt::NoModifier;
}

// The modifiers held once the event has happened. Qt already counts a Shift, Control, Alt or
// Meta key's own press or release; a Super key's it does not, though X gives Super the Meta bit.
ModifierFlags modifiersAfter(const QKeyEvent& event) {
    Qt::KeyboardModifiers held = event.modifiers();
    if (event.key() == Qt::Key_Super_L || event.key() == Qt::Key_Super_R)
        held.setFlag(Qt::MetaModifier, event.type() == QEvent::KeyPress);
    ModifierFlags flags = 0;
    if (held & Qt::MetaModifier)
        flags |= modifierFlag::command;
    if (held & Qt::AltModifier)
        flags |= modifierFlag::option;
    if (held & Qt::ControlModifier)
        flags |= modifierFlag::control;
    if (held & Qt::ShiftModifier)
        flags |= modifierFlag::shift;
    return flags;
}

QToolButton* smallButton(const QString& themeIcon, QStyle::StandardPixmap fallback,
                         const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(QIcon::fromTheme(themeIcon, parent->style()->standardIcon(fallback)));
    button->setAutoRaise(true);
    // A click on a button must not take the focus from the recording it ends.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(name);
    button->setAccessibleName(name);
    return button;
}

// A key cap is no text key: the template does not hold it, and it stays as the layout gives it.
QString translated(const std::string& key) {
    return QCoreApplication::translate(recorderTexts, key.c_str());
}

QString translated(const UserText& text) {
    if (text.empty())
        return {};
    const QString shown = translated(text.key);
    return shown.contains("%1") ? shown.arg(QString::fromStdString(text.argument)) : shown;
}

// Read as the push button it is: pressed (a click, Space or Return, or a screen reader's press
// action) it records. Its name is its row's, its description its state.
class RecorderAccessible final : public QAccessibleWidget {
public:
    explicit RecorderAccessible(ShortcutRecordView* view)
        : QAccessibleWidget(view, QAccessible::Button), view_(view) {}

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction())
            return view_->startRecording();
        QAccessibleWidget::doAction(action);
    }

private:
    ShortcutRecordView* view_;
};

QAccessibleInterface* recorderAccessible(const QString&, QObject* object) {
    auto* view = dynamic_cast<ShortcutRecordView*>(object);
    return view ? new RecorderAccessible(view) : nullptr;
}

} // namespace

ShortcutRecordView::ShortcutRecordView(AppShortcut shortcut, OrvaneState& state,
                                       ModelContainer& container, VirtualKeyFor virtualKeyFor,
                                       QWidget* parent, ShortcutRecorder::KeyText keyText)
    : QWidget(parent), recorder_(std::move(shortcut), state, container, std::move(keyText)),
      virtualKeyFor_(std::move(virtualKeyFor)), problem_(new QLabel(this)), pill_(new QHBoxLayout),
      texts_(new QLabel(this)),
      cancel_(smallButton("edit-undo", QStyle::SP_ArrowBack,
                          QCoreApplication::translate("ShortcutRecorder", "Cancel Recording"),
                          this)),
      clear_(smallButton("edit-clear", QStyle::SP_DialogDiscardButton,
                         QCoreApplication::translate("ShortcutRecorder", "Clear Shortcut"), this)) {
    // Once, before a screen reader first asks for a recorder.
    [[maybe_unused]] static const bool readAsButtons =
        (QAccessible::installFactory(recorderAccessible), true);
    setFocusPolicy(Qt::StrongFocus);
    auto* row = new QHBoxLayout(this);
    row->setSpacing(6);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(problem_, 0, Qt::AlignVCenter);
    pill_->setSpacing(0);
    pill_->setContentsMargins(5, 3, 5, 3);
    // As tall as the buttons that show while it records, so that the control, and the window
    // around it, keeps one height.
    texts_->setMinimumHeight(cancel_->sizeHint().height());
    pill_->addWidget(texts_, 0, Qt::AlignVCenter);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    buttons->setContentsMargins(8, 0, 0, 0);
    buttons->addWidget(cancel_);
    buttons->addWidget(clear_);
    pill_->addLayout(buttons);
    row->addLayout(pill_);
    connect(cancel_, &QToolButton::clicked, this, [this] { recorder_.cancelRecording(); });
    connect(clear_, &QToolButton::clicked, this, [this] { recorder_.clearAndStopRecording(); });
    recorder_.setOnChange([this] { refresh(); });
    refresh();
}

QString ShortcutRecordView::text() const {
    return texts_->text();
}

QString ShortcutRecordView::problem() const {
    return problem_->text();
}

// While recording every key is the recorder's but the focus keys, and no shortcut of the window
// acts. A focus key drops what is pending before it moves on as it always does: Shift+Tab after
// k must not leave Shift+K to be saved a second later, once the focus has gone.
bool ShortcutRecordView::event(QEvent* event) {
    if (!recorder_.isFocused())
        return QWidget::event(event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (isFocusKey(key)) {
            recorder_.cancelRecording();
            return QWidget::event(event);
        }
        recordKey(key);
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

// The key's place comes from the X key code, so the recorded key is the one its hot key grabs
// whatever the layout; keys outside the table are not recorded.
void ShortcutRecordView::recordKey(const QKeyEvent& event) {
    if (isModifierKey(event))
        return recordModifierKey(event);
    if (event.type() != QEvent::KeyPress)
        return;
    if (leavesByKeyboard(event))
        return;
    if (const auto keyCode = virtualKeyFor_(event.nativeScanCode()))
        recorder_.recordKeyDown(*keyCode);
}

// Qt's modifiers, and those of the modifier keys held whose keysym sets none.
void ShortcutRecordView::recordModifierKey(const QKeyEvent& event) {
    const auto scanCode = event.nativeScanCode();
    if (event.type() == QEvent::KeyPress)
        heldModifierKeys_[scanCode] = modifierAt(virtualKeyFor_(scanCode));
    else
        heldModifierKeys_.erase(scanCode);
    ModifierFlags held = modifiersAfter(event);
    for (const auto& [key, modifier] : heldModifierKeys_)
        held |= modifier;
    recorder_.recordModifiers(held);
}

// The buttons cannot take the focus from the recording they end, so a keyboard user has keys
// for them, as Linux desktops' shortcut editors do: with no modifier, Escape cancels and
// Backspace clears; with a modifier they are recorded like any other key.
bool ShortcutRecordView::leavesByKeyboard(const QKeyEvent& event) {
    if (modifiersAfter(event) != 0 || recorder_.hasTEMPModifier())
        return false;
    switch (event.key()) {
    case Qt::Key_Escape:
        recorder_.cancelRecording();
        return true;
    case Qt::Key_Backspace:
        recorder_.clearAndStopRecording();
        return true;
    default:
        return false;
    }
}

void ShortcutRecordView::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    startRecording();
}

void ShortcutRecordView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return startRecording();
    default:
        return QWidget::keyPressEvent(event);
    }
}

// Only this starts a recording, never the focus alone: the focus arrives by Tab and
// Shift+Tab on the way to other controls, when the window becomes active and when a tab's page
// changes, and none of these is the user's choice of a new shortcut.
void ShortcutRecordView::startRecording() {
    heldModifierKeys_.clear();
    setFocus(Qt::OtherFocusReason);
    recorder_.handleFocusChange(true);
}

void ShortcutRecordView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    recorder_.handleFocusChange(false);
}

// Also sent when the window is hidden or closed: a grab must not outlive the visible control.
void ShortcutRecordView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    recorder_.handleFocusChange(false);
}

void ShortcutRecordView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A field of the palette, as a line edit is, so that its text reads in a light and a dark
    // palette alike.
    painter.setPen(palette().color(hasFocus() ? QPalette::Highlight : QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(QRectF(pill_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

// What a screen reader says after the row's name: recording, the combination or that there is
// none, and then why it does not work or was not saved.
QString ShortcutRecordView::spokenState(const QString& shown, const QString& problem) const {
    QString state = shown;
    if (recorder_.isFocused())
        state = QCoreApplication::translate("ShortcutRecorder", "Recording");
    else if (!recorder_.rowIsAssigned())
        state = QCoreApplication::translate("ShortcutRecorder", "No shortcut");
    if (problem.isEmpty())
        return state;
    return QCoreApplication::translate("ShortcutRecorder", "%1, %2",
                                       "a shortcut's state, then why it does not work")
        .arg(state, problem);
}

void ShortcutRecordView::refresh() {
    const bool recording = recorder_.isFocused();
    const auto action = rawValue(recorder_.shortcut().shortcutName);
    if (recording && !grabbing_) {
        grabKeyboard();
        grabbing_ = true;
        log::viewLogger().debug("Recording the shortcut of action %ld", action);
    } else if (!recording && grabbing_) {
        releaseKeyboard();
        grabbing_ = false;
        log::viewLogger().debug("Stopped recording the shortcut of action %ld", action);
    }

    const RecorderAppearance appearance = recorder_.appearance();
    QString shown;
    QString spoken;
    for (const auto& text : appearance.texts) {
        shown += translated(text);
        spoken += translated(std::string(spokenName(text)));
    }
    texts_->setText(shown);
    QFont font = texts_->font();
    font.setStrikeOut(appearance.refused);
    texts_->setFont(font);
    const QString problem = translated(appearance.problem);
    problem_->setText(problem);
    problem_->setVisible(!problem.isEmpty());
    setAccessibleDescription(spokenState(spoken, problem));
    texts_->setForegroundRole(appearance.secondary ? QPalette::PlaceholderText : QPalette::Text);
    cancel_->setVisible(appearance.buttons);
    clear_->setVisible(appearance.buttons);
    update();
}

} // namespace orvane::app
