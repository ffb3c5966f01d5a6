// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "x11/display_configuration.h"

#include "support/log.h"
#include "x11/display_layout.h"
#include "x11/display_modes.h"
#include "x11/xcb_reply.h"

#include <algorithm>
#include <limits>
#include <map>
#include <xcb/randr.h>

namespace orvane::x11 {
namespace {

// One RandR output as read at one moment. Its id is the DisplayID that every lookup in this code
// compares against, and crtc is the CRTC it is on. The modes keep the order of the output's own
// mode list, so its first preferredCount entries are its preferred ones.
struct OutputInfo {
    xcb_randr_output_t id = XCB_NONE;
    xcb_randr_crtc_t crtc = XCB_NONE;
    std::vector<ModeSize> modes; // the preferred ones first
    std::size_t preferredCount = 0;
    std::vector<xcb_randr_crtc_t> possibleCrtcs;
};

// What a change of the arrangement needs to know, read at one moment.
struct RandrState {
    // configTime is the server's configuration timestamp from the resources reply. Every CRTC and
    // output request of the same reading, and the first pass of a change, are sent with it.
    xcb_timestamp_t configTime = XCB_CURRENT_TIME;
    std::map<xcb_randr_crtc_t, CrtcState> crtcs;
    std::vector<OutputInfo> outputs;
    DisplayLayout layout;
    // smallest and largest are the screen size range the server allows; current is the root's
    // present size.
    Size smallest;
    Size largest;
    Size current;

    // Linear search by output id; null for an id the server did not list.
    const OutputInfo* output(DisplayID id) const {
        const auto found = std::find_if(outputs.begin(), outputs.end(),
                                        [id](const OutputInfo& o) { return o.id == id; });
        return found == outputs.end() ? nullptr : &*found;
    }
    // The mode the display shows, when it shows one.
    std::optional<ModeSize> currentMode(DisplayID id) const {
        const CrtcState* crtc = shown(id);
        if (!crtc)
            return std::nullopt;
        for (const ModeSize& mode : output(id)->modes)
            if (mode.id == crtc->mode)
                return mode;
        return std::nullopt;
    }
    // An active display shows its own area, while a mirror copy only shows a part of another's.
    // This goes by the layout, which was built with the copies list.
    bool showsOwnArea(DisplayID id) const {
        const auto& active = layout.active();
        return std::find(active.begin(), active.end(), id) != active.end();
    }
    // The CRTC that shows the display, when one does.
    const CrtcState* shown(DisplayID id) const {
        const OutputInfo* info = output(id);
        if (!info)
            return nullptr;
        const auto found = crtcs.find(info->crtc);
        return found == crtcs.end() || found->second.mode == XCB_NONE ? nullptr : &found->second;
    }
    std::vector<Rect> areas() const {
        std::vector<Rect> shownAreas;
        for (const auto& [id, crtc] : crtcs)
            if (crtc.mode != XCB_NONE)
                shownAreas.push_back(crtc.area);
        return shownAreas;
    }
};

// Frames a second: the pixel clock over the pixels of a frame, blanking included.
double rateOf(const xcb_randr_mode_info_t& mode) {
    // Worked example: dot_clock 148500000, htotal 2200 and vtotal 1125 give 148500000 / (2200 ×
    // 1125) = 60. Double scan draws each line twice and interlace shows half the lines per field,
    // so the count is adjusted before dividing. The result is 0 when htotal or the line count is
    // zero, instead of dividing by zero.
    double lines = mode.vtotal;
    if (mode.mode_flags & XCB_RANDR_MODE_FLAG_DOUBLE_SCAN)
        lines *= 2;
    if (mode.mode_flags & XCB_RANDR_MODE_FLAG_INTERLACE)
        lines /= 2;
    return mode.htotal && lines > 0 ? double(mode.dot_clock) / (mode.htotal * lines) : 0;
}

// Every mode of the screen resources, with its id, width, height and rate. Outputs pick theirs
// from this list by id.
std::vector<ModeSize> modeSizes(const xcb_randr_get_screen_resources_current_reply_t& resources) {
    std::vector<ModeSize> sizes;
    auto it = xcb_randr_get_screen_resources_current_modes_iterator(&resources);
    for (; it.rem; xcb_randr_mode_info_next(&it))
        sizes.push_back({it.data->id, it.data->width, it.data->height, rateOf(*it.data)});
    return sizes;
}

// The four requests are all sent before any reply is read, so they share one round trip. Nothing
// is returned when the resources, the size range or the root geometry cannot be read, or when any
// single CRTC or output cannot be read. A missing primary reply only means no primary.
std::optional<RandrState> readState(xcb_connection_t* c, xcb_window_t root,
                                    const std::vector<DisplayID>& copies) {
    const auto resourcesCookie = xcb_randr_get_screen_resources_current(c, root);
    const auto primaryCookie = xcb_randr_get_output_primary(c, root);
    const auto rangeCookie = xcb_randr_get_screen_size_range(c, root);
    const auto geometryCookie = xcb_get_geometry(c, root);
    Reply<xcb_randr_get_screen_resources_current_reply> resources(c, resourcesCookie);
    Reply<xcb_randr_get_output_primary_reply> primary(c, primaryCookie);
    Reply<xcb_randr_get_screen_size_range_reply> range(c, rangeCookie);
    Reply<xcb_get_geometry_reply> geometry(c, geometryCookie);
    if (!resources || !range || !geometry)
        return std::nullopt;

    RandrState state;
    state.configTime = resources->config_timestamp;
    state.smallest = {double(range->min_width), double(range->min_height)};
    state.largest = {double(range->max_width), double(range->max_height)};
    state.current = {double(geometry->width), double(geometry->height)};
    const std::vector<ModeSize> modes = modeSizes(*resources.get());

    const auto* crtcs = xcb_randr_get_screen_resources_current_crtcs(resources.get());
    const int crtcCount = xcb_randr_get_screen_resources_current_crtcs_length(resources.get());
    // Each CRTC's reply is read before the next request is sent, so this loop costs one round trip
    // per CRTC.
    for (int i = 0; i < crtcCount; ++i) {
        Reply<xcb_randr_get_crtc_info_reply> info(
            c, xcb_randr_get_crtc_info(c, crtcs[i], state.configTime));
        if (!info)
            return std::nullopt;
        const auto* outputs = xcb_randr_get_crtc_info_outputs(info.get());
        state.crtcs[crtcs[i]] = {
            crtcs[i],
            {{double(info->x), double(info->y)}, {double(info->width), double(info->height)}},
            info->mode,
            info->rotation,
            {outputs, outputs + xcb_randr_get_crtc_info_outputs_length(info.get())}};
    }

    std::vector<OutputState> shown;
    const auto* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int outputCount = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    for (int i = 0; i < outputCount; ++i) {
        Reply<xcb_randr_get_output_info_reply> info(
            c, xcb_randr_get_output_info(c, outputs[i], state.configTime));
        if (!info)
            return std::nullopt;
        // Each mode id of the output is matched against the screen's mode list. The ids are walked
        // in the output's order, so the preferred ones stay first.
        OutputInfo output{outputs[i], info->crtc, {}, info->num_preferred, {}};
        const auto* ids = xcb_randr_get_output_info_modes(info.get());
        for (int m = 0; m < xcb_randr_get_output_info_modes_length(info.get()); ++m)
            for (const ModeSize& mode : modes)
                if (mode.id == ids[m])
                    output.modes.push_back(mode);
        const auto* possible = xcb_randr_get_output_info_crtcs(info.get());
        output.possibleCrtcs.assign(possible,
                                    possible + xcb_randr_get_output_info_crtcs_length(info.get()));
        state.outputs.push_back(output);
        // The output was pushed just above and the CRTCs are already filled in, so shown() can
        // answer for it here. Only outputs on a CRTC with a mode become monitors.
        if (const CrtcState* crtc = state.shown(outputs[i]))
            shown.push_back({outputs[i], {}, crtc->area});
    }
    // Automatic monitors are the CRTCs that show an area, which is what a change of them moves;
    // the display space is the desktop's, with its origin at the primary one.
    state.layout =
        DisplayLayout(monitorsOfOutputs(shown, primary ? primary->output : XCB_NONE), copies);
    return state;
}

// Holds the server for the length of one transaction.
class ServerGrab {
public:
    // While grabbed, the server handles no other client's requests, so nobody sees or disturbs a
    // half-applied arrangement.
    explicit ServerGrab(xcb_connection_t* c) : c_(c) { xcb_grab_server(c_); }
    // The flush sends the ungrab at once instead of leaving the server held until the next
    // request. Copying is deleted so the ungrab happens exactly once.
    ~ServerGrab() {
        xcb_ungrab_server(c_);
        xcb_flush(c_);
    }
    ServerGrab(const ServerGrab&) = delete;
    ServerGrab& operator=(const ServerGrab&) = delete;

private:
    xcb_connection_t* c_;
};

// Applies new CRTC settings, a new screen size and the primary output under one grab, in the
// order of crtcSteps. On a refusal what was changed goes back the same way.
class Transaction {
public:
    // now_ and size_ start as what was read and follow every step that succeeds. A rollback
    // therefore plans from what the server really shows, not from the target. state_ is held by
    // reference, so the transaction must not outlive the state.
    Transaction(xcb_connection_t* c, xcb_window_t root, const RandrState& state)
        : c_(c), root_(root), state_(state), now_(state.crtcs), size_(state.current) {}

    bool apply(const std::vector<CrtcState>& changes, Size finalSize,
               std::optional<xcb_randr_output_t> primary) {
        // The grab lasts until apply returns, so any rollback also runs under it.
        const ServerGrab grab(c_);
        if (reach(changes, finalSize, state_.configTime) &&
            (!primary || check(xcb_randr_set_output_primary_checked(c_, root_, *primary),
                               "set the primary output")))
            return true;
        // The rollback target is every CRTC as read, including those that were off, together with
        // the screen size as read. It is sent with the current time, not the timestamp read before
        // this transaction's own changes were made.
        std::vector<CrtcState> earlier;
        for (const auto& [id, crtc] : state_.crtcs)
            earlier.push_back(crtc);
        if (!reach(earlier, state_.current, XCB_CURRENT_TIME))
            log::appLogger().error("The earlier display configuration could not be restored");
        return false;
    }

private:
    // The order matters. CRTCs are turned off first and the screen is resized only then, so no
    // CRTC that stays on lies outside a smaller screen. The CRTCs that are set come after the
    // resize, so a larger screen already has room for them. The first refusal stops the walk,
    // leaving now_ at what was done.
    bool reach(const std::vector<CrtcState>& target, Size size, xcb_timestamp_t configTime) {
        const CrtcSteps steps = crtcSteps(now_, target, size);
        for (const CrtcState& off : steps.turnOff)
            if (!setCrtc(off, configTime))
                return false;
        // The resize is skipped when the size already matches, as it does when the arrangement
        // keeps the screen's size.
        if (size != size_ && !setScreenSize(size))
            return false;
        for (const CrtcState& crtc : steps.set)
            if (!setCrtc(crtc, configTime))
                return false;
        return true;
    }
    // Waits for the checked request's answer. It logs the error text, frees the error and reports
    // false when the server refused.
    bool check(xcb_void_cookie_t cookie, const char* what) {
        xcb_generic_error_t* error = xcb_request_check(c_, cookie);
        if (!error)
            return true;
        log::appLogger().error("The X server refused to %s: %s", what, errorText(*error));
        std::free(error);
        return false;
    }
    bool setScreenSize(Size size) {
        // 96 dpi for the physical size, which only old clients read.
        const auto mm = [](double px) { return std::uint32_t(px * 25.4 / 96 + 0.5); };
        if (!check(xcb_randr_set_screen_size_checked(c_, root_, std::uint16_t(size.width),
                                                     std::uint16_t(size.height), mm(size.width),
                                                     mm(size.height)),
                   "resize the screen"))
            return false;
        size_ = size;
        return true;
    }
    // A protocol error and a status other than success are both refusals, logged apart. Only a
    // success updates now_, so a failed step is not counted as shown.
    bool setCrtc(const CrtcState& crtc, xcb_timestamp_t configTime) {
        Reply<xcb_randr_set_crtc_config_reply> reply(
            c_, xcb_randr_set_crtc_config(c_, crtc.id, XCB_CURRENT_TIME, configTime,
                                          std::int16_t(crtc.area.minX()),
                                          std::int16_t(crtc.area.minY()), crtc.mode, crtc.rotation,
                                          std::uint32_t(crtc.outputs.size()), crtc.outputs.data()));
        if (const auto* error = reply.error()) {
            log::appLogger().error("The X server refused to configure CRTC %d: %s", crtc.id,
                                   errorText(*error));
            return false;
        }
        if (!reply || reply->status != XCB_RANDR_SET_CONFIG_SUCCESS) {
            log::appLogger().error("The X server refused to configure CRTC %d: status %d "
                                   "(the configuration changed meanwhile or is not allowed)",
                                   crtc.id, reply ? int(reply->status) : -1);
            return false;
        }
        now_[crtc.id] = crtc;
        return true;
    }

    xcb_connection_t* c_;
    xcb_window_t root_;
    const RandrState& state_;
    // What the server shows as the transaction goes on.
    std::map<std::uint32_t, CrtcState> now_;
    Size size_;
};

// Merges the changes into the CRTCs as read, so CRTCs not named keep their setting. The screen
// size is then taken from the areas of every CRTC left on, within the server's range. Nothing,
// logged, when they would not fit.
std::optional<Size> finalSize(const RandrState& state, const std::vector<CrtcState>& changes) {
    std::map<xcb_randr_crtc_t, CrtcState> after = state.crtcs;
    for (const CrtcState& crtc : changes)
        after[crtc.id] = crtc;
    std::vector<Rect> areas;
    for (const auto& [id, crtc] : after)
        if (crtc.mode != XCB_NONE)
            areas.push_back(crtc.area);
    const auto size = screenSizeFor(areas, state.smallest, state.largest);
    if (!size)
        log::appLogger().error("The displays would not fit the largest screen of the X server");
    return size;
}

std::optional<RandrState> readOrLog(xcb_connection_t* c, xcb_window_t root,
                                    const std::vector<DisplayID>& copies) {
    auto state = readState(c, root, copies);
    if (!state)
        log::appLogger().error("Cannot read the display configuration from RandR");
    return state;
}

// Edges count as inside, so a rectangle equal to the outer one is inside it. A mirror copy showing
// all of its master's area therefore matches.
bool inside(const Rect& inner, const Rect& outer) {
    return inner.minX() >= outer.minX() && inner.minY() >= outer.minY() &&
           inner.maxX() <= outer.maxX() && inner.maxY() <= outer.maxY();
}

// The CRTC settings that put the displays where the placements say, the whole shifted to the root
// origin: a CRTC that shows a placed display's area or a part of it (a mirror copy) moves with
// it; the
// ones in `own` take the setting given there, at a place of the same space. Nothing, logged,
// when a CRTC that shows an area is left without a place.
std::optional<std::vector<CrtcState>>
placedCrtcs(const RandrState& state, const std::vector<DisplayPlacement>& placements,
            const std::map<xcb_randr_crtc_t, CrtcState>& own) {
    std::map<xcb_randr_crtc_t, CrtcState> after;
    // Only CRTCs that are on are placed; those that are off stay out of the changes, and so stay
    // as they are.
    for (const auto& [id, crtc] : state.crtcs) {
        if (crtc.mode == XCB_NONE)
            continue;
        if (const auto given = own.find(id); given != own.end()) {
            after[id] = given->second;
            continue;
        }
        // The first placed display whose CRTC is not overridden by `own` and whose area contains
        // this CRTC's area carries it along. A display's own CRTC contains itself, so it goes to
        // its placement's origin. A copy keeps its offset within its master: a copy at (2020,100)
        // inside a master at (1920,0) placed at (0,0) lands at (100,100).
        for (const DisplayPlacement& placement : placements) {
            const CrtcState* shown = state.shown(placement.display);
            if (shown && own.find(shown->id) == own.end() && inside(crtc.area, shown->area)) {
                after[id] = crtc;
                after[id].area.origin = {placement.origin.x + crtc.area.minX() - shown->area.minX(),
                                         placement.origin.y + crtc.area.minY() -
                                             shown->area.minY()};
                break;
            }
        }
        if (after.find(id) == after.end()) {
            log::appLogger().error("CRTC %d would be left without a place; the arrangement is "
                                   "left as it is",
                                   id);
            return std::nullopt;
        }
    }
    // The smallest left and top over all placed CRTCs. The shift below moves them to 0. Placements
    // at (-1920,0) and (0,0) become (0,0) and (1920,0).
    double left = std::numeric_limits<double>::infinity(), top = left;
    for (const auto& [id, crtc] : after) {
        left = std::min(left, crtc.area.minX());
        top = std::min(top, crtc.area.minY());
    }
    std::vector<CrtcState> changes;
    for (auto& [id, crtc] : after) {
        crtc.area.origin = {crtc.area.minX() - left, crtc.area.minY() - top};
        changes.push_back(crtc);
    }
    return changes;
}

// The display's CRTC with another mode, at the given place.
std::optional<CrtcState> remodelled(const RandrState& state, DisplayID display,
                                    const std::optional<ModeSize>& mode, Point place) {
    // The CRTC keeps its id, rotation and outputs, and takes the new mode's id and size at
    // `place`. Nothing when the display shows nothing or no mode was found.
    const CrtcState* crtc = state.shown(display);
    if (!crtc || !mode)
        return std::nullopt;
    CrtcState changed = *crtc;
    changed.mode = mode->id;
    changed.area = {place, mode->size()};
    return changed;
}

// The active display whose area the display shows.
std::optional<DisplayID> masterOf(const RandrState& state, DisplayID display) {
    // A display that shows its own area is a master, not a copy, and gets nothing. A copy's master
    // is the first active display whose area contains the copy's area.
    const CrtcState* copy = state.shown(display);
    if (!copy || state.showsOwnArea(display))
        return std::nullopt;
    for (const DisplayID master : state.layout.active())
        if (inside(copy->area, state.shown(master)->area))
            return master;
    return std::nullopt;
}

// Whether a display other than `except` shows a part of the master's area.
bool mirroredByAnother(const RandrState& state, DisplayID master, DisplayID except) {
    const CrtcState* shown = state.shown(master);
    // Counts any other CRTC that is on and shows a part of the master's area, leaving out the
    // master's own CRTC and the CRTC of `except`.
    return std::any_of(state.crtcs.begin(), state.crtcs.end(), [&](const auto& entry) {
        const CrtcState& crtc = entry.second;
        return crtc.mode != XCB_NONE && crtc.id != shown->id &&
               crtc.id != state.output(except)->crtc && inside(crtc.area, shown->area);
    });
}

std::optional<ModeSize> kept(const std::map<DisplayID, ModeSize>& modes, DisplayID display) {
    const auto found = modes.find(display);
    return found == modes.end() ? std::nullopt : std::optional(found->second);
}

std::optional<Point> placeOf(const std::vector<DisplayPlacement>& placements, DisplayID display) {
    for (const DisplayPlacement& placement : placements)
        if (placement.display == display)
            return placement.origin;
    return std::nullopt;
}

// Fails when no CRTC settings could be worked out, when the screen size cannot hold them, or when
// the server refuses them. A refusal has already been rolled back by the transaction.
bool applyChanges(xcb_connection_t* c, xcb_window_t root, const RandrState& state,
                  const std::optional<std::vector<CrtcState>>& changes,
                  std::optional<xcb_randr_output_t> primary) {
    if (!changes)
        return false;
    const auto size = finalSize(state, *changes);
    return size && Transaction(c, root, state).apply(*changes, *size, primary);
}

} // namespace

bool DisplayConfigurator::arrange(const std::vector<DisplayPlacement>& placements, DisplayID main) {
    // Every placed display must show an area, or nothing is changed. Here no CRTC is overridden,
    // so each one only moves with its display's placement. The main display is passed as the
    // primary output, since a DisplayID is an output id.
    const auto state = readOrLog(connection_, root_, copies_);
    if (!state)
        return false;
    for (const DisplayPlacement& placement : placements)
        if (!state->shown(placement.display)) {
            log::appLogger().error("Display %d shows nothing; the arrangement is left as it is",
                                   placement.display);
            return false;
        }
    return applyChanges(connection_, root_, *state, placedCrtcs(*state, placements, {}), main);
}

bool DisplayConfigurator::mirror(DisplayID display, DisplayID master,
                                 const std::vector<DisplayPlacement>& placements) {
    const auto state = readOrLog(connection_, root_, copies_);
    if (!state)
        return false;
    const CrtcState* shown = state->shown(master);
    const auto place = placeOf(placements, master);
    if (!state->shown(display) || !shown || display == master || !place) {
        log::appLogger().error("Cannot mirror display %d to display %d: not both show an area",
                               display, master);
        return false;
    }
    // The mirror size comes from the two displays' modes and the master's present size. The master
    // keeps its current mode when that already has the size; otherwise it takes a mode of that
    // size from its own list. The copy then takes its mode of that size, chosen using the master
    // mode's rate, and sits at the master's place.
    const auto& masterModes = state->output(master)->modes;
    const auto size =
        sharedMirrorSize(state->output(display)->modes, masterModes, shown->area.size);
    const auto masterBefore = state->currentMode(master);
    const auto masterMode = !size ? std::nullopt
                            : masterBefore && masterBefore->size() == *size
                                ? masterBefore
                                : modeOfSize(masterModes, *size);
    const auto copy =
        masterMode
            ? remodelled(*state, display,
                         modeOfSize(state->output(display)->modes, *size, masterMode->rate), *place)
            : std::nullopt;
    if (!copy) {
        log::appLogger().error("Displays %d and %d have no mode of one size in common; the "
                               "arrangement is left as it is",
                               display, master);
        return false;
    }
    std::map<xcb_randr_crtc_t, CrtcState> own{{copy->id, *copy}};
    // The master's CRTC is overridden only when its mode changes. Otherwise placedCrtcs moves it
    // as an ordinary placed display.
    const bool masterChanges = masterMode->id != shown->mode;
    if (masterChanges)
        own[shown->id] = *remodelled(*state, master, masterMode, *place);
    // A main display that starts to mirror hands the main place to its master.
    const auto changes = placedCrtcs(*state, placements, own);
    const bool applied = state->layout.main() == display
                             ? applyChanges(connection_, root_, *state, changes, master)
                             : applyChanges(connection_, root_, *state, changes, std::nullopt);
    if (!applied)
        return false;
    // try_emplace keeps the mode recorded first. After mirroring again, stopMirroring still goes
    // back to the mode shown before the first mirror.
    if (const auto before = state->currentMode(display))
        modesBefore_.try_emplace(display, *before);
    if (masterChanges && masterBefore)
        modesBefore_.try_emplace(master, *masterBefore);
    // The master no longer counts as a copy, and the display is listed once. The desktop is told
    // so that its layout can tell a full-area copy from its master.
    std::erase(copies_, master);
    if (std::find(copies_.begin(), copies_.end(), display) == copies_.end())
        copies_.push_back(display);
    desktop_.setMirrorCopies(copies_);
    return true;
}

bool DisplayConfigurator::stopMirroring(DisplayID display,
                                        const std::vector<DisplayPlacement>& placements) {
    const auto state = readOrLog(connection_, root_, copies_);
    if (!state)
        return false;
    const OutputInfo* output = state->output(display);
    const auto place = placeOf(placements, display);
    // The display leaves the mirror with its own mode at its placement. That is the mode ownMode
    // picks from its modes, its preferred count and the mode it had before it mirrored, if one was
    // kept. Nothing when it is unknown, unplaced or shows nothing.
    const auto own = output && place ? remodelled(*state, display,
                                                  ownMode(output->modes, output->preferredCount,
                                                          kept(modesBefore_, display)),
                                                  *place)
                                     : std::nullopt;
    if (!own) {
        log::appLogger().error("Cannot stop the mirroring of display %d: it shows nothing",
                               display);
        return false;
    }
    std::map<xcb_randr_crtc_t, CrtcState> changed{{own->id, *own}};
    // The master takes back the mode it had before, unless another display still shows it.
    const auto master = masterOf(*state, display);
    const auto masterBefore = master ? kept(modesBefore_, *master) : std::nullopt;
    const OutputInfo* masterOutput = master ? state->output(*master) : nullptr;
    // Without a placement, the master stays at its current origin.
    const auto masterOwn =
        masterOutput && masterBefore && !mirroredByAnother(*state, *master, display)
            ? remodelled(*state, *master,
                         ownMode(masterOutput->modes, masterOutput->preferredCount, masterBefore),
                         placeOf(placements, *master).value_or(state->shown(*master)->area.origin))
            : std::nullopt;
    if (masterOwn)
        changed[masterOwn->id] = *masterOwn;
    if (!applyChanges(connection_, root_, *state, placedCrtcs(*state, placements, changed),
                      std::nullopt))
        return false;
    // Only a master that took its mode back loses its kept mode. One still mirrored by another
    // display keeps the record for when that copy stops.
    forget(display);
    if (masterOwn)
        forget(*master);
    return true;
}

// Drops the kept mode and the copy mark, then gives the desktop the new copies list, which marks
// its layout stale.
void DisplayConfigurator::forget(DisplayID display) {
    modesBefore_.erase(display);
    std::erase(copies_, display);
    desktop_.setMirrorCopies(copies_);
}

// Reads without logging a failure. With no earlier mode kept, a display that shows its own area
// answers with its present size. A copy, or a display with a kept mode, answers with the size of
// the mode ownMode picks.
std::optional<Size> DisplayConfigurator::ownSize(DisplayID display) {
    const auto state = readState(connection_, root_, copies_);
    const OutputInfo* output = state ? state->output(display) : nullptr;
    if (!output)
        return std::nullopt;
    const auto before = kept(modesBefore_, display);
    if (!before && state->showsOwnArea(display))
        return state->shown(display)->area.size;
    const auto mode = ownMode(output->modes, output->preferredCount, before);
    if (!mode)
        return std::nullopt;
    return mode->size();
}

// The size the two would share if mirrored, worked out as mirror() does, without changing
// anything.
std::optional<Size> DisplayConfigurator::mirrorSize(DisplayID display, DisplayID master) {
    const auto state = readState(connection_, root_, copies_);
    const CrtcState* shown = state ? state->shown(master) : nullptr;
    if (!shown || !state->output(display))
        return std::nullopt;
    return sharedMirrorSize(state->output(display)->modes, state->output(master)->modes,
                            shown->area.size);
}

// The master whose area the display shows now, or nothing when it shows its own area, shows
// nothing, or RandR cannot be read.
std::optional<DisplayID> DisplayConfigurator::mirroredDisplay(DisplayID display) {
    const auto state = readState(connection_, root_, copies_);
    return state ? masterOf(*state, display) : std::nullopt;
}

} // namespace orvane::x11
