// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sim/desktop.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace orvane::sim {

// Adding an id twice throws. Only the first display added becomes main; later additions leave the
// main display unchanged.
DisplayID Desktop::addDisplay(DisplayID id, Rect bounds, std::string name) {
    if (findDisplay(id))
        throw std::invalid_argument("display added twice");
    displays_.push_back({id, bounds, std::move(name)});
    if (displays_.size() == 1)
        main_ = id;
    return id;
}

// display() throws std::out_of_range for an unknown id, so this and the setters below change
// nothing for a display that was never added.
void Desktop::setMainDisplay(DisplayID id) {
    main_ = display(id).id;
}
void Desktop::setBounds(DisplayID id, Rect bounds) {
    display(id).bounds = bounds;
}
void Desktop::unplug(DisplayID id) {
    display(id).online = false;
}
void Desktop::setMirrored(DisplayID id, bool mirrored) {
    display(id).mirrored = mirrored;
}
void Desktop::removeScreenNumber(DisplayID id) {
    display(id).hasScreenNumber = false;
}
void Desktop::setName(DisplayID id, std::string name) {
    display(id).name = std::move(name);
}
void Desktop::setModes(DisplayID id, std::vector<Size> sizes) {
    display(id).modes = std::move(sizes);
}

// The copy is taken before erasing because erasing invalidates the reference. Only the display's
// place in displays_ changes, and that place sets the list order and decides which display fill()
// picks when several hold a window's centre.
void Desktop::moveDisplayLast(DisplayID id) {
    const SimDisplay moved = display(id);
    std::erase_if(displays_, [&](const SimDisplay& d) { return d.id == id; });
    displays_.push_back(moved);
}

void Desktop::addPanel(DisplayID id, double height) {
    display(id).panelHeight = height;
}

void Desktop::addApplication(RunningApplication application) {
    applications_.push_back({std::move(application)});
}

// Removes the record, every window the process owns and its active mark. Watches and recorded
// watch failures for the pid are kept.
void Desktop::terminate(Pid application) {
    std::erase_if(applications_,
                  [&](const SimApplication& a) { return a.record.pid == application; });
    std::erase_if(windows_, [&](const auto& entry) { return entry.second.owner == application; });
    if (active_ == application)
        active_.reset();
}

// The window is stored before watches hear of it, so a callback can already read its frame.
WindowID Desktop::openWindow(Pid application, Rect frame) {
    const WindowID id = addWindow(application, frame);
    watches_.notify(application, "AXWindowCreated");
    return id;
}

// Kept per process for every later createWatch; a second call replaces the status.
void Desktop::failWatchCreation(Pid application, int status) {
    watchFailures_[application] = status;
}

// status is set on both paths: the recorded failure together with a null watch, or 0 together with
// a new watch.
std::shared_ptr<WindowWatch> Desktop::createWatch(Pid application, WindowEventCallback callback,
                                                  int& status) {
    if (const auto failure = watchFailures_.find(application); failure != watchFailures_.end()) {
        status = failure->second;
        return nullptr;
    }
    status = 0;
    return watches_.create(std::move(callback));
}

void Desktop::addNotification(WindowWatch& watch, Pid application, const std::string& name) {
    watches_.add(watch, application, name);
}

void Desktop::removeNotification(WindowWatch& watch, Pid application, const std::string& name) {
    watches_.remove(watch, application, name);
}

std::optional<RunningApplication> Desktop::application(Pid pid) {
    for (const auto& app : applications_)
        if (app.record.pid == pid)
            return app.record;
    return std::nullopt;
}

void Desktop::setWindowsReadable(Pid application, bool readable) {
    for (auto& app : applications_)
        if (app.record.pid == application)
            app.windowsReadable = readable;
}

// Ids start at 1, only grow, and are never reused after removeWindow. Because windows_ is ordered
// by id, windows() lists them in the order they were added.
WindowID Desktop::addWindow(Pid application, Rect frame) {
    const WindowID id = nextWindow_++;
    windows_[id] = {application, frame};
    return id;
}

void Desktop::removeWindow(WindowID id) {
    windows_.erase(id);
}
void Desktop::setPositionReadable(WindowID id, bool readable) {
    window(id).positionReadable = readable;
}
void Desktop::setSizeReadable(WindowID id, bool readable) {
    window(id).sizeReadable = readable;
}

void Desktop::refuseWrites(WindowID id, bool position, bool size) {
    window(id).refusesPosition = position;
    window(id).refusesSize = size;
}

void Desktop::setSizeLimits(WindowID id, Size minimum, Size maximum) {
    window(id).minimum = minimum;
    window(id).maximum = maximum;
}

// The own frame is saved only when leaving none, so going maximised → fullscreen → none restores
// the frame from before maximising. For example, (100,100,800,600) is kept while the window fills
// the work area and then the bounds, and it returns on none. Setting none while already none
// changes nothing.
void Desktop::setSizingState(WindowID id, SizingState state) {
    SimWindow& target = window(id);
    if (target.state == SizingState::none)
        target.ownFrame = target.frame;
    target.state = state;
    if (state == SizingState::none)
        target.frame = target.ownFrame;
    else
        fill(target);
}

Desktop::SizingState Desktop::sizingState(WindowID id) const {
    return window(id).state;
}

// The holder defaults to the main display. Among online, unmirrored displays, the last one in the
// list that contains the centre wins. For example, a centre at (2400,500) on a display with bounds
// (1920,0,1280,1024) picks that display. An unplugged main display yields an empty Rect.
void Desktop::fill(SimWindow& target) {
    const Point centre{target.frame.minX() + target.frame.width() / 2,
                       target.frame.minY() + target.frame.height() / 2};
    DisplayID holder = main_;
    for (const auto& display : displays_)
        if (display.online && !display.mirrored && display.bounds.contains(centre))
            holder = display.id;
    target.frame = target.state == SizingState::fullscreen ? bounds(holder) : workArea(holder);
}

Rect Desktop::frame(WindowID id) const {
    return window(id).frame;
}
int Desktop::frameWrites(WindowID id) const {
    return window(id).writes;
}

// Counts are taken when a write is accepted, so held writes count here too.
int Desktop::totalFrameWrites() const {
    int total = 0;
    for (const auto& [id, window] : windows_)
        total += window.writes;
    return total;
}

// A failed listing reads as no displays at all, not as an error.
std::vector<DisplayID> Desktop::onlineDisplays() {
    std::vector<DisplayID> ids;
    if (failDisplayLists_)
        return ids;
    for (const auto& display : displays_)
        if (display.online)
            ids.push_back(display.id);
    return ids;
}

std::vector<DisplayID> Desktop::activeDisplays() {
    std::vector<DisplayID> ids;
    if (failDisplayLists_)
        return ids;
    for (const auto& display : displays_)
        if (display.online && !display.mirrored)
            ids.push_back(display.id);
    return ids;
}

// Unknown and unplugged displays both read as an empty Rect.
Rect Desktop::bounds(DisplayID id) {
    const SimDisplay* found = findDisplay(id);
    return found && found->online ? found->bounds : Rect{};
}

// The origin is kept and only the height shrinks: a 1080-high display with a 40 panel gives 1040.
// A panel as tall as the display, or an unplugged display whose height is 0, leaves the area as it
// is.
Rect Desktop::workArea(DisplayID id) {
    Rect area = bounds(id);
    if (const SimDisplay* found = findDisplay(id); found && area.height() > found->panelHeight)
        area.size.height -= found->panelHeight;
    return area;
}

std::string Desktop::displayName(DisplayID id) {
    const SimDisplay* found = findDisplay(id);
    return found && found->online ? found->name : std::string{};
}

// The main display goes first and the others keep their order. y is flipped against the first
// screen's height: with a primary 1080 high, a display at (1920,0) that is 1024 high gets y = 1080
// − 0 − 1024 = 56. If the main display is not shown, the first shown display serves as primary.
std::vector<Screen> Desktop::screens() {
    std::vector<const SimDisplay*> shown;
    for (const auto& display : displays_)
        if (display.online && !display.mirrored)
            shown.push_back(&display);
    std::stable_partition(shown.begin(), shown.end(),
                          [this](const SimDisplay* d) { return d->id == main_; });
    std::vector<Screen> screens;
    if (shown.empty())
        return screens;
    const double primaryHeight = shown.front()->bounds.height();
    for (const SimDisplay* display : shown) {
        const Rect& b = display->bounds;
        Screen screen{
            {{b.minX(), primaryHeight - b.minY() - b.height()}, b.size}, {}, display->name};
        if (display->hasScreenNumber)
            screen.displayNumber = display->id;
        screens.push_back(std::move(screen));
    }
    return screens;
}

// Nothing for an unknown application or unreadable windows, as opposed to an empty list for an
// application without windows.
std::optional<std::vector<WindowID>> Desktop::windows(Pid application) {
    const auto app =
        std::find_if(applications_.begin(), applications_.end(),
                     [&](const SimApplication& a) { return a.record.pid == application; });
    if (app == applications_.end() || !app->windowsReadable)
        return std::nullopt;
    std::vector<WindowID> ids;
    for (const auto& [id, window] : windows_)
        if (window.owner == application)
            ids.push_back(id);
    return ids;
}

// insert reports true only for an id not yet at hand, so repeated reads of the same frame count
// once.
void Desktop::readFrame(WindowID id) {
    if (framesAtHand_.insert(id).second)
        ++frameReads_;
}

// An unknown or unreadable window gives nothing and counts no read.
std::optional<Point> Desktop::position(WindowID id) {
    const auto found = windows_.find(id);
    if (found == windows_.end() || !found->second.positionReadable)
        return std::nullopt;
    readFrame(id);
    return found->second.frame.origin;
}

std::optional<Size> Desktop::size(WindowID id) {
    const auto found = windows_.find(id);
    if (found == windows_.end() || !found->second.sizeReadable)
        return std::nullopt;
    readFrame(id);
    return found->second.frame.size;
}

// One read covers the whole batch. Unknown ids are skipped. For example, with window 1 at hand,
// preparing [1,2] adds one read and makes both at hand, so a later position(2) adds none.
void Desktop::prepareFrames(const std::vector<WindowID>& windows) {
    const auto atHand = [this](WindowID id) {
        return framesAtHand_.contains(id) || !windows_.contains(id);
    };
    if (std::all_of(windows.begin(), windows.end(), atHand))
        return;
    ++frameReads_;
    for (const WindowID id : windows)
        if (windows_.contains(id))
            framesAtHand_.insert(id);
}

// Writes to an unknown window are dropped uncounted. The frame stops being at hand as soon as the
// write is taken, even while it is held.
void Desktop::writeFrame(WindowID id, Point origin, Size size) {
    const auto found = windows_.find(id);
    if (found == windows_.end())
        return;
    ++found->second.writes;
    framesAtHand_.erase(id);
    if (holdWrites_)
        heldWrites_.push_back({id, origin, size});
    else
        carryOut(id, origin, size);
}

// The list is emptied by exchange before any write is carried out. Writes are applied in the order
// taken, so the last one for a window wins, and windows removed meanwhile are skipped.
void Desktop::applyHeldWrites() {
    for (const HeldWrite& held : std::exchange(heldWrites_, {}))
        if (windows_.contains(held.window))
            carryOut(held.window, held.origin, held.size);
}

// Refused parts keep their old values, and the size is clamped by sizeTaken. In a sizing state,
// the written frame becomes the kept own frame and the window refills from the new centre.
void Desktop::carryOut(WindowID id, Point origin, Size size) {
    SimWindow& target = window(id);
    // What was read of the frame before is out of date, as the window's events tell a client.
    framesAtHand_.erase(id);
    if (!target.refusesPosition)
        target.frame.origin = origin;
    if (!target.refusesSize)
        target.frame.size = sizeTaken(id, size);
    if (target.state == SizingState::none)
        return;
    target.ownFrame = target.frame;
    fill(target);
}

// Clamping applies the maximum first, so the minimum wins when the two cross. For example, wanted
// 3000×200 with minimum 400×300 and maximum 2000×∞ gives 2000×300.
Size Desktop::sizeTaken(WindowID id, Size wanted) {
    const auto found = windows_.find(id);
    if (found == windows_.end())
        return wanted;
    const SimWindow& target = found->second;
    if (target.refusesSize)
        return target.frame.size;
    return {std::max(std::min(wanted.width, target.maximum.width), target.minimum.width),
            std::max(std::min(wanted.height, target.maximum.height), target.minimum.height)};
}

// Remembers the state left so retakeSizingStates can return to it, and answers the restored own
// frame. A window not in a state gives nothing and is not touched.
std::optional<Rect> Desktop::leaveSizingStates(WindowID id) {
    const auto found = windows_.find(id);
    if (found == windows_.end() || found->second.state == SizingState::none)
        return std::nullopt;
    found->second.left = found->second.state;
    setSizingState(id, SizingState::none);
    return found->second.frame;
}

// left is reset to none as it is taken. If no state was left, this sets none, which leaves the
// frame as it is.
void Desktop::retakeSizingStates(WindowID id) {
    SimWindow& target = window(id);
    setSizingState(id, std::exchange(target.left, SizingState::none));
}

// An active pid whose application has terminated reads as no active application.
std::optional<RunningApplication> Desktop::activeApplication() {
    return active_ ? application(*active_) : std::nullopt;
}

std::vector<RunningApplication> Desktop::runningApplications() {
    std::vector<RunningApplication> records;
    for (const auto& app : applications_)
        records.push_back(app.record);
    return records;
}

Desktop::SimDisplay& Desktop::display(DisplayID id) {
    auto* found = const_cast<SimDisplay*>(findDisplay(id));
    if (!found)
        throw std::out_of_range("unknown display");
    return *found;
}

const Desktop::SimDisplay* Desktop::findDisplay(DisplayID id) const {
    const auto found = std::find_if(displays_.begin(), displays_.end(),
                                    [id](const SimDisplay& d) { return d.id == id; });
    return found == displays_.end() ? nullptr : &*found;
}

// The non-const overload reuses the const lookup, so both throw std::out_of_range for an unknown
// window.
Desktop::SimWindow& Desktop::window(WindowID id) {
    return const_cast<SimWindow&>(std::as_const(*this).window(id));
}

const Desktop::SimWindow& Desktop::window(WindowID id) const {
    const auto found = windows_.find(id);
    if (found == windows_.end())
        throw std::out_of_range("unknown window");
    return found->second;
}

} // namespace orvane::sim
